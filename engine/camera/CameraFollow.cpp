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
  Vec2 wanted = t->transform().Position() + offset;
  Vec2 half = HalfView();
  Vec2 zone{std::clamp(deadZoneWidth, 0.0f, 2.0f) * 0.5f * half.x,
            std::clamp(deadZoneHeight, 0.0f, 2.0f) * 0.5f * half.y};
  return {KeepInZone(current.x, wanted.x, zone.x), followY ? KeepInZone(current.y, wanted.y, zone.y) : current.y};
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
  transform().SetPosition(ClampToBounds(Desired(transform().Position() - appliedShake_)));
  appliedShake_ = {};
}

void CameraFollow::OnLateStep() {
  Vec2 current = transform().Position() - appliedShake_;
  Vec2 desired = ClampToBounds(Desired(current));
  float dt = engine().time.deltaTime;
  Vec2 next = current;
  if (smoothTime <= 0.0f) {
    next = desired;
  } else if (dt > 0.0f) {
    float k = 1.0f - std::exp(-dt / smoothTime);
    next = current + (desired - current) * k;
  }
  next = ClampToBounds(next);
  Vec2 shake{};
  if (CameraImpulses* impulses = engine().FindModule<CameraImpulses>()) shake = impulses->Displacement();
  // Near an edge of the bounds the shake is cut off on that side rather than showing past it.
  Vec2 shown = ClampToBounds(next + shake);
  transform().SetPosition(shown);
  appliedShake_ = shown - next;
}

}  // namespace engine
