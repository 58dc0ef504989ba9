#pragma once
// The soak: levels played headless on seeded random input (presses, holds and releases of
// every bound control, clicks, drags and touches), each run once while it is recorded and
// once more from its recording. A run is sound when nothing in it goes wrong:
//   - no position or trace number that is not finite;
//   - the player never inside solid ground and never outside the level;
//   - the player, no enemy and no bullet passing through solid ground between two physics
//     steps;
//   - the replay writes the first run's trace and outcome byte for byte.
//
//   soak::RunSpec spec{.level = 25, .seed = 2, .steps = 3000, .folder = dir};
//   soak::RunReport r = soak::SoakLevel(spec);
//   if (!r.faults.empty()) ...
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

namespace soak {

// The random input of a run: `seconds` of events from `seed`, as an input script; with
// `mouse`, clicks and drags of the mouse among them.
std::string RandomScript(uint64_t seed, double seconds, bool mouse);

// Watches a run after every physics step (an engine module made after the physics world, so
// it sees each step's outcome) and notes every fault it finds, with the step and the object.
class SolidWatch : public engine::EngineModule {
 public:
  explicit SolidWatch(engine::Engine& engine);
  static SolidWatch& Of(engine::Engine& e) { return e.Module<SolidWatch>(); }
  void OnPhysicsStep(float dt) override;

  const std::vector<std::string>& Faults() const { return faults_; }
  uint64_t Steps() const { return steps_; }
  // The objects that were looked at in at least one step: players, enemies, bullets.
  uint64_t Watched() const { return watched_; }

 private:
  struct Last {
    engine::Ref<engine::GameObject> object;
    engine::Vec2 centre;
  };
  void Check(engine::GameObject& object, const char* what, bool isPlayer);
  void Fault(const std::string& text);

  engine::Engine& engine_;
  std::vector<Last> last_, next_;
  std::vector<std::string> faults_;
  uint64_t steps_ = 0;
  uint64_t watched_ = 0;
};

struct RunSpec {
  int level = 1;
  uint64_t seed = 1;
  int steps = 3000;           // physics steps of game time to play (0.02 s each)
  std::string folder;         // scratch folder of the run: scripts, traces, saves
  std::string frameTimesFile; // optional: the frame times of both runs
  // Mouse clicks and drags in the input. Off by default: a recording writes the mouse as a
  // finger, and the on-screen pad answers a finger where it does not answer the mouse, so
  // such a run does not replay as it played yet.
  bool mouse = false;
};

struct RunReport {
  std::vector<std::string> faults;  // empty when the run was sound
  uint64_t steps = 0;               // physics steps of the first run
  uint64_t watched = 0;             // objects looked at in the first run
  std::string outcome;              // the first run's outcome line
};

// Plays `spec.level` on the random input of `spec.seed` while recording it, then replays the
// recording, with the same seed, and compares the two.
RunReport SoakLevel(const RunSpec& spec);

}  // namespace soak
