#pragma once
// Enemy kind 15, a brute: a melee chaser, told apart from its twins by its template alone.
#include "game/enemies/MeleeEnemyController.h"

namespace game {

class Ememy_15_Controller : public MeleeEnemyController {
  QM_BEHAVIOUR(Ememy_15_Controller)
};

}  // namespace game
