#pragma once
// Moves its object (the camera's) after a target: the target may wander inside a dead zone
// around the view's centre without moving the camera; beyond it the camera follows, smoothed.
// Dead-zone sizes are fractions of half the view: 0 follows tightly, 2 spans the whole view
// (the camera then moves only to keep the target on screen). Running camera impulses (screen
// shake, CameraImpulse.h) are laid over the position it follows to. With bounds set, the view
// never shows anything outside them, shake included; where the bounds are narrower or lower
// than the view, its left and bottom edges hold and the view reaches past the right or top.
//
// On top of that, all off by default:
// - edge margins: the target's body (targetHalfSize around its position) is kept at least
//   edgeMarginLeft and edgeMarginRight of the view's width from the left and right edges, and
//   edgeMarginHeight of its height from the top and bottom, at once and without smoothing,
//   whatever the dead zone (margins that leave no room keep the body midway between them);
// - a look-ahead: the followed point leads the target by lookAhead units in its direction of
//   travel, eased in over lookAheadTime, and less so as the dead zone widens (none at 2);
// - a look-down: while the target falls faster than fallMinSpeed the followed point sinks
//   below it, by up to fallLookDown units plus what the smoothing would lag behind the fall,
//   so the ground coming up stays in view;
// - a snap: a target that moves more than snapDistance in one frame has been put somewhere
//   (a respawn), and the camera goes there at once.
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
  // Framing (see above); 0 turns each off.
  Vec2 targetHalfSize{};
  float edgeMarginLeft = 0.0f;    // shares of the view's width
  float edgeMarginRight = 0.0f;
  float edgeMarginHeight = 0.0f;  // share of the view's height
  float lookAhead = 0.0f;         // units
  float lookAheadTime = 0.5f;     // seconds to ease most of the way to a new direction
  float lookAheadMinSpeed = 1.0f; // units/s of horizontal travel that set the direction
  float fallLookDown = 0.0f;      // units
  float fallMinSpeed = 4.0f;      // units/s of fall before the view sinks
  float snapDistance = 0.0f;      // units moved in one frame

  // Sets the region the view stays inside.
  void SetBounds(Bounds region) {
    bounds = region;
    clampToBounds = true;
  }
  // Where a camera centred at `centre` must stand for its view to lie inside the bounds.
  Vec2 ClampToBounds(Vec2 centre) const;

  // Puts the camera where it would come to rest, at once (level start, respawn).
  void SnapToTarget();

  // The current look-ahead (x) and look-down (y) added to the followed point.
  Vec2 Lead() const { return {lead_, -sink_}; }

  void VisitRefs(RefVisitor& v) override { v(target); }
  void OnFirstFrame() override { SnapToTarget(); }
  void OnLateStep() override;

 private:
  // Where the camera goes from `current` (its position without the shake).
  Vec2 Desired(Vec2 current) const;
  // `centre` moved just enough to keep the target's body inside the margins.
  Vec2 KeepMargins(Vec2 centre) const;
  Vec2 HalfView() const;
  // Follows the target's travel: its speed, the look-ahead and the look-down.
  // Returns true when the target has jumped further than snapDistance.
  bool Track(float dt);
  // The shake added to the position at the last step, taken off again before following.
  Vec2 appliedShake_{};
  float lead_ = 0.0f;
  float sink_ = 0.0f;
  float direction_ = 0.0f;
  Vec2 lastTarget_{};
  bool tracking_ = false;
};

}  // namespace engine
