#pragma once
// Routes the player's input to the user interface.
//
// Pointers (mouse and touch, from the input system's pointer events): a pointer going down
// hits the topmost graphic under it that is a raycast target (trees in canvas sortingOrder,
// then tree order; inside a tree, later objects over earlier ones), skipping inactive objects
// and everything under a canvas group with blocksRaycasts off. Pointer handlers and
// scroll-snap controls catch pointers over their whole rect. The nearest control or pointer
// handler at or above the hit takes the press: a button shows it pressed and clicks when the
// pointer is released over it; a slider takes the value under the pointer while it is held; a
// pointer handler follows the pointer until it goes up. A horizontal drag that starts on a
// scroll-snap control, or on a button inside one, moves its pages instead (the button lets go
// without a click); the release snaps them.
//
// Keyboard and gamepad, read from the input system's devices at every input phase: the arrow
// keys, the d-pad and the left stick move the focus to the nearest navigable, interactable and
// visible control in that direction (held, they repeat); left and right on a focused slider
// change its value; Enter and the gamepad's south button submit the focused control; Escape
// and the east button notify the topmost active UIBackHandler. The focus starts at the first
// direction press, on the screen's control marked firstSelected or else its first control. When
// its control is covered by a panel opened over it, the focus moves to the nearest control
// that can be seen (in the panel) and remembers the control it left; when its control is
// hidden or disabled (the panel closed), it goes back to the last remembered control that can
// be seen again, else to the nearest one. Those moves never land on a control whose
// fallbackFocus is off (a purchase): only a deliberate move reaches it. It is dropped when the
// control is removed. A screen without controls (a level) keeps no focus.
//
// While a scene load is under way, clicks, submits and "back" do nothing. A pointer that went
// down where nothing took it is offered again, at every frame while it stays down, to a
// pointer handler that has come to lie where it went down (never to a control: a resting
// finger clicks nothing).
#include <map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/InputControls.h"
#include "engine/input/PointerInput.h"
#include "engine/render/DrawList.h"
#include "engine/render/Graphics.h"
#include "engine/render/Registry.h"
#include "engine/ui/UIBackHandler.h"
#include "engine/ui/UIPointerHandler.h"
#include "engine/ui/UIScrollSnap.h"
#include "engine/ui/UISelectable.h"

namespace engine {

class UIEventSystem : public EngineModule, public PointerListener {
 public:
  // A pointer that travels this far (logical pixels) sideways from where it went down drags a
  // scroll-snap control.
  static constexpr float kDragThreshold = 8.0f;
  // Held direction keys repeat after this delay, at this period (real seconds).
  static constexpr float kRepeatDelay = 0.45f;
  static constexpr float kRepeatPeriod = 0.12f;
  // Width of the focus frame around the focused control, in logical pixels, and its colour.
  static constexpr float kFocusFrameWidth = 2.0f;
  static constexpr uint32_t kFocusFrameColor = 0xffcd75;

  explicit UIEventSystem(Engine& engine);
  ~UIEventSystem() override;
  UIEventSystem(const UIEventSystem&) = delete;
  UIEventSystem& operator=(const UIEventSystem&) = delete;

  // The object of the topmost raycast target under a screen point, or null.
  GameObject* Raycast(Vec2 screenPoint) const;

  UISelectable* Focused() const { return focus_.Get(); }
  // Moves the focus to a control (null drops it).
  void SetFocus(UISelectable* selectable);
  // Whether the focus could rest on the control now: navigable, interactable, active, and its
  // centre on the screen and not covered by another tree's graphic.
  bool CanFocus(const UISelectable& selectable) const;

  const std::vector<UISelectable*>& Selectables() const { return selectables_.Items(); }

  void OnFrameBegin() override;
  void OnPointerEvent(const PointerEvent& event) override;
  // The UI layer tints every control's target graphic with its state before it draws the
  // trees, and draws the focus frame around the focused control after them.
  void ApplyTints();
  void DrawFocusFrame(DrawList& list, const FrameView& view) const;

 private:
  friend class UISelectable;
  friend class UIPointerHandler;
  friend class UIBackHandler;

  struct Pointer {
    Ref<UISelectable> pressed;
    Ref<UIPointerHandler> handler;
    Ref<UIScrollSnap> scroll;
    Vec2 start{}, last{};
    bool dragging = false;
    // Recent positions for the release speed of a drag: (real time, x).
    std::vector<std::pair<double, float>> samples;
  };
  enum Direction { kUp, kDown, kLeft, kRight, kDirections };

  void PointerDown(const PointerEvent& e);
  void PointerMove(const PointerEvent& e);
  void PointerUp(const PointerEvent& e, bool cancelled = false);
  // A pointer held down where nothing took it (over a loading screen, a fade, an empty spot)
  // is offered at every frame to a pointer handler that now lies where it went down, as a
  // fresh press: a thumb already down when the controls come up steers.
  void OfferRestingPointers();
  float ReleaseSpeed(const Pointer& p) const;
  // The objects of UI trees, in draw order.
  std::vector<GameObject*> Roots() const;
  bool Reaches(Vec2 screenPoint, const GameObject& object) const;

  void ReadNavigation();
  void Navigate(Direction d);
  void Submit();
  void Back();
  void KeepFocusVisible();
  UISelectable* StartingControl() const;
  UISelectable* NearestTo(Vec2 point, const UISelectable* except) const;

  Engine& engine_;
  Registry<UISelectable> selectables_;
  Registry<UIPointerHandler> handlers_;
  Registry<UIBackHandler> backHandlers_;
  std::map<int, Pointer> pointers_;
  Ref<UISelectable> focus_;
  Vec2 focusCenter_{};
  // The controls that had the focus when a panel was opened over them, innermost last.
  std::vector<Ref<UISelectable>> openers_;

  // Navigation input last phase, and when each held direction next repeats.
  bool held_[kDirections] = {};
  double repeatAt_[kDirections] = {};
  bool submitHeld_ = false;
  bool backHeld_ = false;
  std::vector<InputControl> directionControls_[kDirections];
  std::vector<InputControl> submitControls_;
  std::vector<InputControl> backControls_;
};

}  // namespace engine
