/*
 * Lobs a shot whose impulse grows with distance: 4 units at AddForce 2 give 8.
 */
#include "game/enemies/Ememy_14_Controller.h"

namespace game {

void Ememy_14_Controller::Attack() {
  engine::Vec2 target;
  if (!PlayerPosition(target)) return;
  Shoot({target.x, target.y + kLobHeight}, DistanceToPlayer() * AddForce);
}

}  // namespace game
