#pragma once
// Enemy kind 19, a fire imp: a hit-and-run enemy, told apart from its twins by its template alone.
#include "game/enemies/HitAndRunEnemyController.h"

namespace game {

class Enemy_19_Controller : public HitAndRunEnemyController {
  QM_BEHAVIOUR(Enemy_19_Controller)
};

}  // namespace game
