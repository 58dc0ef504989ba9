#include "game/enemies/HovererEnemyController.h"

namespace game {

void HovererEnemyController::OnFirstFrame() {
  BaseEnemyController::OnFirstFrame();
  // Without its attack point the enemy still flies about; it only never attacks.
  noAttackPoint_ = !AttackPoint.Get();
  if (noAttackPoint_) engine().log.Error(gameObject().name + ": " + TypeName() + " has no AttackPoint");
}

void HovererEnemyController::OnFrameStep() {
  if (isDead || IsInert()) return;
  if (IsStun && FreezesWhileStunned()) return;
  FaceToPlayer();
  engine::GameObject* target = player.Get();
  if (!target) return;
  float d = DistanceToPlayer();
  engine::Vec2 at = target->transform().Position();
  if (d < EscapeDistance) {
    isEscape = true;
    // An absolute height, whatever the player's: the enemy flees to the top of the screen.
    float h = engine().random.Range(kFlightLow, kFlightHigh);
    MoveTowards({at.x + EscapeOffset, h});
    return;
  }
  isEscape = false;
  if (!(d < MoveDistance)) return;
  if (d < EnemyAttackDistance) {
    if (!IsStun && !isHurt && !hasAttack && !noAttackPoint_) {
      hasAttack = true;
      StartRoutine(StartAttack(AttackSpeed));
    }
  } else if (!IsStun && !isHurt) {
    Move();
    float j = engine().random.Range(kHoverLow, kHoverHigh);
    MoveTowards({at.x, at.y + j});
  }
}

void HovererEnemyController::PrepareHit() {
  EscapeOffset = engine().random.Range(kOffsetLow, kOffsetHigh);
  if (engine::GameObject* point = AttackPoint.Get()) {
    engine::Transform& t = point->transform();
    t.SetLocalPosition({-transform().Right().x, t.LocalPosition().y});
  }
}

}  // namespace game
