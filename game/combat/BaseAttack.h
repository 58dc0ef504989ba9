#pragma once
// Base of the player's six attacks. The entry points here are the ones the character's movement
// and the player controller strike with: an air jump calls Attack of its jump attack, a dash
// calls Attack of its dash attack when it starts and EndAttack when it stops, an attack button
// calls Attack of its attack. The fields are the ones every attack shares: the strike circle,
// the damage before and after upgrades and the wait before the strike; the helpers are the
// steps the attacks share: the set-up from the saved power levels, the critical roll, the level
// score and the blow to an enemy with its drops.
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/render/SpriteRenderer.h"
#include "game/data/Enums.h"
#include "game/enemies/EnemyDropObjects.h"

namespace game {

class BaseEnemyController;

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
  // The drop list handed to killed enemies; found on the first frame on the attack's object.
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

  float Critic() const { return critic; }
  EnemyDropObjects* DropObjects() const { return EnemyDropObject.Get(); }
  // True when the attack lacks an authored part it needs (an error line named it on the first
  // frame): it then strikes nothing.
  bool IsInert() const { return inert_; }

  // The set-up: the damage and the critical factor from the saved power levels, the drop list.
  void OnFirstFrame() override;
  // The references every attack keeps; attacks with references of their own call this first.
  void VisitRefs(engine::RefVisitor& v) override { v(AttackPoint, renderer, EnemyDropObject); }

 protected:
  // The authored parts this attack needs; each override calls Require for every one of them.
  virtual void CheckReferences() {}
  // A missing part: one error line naming the object, the class and the field, and the attack
  // stays inert.
  void Require(bool present, const char* field);
  // For the attacks that strike a circle: a range that reaches nothing is reported once.
  void RequireRange();

  // Rolls an integer from 0 to n - 1; critical below DefaultSettings::CriticPercent.
  bool RollCritic(int n);
  // Adds the score of one hit to the level being played.
  static void AddScore(bool critical);
  // The damage of a hit, critical or not.
  float HitDamage(bool critical) const { return critical ? Damage * critic : Damage; }
  // The colliders on EnemylayerMask that overlap the circle of attackRange around the world
  // position of AttackPoint, in the physics engine's order. None without a point or a range.
  std::vector<engine::Ref<engine::Collider2D>> StrikeCircle();
  // The enemy a struck collider belongs to: the enemy behaviour on the collider's own object.
  static BaseEnemyController* EnemyOf(engine::Collider2D& collider);
  // The common core of a hit: the score, the blow landing at the collider's object, and the drops
  // on a kill. True when the enemy is dead afterwards.
  bool HitEnemy(BaseEnemyController& enemy, engine::Collider2D& collider, float damage, bool critical);
  // The character's sprite is flipped: mirrored by its object or drawn flipped.
  bool Flipped() const;
  // Puts a point of the character on the side it faces: local x = -0.4 when flipped, else 0.4;
  // local y is kept.
  void ToFacingSide(engine::GameObject& point) const;
  // Spawns an effect template (when set) and returns the copy, or null.
  engine::GameObject* SpawnEffect(const engine::Template& effect, engine::Vec2 position, float rotation);

 private:
  bool inert_ = false;
  // Counts the records of one power; the level of the first.
  static int CountPower(EnumPowerType type, int& level);
};

}  // namespace game
