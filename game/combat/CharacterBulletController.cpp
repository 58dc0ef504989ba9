#include "game/combat/CharacterBulletController.h"

#include "game/enemies/BaseEnemyController.h"

namespace game {

void CharacterBulletController::Hit(BaseEnemyController& enemy, engine::Collider2D& collider) {
  bool killed = enemy.GetDamage(Damage, transform().Position(), HasCritic);
  engine::Transform& target = enemy.transform();
  auto* body = enemy.GetBehaviour<engine::Rigidbody2D>();
  if (killed) {
    enemy.InstantiateDropOjects(EnemyDropObject.Get());
    float m = engine().random.Range(4.0f * WindPowerEffect, 8.0f * WindPowerEffect);
    if (body) body->AddForce({-m * target.Right().x, m}, engine::ForceMode2D::Impulse);
  } else if (body) {
    // Along the struck collider's own right axis, backwards: for an upright enemy a purely
    // horizontal push against the way it faces.
    engine::Vec2 r = collider.transform().Right();
    body->AddForce({-WindPowerEffect * r.x, -WindPowerEffect * r.y}, engine::ForceMode2D::Impulse);
  }
  if (DestroyEffect) engine().Spawn(DestroyEffect, target.Position(), target.Rotation());
}

}  // namespace game
