/*
 * Converts points between world, logical screen and viewport space, and enters the camera in the
 * Graphics registry while it is enabled. The viewport conversions go through the screen ones,
 * which rest on the object's position and PixelsPerUnit().
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/render/Graphics.h"
#include "engine/render/Screen.h"

namespace engine {

namespace {
constexpr float kAspect = static_cast<float>(Screen::kWidth) / static_cast<float>(Screen::kHeight);
}

// Covers a camera destroyed while still registered, so that the registry keeps no dangling
// pointer.
Camera::~Camera() {
  if (registrySlot_.owner) registrySlot_.owner->Remove(this, registrySlot_);
}

Camera* Camera::Main(Engine& engine) {
  Graphics* g = engine.FindModule<Graphics>();
  return g ? g->MainCamera() : nullptr;
}

float Camera::PixelsPerUnit() const {
  // The floor of 0.01 prevents division by zero or a flipped view. ViewSize() applies the same
  // floor, so the two agree.
  return static_cast<float>(Screen::kHeight) / (2.0f * std::max(orthographicSize, 0.01f));
}

Vec2 Camera::ViewSize() const {
  float h = 2.0f * std::max(orthographicSize, 0.01f);
  return {h * kAspect, h};
}

Bounds Camera::ViewBounds() const {
  Vec2 c = transform().Position();
  Vec2 half = ViewSize() * 0.5f;
  return {c - half, c + half};
}

Vec2 Camera::WorldToScreenPoint(Vec2 world) const {
  Vec2 d = (world - transform().Position()) * PixelsPerUnit();
  return {d.x + Screen::kWidth * 0.5f, d.y + Screen::kHeight * 0.5f};
}

// Inverse of WorldToScreenPoint. At the default size, with the camera at the origin, screen (0, 0)
// gives (-320 / 32, -180 / 32) = (-10, -5.625).
Vec2 Camera::ScreenToWorldPoint(Vec2 screen) const {
  Vec2 d{screen.x - Screen::kWidth * 0.5f, screen.y - Screen::kHeight * 0.5f};
  return transform().Position() + d / PixelsPerUnit();
}

Vec2 Camera::WorldToViewportPoint(Vec2 world) const {
  Vec2 s = WorldToScreenPoint(world);
  return {s.x / Screen::kWidth, s.y / Screen::kHeight};
}

Vec2 Camera::ViewportToWorldPoint(Vec2 viewport) const {
  return ScreenToWorldPoint({viewport.x * Screen::kWidth, viewport.y * Screen::kHeight});
}

void Camera::OnEnable() { engine().Module<Graphics>().cameras_.Add(this, registrySlot_, true); }

void Camera::OnDisable() {
  if (registrySlot_.owner) registrySlot_.owner->Remove(this, registrySlot_);
}

}  // namespace engine
