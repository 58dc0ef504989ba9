#pragma once
// A clickable control: a click (pointer released over it, or submit while it has the focus)
// notifies `onClick`, unless it is not interactable.
#include "engine/ui/UIEvent.h"
#include "engine/ui/UISelectable.h"

namespace engine {

class UIButton : public UISelectable {
  QM_BEHAVIOUR(UIButton)

 public:
  UIEvent<> onClick;

  // Clicks the button as a player would: nothing happens when it is not interactable.
  void Click();

  void OnSubmit() override { Click(); }
  void OnPointerClick() override { Click(); }
};

}  // namespace engine
