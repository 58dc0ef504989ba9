/*
 * Strikes once directly and twice more from a routine, all through the same Strike. hasAudio lasts
 * across the strikes, so the sound is spawned at the first hit, whichever strike makes it.
 */
#include "game/combat/Attack_5.h"

#include "game/enemies/BaseEnemyController.h"

namespace game {

void Attack_5::OnFirstFrame() {
  hasAudio = false;
  BaseAttack::OnFirstFrame();
}

void Attack_5::CheckReferences() {
  Require(AttackPoint.Get() != nullptr, "AttackPoint");
  RequireRange();
}

void Attack_5::Attack() {
  if (IsInert()) return;
  // Must come before the first strike, or a hit in the previous burst would keep this one silent.
  hasAudio = false;
  Strike();
  StartRoutine(TwoMoreStrikes());
}

engine::Routine Attack_5::TwoMoreStrikes() {
  for (int i = 0; i < 2; ++i) {
    co_await engine::Wait{kStrikeGap};
    Strike();
  }
}

void Attack_5::Strike() {
  for (const engine::Ref<engine::Collider2D>& ref : StrikeCircle()) {
    engine::Collider2D* c = ref.Get();
    if (!c) continue;
    BaseEnemyController* enemy = EnemyOf(*c);
    if (!enemy) continue;
    HitEnemy(*enemy, *c, Damage, false);
    engine::Vec2 at = c->gameObject().transform().Position();
    SpawnEffect(AttackEffect, at, 0.0f);
    if (!hasAudio) {
      hasAudio = true;
      SpawnEffect(AudioObject, at, 0.0f);
    }
  }
}

}  // namespace game
