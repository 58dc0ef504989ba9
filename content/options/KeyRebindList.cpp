/*
 * Rebinds keys through a small state machine: listening_ holds the waiting row, or -1 when idle.
 * Listen takes a snapshot of the keyboard and gamepads, OnFrameStep compares each frame with it to
 * find a fresh press, and Take ends the wait and stores the path in the binding overrides. Each of
 * these changes redraws the captions, which show the override where there is one and the built-in
 * path otherwise.
 */
#include "content/options/KeyRebindList.h"

#include <algorithm>

#include "content/player/AttackSlotLayout.h"
#include "engine/input/InputBindingOverrides.h"
#include "engine/input/InputSystem.h"

namespace content {

namespace {

// "<Keyboard>/leftArrow" as "leftArrow".
std::string KeyName(const std::string& path) {
  size_t slash = path.find('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void KeyRebindList::OnEnable() {
  listening_ = -1;
  Refresh();
}

void KeyRebindList::Refresh() {
  const auto& paths = engine::InputBindingOverrides::Of(engine()).Paths();
  for (size_t i = 0; i < keys.size() && i < captions.size(); ++i) {
    engine::UIText* t = captions[i].Get();
    if (!t) continue;
    if (static_cast<int>(i) == listening_) {
      t->text = keys[i].label + ": press a key or button";
      continue;
    }
    auto it = paths.find(keys[i].bindingId);
    t->text = keys[i].label + ": " + KeyName(it != paths.end() ? it->second : keys[i].builtInPath);
    if (keys[i].padBindingId.empty()) continue;
    auto pad = paths.find(keys[i].padBindingId);
    t->text += " / " + AttackSlotLayout::PadLabel(KeyName(pad != paths.end() ? pad->second : keys[i].padBuiltInPath));
  }
}

void KeyRebindList::Listen(int row) {
  if (row < 0 || static_cast<size_t>(row) >= keys.size()) return;
  listening_ = row;
  // Whatever pressed the row's button may still be held down; the snapshot keeps it from being
  // taken as the new binding.
  before_ = engine().Module<engine::InputSystem>().keyboard().State();
  padBefore_ = PadButtons();
  Refresh();
}

void KeyRebindList::Reset() {
  engine::InputBindingOverrides::Of(engine()).Clear();
  listening_ = -1;
  Refresh();
}

std::vector<float> KeyRebindList::PadButtons() const {
  auto& input = engine().Module<engine::InputSystem>();
  std::vector<float> buttons(static_cast<size_t>(engine::SlotCount(engine::InputDeviceLayout::Gamepad)), 0.0f);
  // Several gamepads are merged by the larger value of each slot: 0.2 on one and 0.9 on another
  // give 0.9. Axis slots stay at 0, so a stick's travel is not taken.
  for (size_t d = 0; d < input.DeviceCount(); ++d) {
    const engine::InputDevice* device = input.DeviceAt(d);
    // The on-screen pad is the screen's own, not a gamepad the player holds.
    if (device->layout() != engine::InputDeviceLayout::Gamepad || device->onScreen) continue;
    for (size_t slot = 0; slot < buttons.size() && slot < device->State().size(); ++slot)
      if (!engine::SlotIsAxis(engine::InputDeviceLayout::Gamepad, static_cast<int>(slot)))
        buttons[slot] = std::max(buttons[slot], device->State()[slot]);
  }
  return buttons;
}

void KeyRebindList::Take(const std::string& bindingId, const std::string& path) {
  listening_ = -1;
  if (!bindingId.empty()) engine::InputBindingOverrides::Of(engine()).Set(bindingId, path);
  Refresh();
}

void KeyRebindList::OnFrameStep() {
  if (listening_ < 0) return;
  const game::InputMaster::RebindableKey& key = keys[static_cast<size_t>(listening_)];
  const std::vector<float>& now = engine().Module<engine::InputSystem>().keyboard().State();
  for (size_t slot = 0; slot < now.size(); ++slot) {
    // Only a rise through 0.5 counts: 0.3 to 0.7 is a press, 0.7 to 0.9 is not. A slot the
    // snapshot lacks is taken as released.
    bool pressed = now[slot] >= 0.5f && (slot >= before_.size() || before_[slot] < 0.5f);
    if (!pressed) continue;
    std::string path = engine::SlotPath(engine::InputDeviceLayout::Keyboard, static_cast<int>(slot));
    // Escape hands over an empty id, so the wait ends and nothing is stored.
    Take(path == "<Keyboard>/escape" ? std::string() : key.bindingId, path);
    return;
  }
  const std::vector<float> pad = PadButtons();
  for (size_t slot = 0; slot < pad.size(); ++slot) {
    bool pressed = pad[slot] >= 0.5f && (slot >= padBefore_.size() || padBefore_[slot] < 0.5f);
    if (!pressed) continue;
    // In a row without a gamepad binding this id is empty, and the button merely ends the wait.
    Take(key.padBindingId, engine::SlotPath(engine::InputDeviceLayout::Gamepad, static_cast<int>(slot)));
    return;
  }
  before_ = now;  // a key or button held when the wait began counts once it is pressed again
  padBefore_ = pad;
}

}  // namespace content
