#pragma once
// The projectile a shooting enemy fires. The shooter spawns it, overwrites its Damage with its
// own and pushes its body; from then on it lives on its own: removed DestroyTime after its first
// frame step, or at its first solid contact, where it hurts the player (if that is what it hit)
// and leaves its DestroyEffect.
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"

namespace game {

class EnemyBulletController : public engine::Behaviour {
  QM_BEHAVIOUR(EnemyBulletController)
 public:
  // Authored: spawned where the projectile ends on a contact.
  engine::Template DestroyEffect;
  // The projectile's own body, cached by BulletAddForce.
  engine::Ref<engine::Rigidbody2D> rigidbody2D;
  // Damage dealt to the player; the firing enemy sets it at launch.
  float Damage = 0.0f;
  // Authored, 0.1 to 1.5: lifetime in seconds.
  float DestroyTime = 0.0f;

  // Pushes the body with a continuous force of `direction` x 100 x this frame's duration.
  void BulletAddForce(engine::Vec2 direction);

  void OnFirstFrame() override;
  void OnCollisionEnter(const engine::Collision2D& collision) override;
  void VisitRefs(engine::RefVisitor& v) override { v(rigidbody2D); }

 private:
  // Set by the first contact: the projectile is gone, later contacts of the same step are not
  // hits.
  bool ended_ = false;
};

}  // namespace game
