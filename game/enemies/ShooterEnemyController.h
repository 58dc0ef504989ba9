#pragma once
// The shooting chasers: a chaser whose hit spawns its Bullet at StartBulletPosition, aimed
// before each shot, hands it the enemy's Damage and pushes it with an impulse along the aimed
// point's x axis. The kinds below say where they aim and how hard they throw.
#include "game/enemies/ChaserEnemyController.h"

namespace game {

class ShooterEnemyController : public ChaserEnemyController {
 public:
  // Authored; the shot does not use it.
  float attackRange = 0.5f;
  // Authored: the projectile, a template with an EnemyBulletController and a body.
  engine::Template Bullet;
  // Authored: a point attached to the enemy where the projectile appears; turned toward the
  // target before each shot.
  engine::Ref<engine::GameObject> StartBulletPosition;

  // The impulse of a straight shot.
  static constexpr float kStraightShotImpulse = 10.0f;

  void OnFirstFrame() override;
  void VisitRefs(engine::RefVisitor& v) override {
    ChaserEnemyController::VisitRefs(v);
    v(StartBulletPosition);
  }

 protected:
  // One shot: turns StartBulletPosition so its x axis points at `target` (kept as it was when
  // the target is on the point itself), spawns Bullet there with the enemy's rotation, gives it
  // the enemy's Damage and an impulse of `impulse` along the point's x axis. Does nothing when
  // the template lacks the bullet or the point; its first frame said so.
  void Shoot(engine::Vec2 target, float impulse);
  // The player's position; false when there is no player.
  bool PlayerPosition(engine::Vec2& out) const;
};

}  // namespace game
