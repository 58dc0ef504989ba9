/*
 * Carries a projectile from its launch push to its end, by timeout or by first contact. The ended_
 * flag makes the first contact the only one that deals damage.
 */
#include "game/enemies/EnemyBulletController.h"

#include "engine/render/SpriteRenderer.h"
#include "game/combat/HealManager.h"

namespace game {

void EnemyBulletController::BulletAddForce(engine::Vec2 direction) {
  // Looked up at the push itself, so a launch does not depend on the first frame step having run.
  rigidbody2D = engine::MakeRef(GetBehaviour<engine::Rigidbody2D>());
  if (engine::Rigidbody2D* body = rigidbody2D.Get())
    body->AddForce(direction * 100.0f * engine().time.deltaTime, engine::ForceMode2D::Force);
}

void EnemyBulletController::OnFirstFrame() { engine().Remove(gameObject(), DestroyTime); }

void EnemyBulletController::OnCollisionEnter(const engine::Collision2D& collision) {
  if (ended_) return;
  ended_ = true;
  engine::Vec2 at = transform().Position();
  if (engine::GameObject* other = collision.gameObject())
    if (auto* heal = other->GetBehaviour<HealManager>()) {
      if (heal->Damage(Damage, at)) heal->DamageEffect(at);
    }
  if (DestroyEffect) {
    // Spawned before the projectile is removed, because its position, rotation and sprite are
    // still read here.
    engine::GameObject& effect = engine().Spawn(DestroyEffect, at, transform().Rotation());
    // What is left of the projectile keeps its picture's mirror (an arrow shot leftwards).
    auto* own = GetBehaviour<engine::SpriteRenderer>();
    auto* left = effect.GetBehaviour<engine::SpriteRenderer>();
    if (own && left) left->flipX = own->flipX;
  }
  engine().RemoveNow(gameObject());
}

}  // namespace game
