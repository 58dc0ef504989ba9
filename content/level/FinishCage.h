#pragma once
// The finish point of every level: a cage three cells wide standing on its cell's floor, with
// five captives behind its bars, each picked from the people sprites when the level starts.
// The cage is a dynamic body, so that the player's script-moved body touches it, held at its
// cell so that nothing walking into it shoves it away; the player bumping into it opens it
// (game::FinishPointController), and the captives hop out of the open cage and fade away.
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/render/SpriteRenderer.h"
#include "game/objects/FinishPointController.h"

namespace content {

// The template "FinishPoint".
engine::Template MakeFinishCageTemplate(engine::Engine& engine);

// Keeps a dynamic body where it was last placed: before each physics step it goes back there
// at rest, whatever pushed it in the last one; a script that moves it gives it a new place. A
// body made static stays as it is.
class HeldInPlace : public engine::Behaviour {
  QM_BEHAVIOUR(HeldInPlace)
 public:
  void OnFirstFrame() override;
  void OnPhysicsStep() override;
  void VisitRefs(engine::RefVisitor& v) override { v(body); }

 private:
  engine::Ref<engine::Rigidbody2D> body;
  engine::Vec2 home{};
};

// The freeing of the captives once the cage is open: the cage's sound, then each captive in
// turn hops out sideways and fades away.
class CageCaptivesRelease : public engine::Behaviour {
  QM_BEHAVIOUR(CageCaptivesRelease)
 public:
  // Seconds between two captives leaving, and how long one takes to hop out and fade.
  static constexpr float kStagger = 0.12f;
  static constexpr float kHopSeconds = 0.9f;

  engine::Ref<game::FinishPointController> cage;
  // The five captive places, left to right.
  std::vector<engine::Ref<engine::SpriteRenderer>> captives;

  void OnFrameStep() override;
  void VisitRefs(engine::RefVisitor& v) override {
    v(cage);
    for (auto& c : captives) v(c);
  }

  bool Freed() const { return started; }

 private:
  engine::Routine Free();
  bool started = false;
};

}  // namespace content
