#pragma once
// Base of the player's attacks. The entry points here are the ones the character's movement
// strikes with: an air jump calls Attack of its jump attack, a dash calls Attack of its dash
// attack when it starts and EndAttack when it stops. The attacks' shared fields and the
// attacks themselves build on this.
#include "engine/core/Object.h"

namespace game {

class BaseAttack : public engine::Behaviour {
 public:
  virtual void Attack() {}
  virtual void EndAttack() {}
};

}  // namespace game
