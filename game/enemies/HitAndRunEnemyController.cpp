/*
 * Runs a cycle of approach, strike and retreat steered by a few flags. OnFrameStep picks at most
 * one movement or wind-up per step, and the base's attack cycle later calls Attack. A landed blow
 * raises isEscape, which the Escape routine or a large distance lowers again.
 */
#include "game/enemies/HitAndRunEnemyController.h"

#include <cmath>
#include <vector>

#include "engine/physics/Physics.h"
#include "game/combat/HealManager.h"
#include "game/data/AssistSettings.h"

namespace game {

void HitAndRunEnemyController::OnFirstFrame() {
  BaseEnemyController::OnFirstFrame();
  // Without its attack point the enemy still darts about; it only never strikes.
  noAttackPoint_ = !AttackPoint.Get();
  if (noAttackPoint_) engine().log.Error(gameObject().name + ": " + TypeName() + " has no AttackPoint");
}

void HitAndRunEnemyController::OnFrameStep() {
  if (isDead) {
    // These kinds do not lie on the ground for the death delay: they vanish at once.
    engine().Remove(gameObject());
    return;
  }
  if (IsInert()) return;
  FaceToPlayer();
  engine::GameObject* target = player.Get();
  if (!target) return;
  float d = DistanceToPlayer();
  engine::Vec2 at = target->transform().Position();
  // Cancelling the retreat does not return, so the same step goes on to approach or attack.
  if (d > ForceReset) {
    isEscape = false;
  } else if (isEscape) {
    // Drawn anew each step: with EscapeOffset 2 the target lies 1 to 3 units to the player's
    // right.
    float k = engine().random.Range(EscapeOffset - kRetreatSpread, EscapeOffset + kRetreatSpread);
    MoveTowards({at.x + k, at.y + kRetreatHeight});
    return;
  }
  if (!followPlayer && !(d < MoveDistance)) return;
  followPlayer = true;
  if (d < EnemyAttackDistance) {
    // hasAttack keeps a second wind-up from starting while one is pending.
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

void HitAndRunEnemyController::Attack() {
  engine::GameObject* point = AttackPoint.Get();
  if (!point) return;
  engine::Transform& ap = point->transform();
  // Must precede the overlap query, whose centre is this point's world position; the local y stays
  // as it was.
  ap.SetLocalPosition({MeleAttackOffset, ap.LocalPosition().y});
  // A circle without area finds nothing.
  if (!(attackRange > 0.0f) || !std::isfinite(attackRange)) return;
  // Held as references, since handling one collider may remove another; those gone by their turn
  // are skipped.
  std::vector<engine::Ref<engine::Collider2D>> found;
  for (engine::Collider2D* c : engine::PhysicsWorld::Of(engine()).OverlapCircleAll(ap.Position(), attackRange, EnemylayerMask))
    found.push_back(c->SelfRef());
  for (const engine::Ref<engine::Collider2D>& ref : found) {
    engine::Collider2D* c = ref.Get();
    if (!c) continue;
    engine().log.Info("RaycastHit2D" + c->gameObject().name);
    if (auto* heal = c->gameObject().GetBehaviour<HealManager>()) {
      // A refused blow starts no retreat and shows no effect.
      if (!heal->Damage(Damage, transform().Position())) continue;
      isEscape = true;
      engine::Vec2 at = c->transform().Position();
      heal->DamageEffect({at.x, at.y + 2.0f}, AttackParticleEffect);
      StartRoutine(Escape());
    }
    engine().log.Info("hit");
  }
}

engine::Routine HitAndRunEnemyController::Escape() {
  // At a pace of 0.5, an EscapeSecond of 0.2 lasts 0.4 seconds.
  co_await engine::Wait{EscapeSecond / AssistSettings::EnemyPace()};
  isEscape = false;
}

}  // namespace game
