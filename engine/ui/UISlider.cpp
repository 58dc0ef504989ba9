#include "engine/ui/UISlider.h"

#include <algorithm>
#include <cmath>

namespace engine {

float UISlider::Clamped(float v) const {
  if (!std::isfinite(v)) v = minValue;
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
}

}  // namespace engine
