/*
 * Each press starts its own routine, which waits, gathers the colliders in the circle and hits
 * their enemies one by one. Damage comes before the push, whose strength depends on the kill. A
 * flag set by the hits decides the closing shake.
 */
#include "game/combat/Attack_2.h"

#include "game/data/AssistSettings.h"
#include "game/enemies/BaseEnemyController.h"

namespace game {

void Attack_2::CheckReferences() {
  Require(AttackPoint.Get() != nullptr, "AttackPoint");
  RequireRange();
}

void Attack_2::Attack() {
  if (IsInert()) return;
  StartRoutine(Strike());
}

engine::Routine Attack_2::Strike() {
  co_await engine::Wait{AttackDelay};
  // Cleared after the wait: nothing suspends from here to the shake, so overlapping blasts don't
  // mix their results.
  hasEnemy = false;
  for (const engine::Ref<engine::Collider2D>& ref : StrikeCircle()) {
    engine::Collider2D* c = ref.Get();
    if (!c) continue;
    if (BaseEnemyController* enemy = EnemyOf(*c)) {
      hasEnemy = true;
      bool critical = RollCritic(kCriticRange);
      AddScore(critical);
      engine::GameObject& target = c->gameObject();
      bool killed = enemy->GetDamage(HitDamage(critical), target.transform().Position(), critical);
      if (auto* body = target.GetBehaviour<engine::Rigidbody2D>()) {
        // Up, and against the way the enemy faces.
        float rx = enemy->transform().Right().x;
        if (killed) {
          enemy->InstantiateDropOjects(EnemyDropObject.Get());
          // One draw serves both axes: with WindPowerEffect 4 and rx 1, m lies between 8 and 14
          // and the impulse is (-m, m).
          float m = engine().random.Range(2.0f * WindPowerEffect, 3.5f * WindPowerEffect);
          body->AddForce({-m * rx, m}, engine::ForceMode2D::Impulse);
        } else {
          body->AddForce({-WindPowerEffect * rx, WindPowerEffect}, engine::ForceMode2D::Impulse);
        }
      }
      SpawnEffect(DamageEffect, target.transform().Position(), target.transform().Rotation());
    }
    engine().log.Info(kHitLine);
  }
  // The blast's shake; none with reduce motion.
  if (hasEnemy && !AssistSettings::ReduceMotion)
    if (auto* source = cameraImpulseSource.Get()) source->GenerateImpulse();
}

}  // namespace game
