#pragma once
// Enemy kind 2, a walker: a melee chaser, told apart from its twins by its template alone.
#include "game/enemies/MeleeEnemyController.h"

namespace game {

class Ememy_2_Controller : public MeleeEnemyController {
  QM_BEHAVIOUR(Ememy_2_Controller)
};

}  // namespace game
