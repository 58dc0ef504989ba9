#include "game/enemies/ShooterEnemyController.h"

#include <cmath>

#include "engine/render/SpriteRenderer.h"
#include "game/enemies/EnemyBulletController.h"

namespace game {

namespace {

constexpr float kRad2Deg = 57.29577951308232f;

// Turns `point` so that its world x axis runs along `direction` (not zero), whatever turns and
// mirrors its parents apply: the direction is taken into the parent's frame first.
void TurnToward(engine::Transform& point, engine::Vec2 direction) {
  engine::Vec2 local = direction;
  if (engine::Transform* parent = point.Parent()) {
    engine::Vec2 from = point.Position();
    local = parent->InverseTransformPoint(from + direction) - parent->InverseTransformPoint(from);
  }
  if (!(local.x != 0.0f || local.y != 0.0f)) return;
  point.SetLocalRotation(std::atan2(local.y, local.x) * kRad2Deg);
}

}  // namespace

void ShooterEnemyController::OnFirstFrame() {
  ChaserEnemyController::OnFirstFrame();
  // The enemy still walks up to the player without these; its hits then fire nothing.
  if (!Bullet)
    engine().log.Error(gameObject().name + ": " + TypeName() + " has no Bullet");
  else if (!Bullet->GetBehaviour<EnemyBulletController>())
    engine().log.Error(gameObject().name + ": " + TypeName() + " Bullet has no EnemyBulletController");
  if (!StartBulletPosition.Get())
    engine().log.Error(gameObject().name + ": " + TypeName() + " has no StartBulletPosition");
}

bool ShooterEnemyController::PlayerPosition(engine::Vec2& out) const {
  engine::GameObject* target = player.Get();
  if (!target) return false;
  out = target->transform().Position();
  return true;
}

void ShooterEnemyController::Shoot(engine::Vec2 target, float impulse) {
  engine::GameObject* point = StartBulletPosition.Get();
  if (!point || !Bullet) return;
  engine::Transform& at = point->transform();
  engine::Vec2 direction = target - at.Position();
  if (std::isfinite(direction.x) && std::isfinite(direction.y)) TurnToward(at, direction);
  engine::Vec2 axis = at.Right();
  engine::GameObject& shot = engine().Spawn(Bullet, at.Position(), transform().Rotation());
  if (auto* bullet = shot.GetBehaviour<EnemyBulletController>()) bullet->Damage = Damage;
  // Projectiles are drawn flying right; one shot leftwards is shown mirrored.
  if (auto* picture = shot.GetBehaviour<engine::SpriteRenderer>()) picture->flipX = axis.x < 0.0f;
  if (!std::isfinite(impulse)) return;
  if (auto* body = shot.GetBehaviour<engine::Rigidbody2D>()) body->AddForce(axis * impulse, engine::ForceMode2D::Impulse);
}

}  // namespace game
