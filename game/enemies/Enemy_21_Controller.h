#pragma once
// Enemy kind 21, a shadow imp: a hit-and-run enemy, told apart from its twins by its template alone.
#include "game/enemies/HitAndRunEnemyController.h"

namespace game {

class Enemy_21_Controller : public HitAndRunEnemyController {
  QM_BEHAVIOUR(Enemy_21_Controller)
};

}  // namespace game
