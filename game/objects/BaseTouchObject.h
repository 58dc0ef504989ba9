#pragma once
// Base of the small pick-ups the player only touches (coins, generic features): touched by the
// player, the object leaves its effect behind for a second and goes. Without an effect it never
// reacts. Coins are counted by the player controller, not here.
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"

namespace game {

class BaseTouchObject : public engine::Behaviour {
 public:
  // Authored: shown (and removed a second later) where the object was taken.
  engine::Template DestroyEffect;

  void OnTriggerEnter(engine::Collider2D& other) override { Touch(other); }

 protected:
  virtual void Touch(engine::Collider2D& other);
};

}  // namespace game
