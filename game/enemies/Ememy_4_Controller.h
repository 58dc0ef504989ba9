#pragma once
// Enemy kind 4, a dark archer: the straight shot of kind 3, followed by the log line "hit".
#include "game/enemies/ShooterEnemyController.h"

namespace game {

class Ememy_4_Controller : public ShooterEnemyController {
  QM_BEHAVIOUR(Ememy_4_Controller)
 public:
  void Attack() override;
};

}  // namespace game
