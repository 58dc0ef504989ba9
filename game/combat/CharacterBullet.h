#pragma once
// What the player's two shots share. The attack that fires a shot spawns it at its muzzle, fills
// in its damage, critical flag and drop list and launches it; from then on the shot lives on its
// own: invisible until AttackDelayTime has passed, then shown and pushed once, hitting every
// enemy whose collider enters its trigger area (a hit does not stop it), and removed DestroyTime
// after the launch. What a hit does is each shot's own.
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/render/SpriteRenderer.h"
#include "game/enemies/EnemyDropObjects.h"

namespace game {

class BaseEnemyController;

class CharacterBullet : public engine::Behaviour {
 public:
  // Authored: the impact effect spawned on each enemy hit.
  engine::Template DestroyEffect;
  // Damage of each hit, set by the attack.
  float Damage = 0.0f;
  // Authored, 0.1 to 1.5: lifetime in seconds from the launch call.
  float DestroyTime = 1.0f;
  // Authored, 0.1 to 1.5: seconds from the launch call to the push.
  float AttackDelayTime = 0.1f;
  // Authored: strength of the launch impulse.
  float BulletSpeed = 0.0f;
  // Authored: strength of the knock-back (the wind shot's).
  float WindPowerEffect = 0.0f;

 protected:
  // The shot's own sprite, found on the first frame and switched off until the push.
  engine::Ref<engine::SpriteRenderer> renderer;

 public:
  // The shot is critical; set by the attack.
  bool HasCritic = false;
  // The drop list handed to enemies; set by the attack.
  engine::Ref<EnemyDropObjects> EnemyDropObject;

  // Launches the shot along `direction`: removal DestroyTime from now, the push after
  // AttackDelayTime.
  void BulletAddForce(engine::Vec2 direction);
  // The shot has been pushed.
  bool Launched() const { return launched_; }

  void OnFirstFrame() override;
  void OnTriggerEnter(engine::Collider2D& other) override;
  void VisitRefs(engine::RefVisitor& v) override { v(renderer, EnemyDropObject); }

 protected:
  // One enemy whose collider entered the trigger area.
  virtual void Hit(BaseEnemyController& enemy, engine::Collider2D& collider) = 0;

 private:
  engine::Routine DelayBulletAddForce(engine::Vec2 direction);
  bool launched_ = false;
};

}  // namespace game
