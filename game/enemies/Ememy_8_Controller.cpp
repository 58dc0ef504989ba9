/*
 * Hands Strike a mirrored offset: right-axis x 1 with offset 0.4 gives -0.4.
 */
#include "game/enemies/Ememy_8_Controller.h"

namespace game {

void Ememy_8_Controller::Attack() { Strike(-transform().Right().x * MeleAttackOffset); }

}  // namespace game
