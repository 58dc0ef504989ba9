/*
 * Notifies listeners only while the button is interactable and active.
 */
#include "engine/ui/UIButton.h"

namespace engine {

void UIButton::Click() {
  if (!IsInteractable() || !gameObject().ActiveInHierarchy()) return;
  onClick.Invoke();
}

}  // namespace engine
