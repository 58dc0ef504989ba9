#pragma once
// Shows the touch-only controls (the joystick, the jump and interact buttons) while the player
// plays by touch and hides them after a keyboard or gamepad is used, by fading the canvas
// groups over their pictures. The controls' own objects, which catch the fingers, sit above
// those groups and stay in place, so the touch that brings the controls back also works.
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/UICanvasGroup.h"

namespace content {

class TouchControlsSwitch : public engine::Behaviour {
  QM_BEHAVIOUR(TouchControlsSwitch)
 public:
  // Authored: the groups over the controls' pictures.
  std::vector<engine::Ref<engine::UICanvasGroup>> groups;

  // Whether the touch-only controls are shown now.
  static bool Shown(engine::Engine& engine);

  void OnFirstFrame() override { Apply(); }
  void OnLateStep() override { Apply(); }
  void VisitRefs(engine::RefVisitor& v) override { v(groups); }

 private:
  void Apply();
};

}  // namespace content
