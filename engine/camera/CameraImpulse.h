#pragma once
// Screen shake by impulses. A source on any object emits an impulse: a short decaying
// oscillation whose strength and shape are authored on the source. Every impulse goes into the
// engine's one list of running impulses, and a following camera adds their summed displacement
// to where it would stand, so the view shakes and settles back by itself. The displacement is
// a fixed waveform of game time (no random draw), so a shake changes no later roll of the run.
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

// The shape of one impulse.
struct CameraImpulseShape {
  // Peak displacement in world units along x and y.
  Vec2 amplitude{0.15f, 0.25f};
  // Seconds until the shake has died out; 0 or less emits nothing.
  float duration = 0.3f;
  // Oscillations per second.
  float frequency = 18.0f;

  // The displacement `age` seconds after the impulse began: a sine under a falling envelope,
  // with y a quarter turn ahead of x; zero before the start and from `duration` on.
  Vec2 DisplacementAt(float age) const;
};

class CameraImpulseSource : public Behaviour {
  QM_BEHAVIOUR(CameraImpulseSource)
 public:
  // Authored.
  CameraImpulseShape shape;

  // Emits one impulse, starting now.
  void GenerateImpulse();
};

// The impulses running in one engine, by start time in game time.
class CameraImpulses : public EngineModule {
 public:
  explicit CameraImpulses(Engine& engine) : engine_(engine) {}
  static CameraImpulses& Of(Engine& engine) { return engine.Module<CameraImpulses>(); }

  void Add(const CameraImpulseShape& shape);
  // The summed displacement of the running impulses at the current game time; impulses that
  // have died out are dropped.
  Vec2 Displacement();
  // Impulses emitted since the engine started (tests and traces read it).
  int Emitted() const { return emitted_; }
  bool Running() const { return !running_.empty(); }

 private:
  struct Impulse {
    CameraImpulseShape shape;
    double start;
  };
  Engine& engine_;
  std::vector<Impulse> running_;
  int emitted_ = 0;
};

}  // namespace engine
