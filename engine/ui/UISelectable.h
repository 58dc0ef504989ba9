#pragma once
// Base of the UI controls a player operates (buttons, sliders): whether it reacts at all, the
// graphic that shows its state (tinted normal, highlighted when it has the focus, pressed while
// held, disabled when not interactable), and the focus that the keyboard and gamepad move
// between the controls of a menu (see UIEventSystem).
#include "engine/core/Ref.h"
#include "engine/render/DrawList.h"
#include "engine/render/Registry.h"
#include "engine/ui/UIComponent.h"
#include "engine/ui/UIEvent.h"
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
  // False keeps the control out of keyboard and gamepad navigation (on-screen controls of a
  // level): the pointer still operates it.
  bool navigable = true;
  // The control the focus starts on when the first navigation key is pressed on its screen;
  // without one, the screen's first control.
  bool firstSelected = false;
  // False: the focus never falls onto this control by itself (when the focused control goes
  // away or is covered); only a direction press moves it here. For controls that spend
  // something, so that a stray Enter after a panel closes buys nothing.
  bool fallbackFocus = true;

  // Notified when a pointer goes down on the control while it is interactable.
  UIEvent<> onPointerDown;

  UISelectable() = default;
  UISelectable(const UISelectable&) = default;
  ~UISelectable() override;

  // Interactable and not inside a canvas group that is switched off for input.
  bool IsInteractable() const;
  UISelectionState State() const;
  bool HasFocus() const;
  bool IsPressed() const { return pressed_ > 0; }

  void VisitRefs(RefVisitor& v) override { v(targetGraphic); }

  // Called by the UI's pointer and navigation handling. `pointer` is the screen point.
  virtual void OnPointerDown() {
    ++pressed_;
    onPointerDown.Invoke();
  }
  virtual void OnPointerUp() {
    if (pressed_ > 0) --pressed_;
  }
  // A pointer held on the control moved (sliders follow it).
  virtual void OnPointerDrag(Vec2 /*pointer*/) {}
  // A pointer went down at this point (sliders jump to it).
  virtual void OnPointerPress(Vec2 /*pointer*/) {}
  virtual void OnSubmit() {}
  // A pointer went down and up over the control (buttons click).
  virtual void OnPointerClick() {}
  // Left (-1) or right (+1) while it has the focus; true when the control used it (a slider
  // changes its value), false to let the focus move.
  virtual bool OnNavigateSideways(int /*direction*/) { return false; }
  // Lets go of every pointer holding it (a drag took the pointer away).
  void CancelPress() { pressed_ = 0; }

  // Tints the target graphic with the colour of the current state.
  void ApplyTint();

  void OnEnable() override;
  void OnDisable() override;

 protected:
  int pressed_ = 0;  // pointers holding it down

 private:
  friend class Registry<UISelectable>;
  friend class UIEventSystem;
  RegistrySlot<UISelectable> registrySlot_;
};

}  // namespace engine
