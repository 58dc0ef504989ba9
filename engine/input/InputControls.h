#pragma once
// Input devices and their controls.
//
// A device is a keyboard or a gamepad: a row of state slots (one per key, button, trigger or
// stick axis) that the platform backends and the scripted device write. A control is what a
// binding path names below its device, such as "<Keyboard>/rightArrow" or
// "<Gamepad>/leftStick/up"; it reads one or more slots as a float or a 2D vector. Stick axes
// are -1..1 with y pointing up; keys, buttons and triggers are 0..1.
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// A control's or an action's value: a float (kept in vector.x) or a 2D vector.
struct InputValue {
  Vec2 vector{};
  bool is2D = false;

  static InputValue Float(float v) { return {{v, 0.0f}, false}; }
  static InputValue Vector(Vec2 v) { return {v, true}; }
  float Magnitude() const { return is2D ? vector.Magnitude() : std::fabs(vector.x); }
  bool operator==(const InputValue&) const = default;
};

enum class InputDeviceLayout { Keyboard, Gamepad };

// "Keyboard" or "Gamepad", as written between the angle brackets of a binding path.
std::string_view LayoutName(InputDeviceLayout layout);

// A control of a device layout and how it reads the device's slots.
struct InputControl {
  enum class Kind {
    Slot,        // one slot: a key, a button, a trigger, a stick axis
    Positive,    // the positive half of an axis slot (stick up, stick right), 0..1
    Negative,    // the negative half of an axis slot as a positive value (stick down, left)
    Max,         // the larger of two slots (ctrl: left or right ctrl)
    Vector,      // two axis slots as (x, y): a whole stick
    Dpad,        // four button slots up, down, left, right as (right - left, up - down)
    Difference,  // slot a minus slot b, as a float (dpad/x = right - left)
  };

  Kind kind = Kind::Slot;
  int slots[4] = {-1, -1, -1, -1};
  InputDeviceLayout layout = InputDeviceLayout::Keyboard;
  std::string path;  // canonical, e.g. "<Gamepad>/leftStick/up"

  InputValue Read(const std::vector<float>& state) const;
  bool Is2D() const { return kind == Kind::Vector || kind == Kind::Dpad; }
  bool DependsOn(int slot) const;

  // Writing a single value (scripts, on-screen controls): the slot it lands in, the sign it
  // is written with, and the range a written value must lie in. Vector, Dpad and Difference
  // controls are not writable; write their slots instead.
  bool Writable() const;
  int WriteSlot() const { return slots[0]; }
  float WriteSign() const { return kind == Kind::Negative ? -1.0f : 1.0f; }
  float WriteMin() const;
  float WriteMax() const { return 1.0f; }
};

// The number of state slots of a layout, and whether a slot is a -1..1 axis.
int SlotCount(InputDeviceLayout layout);
bool SlotIsAxis(InputDeviceLayout layout, int slot);

// The binding path of a slot's own control ("<Gamepad>/leftStick/x"); empty for no slot.
std::string SlotPath(InputDeviceLayout layout, int slot);

// A control of the layout by its path below the device ("leftStick/up"), ignoring case.
std::optional<InputControl> FindControl(InputDeviceLayout layout, std::string_view controlPath);

// A control by its full binding path ("<Gamepad>/leftStick/up"), ignoring case; nothing for
// other devices (mouse, touch) or unknown controls.
std::optional<InputControl> ResolveControlPath(std::string_view bindingPath);

// A keyboard or a gamepad with its current state.
class InputDevice {
 public:
  InputDevice(int id, InputDeviceLayout layout, std::string name);

  int id() const { return id_; }
  InputDeviceLayout layout() const { return layout_; }
  const std::string& name() const { return name_; }
  // False for devices made up by the input system (the scripted or on-screen gamepad).
  bool physical = true;
  // True for the gamepad the on-screen joystick and buttons write: its changes are the
  // player touching the screen, not a keyboard or gamepad in use.
  bool onScreen = false;

  float Slot(int slot) const { return state_.at(static_cast<size_t>(slot)); }
  const std::vector<float>& State() const { return state_; }
  InputValue Read(const InputControl& control) const { return control.Read(state_); }
  // Reads a control by its path below the device; zero for an unknown control.
  InputValue Read(std::string_view controlPath) const;

 private:
  friend class InputSystem;
  int id_;
  InputDeviceLayout layout_;
  std::string name_;
  std::vector<float> state_;
};

// Case-insensitive comparison of ASCII names; binding paths and action names use it.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace engine
