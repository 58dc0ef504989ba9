#pragma once
// The number a critical hit pops up over an enemy. Its canvas is drawn in world space through
// the main camera; the number rises and fades out, then the object is removed.
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/UICanvas.h"
#include "engine/ui/UIText.h"

namespace game {

class CriticEffectController : public engine::Behaviour {
  QM_BEHAVIOUR(CriticEffectController)
 public:
  // Authored: the pop-up's canvas, given the main camera on the first frame.
  engine::Ref<engine::UICanvas> Canvas;
  // Found on the first frame (the object named "Main Camera").
  engine::Ref<engine::Camera> MainCamera;
  // Authored: shows the damage number.
  engine::Ref<engine::UIText> criticText;

  void OnFirstFrame() override;
  void VisitRefs(engine::RefVisitor& v) override { v(Canvas, MainCamera, criticText); }
};

}  // namespace game
