/*
 * On the first frame and each late step, turns the last used input mode into full or zero alpha
 * for the listed groups.
 */
#include "content/touch/TouchControlsSwitch.h"

#include "engine/input/InputSystem.h"

namespace content {

bool TouchControlsSwitch::Shown(engine::Engine& engine) {
  return engine.Module<engine::InputSystem>().LastMode() == engine::InputSystem::Mode::Touch;
}

void TouchControlsSwitch::Apply() {
  const float alpha = Shown(engine()) ? 1.0f : 0.0f;
  for (auto& ref : groups)
    if (engine::UICanvasGroup* g = ref.Get()) g->alpha = alpha;
}

}  // namespace content
