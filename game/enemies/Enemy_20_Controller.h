#pragma once
// Enemy kind 20, a frost imp: a hit-and-run enemy, told apart from its twins by its template alone.
#include "game/enemies/HitAndRunEnemyController.h"

namespace game {

class Enemy_20_Controller : public HitAndRunEnemyController {
  QM_BEHAVIOUR(Enemy_20_Controller)
};

}  // namespace game
