/*
 * Turns binding paths into controls and computes control values from a device's row of floats. Two
 * tables, one per layout, are built once and hold the slot names, the axis flags and a map of
 * controls keyed by lower-case path. ResolveControlPath splits a full path and hands the part
 * below the device to FindControl, which returns a copy from the table. That copy carries slot
 * numbers, which its Read applies to the state vector that InputDevice sizes with SlotCount. Slot
 * numbers follow the order of the AddSlot calls, so reordering those renumbers the slots.
 */
#include "engine/input/InputControls.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace engine {

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  // The cast matters because std::tolower is undefined for negative values, which a plain char can
  // hold.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The controls of one layout by lower-case path, and the slot kinds.
struct LayoutTable {
  InputDeviceLayout layout;
  std::vector<std::string> slotNames;
  std::vector<bool> slotIsAxis;
  std::map<std::string, InputControl> controls;

  // The index is the slot's place in both slotNames and slotIsAxis, so the two must grow together.
  // The slot also becomes a control of its own under the same name.
  int AddSlot(std::string name, bool axis = false) {
    int index = static_cast<int>(slotNames.size());
    slotNames.push_back(name);
    slotIsAxis.push_back(axis);
    Add(name, InputControl::Kind::Slot, {index});
    return index;
  }
  // Takes at most four slots, the size of InputControl::slots; entries not given stay -1. The map
  // key is lower-case while the control's path keeps the spelling passed in. Adding a name again
  // replaces the earlier control.
  void Add(const std::string& name, InputControl::Kind kind, std::initializer_list<int> slots) {
    InputControl c;
    c.kind = kind;
    c.layout = layout;
    int i = 0;
    for (int s : slots) c.slots[i++] = s;
    c.path = "<" + std::string(LayoutName(layout)) + ">/" + name;
    controls[Lower(name)] = c;
  }
  // The name must have been added before, as at() throws std::out_of_range for an unknown one.
  int Slot(const std::string& name) const { return controls.at(Lower(name)).slots[0]; }
};

LayoutTable BuildKeyboard() {
  LayoutTable t{InputDeviceLayout::Keyboard, {}, {}, {}};
  const char* keys[] = {
      "space", "enter", "tab", "backquote", "quote", "semicolon", "comma", "period", "slash", "backslash",
      "leftBracket", "rightBracket", "minus", "equals", "leftShift", "rightShift", "leftAlt", "rightAlt",
      "leftCtrl", "rightCtrl", "leftMeta", "rightMeta", "contextMenu", "escape", "leftArrow", "rightArrow",
      "upArrow", "downArrow", "backspace", "pageDown", "pageUp", "home", "end", "insert", "delete",
      "capsLock", "numLock", "printScreen", "scrollLock", "pause", "numpadEnter", "numpadDivide",
      "numpadMultiply", "numpadPlus", "numpadMinus", "numpadPeriod", "numpadEquals"};
  // The 47 named keys take slots 0 to 46, a to z 47 to 72, the digits 73 to 82, numpad0 to numpad9
  // 83 to 92 and f1 to f12 93 to 104, which makes 105 slots.
  for (const char* k : keys) t.AddSlot(k);
  for (char c = 'a'; c <= 'z'; ++c) t.AddSlot(std::string(1, c));
  for (char c = '0'; c <= '9'; ++c) t.AddSlot(std::string(1, c));
  for (int i = 0; i <= 9; ++i) t.AddSlot("numpad" + std::to_string(i));
  for (int i = 1; i <= 12; ++i) t.AddSlot("f" + std::to_string(i));
  // Either of a pair of modifier keys.
  t.Add("shift", InputControl::Kind::Max, {t.Slot("leftShift"), t.Slot("rightShift")});
  t.Add("ctrl", InputControl::Kind::Max, {t.Slot("leftCtrl"), t.Slot("rightCtrl")});
  t.Add("alt", InputControl::Kind::Max, {t.Slot("leftAlt"), t.Slot("rightAlt")});
  return t;
}

LayoutTable BuildGamepad() {
  LayoutTable t{InputDeviceLayout::Gamepad, {}, {}, {}};
  const char* buttons[] = {"buttonSouth", "buttonEast", "buttonWest", "buttonNorth", "leftShoulder",
                           "rightShoulder", "leftTrigger", "rightTrigger", "start", "select",
                           "leftStickPress", "rightStickPress"};
  for (const char* b : buttons) t.AddSlot(b);
  int up = t.AddSlot("dpad/up");
  int down = t.AddSlot("dpad/down");
  int left = t.AddSlot("dpad/left");
  int right = t.AddSlot("dpad/right");
  // The twelve buttons fill slots 0 to 11, so the directions are 12 to 15. The combined dpad
  // controls add no slots and only read these four.
  t.Add("dpad", InputControl::Kind::Dpad, {up, down, left, right});
  t.Add("dpad/x", InputControl::Kind::Difference, {right, left});
  t.Add("dpad/y", InputControl::Kind::Difference, {up, down});
  // Each stick adds two slots, 16 and 17 for the left, 18 and 19 for the right. The whole stick
  // and its four directions are views of that pair.
  for (std::string stick : {"leftStick", "rightStick"}) {
    int x = t.AddSlot(stick + "/x", true);
    int y = t.AddSlot(stick + "/y", true);
    t.Add(stick, InputControl::Kind::Vector, {x, y});
    t.Add(stick + "/up", InputControl::Kind::Positive, {y});
    t.Add(stick + "/down", InputControl::Kind::Negative, {y});
    t.Add(stick + "/left", InputControl::Kind::Negative, {x});
    t.Add(stick + "/right", InputControl::Kind::Positive, {x});
  }
  return t;
}

const LayoutTable& Table(InputDeviceLayout layout) {
  // Both tables are built on the first call, whichever layout is asked for, and are const from
  // then on.
  static const LayoutTable keyboard = BuildKeyboard();
  static const LayoutTable gamepad = BuildGamepad();
  return layout == InputDeviceLayout::Keyboard ? keyboard : gamepad;
}

}  // namespace

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string_view LayoutName(InputDeviceLayout layout) {
  return layout == InputDeviceLayout::Keyboard ? "Keyboard" : "Gamepad";
}

InputValue InputControl::Read(const std::vector<float>& s) const {
  // Unused entries of slots are -1, and the caller's vector may be shorter than the layout; both
  // cases read as 0 instead of going out of bounds.
  auto at = [&](int i) { return i >= 0 && static_cast<size_t>(i) < s.size() ? s[static_cast<size_t>(i)] : 0.0f; };
  switch (kind) {
    case Kind::Slot:
      return InputValue::Float(at(slots[0]));
    case Kind::Positive:
      return InputValue::Float(std::max(at(slots[0]), 0.0f));
    case Kind::Negative:
      // An axis at -0.8 gives 0.8, while one at 0.3 gives 0 because -0.3 is cut off.
      return InputValue::Float(std::max(-at(slots[0]), 0.0f));
    case Kind::Max:
      return InputValue::Float(std::max(at(slots[0]), at(slots[1])));
    case Kind::Vector:
      return InputValue::Vector({at(slots[0]), at(slots[1])});
    case Kind::Dpad:
      // With up and right held at 1 this is (1 - 0, 1 - 0) = (1, 1), which is not scaled to length
      // 1. Opposite directions cancel out.
      return InputValue::Vector({at(slots[3]) - at(slots[2]), at(slots[0]) - at(slots[1])});
    case Kind::Difference:
      return InputValue::Float(at(slots[0]) - at(slots[1]));
  }
  return {};
}

bool InputControl::DependsOn(int slot) const {
  // Without the slot >= 0 test, a slot of -1 would match the unused entries.
  return std::find(std::begin(slots), std::end(slots), slot) != std::end(slots) && slot >= 0;
}

bool InputControl::Writable() const {
  return kind == Kind::Slot || kind == Kind::Positive || kind == Kind::Negative || kind == Kind::Max;
}

float InputControl::WriteMin() const {
  // Only a whole axis accepts negative values. Half-axis controls take 0 to 1, and WriteSign
  // supplies the direction.
  return kind == Kind::Slot && SlotIsAxis(layout, slots[0]) ? -1.0f : 0.0f;
}

int SlotCount(InputDeviceLayout layout) { return static_cast<int>(Table(layout).slotNames.size()); }

bool SlotIsAxis(InputDeviceLayout layout, int slot) {
  const auto& axes = Table(layout).slotIsAxis;
  return slot >= 0 && static_cast<size_t>(slot) < axes.size() && axes[static_cast<size_t>(slot)];
}

std::string SlotPath(InputDeviceLayout layout, int slot) {
  const auto& names = Table(layout).slotNames;
  if (slot < 0 || static_cast<size_t>(slot) >= names.size()) return {};
  return "<" + std::string(LayoutName(layout)) + ">/" + names[static_cast<size_t>(slot)];
}

std::optional<InputControl> FindControl(InputDeviceLayout layout, std::string_view controlPath) {
  const auto& controls = Table(layout).controls;
  auto it = controls.find(Lower(controlPath));
  if (it == controls.end()) return std::nullopt;
  return it->second;
}

std::optional<InputControl> ResolveControlPath(std::string_view path) {
  if (path.size() < 4 || path.front() != '<') return std::nullopt;
  size_t close = path.find('>');
  // The size is checked before path[close + 1] is read, since '>' may be the last character.
  if (close == std::string_view::npos || close + 1 >= path.size() || path[close + 1] != '/') return std::nullopt;
  // For "<Keyboard>/k" the '>' is at index 9, so the device is the 8 characters from index 1 and
  // the control starts at index 11.
  std::string_view device = path.substr(1, close - 1);
  std::string_view control = path.substr(close + 2);
  for (InputDeviceLayout layout : {InputDeviceLayout::Keyboard, InputDeviceLayout::Gamepad})
    if (EqualsIgnoreCase(device, LayoutName(layout))) return FindControl(layout, control);
  return std::nullopt;
}

// Every slot starts at 0, so a new device reads as untouched.
InputDevice::InputDevice(int id, InputDeviceLayout layout, std::string name)
    : id_(id), layout_(layout), name_(std::move(name)), state_(static_cast<size_t>(SlotCount(layout)), 0.0f) {}

InputValue InputDevice::Read(std::string_view controlPath) const {
  auto control = FindControl(layout_, controlPath);
  return control ? control->Read(state_) : InputValue{};
}

}  // namespace engine
