#pragma once
// Enemy kind 6, a plum imp: a hit-and-run enemy, told apart from its twins by its template alone.
#include "game/enemies/HitAndRunEnemyController.h"

namespace game {

class Ememy_6_Controller : public HitAndRunEnemyController {
  QM_BEHAVIOUR(Ememy_6_Controller)
};

}  // namespace game
