#pragma once
// A horizontal slider from minValue to maxValue. `onValueChanged` is notified only when the
// value really changes (dragging, arrow keys while focused, SetValue), never by
// SetValueWithoutNotify. A pointer pressed or dragged on it sets the value at its position
// along the slider's rect (left end minValue, right end maxValue); left and right while it has
// the focus step the value by one with wholeNumbers, else by a tenth of the range.
#include "engine/core/Ref.h"
#include "engine/ui/UIEvent.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UISelectable.h"

namespace engine {

class UISlider : public UISelectable {
  QM_BEHAVIOUR(UISlider)

 public:
  // Authored values.
  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool wholeNumbers = false;
  Ref<UIImage> fillImage;  // its fillAmount shows the normalised value
  Ref<GameObject> handle;  // moved along the slider's rect, if set

  UIEvent<float> onValueChanged;

  float Value() const { return value_; }
  float NormalizedValue() const;
  // Clamps to the range (and rounds with wholeNumbers); notifies when the value changed.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  // The value at a screen point's place along the rect.
  float ValueAt(Vec2 screenPoint) const;

  void OnPointerPress(Vec2 pointer) override;
  void OnPointerDrag(Vec2 pointer) override;
  bool OnNavigateSideways(int direction) override;

  void VisitRefs(RefVisitor& v) override {
    UISelectable::VisitRefs(v);
    v(fillImage, handle);
  }

 private:
  float Clamped(float v) const;
  void ShowValue();
  float value_ = 0.0f;
};

}  // namespace engine
