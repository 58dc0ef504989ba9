/*
 * Drives a platform along linked waypoints, speeding up after each and braking before the next,
 * and carries the bodies on it. A physics step runs the crumble and restore timers first, then the
 * pause at a waypoint, then the motion. The list objs holds the riders: AttachObject adds them,
 * leaving the trigger removes them, and each is pushed through its own Move, so walls still stop
 * it. Once crumbled, a platform stands still and takes no riders until it is restored.
 */
#include "game/physics/PlatformController.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "game/player/PlayerController.h"

namespace game {

using engine::Vec2;

namespace {
constexpr float kArrived = 0.00001f;
}

void PlatformController::OnFirstFrame() {
  animator = engine::MakeRef(GetBehaviour<engine::Animator>());
  // The solid collider: the first one that is no trigger (the rider area over the top is one).
  for (engine::Collider2D* c : gameObject().GetBehaviours<engine::Collider2D>())
    if (!c->isTrigger) {
      myCollider = engine::MakeRef(c);
      break;
    }
  pConfig = engine::MakeRef(PhysicsConfig::FindInScene(engine()));
  if (currentWaypoint && RouteHasZeroLeg()) {
    engine().log.Error("Platform \"" + gameObject().name + "\" has two waypoints in the same place; it stays still");
    // Without a waypoint the step returns before the motion, while crumbling goes on working.
    currentWaypoint.Reset();
  }
}

bool PlatformController::RouteHasZeroLeg() const {
  std::set<const PlatformWaypoint*> seen;
  // The set ends the walk on a circular route. A waypoint linked to itself is allowed and simply
  // holds the platform there.
  for (const PlatformWaypoint* w = currentWaypoint.Get(); w && seen.insert(w).second; w = w->nextWaipoint.Get()) {
    const PlatformWaypoint* next = w->nextWaipoint.Get();
    if (next && next != w && (next->transform().Position() - w->transform().Position()).Magnitude() <= kArrived)
      return true;
  }
  return false;
}

void PlatformController::Fire(const char* trigger) {
  if (engine::Animator* a = animator.Get()) a->SetTrigger(trigger);
}

void PlatformController::OnPhysicsStep() {
  const float dt = engine::Time::kFixedDeltaTime;
  if (crumbled) {
    if (currentRestoreTime > 0.0f) {
      currentRestoreTime -= dt;
      if (currentRestoreTime <= 0.0f) Restore();
    }
    return;
  }
  if (currentCrumbleTime > 0.0f) {
    currentCrumbleTime -= dt;
    if (currentCrumbleTime <= 0.0f) {
      crumbled = true;
      Fire(ANIMATION_CRUMBLE);
      if (engine::Collider2D* c = myCollider.Get()) c->SetEnabled(false);
      // With restoreTime at zero no timed restore follows.
      if (restoreTime > 0.0f) currentRestoreTime = restoreTime;
    }
  }
  PlatformWaypoint* waypoint = currentWaypoint.Get();
  if (!waypoint) return;
  if (currentWaitTime > 0.0f) {
    currentWaitTime -= dt;
    return;
  }

  Vec2 p = transform().Position();
  Vec2 w = waypoint->transform().Position();
  float dist = (w - p).Magnitude();
  Vec2 u = dist <= kArrived ? Vec2{} : (w - p) / dist;
  if (dist <= decelerationDistance) {
    // Constant braking that uses up maxSpeed over the braking distance: for speed 4 and distance 2
    // it is 16 / 4 = 4 per second squared.
    if (dist > 0.0f)
      speed -= u * (dt * maxSpeed * maxSpeed / (2.0f * decelerationDistance));
    else
      speed = Vec2{};
  } else if (speed.Magnitude() < maxSpeed) {
    if (accelerationDistance > 0.0f) speed += u * (dt * maxSpeed * maxSpeed / (2.0f * accelerationDistance));
    if (speed.Magnitude() > maxSpeed || accelerationDistance <= 0.0f) speed = u * maxSpeed;
  }

  float step = speed.Magnitude() * dt;
  // Landing exactly on the waypoint avoids overshooting it.
  Vec2 q = dist <= step ? w : p + u * step;
  Vec2 delta = q - p;
  // Riders are always moved out of the platform's way: first when it rises, after it otherwise.
  if (speed.y > 0.0f) {
    MoveObjects(delta);
    transform().SetPosition(q);
  } else {
    transform().SetPosition(q);
    MoveObjects(delta);
  }
  if ((w - transform().Position()).Magnitude() < kArrived) {
    speed = Vec2{};
    // An unlinked last waypoint leaves this empty, which ends the journey.
    currentWaypoint = waypoint->nextWaipoint;
    currentWaitTime = waitTime;
  }
}

// The argument is this step's displacement, though its name says velocity.
void PlatformController::MoveObjects(Vec2 velocity) {
  // A copy: a rider's move may end its ride.
  std::vector<engine::Ref<ObjectController2D>> riders = objs;
  for (auto& ref : riders)
    if (ObjectController2D* body = ref.Get()) body->Move(velocity);
}

void PlatformController::AttachObject(engine::Collider2D& other) {
  if (crumbled) return;
  auto* body = other.gameObject().GetBehaviour<ObjectController2D>();
  if (!body || !body->enabled()) return;
  // A body listed twice would be moved twice per step.
  for (auto& ref : objs)
    if (ref.Get() == body) return;
  PhysicsConfig* config = pConfig.Get();
  if (config && config->owPlatformMask.Contains(gameObject().Layer())) {
    // Bodies jumping up through a one-way platform are not carried.
    if (other.transform().Position().y < transform().Position().y) return;
    if (body->speed.y + body->externalForce.y > 0.0f) return;
  }
  objs.push_back(engine::MakeRef(body));
  // A running countdown is not restarted by further riders.
  if (crumbleTime > 0.0f && currentCrumbleTime <= 0.0f) {
    // The rider stays attached here; only the countdown is withheld.
    if (onlyPlayerCrumble && !other.gameObject().GetBehaviour<PlayerController>()) return;
    currentCrumbleTime = crumbleTime;
    Fire(ANIMATION_CRUMBLING);
  }
}

void PlatformController::OnTriggerExit(engine::Collider2D& other) {
  auto* body = other.gameObject().GetBehaviour<ObjectController2D>();
  if (!body) return;
  auto it = std::find_if(objs.begin(), objs.end(), [&](auto& ref) { return ref.Get() == body; });
  if (it == objs.end()) return;
  objs.erase(it);
  // The leaving body keeps the platform's speed as an external force, which its friction then
  // wears down.
  body->externalForce += speed;
}

void PlatformController::Restore() {
  crumbled = false;
  if (engine::Collider2D* c = myCollider.Get()) c->SetEnabled(true);
  Fire(ANIMATION_RESTORE);
}

}  // namespace game
