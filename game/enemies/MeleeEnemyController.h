#pragma once
// The melee chasers: a chaser whose hit is a circle of radius attackRange around its attack
// point, placed MeleAttackOffset ahead of the enemy; every collider of the player's layers in
// the circle takes the enemy's Damage through its HealManager.
#include "engine/physics/Layers.h"
#include "game/enemies/ChaserEnemyController.h"

namespace game {

class MeleeEnemyController : public ChaserEnemyController {
 public:
  // Authored: radius of the hit circle around the attack point.
  float attackRange = 0.5f;
  // Authored: the layers the hit looks for (the player's).
  engine::LayerMask EnemylayerMask;
  // Authored: a point attached to the enemy, the centre of the hit circle; it turns with the
  // enemy's facing.
  engine::Ref<engine::GameObject> AttackPoint;
  // Authored, 0.1 to 3: how far ahead of the enemy the attack point is placed.
  float MeleAttackOffset = 0.4f;

  void Attack() override;

  void OnFirstFrame() override;
  void VisitRefs(engine::RefVisitor& v) override {
    ChaserEnemyController::VisitRefs(v);
    v(AttackPoint);
  }

 protected:
  // One strike: the attack point goes to local x `pointX` (its local y kept), then every
  // collider in the circle on EnemylayerMask is struck, in the order the physics returns them.
  void Strike(float pointX);
};

}  // namespace game
