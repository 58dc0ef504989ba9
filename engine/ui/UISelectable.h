#pragma once
// Base of the UI controls a player operates (buttons, sliders): whether it reacts at all, the
// graphic that shows its state (tinted normal, highlighted when it has the focus or the
// pointer, pressed while held, disabled when not interactable), and the focus that the
// keyboard and gamepad move between the controls of a menu.
#include "engine/core/Ref.h"
#include "engine/render/DrawList.h"
#include "engine/ui/UIComponent.h"
#include "engine/ui/UIGraphic.h"

namespace engine {

// The colours the target graphic is tinted with, multiplied with its own colour.
struct UIColorBlock {
  Color normalColor = Color::White();
  Color highlightedColor = Color::Hex(0xffcd75);
  Color pressedColor = Color{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledColor = Color{0.6f, 0.6f, 0.6f, 0.5f};
};

enum class UISelectionState { Normal, Highlighted, Pressed, Disabled };

class UISelectable : public UIComponent {
 public:
  // Authored values.
  bool interactable = true;
  Ref<UIGraphic> targetGraphic;  // the graphic that shows the state; none: no feedback
  UIColorBlock colors;

  UISelectable() = default;
  UISelectable(const UISelectable&) = default;

  // Interactable and not inside a canvas group that is switched off for input.
  bool IsInteractable() const;
  UISelectionState State() const;
  bool HasFocus() const;

  void VisitRefs(RefVisitor& v) override { v(targetGraphic); }

  // Called by the UI's pointer and navigation handling.
  virtual void OnPointerDown() { pressed_ = true; }
  virtual void OnPointerUp() { pressed_ = false; }
  virtual void OnSubmit() {}

 protected:
  bool pressed_ = false;
};

}  // namespace engine
