#pragma once
// The number a critical hit pops up over an enemy. Its canvas is drawn in world space through
// the main camera. How the number moves and how long it stays is the pop-up template's own
// business: the game's pop-up carries a RiseAndFade beside it.
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/UICanvas.h"
#include "engine/ui/UICanvasGroup.h"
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

// Moves its object up at a steady speed while its canvas group fades out, and removes the
// object when it has faded.
class RiseAndFade : public engine::Behaviour {
  QM_BEHAVIOUR(RiseAndFade)
 public:
  // Authored: world units per second upward, and seconds until the object is gone.
  float riseSpeed = 1.0f;
  float lifetime = 0.8f;
  // Authored: the group whose transparency fades.
  engine::Ref<engine::UICanvasGroup> group;

  void OnFirstFrame() override;
  void OnFrameStep() override;
  void VisitRefs(engine::RefVisitor& v) override { v(group); }

 private:
  float age_ = 0.0f;
  float startAlpha_ = 1.0f;
};

}  // namespace game
