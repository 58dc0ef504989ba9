#pragma once
// Enemy kind 5, a walker: a melee chaser, told apart from its twins by its template alone.
#include "game/enemies/MeleeEnemyController.h"

namespace game {

class Ememy_5_Controller : public MeleeEnemyController {
  QM_BEHAVIOUR(Ememy_5_Controller)
};

}  // namespace game
