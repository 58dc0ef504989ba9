#pragma once
// Enemy kind 9, a brute: a melee chaser, told apart from its twins by its template alone.
#include "game/enemies/MeleeEnemyController.h"

namespace game {

class Ememy_9_Controller : public MeleeEnemyController {
  QM_BEHAVIOUR(Ememy_9_Controller)
};

}  // namespace game
