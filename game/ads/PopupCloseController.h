#pragma once
// Closes a popup: hides the object it is on. Bound to a popup's close button; a rating panel
// closed this way records no answer, so it is asked again at the next start of the menu.
#include "engine/core/Engine.h"

namespace game {

class PopupCloseController : public engine::Behaviour {
  QM_BEHAVIOUR(PopupCloseController)

 public:
  void ClosePanel() { gameObject().SetActive(false); }
};

}  // namespace game
