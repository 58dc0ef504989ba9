/*
 * Finds the colliders in a circle around a movable attack point and passes the enemy's damage to
 * the ones that can take it. The first frame flags a missing point, and each strike looks the
 * point up again and gives up without it.
 */
#include "game/enemies/MeleeEnemyController.h"

#include <cmath>
#include <vector>

#include "engine/physics/Physics.h"
#include "game/combat/HealManager.h"

namespace game {

void MeleeEnemyController::OnFirstFrame() {
  ChaserEnemyController::OnFirstFrame();
  if (!AttackPoint.Get()) {
    engine().log.Error(gameObject().name + ": " + TypeName() + " has no AttackPoint");
    missingParts = true;
  }
}

void MeleeEnemyController::Attack() { Strike(MeleAttackOffset); }

void MeleeEnemyController::Strike(float pointX) {
  engine::GameObject* point = AttackPoint.Get();
  if (!point) return;
  engine::Transform& at = point->transform();
  at.SetLocalPosition({pointX, at.LocalPosition().y});
  // A circle without area finds nothing.
  if (!(attackRange > 0.0f) || !std::isfinite(attackRange)) return;
  // Refs are gathered before the first hit, because damage handling runs other game code; each is
  // resolved again below, so a collider that is gone by its turn is skipped.
  std::vector<engine::Ref<engine::Collider2D>> found;
  for (engine::Collider2D* c : engine::PhysicsWorld::Of(engine()).OverlapCircleAll(at.Position(), attackRange, EnemylayerMask))
    found.push_back(c->SelfRef());
  for (const engine::Ref<engine::Collider2D>& ref : found) {
    engine::Collider2D* c = ref.Get();
    if (!c) continue;
    if (auto* heal = c->gameObject().GetBehaviour<HealManager>()) {
      // The effect plays only when Damage returns true.
      if (heal->Damage(Damage, transform().Position())) heal->DamageEffect(c->transform().LocalPosition());
    }
    engine().log.Info("hit");
  }
}

}  // namespace game
