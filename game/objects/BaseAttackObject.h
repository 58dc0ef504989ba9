#pragma once
// Base of the level objects the player's attacks break (barrel, chest).
#include "engine/core/Engine.h"

namespace game {

class BaseAttackObject : public engine::Behaviour {
 public:
  // Authored: spawned where the object breaks.
  engine::Template DestroyEffect;

  // A strike of the player's attack reached the object.
  virtual void DamageObject() = 0;

 protected:
  // Spawns DestroyEffect (when set) at the object's position with its rotation, then removes
  // the object.
  void DestroyAttackObject();
};

}  // namespace game
