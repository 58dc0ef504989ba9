#include "game/combat/CharacterBullet.h"

#include "game/enemies/BaseEnemyController.h"

namespace game {

void CharacterBullet::BulletAddForce(engine::Vec2 direction) {
  engine().Remove(gameObject(), DestroyTime);
  StartRoutine(DelayBulletAddForce(direction));
}

void CharacterBullet::OnFirstFrame() {
  renderer = engine::MakeRef(GetBehaviour<engine::SpriteRenderer>());
  if (engine::SpriteRenderer* r = renderer.Get())
    r->SetEnabled(false);
  else
    engine().log.Error(gameObject().name + ": " + TypeName() + " has no renderer");
  // Also removed when it was never launched; the earlier removal stands.
  engine().Remove(gameObject(), DestroyTime);
}

engine::Routine CharacterBullet::DelayBulletAddForce(engine::Vec2 direction) {
  co_await engine::Wait{AttackDelayTime};
  if (!renderer) renderer = engine::MakeRef(GetBehaviour<engine::SpriteRenderer>());
  if (engine::SpriteRenderer* r = renderer.Get()) {
    r->SetEnabled(true);
    // The shot's picture is drawn flying right; one launched leftwards is shown mirrored.
    r->flipX = direction.x < 0.0f;
  }
  if (auto* body = GetBehaviour<engine::Rigidbody2D>())
    body->AddForce(direction * BulletSpeed, engine::ForceMode2D::Impulse);
  else
    engine().log.Error(gameObject().name + ": " + TypeName() + " has no Rigidbody2D to push");
  launched_ = true;
}

void CharacterBullet::OnTriggerEnter(engine::Collider2D& other) {
  // Whatever is not an enemy the shot flies through.
  if (BaseEnemyController* enemy = other.gameObject().GetBehaviour<BaseEnemyController>()) Hit(*enemy, other);
}

}  // namespace game
