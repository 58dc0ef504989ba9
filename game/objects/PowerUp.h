#pragma once
// A power-up: the character that touches it gets better movement for the rest of the level
// (more speed, a set number of air jumps, the dash, air dashes, wall jumps), its particles ride
// along with the character and the character glows in the power-up's colour. The power-up and
// its particles go destroyDelay seconds after a pick-up; until then it keeps reacting.
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/core/Math.h"

namespace game {

enum class PowerUpType { MoveSpeed = 0, ExtraJump = 1, Dash = 2, AirDash = 3, WallJump = 4 };

class PowerUp : public engine::Behaviour {
  QM_BEHAVIOUR(PowerUp)
 public:
  static constexpr const char* ANIMATION_PICKUP = "pickup";

  // Authored.
  PowerUpType type = PowerUpType::MoveSpeed;
  float value = 0.0f;
  bool playerOnly = true;
  // The sparkle handed over to the character (a child of the power-up); its sprites take `color`.
  engine::Ref<engine::GameObject> powerUpParticles;
  engine::Vec2 powerUpOffset{};
  float destroyDelay = 0.0f;
  engine::Color color = engine::Color{1, 1, 1, 1};
  // Found on the first frame.
  engine::Ref<engine::Animator> animator;

  void OnFirstFrame() override;
  void OnTriggerEnter(engine::Collider2D& other) override;
  void VisitRefs(engine::RefVisitor& v) override { v(powerUpParticles, animator); }
};

}  // namespace game
