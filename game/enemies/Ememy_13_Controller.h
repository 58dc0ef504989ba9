#pragma once
// Enemy kind 13, a brute with two blades: each hit is a melee strike at once and a second one
// half a second later, unless the enemy was hurt or died in between.
#include "game/enemies/MeleeEnemyController.h"

namespace game {

class Ememy_13_Controller : public MeleeEnemyController {
  QM_BEHAVIOUR(Ememy_13_Controller)
 public:
  // Seconds between the two strikes of one hit.
  static constexpr float kSecondStrikeDelay = 0.5f;

  void Attack() override;
  // One melee strike.
  void EnemyAtttack();
  // Waits kSecondStrikeDelay, then strikes again if neither hurt nor dead.
  engine::Routine DoubleAttack();
};

}  // namespace game
