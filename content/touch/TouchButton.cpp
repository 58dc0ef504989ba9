#include "content/touch/TouchButton.h"

#include <algorithm>

#include "content/touch/TouchControlsSwitch.h"
#include "engine/input/InputBindingOverrides.h"
#include "engine/input/InputSystem.h"

namespace content {

namespace {
// How much of its colour a held button's face keeps.
constexpr float kHeldShade = 0.6f;
}  // namespace

void TouchButton::Write(bool pressed) {
  auto& input = engine().Module<engine::InputSystem>();
  // The control the player's gamepad bindings now give this button's action; the release goes
  // to the control the press went to, whatever was rebound meanwhile.
  if (pressed) {
    const std::string current = engine::InputBindingOverrides::Of(engine()).Current("<Gamepad>/" + control);
    held_ = current.substr(current.find('/') + 1);
  }
  if (auto c = engine::FindControl(engine::InputDeviceLayout::Gamepad, held_.empty() ? control : held_))
    input.QueueControl(input.OnScreenDevice(), *c, pressed ? 1.0f : 0.0f);
  if (engine::UIImage* img = face.Get()) {
    if (pressed) {
      upColour_ = img->color;
      img->color.r *= kHeldShade;
      img->color.g *= kHeldShade;
      img->color.b *= kHeldShade;
    } else {
      // The alpha may have changed meanwhile (the options' transparency): keep it.
      img->color = {upColour_.r, upColour_.g, upColour_.b, img->color.a};
    }
  }
}

void TouchButton::OnPointerDown(const engine::UIPointerEventData& data) {
  if (touchOnly && data.pointerId == engine::kMousePointerId && !TouchControlsSwitch::Shown(engine())) return;
  if (std::find(pointers_.begin(), pointers_.end(), data.pointerId) != pointers_.end()) return;
  pointers_.push_back(data.pointerId);
  if (pointers_.size() == 1) Write(true);
}

void TouchButton::OnPointerUp(const engine::UIPointerEventData& data) {
  auto it = std::find(pointers_.begin(), pointers_.end(), data.pointerId);
  if (it == pointers_.end()) return;
  pointers_.erase(it);
  if (pointers_.empty()) Write(false);
}

void TouchButton::OnDisable() {
  // A button hidden or removed while held lets its control go, so no press outlives it.
  if (!pointers_.empty()) {
    pointers_.clear();
    Write(false);
  }
  UIPointerHandler::OnDisable();
}

}  // namespace content
