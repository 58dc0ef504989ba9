#include "game/enemies/Ememy_10_Controller.h"

#include "game/combat/HealManager.h"

namespace game {

void Ememy_10_Controller::OnFirstFrame() {
  HovererEnemyController::OnFirstFrame();
  // Without its effect the strike still lands; only the effect is not shown.
  if (!AttackParticleEffect) engine().log.Error(gameObject().name + ": " + TypeName() + " has no AttackParticleEffect");
}

void Ememy_10_Controller::Attack() {
  if (!AttackPoint.Get()) return;
  PrepareHit();
  engine::GameObject* target = player.Get();
  if (!target) return;
  auto* heal = target->GetBehaviour<HealManager>();
  if (!heal) return;
  isEscape = true;
  // The player's local position: its world position, the player being a top-level object.
  engine::Vec2 at = target->transform().LocalPosition();
  if (!heal->Damage(Damage, transform().Position())) return;
  heal->DamageEffect(at);
  if (AttackParticleEffect) engine().Spawn(AttackParticleEffect, at, 0.0f);
}

}  // namespace game
