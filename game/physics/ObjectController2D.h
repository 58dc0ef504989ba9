#pragma once
// The ray-cast collision body. A box that moves itself once per physics step by casting rays
// against the level and cutting its displacement short of what they hit. It keeps its own
// speed and an external force, applies gravity and friction, finds the ground, follows
// slopes, passes up through one-way platforms and reports its contacts in `collisions`.
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "game/physics/PhysicsConfig.h"

namespace game {

class ObjectController2D : public engine::Behaviour {
  QM_BEHAVIOUR(ObjectController2D)
 public:
  struct RaycastOrigins {
    engine::Vec2 topLeft, topRight;
    engine::Vec2 bottomLeft, bottomRight;
  };

  struct CollisionInfo {
    bool above = false;
    bool below = false;
    bool left = false;
    bool right = false;
    engine::RaycastHit2D hHit;
    engine::RaycastHit2D vHit;
    bool onGround = false;
    float groundAngle = 0.0f;
    float groundDirection = 0.0f;
    int groundLayer = 0;

    bool onSlope() const { return onGround && groundAngle != 0.0f; }
    // Clears everything but groundLayer.
    void Reset() {
      int layer = groundLayer;
      *this = CollisionInfo{};
      groundLayer = layer;
    }
  };

  // Authored tuning.
  float raySpacing = 0.125f;
  float skinWidth = 0.015f;
  float owPlatformDelay = 0.1f;
  float ladderClimbThreshold = 0.3f;
  float ladderDelay = 0.3f;
  float maxSlopeAngle = 60.0f;
  float minWallAngle = 80.0f;

  // Run-time state.
  RaycastOrigins raycastOrigins;
  CollisionInfo collisions;
  engine::Ref<engine::BoxCollider2D> myCollider;
  engine::Ref<PhysicsConfig> pConfig;
  engine::Vec2 speed{};
  engine::Vec2 externalForce{};
  float horizontalRaySpacing = 0.0f;
  float verticalRaySpacing = 0.0f;
  float horizontalRayCount = 0.0f;
  float verticalRayCount = 0.0f;
  float gravityScale = 1.0f;
  engine::LayerMask collisionMask;
  float ignorePlatformsTime = 0.0f;
  float minimumMoveThreshold = 0.01f;
  bool FacingRight = true;
  bool IgnoreFriction = false;

  engine::Vec2 TotalSpeed() const { return speed + externalForce; }

  // Handlers: set-up on the first frame, one move per physics step.
  void OnFirstFrame() override;
  void OnPhysicsStep() override;
  void VisitRefs(engine::RefVisitor& v) override { v(pConfig, myCollider); }

  // The overridable steps of a move.
  virtual void UpdateGravity();
  virtual void UpdateExternalForce();
  virtual void PreMove(engine::Vec2& deltaMove);
  // Moves by at most deltaMove, resolving collisions; returns the displacement applied.
  virtual engine::Vec2 Move(engine::Vec2 deltaMove);
  virtual void VerticalCollisions(engine::Vec2& deltaMove);
  virtual void HandleSlopeChange(engine::Vec2& deltaMove);
  virtual void SetForce(engine::Vec2 force);

  void CheckGround(float direction);
  void HorizontalCollisions(engine::Vec2& deltaMove);
  void ClimbSlope(engine::Vec2& deltaMove);
  void DescendSlope(engine::Vec2& deltaMove);
  void CalculateSpacing();
  void UpdateRaycastOrigins();
  void PostMove() { IgnoreFriction = false; }
  void ApplyForce(engine::Vec2 force) { externalForce += force; }
  void SetGravityScale(float scale) { gravityScale = scale; }

  // Unsigned angle in degrees between a hit normal and straight up.
  static float HitAngle(engine::Vec2 normal);

  // Angles read back from hit normals carry float error (a face authored at exactly 60 degrees
  // reads 60.000004), so a slope within this many degrees of maxSlopeAngle is still walkable.
  static constexpr float kSlopeAngleTolerance = 0.01f;
  // Whether ground at `angle` degrees is too steep to walk up.
  bool SteeperThanMaxSlope(float angle) const { return angle > maxSlopeAngle + kSlopeAngleTolerance; }

 protected:
  // A ray cast against the level for this body's moves.
  engine::RaycastHit2D Cast(engine::Vec2 origin, engine::Vec2 direction, float length, engine::LayerMask mask) const;
  // Every hit along the ray, nearest first, in a list of this body's that the next call reuses.
  const std::vector<engine::RaycastHit2D>& CastAll(engine::Vec2 origin, engine::Vec2 direction, float length,
                                                   engine::LayerMask mask) const;
  // The settings, whichever object holds them.
  PhysicsConfig& Config() const;
  float Dt() const { return engine::Time::kFixedDeltaTime; }
  // Bounds the rays of one move of `deltaMove` stay inside.
  engine::Bounds MoveRegion(engine::Vec2 deltaMove) const;
  // Called once per move with the displacement: before the vertical collisions when rising,
  // after the translation otherwise. A body that carries what stands on it moves it here.
  virtual void CarryAbove(engine::Vec2 /*deltaMove*/) {}
  // Whether the set-up found what a move needs.
  bool Ready() const { return myCollider.Get() != nullptr && pConfig.Get() != nullptr; }
  engine::PhysicsWorld* physics_ = nullptr;

 private:
  mutable engine::NotCloned<std::vector<engine::RaycastHit2D>> castAllHits_;
  void BeginSlope(const engine::RaycastHit2D& h, float angle, float dir, engine::Vec2& d, float& rayLength);
  void Block(const engine::RaycastHit2D& h, float dir, engine::Vec2& d, float& rayLength, bool movingLeft,
             bool movingRight);
};

}  // namespace game
