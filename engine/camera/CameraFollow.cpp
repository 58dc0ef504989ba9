#include "engine/camera/CameraFollow.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/CameraImpulse.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"

namespace engine {

namespace {
// Moves `current` just far enough that `wanted` lies within `halfZone` of it.
float KeepInZone(float current, float wanted, float halfZone) {
  float d = wanted - current;
  if (d > halfZone) return wanted - halfZone;
  if (d < -halfZone) return wanted + halfZone;
  return current;
}
}  // namespace

Vec2 CameraFollow::HalfView() const {
  if (const Camera* cam = GetBehaviour<Camera>()) return cam->ViewSize() * 0.5f;
  return {10.0f, Camera::kDefaultOrthographicSize};
}

Vec2 CameraFollow::Desired(Vec2 current) const {
  GameObject* t = target.Get();
  if (!t) return current;
  // The look-ahead fades out as the dead zone widens: a held frame does not lead.
  const float leadShare = 1.0f - std::clamp(deadZoneWidth, 0.0f, 2.0f) * 0.5f;
  Vec2 wanted = t->transform().Position() + offset + Vec2{lead_ * leadShare, -sink_};
  Vec2 half = HalfView();
  Vec2 zone{std::clamp(deadZoneWidth, 0.0f, 2.0f) * 0.5f * half.x,
            std::clamp(deadZoneHeight, 0.0f, 2.0f) * 0.5f * half.y};
  return {KeepInZone(current.x, wanted.x, zone.x), followY ? KeepInZone(current.y, wanted.y, zone.y) : current.y};
}

Vec2 CameraFollow::KeepMargins(Vec2 centre) const {
  GameObject* t = target.Get();
  if (!t) return centre;
  const Vec2 p = t->transform().Position();
  const Vec2 half = HalfView();
  if (edgeMarginLeft > 0.0f || edgeMarginRight > 0.0f) {
    // The centre that puts the body on the left margin, and the one that puts it on the right.
    const float width = 2.0f * half.x;
    const float highest = p.x - targetHalfSize.x + half.x - std::max(edgeMarginLeft, 0.0f) * width;
    const float lowest = p.x + targetHalfSize.x - half.x + std::max(edgeMarginRight, 0.0f) * width;
    centre.x = lowest <= highest ? std::clamp(centre.x, lowest, highest) : (lowest + highest) * 0.5f;
  }
  if (edgeMarginHeight > 0.0f && followY) {
    const float room = std::max(half.y * (1.0f - 2.0f * std::min(edgeMarginHeight, 0.5f)) - targetHalfSize.y, 0.0f);
    centre.y = KeepInZone(centre.y, p.y, room);
  }
  return centre;
}

Vec2 CameraFollow::ClampToBounds(Vec2 centre) const {
  if (!clampToBounds) return centre;
  Vec2 half = HalfView();
  // The upper limit first, so that a region smaller than the view keeps its left and bottom.
  auto clamp = [](float v, float lo, float hi) { return std::max(std::min(v, hi), lo); };
  return {clamp(centre.x, bounds.min.x + half.x, bounds.max.x - half.x),
          clamp(centre.y, bounds.min.y + half.y, bounds.max.y - half.y)};
}

void CameraFollow::SnapToTarget() {
  transform().SetPosition(ClampToBounds(KeepMargins(Desired(transform().Position() - appliedShake_))));
  appliedShake_ = {};
}

bool CameraFollow::Track(float dt) {
  GameObject* t = target.Get();
  if (!t) {
    tracking_ = false;
    return false;
  }
  const Vec2 p = t->transform().Position();
  if (!tracking_) {
    tracking_ = true;
    lastTarget_ = p;
    return false;
  }
  // Paused, or a frame without a physics step: nothing moved, the lead stays as it is.
  if (dt <= 0.0f || (p.x == lastTarget_.x && p.y == lastTarget_.y)) return false;
  const Vec2 moved = p - lastTarget_;
  lastTarget_ = p;
  if (snapDistance > 0.0f && std::sqrt(moved.x * moved.x + moved.y * moved.y) > snapDistance) {
    lead_ = 0.0f;
    sink_ = 0.0f;
    return true;
  }
  const Vec2 v = moved * (1.0f / dt);
  if (std::fabs(v.x) > lookAheadMinSpeed) direction_ = v.x > 0.0f ? 1.0f : -1.0f;
  const float k = lookAheadTime > 0.0f ? 1.0f - std::exp(-dt / lookAheadTime) : 1.0f;
  lead_ += (direction_ * lookAhead - lead_) * k;
  // A fall sinks the followed point by a share of its speed (up to fallLookDown) and by what the
  // smoothing lags behind it, so the view keeps ahead of the fall rather than trailing it.
  if (fallLookDown > 0.0f && v.y < -fallMinSpeed)
    sink_ = std::min(fallLookDown, (-v.y - fallMinSpeed) * 0.25f) + (-v.y) * std::max(smoothTime, 0.0f);
  else
    sink_ = 0.0f;
  return false;
}

void CameraFollow::OnLateStep() {
  Vec2 current = transform().Position() - appliedShake_;
  float dt = engine().time.deltaTime;
  Vec2 next = current;
  if (Track(dt)) {
    // The target was put somewhere: go there at once.
    next = ClampToBounds(KeepMargins(Desired(current)));
  } else {
    Vec2 desired = ClampToBounds(Desired(current));
    if (smoothTime <= 0.0f) {
      next = desired;
    } else if (dt > 0.0f) {
      float k = 1.0f - std::exp(-dt / smoothTime);
      next = current + (desired - current) * k;
    }
    // The margins hold at once, smoothing or not; the level's own borders hold over them.
    next = ClampToBounds(KeepMargins(next));
  }
  Vec2 shake{};
  if (CameraImpulses* impulses = engine().FindModule<CameraImpulses>()) shake = impulses->Displacement();
  // Near an edge of the bounds the shake is cut off on that side rather than showing past it.
  Vec2 shown = ClampToBounds(next + shake);
  transform().SetPosition(shown);
  appliedShake_ = shown - next;
}

}  // namespace engine
