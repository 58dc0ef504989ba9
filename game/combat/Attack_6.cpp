/*
 * Repeats a strike from Attack until EndAttack. hasAttack links the parts: it keeps the Sweep
 * routine looping and lets OnFrameStep move the effect along. hasAudio limits the sound to the
 * first enemy hit after it was cleared.
 */
#include "game/combat/Attack_6.h"

#include "game/enemies/BaseEnemyController.h"

namespace game {

void Attack_6::OnFirstFrame() {
  hasAudio = false;
  BaseAttack::OnFirstFrame();
}

void Attack_6::CheckReferences() {
  Require(AttackPoint.Get() != nullptr, "AttackPoint");
  RequireRange();
}

void Attack_6::Attack() {
  if (IsInert()) return;
  hasAudio = false;
  // Set before Sweep starts, which would otherwise end at its first loop test.
  hasAttack = true;
  engine::GameObject* effect = SpawnEffect(AttackEffect, transform().Position(), 0.0f);
  // When no effect was spawned the handle is emptied, so the later steps do not act on an earlier
  // dash's effect.
  dashingObj = effect ? effect->SelfRef() : engine::Ref<engine::GameObject>{};
  Strike();
  StartRoutine(Sweep());
}

engine::Routine Attack_6::Sweep() {
  // A strike follows every wait, so one may come after the dash has stopped.
  while (hasAttack) {
    co_await engine::Wait{kSweepPeriod};
    Strike();
  }
}

void Attack_6::Strike() {
  for (const engine::Ref<engine::Collider2D>& ref : StrikeCircle()) {
    engine::Collider2D* c = ref.Get();
    if (!c) continue;
    BaseEnemyController* enemy = EnemyOf(*c);
    if (!enemy) continue;
    HitEnemy(*enemy, *c, Damage, false);
    if (!hasAudio) {
      hasAudio = true;
      SpawnEffect(AudioObject, c->gameObject().transform().Position(), 0.0f);
    }
  }
}

void Attack_6::OnFrameStep() {
  if (!hasAttack) return;
  if (engine::GameObject* effect = dashingObj.Get())
    effect->transform().SetPosition(transform().Position() + engine::Vec2{0.0f, kEffectHeight});
}

void Attack_6::EndAttack() {
  hasAudio = false;
  hasAttack = false;
  // With hasAttack cleared, OnFrameStep no longer moves the effect during the time it lingers.
  if (engine::GameObject* effect = dashingObj.Get()) engine().Remove(*effect, kEffectLinger);
}

}  // namespace game
