#pragma once
// What "back" (Escape, the gamepad's east button) does on a screen: content puts one on a
// screen or panel and adds listeners (the level select goes back to the menu). Of the active
// ones, the topmost is notified: the one under the canvas with the highest sortingOrder, and
// of those the one enabled last, so a panel opened over a screen takes "back" first.
#include "engine/render/Registry.h"
#include "engine/ui/UIComponent.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class UIBackHandler : public UIComponent {
  QM_BEHAVIOUR(UIBackHandler)

 public:
  UIEvent<> onBack;

  UIBackHandler() = default;
  UIBackHandler(const UIBackHandler&) = default;
  ~UIBackHandler() override;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Registry<UIBackHandler>;
  friend class UIEventSystem;
  RegistrySlot<UIBackHandler> registrySlot_;
};

}  // namespace engine
