#pragma once
// The options' fullscreen switch: its button toggles the window between fullscreen and a
// window (as F11 does), and its caption says which is on, whichever way it was changed.
#include "engine/core/Engine.h"
#include "engine/ui/UIText.h"

namespace content {

class FullscreenToggle : public engine::Behaviour {
  QM_BEHAVIOUR(FullscreenToggle)
 public:
  // Authored: the button's caption.
  engine::Ref<engine::UIText> caption;

  void Toggle();
  void OnEnable() override { Refresh(); }
  void OnFrameStep() override { Refresh(); }
  void VisitRefs(engine::RefVisitor& v) override { v(caption); }

 private:
  void Refresh();
};

}  // namespace content
