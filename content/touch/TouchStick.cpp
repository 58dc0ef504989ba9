/*
 * Turns one pointer's drag into left-stick values on the on-screen gamepad. A press claims the
 * stick and fixes the origin, moves of that pointer write the offset from it, and letting go or
 * being disabled writes zero. Write keeps value_, the device and the knob in step.
 */
#include "content/touch/TouchStick.h"

#include "content/touch/TouchControlsSwitch.h"
#include "engine/input/InputSystem.h"

namespace content {

using engine::Vec2;

void TouchStick::OnFirstFrame() {
  if (engine::UIRect* b = base.Get()) b->anchoredPosition = restPosition;
}

void TouchStick::Write(Vec2 value) {
  value_ = value;
  auto& input = engine().Module<engine::InputSystem>();
  engine::InputDevice& pad = input.OnScreenDevice();
  // Both axes in one run of the device's changes: the stick moves once.
  static const auto x = engine::FindControl(engine::InputDeviceLayout::Gamepad, "leftStick/x");
  static const auto y = engine::FindControl(engine::InputDeviceLayout::Gamepad, "leftStick/y");
  input.QueueControl(pad, *x, value.x);
  input.QueueControl(pad, *y, value.y);
  if (engine::UIRect* k = knob.Get()) k->anchoredPosition = value * radius;
}

void TouchStick::OnPointerDown(const engine::UIPointerEventData& data) {
  if (pointer_ != kNone) return;  // one thumb steers
  if (data.pointerId == engine::kMousePointerId && !TouchControlsSwitch::Shown(engine())) return;
  pointer_ = data.pointerId;
  origin_ = data.position;
  // The base is placed from the zone's corner, so the zone's screen minimum is taken off the touch
  // point.
  if (engine::UIRect* b = base.Get()) b->anchoredPosition = origin_ - engine::UIRect::Of(gameObject()).ScreenRect().Min();
  Write({0.0f, 0.0f});
}

void TouchStick::OnPointerMove(const engine::UIPointerEventData& data) {
  if (data.pointerId != pointer_ || radius <= 0.0f) return;
  Vec2 offset = (data.position - origin_) * (1.0f / radius);
  float length = offset.Magnitude();
  // With a radius of 40, a drag of (60, 80) gives (1.5, 2), length 2.5, and is cut to (0.6, 0.8).
  if (length > 1.0f) offset = offset * (1.0f / length);
  Write(offset);
}

void TouchStick::OnPointerUp(const engine::UIPointerEventData& data) {
  if (data.pointerId == pointer_) Release();
}

void TouchStick::Release() {
  pointer_ = kNone;
  Write({0.0f, 0.0f});
  if (engine::UIRect* b = base.Get()) b->anchoredPosition = restPosition;
}

void TouchStick::OnDisable() {
  // Without this, a stick disabled in mid-drag would leave its last deflection on the device.
  if (pointer_ != kNone) Release();
  UIPointerHandler::OnDisable();
}

}  // namespace content
