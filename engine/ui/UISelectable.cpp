#include "engine/ui/UISelectable.h"

#include "engine/ui/UICanvasGroup.h"

namespace engine {

bool UISelectable::IsInteractable() const {
  if (!interactable) return false;
  for (const Transform* t = &transform(); t; t = t->Parent())
    for (auto* g : t->gameObject().GetBehaviours<UICanvasGroup>())
      if (g->enabled() && !g->interactable) return false;
  return true;
}

UISelectionState UISelectable::State() const {
  if (!IsInteractable()) return UISelectionState::Disabled;
  if (pressed_) return UISelectionState::Pressed;
  if (HasFocus()) return UISelectionState::Highlighted;
  return UISelectionState::Normal;
}

bool UISelectable::HasFocus() const { return false; }

}  // namespace engine
