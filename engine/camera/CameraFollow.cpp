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

void CameraFollow::SnapToTarget() {
  transform().SetPosition(Desired(transform().Position() - appliedShake_));
  appliedShake_ = {};
}

void CameraFollow::OnLateStep() {
  Vec2 current = transform().Position() - appliedShake_;
  Vec2 desired = Desired(current);
  float dt = engine().time.deltaTime;
  Vec2 next = current;
  if (smoothTime <= 0.0f) {
    next = desired;
  } else if (dt > 0.0f) {
    float k = 1.0f - std::exp(-dt / smoothTime);
    next = current + (desired - current) * k;
  }
  Vec2 shake{};
  if (CameraImpulses* impulses = engine().FindModule<CameraImpulses>()) shake = impulses->Displacement();
  transform().SetPosition(next + shake);
  appliedShake_ = shake;
}

}  // namespace engine
