#pragma once
// Enemy kind 3, an archer: a shooting chaser whose hit is a straight shot at the player.
#include "game/enemies/ShooterEnemyController.h"

namespace game {

class Ememy_3_Controller : public ShooterEnemyController {
  QM_BEHAVIOUR(Ememy_3_Controller)
 public:
  void Attack() override;
};

}  // namespace game
