#pragma once
// The hoverers' decision, shared by the flying enemies that keep their distance: each frame step
// it turns toward the player; a player closer than EscapeDistance makes the enemy flee up to a
// height between 8 and 10 above the world's zero, past the player by EscapeOffset; otherwise it
// approaches the player while inside MoveDistance, hovering a little above the player's head,
// and starts an attack while the player is within EnemyAttackDistance (but no closer than
// EscapeDistance). The kinds below it supply the hit (Attack); each hit moves the attack point
// and draws a new EscapeOffset.
#include "engine/physics/Layers.h"
#include "game/enemies/BaseEnemyController.h"

namespace game {

class HovererEnemyController : public BaseEnemyController {
 public:
  // Not used by the hit.
  float attackRange = 0.5f;
  // Not used by the hit.
  engine::LayerMask EnemylayerMask;
  // A point attached to the enemy; each hit moves it to the enemy's world-left side.
  engine::Ref<engine::GameObject> AttackPoint;
  // Authored: a player closer than this makes the enemy flee upward.
  float EscapeDistance = 0.0f;
  // Declared for the content; this family does not use it.
  float EscapeSecond = 0.2f;
  // True while fleeing (recomputed each frame step).
  bool isEscape = false;
  // Horizontal offset of the flight target from the player; each hit redraws it.
  float EscapeOffset = 0.0f;

  // The absolute world heights a flight aims at, and the heights above the player an approach
  // aims at (both drawn anew each frame step, ends included); the range a hit redraws
  // EscapeOffset from.
  static constexpr float kFlightLow = 8.0f, kFlightHigh = 10.0f;
  static constexpr float kHoverLow = 0.3f, kHoverHigh = 1.4f;
  static constexpr float kOffsetLow = -2.0f, kOffsetHigh = 3.0f;

  void OnFirstFrame() override;
  void OnFrameStep() override;
  void VisitRefs(engine::RefVisitor& v) override {
    BaseEnemyController::VisitRefs(v);
    v(AttackPoint);
  }

 protected:
  // True for a kind that does nothing at all while stunned, flight included.
  virtual bool FreezesWhileStunned() const { return false; }
  // The first part of every hit: draws EscapeOffset and moves the attack point to local
  // x = -(the x of the enemy's world right axis), its local y kept.
  void PrepareHit();

 private:
  bool noAttackPoint_ = false;
};

}  // namespace game
