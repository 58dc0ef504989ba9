#pragma once
// Enemy kind 17, a brute: a melee chaser, told apart from its twins by its template alone.
#include "game/enemies/MeleeEnemyController.h"

namespace game {

class Ememy_17_Controller : public MeleeEnemyController {
  QM_BEHAVIOUR(Ememy_17_Controller)
};

}  // namespace game
