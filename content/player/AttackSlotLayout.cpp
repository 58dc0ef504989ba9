/*
 * Fits the attack slots to the input in use by comparing what should be shown with what is shown.
 * Positions and sizes are written only when forced or when touch play begins or ends; label texts
 * and padlocks are checked on every late step and written only when they differ. Labels start from
 * the player's override or the built-in binding, which KeyLabel and PadLabel shorten to fit under
 * a small icon.
 */
#include "content/player/AttackSlotLayout.h"

#include <cctype>

#include "content/touch/TouchControlsSwitch.h"
#include "content/touch/TouchLayout.h"
#include "engine/input/InputBindingOverrides.h"
#include "engine/input/InputSystem.h"
#include "game/player/InputMaster.h"

namespace content {

namespace layout = touch_layout;

void AttackSlotLayout::VisitRefs(engine::RefVisitor& v) {
  for (Slot& s : slots) v(s.button, s.icon, s.overlay, s.label, s.lock);
}

std::string AttackSlotLayout::KeyLabel(const std::string& keyPath) {
  const size_t slash = keyPath.find('/');
  std::string key = slash == std::string::npos ? keyPath : keyPath.substr(slash + 1);
  static const std::pair<const char*, const char*> names[] = {
      {"leftCtrl", "Ctrl"},   {"rightCtrl", "Ctrl"},  {"ctrl", "Ctrl"},      {"leftShift", "Shift"},
      {"rightShift", "Shift"}, {"shift", "Shift"},    {"leftAlt", "Alt"},    {"rightAlt", "Alt"},
      {"alt", "Alt"},         {"escape", "Esc"},      {"backspace", "Bksp"}, {"space", "Space"},
      {"enter", "Enter"},     {"tab", "Tab"},         {"upArrow", "Up"},     {"downArrow", "Down"},
      {"leftArrow", "Left"},  {"rightArrow", "Right"}};
  for (const auto& [path, name] : names)
    if (key == path) return name;
  // "numpad7" becomes "N7". A bare "numpad" fails the size test and ends as "Numpa" after the
  // capital and the cut to five characters below.
  if (key.starts_with("numpad") && key.size() > 6) key = "N" + key.substr(6);
  // The cast matters: toupper is undefined for a negative char.
  if (!key.empty()) key[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
  if (key.size() > 5) key.resize(5);
  return key;
}

std::string AttackSlotLayout::PadLabel(const std::string& control) {
  static const std::pair<const char*, const char*> names[] = {
      {"buttonSouth", "A"},  {"buttonEast", "B"},    {"buttonWest", "X"},   {"buttonNorth", "Y"},
      {"leftShoulder", "LB"}, {"rightShoulder", "RB"}, {"leftTrigger", "LT"}, {"rightTrigger", "RT"},
      {"dpad/up", "D-Up"},    {"dpad/down", "D-Down"}, {"dpad/left", "D-Left"}, {"dpad/right", "D-Right"},
      {"leftStick/down", "LS-Down"}, {"start", "Start"},  {"select", "Select"}};
  for (const auto& [path, name] : names)
    if (control == path) return name;
  // Unlike a key, an unlisted control keeps its full name.
  return control;
}

std::string AttackSlotLayout::LabelOf(const Slot& slot, bool gamepad) const {
  // The player's gamepad control for the slot's button if rebound, else the built-in one.
  if (gamepad) {
    const std::string current = engine::InputBindingOverrides::Of(engine()).Current("<Gamepad>/" + slot.padButton);
    // Cuts at the first slash only, so "<Gamepad>/dpad/up" leaves "dpad/up", as the table spells
    // it. Without a slash, npos + 1 wraps to 0 and the whole string is kept.
    return PadLabel(current.substr(current.find('/') + 1));
  }
  // The player's key for the action if rebound, else the built-in one.
  static const std::vector<game::InputMaster::RebindableKey> keys = game::InputMaster::RebindableKeys();
  const auto& paths = engine::InputBindingOverrides::Of(engine()).Paths();
  for (const auto& k : keys) {
    // The label is the only link between slot and key; if no label equals the action, the slot's
    // text is empty.
    if (k.label != slot.action) continue;
    auto it = paths.find(k.bindingId);
    return KeyLabel(it != paths.end() ? it->second : k.builtInPath);
  }
  return {};
}

void AttackSlotLayout::Apply(bool force) {
  const bool touch = TouchControlsSwitch::Shown(engine());
  auto& input = engine().Module<engine::InputSystem>();
  const bool gamepad = input.LastDeviceLayout() == engine::InputDeviceLayout::Gamepad;
  // touch_ starts false, so a first layout as a row would look unchanged; force makes sure it is
  // still applied.
  const bool relayout = force || touch != touch_;
  touch_ = touch;
  for (size_t i = 0; i < slots.size() && i < 5; ++i) {
    Slot& s = slots[i];
    const float side = touch ? layout::kSlotSize : layout::kRowSlotSize;
    const engine::Vec2 at = touch ? layout::kSlots[i] : layout::kRowSlots[i];
    if (relayout) {
      if (engine::UIRect* r = s.button.Get()) {
        r->anchoredPosition = at;
        r->size = {side, side};
      }
      // Icons at twice their pixels on the thumb buttons, at their own size in the row.
      if (engine::UIRect* r = s.icon.Get()) r->size = touch ? engine::Vec2{32, 32} : engine::Vec2{16, 16};
      if (engine::UIRect* r = s.overlay.Get()) r->size = {side, side};
      if (engine::UIText* t = s.label.Get()) {
        auto& r = engine::UIRect::Of(t->gameObject());
        // Puts the label 6 below the button's lower edge: a side of 24 gives -(12 + 6) = -18.
        r.anchoredPosition = {0, -(side * 0.5f + 6.0f)};
      }
    }
    if (engine::UIText* t = s.label.Get()) {
      std::string text = touch ? std::string() : LabelOf(s, gamepad);
      if (t->text != text) t->text = text;
    }
    // The padlock stands in the row where a locked slot would be.
    if (engine::GameObject* lock = s.lock.Get()) {
      engine::UIRect* button = s.button.Get();
      const bool locked = button && !button->gameObject().ActiveSelf();
      const bool show = locked && !touch;
      if (lock->ActiveSelf() != show) lock->SetActive(show);
      // The row's position is used even in touch play, where the padlock stays hidden.
      if (relayout) engine::UIRect::Of(*lock).anchoredPosition = layout::kRowSlots[i];
    }
  }
}

}  // namespace content
