/*
 * Turns the player's touch into an unrotated effect at the object's position and two removal
 * requests, the effect's delayed.
 */
#include "game/objects/BaseTouchObject.h"
#include "game/ObjectNames.h"

namespace game {

void BaseTouchObject::Touch(engine::Collider2D& other) {
  if (other.gameObject().tag != game::names::kPlayerTag || !DestroyEffect) return;
  engine::GameObject& effect = engine().Spawn(DestroyEffect, transform().Position(), 0.0f);
  engine().Remove(effect, 1.0f);
  engine().Remove(gameObject());
}

}  // namespace game
