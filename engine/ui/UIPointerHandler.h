#pragma once
// Base of the UI behaviours that read pointers themselves (an on-screen joystick, the buttons
// of a level): a pointer that goes down over the object's rect (or over a graphic under it)
// is handed to the nearest such handler, which then gets every move of that pointer and its
// release, wherever they are, until the pointer goes up. Each finger is a pointer of its own,
// so several handlers (or one) can follow several touches at once.
#include "engine/core/Math.h"
#include "engine/render/Registry.h"
#include "engine/ui/UIComponent.h"

namespace engine {

struct UIPointerEventData {
  int pointerId = -1;   // the mouse is kMousePointerId, fingers 0 and up
  Vec2 position{};      // screen point, bottom-left origin, y up
  Vec2 pressPosition{};  // where this pointer went down
};

class UIPointerHandler : public UIComponent {
 public:
  UIPointerHandler() = default;
  UIPointerHandler(const UIPointerHandler&) = default;
  ~UIPointerHandler() override;

  virtual void OnPointerDown(const UIPointerEventData& /*data*/) {}
  virtual void OnPointerMove(const UIPointerEventData& /*data*/) {}
  // Also called, at its last position, when the handler's object is hidden or removed while
  // the pointer is down, so that no pointer stays held.
  virtual void OnPointerUp(const UIPointerEventData& /*data*/) {}

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Registry<UIPointerHandler>;
  friend class UIEventSystem;
  RegistrySlot<UIPointerHandler> registrySlot_;
};

}  // namespace engine
