#pragma once
// The chasers' decision, shared by every enemy that walks up to the player and strikes when in
// reach: each frame step it turns toward the player, approaches while the player is inside
// MoveDistance but out of reach, and starts an attack once the player is within
// EnemyAttackDistance. The kinds below it supply the hit (Attack).
#include "game/enemies/BaseEnemyController.h"

namespace game {

class ChaserEnemyController : public BaseEnemyController {
 public:
  void OnFrameStep() override;

 protected:
  // Set by a kind whose own parts are missing (its first frame named them in an error line):
  // the enemy then stays where it is and never attacks.
  bool missingParts = false;
};

}  // namespace game
