#pragma once
// The root of a piece of user interface. A screen-space canvas covers the screen; a
// world-space canvas hangs at the screen point its object's world position projects to (a
// health bar over an enemy), at one logical pixel per canvas pixel. Disabling the canvas hides
// everything under it; canvases are drawn in sortingOrder, then in creation order.
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/ui/UIComponent.h"

namespace engine {

enum class UIRenderMode { ScreenSpace, WorldSpace };

class UICanvas : public UIComponent {
  QM_BEHAVIOUR(UICanvas)

 public:
  // Authored values.
  UIRenderMode renderMode = UIRenderMode::ScreenSpace;
  // For world space: the camera that projects the canvas; empty means the main camera.
  Ref<Camera> worldCamera;
  int sortingOrder = 0;

  void VisitRefs(RefVisitor& v) override { v(worldCamera); }
};

}  // namespace engine
