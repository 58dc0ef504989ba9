#pragma once
// Moves its object (the camera's) after a target: the target may wander inside a dead zone
// around the view's centre without moving the camera; beyond it the camera follows, smoothed.
// Dead-zone sizes are fractions of half the view: 0 follows tightly, 2 spans the whole view
// (the camera then moves only to keep the target on screen). Running camera impulses (screen
// shake, CameraImpulse.h) are laid over the position it follows to. With bounds set, the view
// never shows anything outside them, shake included; where the bounds are narrower or lower
// than the view, its left and bottom edges hold and the view reaches past the right or top.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

class CameraFollow : public Behaviour {
  QM_BEHAVIOUR(CameraFollow)

 public:
  // Authored values.
  Ref<GameObject> target;
  Vec2 offset{};  // added to the target's position
  float deadZoneWidth = 0.0f;
  float deadZoneHeight = 0.0f;
  // Seconds to close most of the distance (about 63% per smoothTime); 0 moves at once.
  float smoothTime = 0.15f;
  bool followY = true;
  // The world region the view stays inside, when clampToBounds is set.
  bool clampToBounds = false;
  Bounds bounds{};

  // Sets the region the view stays inside.
  void SetBounds(Bounds region) {
    bounds = region;
    clampToBounds = true;
  }
  // Where a camera centred at `centre` must stand for its view to lie inside the bounds.
  Vec2 ClampToBounds(Vec2 centre) const;

  // Puts the camera where it would come to rest, at once (level start, respawn).
  void SnapToTarget();

  void VisitRefs(RefVisitor& v) override { v(target); }
  void OnFirstFrame() override { SnapToTarget(); }
  void OnLateStep() override;

 private:
  // Where the camera goes from `current` (its position without the shake).
  Vec2 Desired(Vec2 current) const;
  Vec2 HalfView() const;
  // The shake added to the position at the last step, taken off again before following.
  Vec2 appliedShake_{};
};

}  // namespace engine
