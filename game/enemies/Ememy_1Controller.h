#pragma once
// Enemy kind 1, a walker: a melee chaser, told apart from its twins by its template alone.
#include "game/enemies/MeleeEnemyController.h"

namespace game {

class Ememy_1Controller : public MeleeEnemyController {
  QM_BEHAVIOUR(Ememy_1Controller)
};

}  // namespace game
