#pragma once
// Transparency for a whole UI subtree: every graphic under it is drawn with its alpha
// multiplied by this alpha (and by those of enclosing groups).
#include "engine/ui/UIComponent.h"

namespace engine {

class UICanvasGroup : public UIComponent {
  QM_BEHAVIOUR(UICanvasGroup)

 public:
  // Authored values.
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
};

}  // namespace engine
