#pragma once
// Enemy kind 16, a brute: a melee chaser, told apart from its twins by its template alone.
#include "game/enemies/MeleeEnemyController.h"

namespace game {

class Ememy_16_Controller : public MeleeEnemyController {
  QM_BEHAVIOUR(Ememy_16_Controller)
};

}  // namespace game
