#pragma once
// Shifts a backdrop layer against the player's horizontal movement for a sense of depth:
// each frame the layer moves by distanceX times the player's step, taken in at the rate
// smoothingX per second. A negative distanceX carries the layer along with the player, so it
// scrolls past slower than the ground and looks further away; 0 keeps it still.
#include "engine/core/Engine.h"

namespace game {

class Parallax : public engine::Behaviour {
  QM_BEHAVIOUR(Parallax)
 public:
  // Authored.
  engine::Ref<engine::GameObject> player;
  // Run-time: the player's position at the end of the last frame step.
  engine::Vec2 previousCamPos{};
  // Authored.
  float distanceX = 0.0f;
  float smoothingX = 1.0f;

  void OnFrameStep() override;
  void VisitRefs(engine::RefVisitor& v) override { v(player); }
};

}  // namespace game
