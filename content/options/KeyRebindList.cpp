/*
 * Draws the rows' captions and runs the wait for a new key. Listen picks the row and takes a
 * snapshot of the keyboard; OnFrameStep compares the current state with the last one and stores
 * the first fresh press as that row's override. Refresh rebuilds the captions from the overrides,
 * falling back on the built-in path.
 */
#include "content/options/KeyRebindList.h"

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
      t->text = keys[i].label + ": press a key";
      continue;
    }
    auto it = paths.find(keys[i].bindingId);
    t->text = keys[i].label + ": " + KeyName(it != paths.end() ? it->second : keys[i].builtInPath);
  }
}

void KeyRebindList::Listen(int row) {
  if (row < 0 || static_cast<size_t>(row) >= keys.size()) return;
  // A second call moves the wait: Refresh below puts the earlier row's key back in its caption.
  listening_ = row;
  before_ = engine().Module<engine::InputSystem>().keyboard().State();
  Refresh();
}

void KeyRebindList::Reset() {
  engine::InputBindingOverrides::Of(engine()).Clear();
  listening_ = -1;
  Refresh();
}

void KeyRebindList::OnFrameStep() {
  if (listening_ < 0) return;
  const std::vector<float>& now = engine().Module<engine::InputSystem>().keyboard().State();
  for (size_t slot = 0; slot < now.size(); ++slot) {
    // Only a rise through 0.5 counts: 0 then 1 is a press, 1 then 1 is a key still held. A slot
    // the snapshot lacks counts as up before.
    bool pressed = now[slot] >= 0.5f && (slot >= before_.size() || before_[slot] < 0.5f);
    if (!pressed) continue;
    std::string path = engine::SlotPath(engine::InputDeviceLayout::Keyboard, static_cast<int>(slot));
    int row = listening_;
    // Cleared before Refresh, which would otherwise show the prompt again.
    listening_ = -1;
    if (path != "<Keyboard>/escape") engine::InputBindingOverrides::Of(engine()).Set(keys[static_cast<size_t>(row)].bindingId, path);
    Refresh();
    return;
  }
  before_ = now;  // a key held when the wait began counts once it is pressed again
}

}  // namespace content
