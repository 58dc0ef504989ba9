/*
 * Turns pointer positions, sideways steps and direct sets into one stored value, and shows it
 * through the fill amount and the handle's anchor. Both setters pass through Clamped before
 * storing.
 */
#include "engine/ui/UISlider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"

namespace engine {

float UISlider::Clamped(float v) const {
  // Must come before the clamp, which would let a NaN through.
  if (!std::isfinite(v)) v = minValue;
  // Ordering the bounds lets minValue be the larger one; std::clamp requires low not above high.
  v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
  if (wholeNumbers) v = std::round(v);
  return v;
}

float UISlider::NormalizedValue() const {
  if (maxValue == minValue) return 0.0f;
  return (value_ - minValue) / (maxValue - minValue);
}

void UISlider::SetValue(float v) {
  float c = Clamped(v);
  if (c == value_) return;
  // Stored and shown before the notification, so a listener that reads the slider sees the new
  // value.
  value_ = c;
  ShowValue();
  onValueChanged.Invoke(value_);
}

void UISlider::SetValueWithoutNotify(float v) {
  value_ = Clamped(v);
  ShowValue();
}

void UISlider::ShowValue() {
  if (UIImage* fill = fillImage.Get()) fill->fillAmount = NormalizedValue();
  if (GameObject* h = handle.Get()) {
    // The handle's centre rides along the slider's width.
    UIRect& r = UIRect::Of(*h);
    r.anchor.x = NormalizedValue();
    r.pivot.x = 0.5f;
    r.anchoredPosition.x = 0.0f;
  }
}

float UISlider::ValueAt(Vec2 screenPoint) const {
  Rect r = UISystem::RectOf(gameObject());
  // For a rect at x 100 with width 200, a pointer at 150 gives t 0.25, or 2.5 on a range of 0 to
  // 10.
  float t = r.width > 0 ? std::clamp((screenPoint.x - r.x) / r.width, 0.0f, 1.0f) : 0.0f;
  return minValue + (maxValue - minValue) * t;
}

void UISlider::OnPointerPress(Vec2 pointer) {
  if (IsInteractable()) SetValue(ValueAt(pointer));
}

void UISlider::OnPointerDrag(Vec2 pointer) {
  if (IsInteractable()) SetValue(ValueAt(pointer));
}

bool UISlider::OnNavigateSideways(int direction) {
  if (!IsInteractable()) return false;
  float step = wholeNumbers ? 1.0f : (maxValue - minValue) / 10.0f;
  SetValue(value_ + step * static_cast<float>(direction));
  // True even at the end of the range, so the focus stays on the slider.
  return true;
}

}  // namespace engine
