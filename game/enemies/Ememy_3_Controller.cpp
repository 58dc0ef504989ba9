/*
 * Fires one straight shot per hit, or nothing when PlayerPosition yields no target.
 */
#include "game/enemies/Ememy_3_Controller.h"

namespace game {

void Ememy_3_Controller::Attack() {
  engine::Vec2 target;
  if (PlayerPosition(target)) Shoot(target, kStraightShotImpulse);
}

}  // namespace game
