#include "game/objects/BaseAttackObject.h"

namespace game {

void BaseAttackObject::DestroyAttackObject() {
  if (DestroyEffect) engine().Spawn(DestroyEffect, transform().Position(), transform().Rotation());
  engine().Remove(gameObject());
}

}  // namespace game
