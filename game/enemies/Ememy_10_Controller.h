#pragma once
// Enemy kind 10, a bat: a hoverer whose hit strikes the player directly, wherever the player is
// (the wind-up's reach test is the only one), shows AttackParticleEffect on the player and
// sends the bat fleeing.
#include "game/enemies/HovererEnemyController.h"

namespace game {

class Ememy_10_Controller : public HovererEnemyController {
  QM_BEHAVIOUR(Ememy_10_Controller)
 public:
  void OnFirstFrame() override;
  void Attack() override;
};

}  // namespace game
