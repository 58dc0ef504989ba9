#pragma once
// The hit-and-run enemies: imps that dart in, strike and fly off. Each frame step the enemy
// turns toward the player; after a landed hit it retreats to 4 units above the player (past the
// player by about EscapeOffset) until Escape ends the retreat after EscapeSecond, or at once when
// the player is farther than ForceReset. Once the player has come within MoveDistance the enemy
// follows at any distance; it approaches a little above the player's head and starts an attack
// within EnemyAttackDistance. A dead one is removed in its next frame step.
//
// The hit is a circle of radius attackRange around the attack point, at local x
// MeleAttackOffset; every collider of the player's layers in it is named in a log line, and one
// with a HealManager takes the enemy's Damage, shows AttackParticleEffect two units above it and
// sends the enemy into its retreat.
#include "engine/physics/Layers.h"
#include "game/enemies/BaseEnemyController.h"

namespace game {

class HitAndRunEnemyController : public BaseEnemyController {
 public:
  // Authored: radius of the hit circle.
  float attackRange = 0.5f;
  // Authored: the layers the hit looks for (the player's).
  engine::LayerMask EnemylayerMask;
  // Authored: a point attached to the enemy, the centre of the hit circle.
  engine::Ref<engine::GameObject> AttackPoint;
  // Authored, -1 to 1: local x of the attack point.
  float MeleAttackOffset = 0.4f;
  // Seconds the enemy retreats after landing a hit.
  float EscapeSecond = 0.2f;
  // True while retreating.
  bool isEscape = false;
  // Centre of the horizontal offset of the retreat target from the player.
  float EscapeOffset = 0.0f;
  // Beyond this distance from the player a retreat is cancelled.
  float ForceReset = 0.0f;
  // Set once the player has come within MoveDistance; never cleared.
  bool followPlayer = false;

  // Height of the retreat target above the player; spread of its horizontal offset around
  // EscapeOffset; heights above the player an approach aims at (drawn each frame step, ends
  // included).
  static constexpr float kRetreatHeight = 4.0f;
  static constexpr float kRetreatSpread = 1.0f;
  static constexpr float kHoverLow = 0.3f, kHoverHigh = 1.4f;

  void Attack() override;
  // The retreat's timer: waits EscapeSecond, then ends the retreat.
  engine::Routine Escape();

  void OnFirstFrame() override;
  void OnFrameStep() override;
  void VisitRefs(engine::RefVisitor& v) override {
    BaseEnemyController::VisitRefs(v);
    v(AttackPoint);
  }

 private:
  bool noAttackPoint_ = false;
};

}  // namespace game
