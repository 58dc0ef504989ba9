#pragma once
// A platform that travels from marker to marker of a waypoint chain, speeding up and braking
// over authored distances and pausing at each marker. It carries the bodies resting on it
// (found by a trigger area over its top) by calling their own Move, hands its velocity to a
// body that leaves, and can crumble some time after being stepped on and come back later.
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "game/physics/ObjectController2D.h"
#include "game/physics/PhysicsConfig.h"
#include "game/physics/PlatformWaypoint.h"

namespace game {

class PlatformController : public engine::Behaviour {
  QM_BEHAVIOUR(PlatformController)
 public:
  static constexpr const char* ANIMATION_CRUMBLING = "crumbling";
  static constexpr const char* ANIMATION_CRUMBLE = "crumble";
  static constexpr const char* ANIMATION_RESTORE = "restore";

  // Authored.
  engine::Ref<PlatformWaypoint> currentWaypoint;
  float maxSpeed = 0.0f;
  float accelerationDistance = 0.0f;
  float decelerationDistance = 0.0f;
  float waitTime = 0.0f;
  float crumbleTime = 0.0f;
  float restoreTime = 0.0f;
  bool onlyPlayerCrumble = false;

  // Run-time state.
  engine::Vec2 speed{};
  float currentWaitTime = 0.0f;
  float currentCrumbleTime = 0.0f;
  float currentRestoreTime = 0.0f;
  bool crumbled = false;
  std::vector<engine::Ref<ObjectController2D>> objs;
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::Collider2D> myCollider;
  engine::Ref<PhysicsConfig> pConfig;

  void Restore();
  void MoveObjects(engine::Vec2 velocity);
  void AttachObject(engine::Collider2D& other);

  void OnFirstFrame() override;
  void OnPhysicsStep() override;
  void OnTriggerEnter(engine::Collider2D& other) override { AttachObject(other); }
  void OnTriggerStay(engine::Collider2D& other) override { AttachObject(other); }
  void OnTriggerExit(engine::Collider2D& other) override;
  void VisitRefs(engine::RefVisitor& v) override {
    v(currentWaypoint, animator, myCollider, pConfig);
    for (auto& o : objs) v(o);
  }

 private:
  // Whether the route has two markers in the same place; such a platform stays still.
  bool RouteHasZeroLeg() const;
  void Fire(const char* trigger);
};

// The trigger area over a platform's top, on a child object of its own layer (so that rays
// looking for ground never stand a rider on the area itself): bodies entering, staying in and
// leaving it are handed to the platform above it in the hierarchy.
class PlatformRiderArea : public engine::Behaviour {
  QM_BEHAVIOUR(PlatformRiderArea)
 public:
  void OnTriggerEnter(engine::Collider2D& other) override {
    if (auto* p = Platform()) p->AttachObject(other);
  }
  void OnTriggerStay(engine::Collider2D& other) override {
    if (auto* p = Platform()) p->AttachObject(other);
  }
  void OnTriggerExit(engine::Collider2D& other) override {
    if (auto* p = Platform()) p->OnTriggerExit(other);
  }

 private:
  PlatformController* Platform() const {
    engine::Transform* parent = transform().Parent();
    return parent ? parent->gameObject().GetBehaviour<PlatformController>() : nullptr;
  }
};

}  // namespace game
