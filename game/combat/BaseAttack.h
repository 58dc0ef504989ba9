#pragma once
// Base of the player's attacks. The entry points here are the ones the character's movement
// and the player controller strike with: an air jump calls Attack of its jump attack, a dash
// calls Attack of its dash attack when it starts and EndAttack when it stops, an attack button
// calls Attack of its attack. The fields are the ones every attack shares: the strike circle,
// the damage before and after upgrades and the wait before the strike.
#include "engine/core/Engine.h"
#include "engine/physics/Layers.h"
#include "engine/render/SpriteRenderer.h"

namespace game {

class EnemyDropObjects;

class BaseAttack : public engine::Behaviour {
 public:
  // Authored.
  float attackRange = 0.5f;  // radius of the strike circle
  engine::LayerMask EnemylayerMask;
  float StartedDamage = 10.0f;  // before the damage-power upgrade
  // Centre of the strike circle (its transform), a child of the character.
  engine::Ref<engine::GameObject> AttackPoint;
  // The character's sprite, read for its horizontal flip.
  engine::Ref<engine::SpriteRenderer> renderer;
  // Spawned by a strike.
  engine::Template AttackEffect;

 protected:
  // The drop list handed to killed enemies; found on the first frame.
  engine::Ref<EnemyDropObjects> EnemyDropObject;
  // Multiplier of a critical hit.
  float critic = 0.0f;

 public:
  // Damage of one ordinary hit, computed at set-up.
  float Damage = 0.0f;
  // Authored, 0 to 2: seconds between the press and the strike, for the attacks that wait.
  float AttackDelay = 0.0f;

  virtual void Attack() {}
  virtual void EndAttack() {}

  // The references every attack keeps; attacks with references of their own call this first.
  // (EnemyDropObject is found on the first frame, and its class is still to come: list it here
  // once it exists.)
  void VisitRefs(engine::RefVisitor& v) override { v(AttackPoint, renderer); }
};

}  // namespace game
