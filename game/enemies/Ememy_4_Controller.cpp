/*
 * Shoots straight at the player and logs only when a target was found.
 */
#include "game/enemies/Ememy_4_Controller.h"

namespace game {

void Ememy_4_Controller::Attack() {
  engine::Vec2 target;
  if (!PlayerPosition(target)) return;
  Shoot(target, kStraightShotImpulse);
  engine().log.Info("hit");
}

}  // namespace game
