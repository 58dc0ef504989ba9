/*
 * Picks at most one action per frame step from the distance to the player: an approach step or an
 * attack wind-up.
 */
#include "game/enemies/ChaserEnemyController.h"

namespace game {

void ChaserEnemyController::OnFrameStep() {
  if (isDead || IsInert() || missingParts) return;
  FaceToPlayer();
  engine::GameObject* target = player.Get();
  if (!target) return;
  float d = DistanceToPlayer();
  if (!(d < MoveDistance)) return;
  if (d > EnemyAttackDistance) {
    if (!IsStun && !isHurt) {
      Move();
      MoveTowards(target->transform().Position());
    }
  } else if (!IsStun && !isHurt && !hasAttack) {
    // Set before the routine starts and cleared by StartAttack, so wind-ups do not overlap.
    hasAttack = true;
    StartRoutine(StartAttack(AttackSpeed));
  }
}

}  // namespace game
