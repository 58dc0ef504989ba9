#pragma once
// The on-screen joystick: a zone (this object's rect, the left third of the screen) where a
// thumb lands and drags. The stick's base jumps to where the thumb went down and the knob
// follows the thumb up to `radius` from there; the offset, as a fraction of the radius (length
// at most 1), is the left stick of the on-screen gamepad, so "Movement" and "Down" see it as
// they see a real pad. One thumb at a time: other fingers in the zone are ignored, and the
// stick lets go (back to rest, centred) when its thumb does.
//
// The mouse drives it only while the player plays by touch (the stick is shown then); a
// finger always does, so the first touch of a run both shows the controls and steers.
#include "engine/core/Engine.h"
#include "engine/ui/UIPointerHandler.h"
#include "engine/ui/UIRect.h"

namespace content {

class TouchStick : public engine::UIPointerHandler {
  QM_BEHAVIOUR(TouchStick)
 public:
  // Authored: the base (a child of the zone) and the knob (a child of the base).
  engine::Ref<engine::UIRect> base;
  engine::Ref<engine::UIRect> knob;
  // Full deflection, in logical pixels from where the thumb went down.
  float radius = 40.0f;
  // Where the base rests while no thumb holds it, from the zone's bottom-left corner.
  engine::Vec2 restPosition{80.0f, 80.0f};

  // The stick's value now: (0, 0) at rest.
  engine::Vec2 Value() const { return value_; }
  bool Held() const { return pointer_ != kNone; }

  void OnFirstFrame() override;
  void OnDisable() override;
  void OnPointerDown(const engine::UIPointerEventData& data) override;
  void OnPointerMove(const engine::UIPointerEventData& data) override;
  void OnPointerUp(const engine::UIPointerEventData& data) override;
  void VisitRefs(engine::RefVisitor& v) override { v(base, knob); }

 private:
  static constexpr int kNone = -1000;
  void Release();
  void Write(engine::Vec2 value);

  int pointer_ = kNone;
  engine::Vec2 origin_{};  // screen point where the thumb went down
  engine::Vec2 value_{};
};

}  // namespace content
