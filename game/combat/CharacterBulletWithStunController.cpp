/*
 * Resolves one hit of the stun shot: the damage comes first because its result decides whether the
 * loot and stun steps run.
 */
#include "game/combat/CharacterBulletWithStunController.h"

#include "game/enemies/BaseEnemyController.h"

namespace game {

void CharacterBulletWithStunController::Hit(BaseEnemyController& enemy, engine::Collider2D& /*collider*/) {
  bool killed = enemy.GetDamage(Damage, transform().Position(), HasCritic);
  engine::Transform& target = enemy.transform();
  if (!killed) {
    enemy.InstantiateDropOjects(EnemyDropObject.Get());
    // A draw of 49 does nothing and 50 stuns, so half of the hundred values do.
    if (engine().random.Range(0, 100) >= kStunFrom) {
      if (StunDeadEffect) engine().Spawn(StunDeadEffect, target.Position(), target.Rotation());
      enemy.GetStun(StunEffect);
    }
  }
  if (DestroyEffect) engine().Spawn(DestroyEffect, target.Position(), target.Rotation());
}

}  // namespace game
