/*
 * Runs a strike as a routine: wait, place the attack point, gather the circle's colliders, then
 * treat each as an enemy, a breakable or neither.
 */
#include "game/combat/Attack_1.h"

#include "game/enemies/BaseEnemyController.h"
#include "game/objects/BaseAttackObject.h"

namespace game {

void Attack_1::CheckReferences() {
  Require(AttackPoint.Get() != nullptr, "AttackPoint");
  Require(renderer.Get() != nullptr, "renderer");
  RequireRange();
}

void Attack_1::Attack() {
  if (IsInert()) return;
  StartRoutine(Strike());
}

engine::Routine Attack_1::Strike() {
  co_await engine::Wait{AttackDelay};
  // Looked up after the wait, since the point may have gone meanwhile.
  engine::GameObject* point = AttackPoint.Get();
  if (!point) co_return;
  ToFacingSide(*point);
  std::vector<engine::Ref<engine::Collider2D>> struck = StrikeCircle();
  for (const engine::Ref<engine::Collider2D>& ref : struck) {
    engine::Collider2D* c = ref.Get();
    if (!c) continue;
    if (BaseEnemyController* enemy = EnemyOf(*c)) {
      bool critical = RollCritic(kCriticRange);
      HitEnemy(*enemy, *c, HitDamage(critical), critical);
      SpawnEffect(AttackEffect, c->gameObject().transform().Position(), 0.0f);
    } else if (BaseAttackObject* breakable = c->gameObject().GetBehaviour<BaseAttackObject>()) {
      breakable->DamageObject();
    }
    engine().log.Info(kHitLine);
  }
  // Tests the gathered list, not the hits: a collider that is neither enemy nor breakable also
  // keeps this effect from showing.
  if (struck.empty()) SpawnEffect(AttackEffect, point->transform().Position(), 0.0f);
}

}  // namespace game
