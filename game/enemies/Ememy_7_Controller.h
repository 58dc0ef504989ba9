#pragma once
// Enemy kind 7, a brute: a melee chaser, told apart from its twins by its template alone.
#include "game/enemies/MeleeEnemyController.h"

namespace game {

class Ememy_7_Controller : public MeleeEnemyController {
  QM_BEHAVIOUR(Ememy_7_Controller)
};

}  // namespace game
