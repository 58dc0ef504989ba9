#pragma once
// Enemy kind 8, a brute: a melee chaser whose strike lands on its world-left side whichever way
// it faces (the attack point's local x is minus its right axis' x times MeleAttackOffset).
#include "game/enemies/MeleeEnemyController.h"

namespace game {

class Ememy_8_Controller : public MeleeEnemyController {
  QM_BEHAVIOUR(Ememy_8_Controller)
 public:
  void Attack() override;
};

}  // namespace game
