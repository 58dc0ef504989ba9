/*
 * On the player's touch, spawns the effect unrotated, schedules its removal and removes the
 * pick-up itself.
 */
#include "game/objects/BaseTouchObject.h"

namespace game {

void BaseTouchObject::Touch(engine::Collider2D& other) {
  if (other.gameObject().tag != "Player" || !DestroyEffect) return;
  engine::GameObject& effect = engine().Spawn(DestroyEffect, transform().Position(), 0.0f);
  engine().Remove(effect, 1.0f);
  engine().Remove(gameObject());
}

}  // namespace game
