#pragma once
// A heart: touched by the player, it goes, leaves its effect and restores HealAmount of the
// player's health, never above the starting health.
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"

namespace game {

class HealFeatureController : public engine::Behaviour {
  QM_BEHAVIOUR(HealFeatureController)
 public:
  // Authored.
  engine::Template DestroyEffect;
  float HealAmount = 0.0f;

  void OnTriggerEnter(engine::Collider2D& other) override;

 private:
  bool taken_ = false;
};

}  // namespace game
