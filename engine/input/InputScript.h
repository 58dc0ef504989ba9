#pragma once
// Input scripts: timed changes of keyboard and gamepad controls for headless runs. The
// scripted device plays them through the same controls and bindings as real devices.
//
// One event per line:
//   TIME press PATH        the control goes to 1 (for a stick half such as
//                          <Gamepad>/leftStick/down: the axis goes fully that way)
//   TIME release PATH      the control goes back to 0
//   TIME set PATH VALUE    an analog value: -1..1 for a stick axis (<Gamepad>/leftStick/x,
//                          <Gamepad>/leftStick/y, y pointing up), 0..1 for anything else
//   TIME click X Y         the mouse's left button goes down and up at a screen point
//   TIME drag X1 Y1 X2 Y2 SECONDS
//                          the mouse goes down at (X1, Y1), moves every frame along the line
//                          and goes up at (X2, Y2) SECONDS later; a drag that starts while
//                          another is under way ends that one at its end point first
//   TIME touch ID down|move|up X Y
//                          finger ID (0 and up) touches, moves on or leaves the screen
//   TIME mouse down|move|up X Y
//                          the mouse's left button goes down, the mouse moves, or the button
//                          comes up (what a recorded run writes for the mouse)
// X and Y are pixels of the 640 x 360 logical screen with the origin at the top left and y
// pointing down, as in a screenshot; the events reach the same pointer handling as the real
// mouse and touch.
// TIME is in seconds of unscaled engine time; an event is applied at the first frame whose
// time reaches it. PATH is a binding path of a single control, e.g. <Keyboard>/rightArrow,
// <Keyboard>/space, <Gamepad>/buttonSouth, <Gamepad>/dpad/up. Blank lines are allowed and
// "#" starts a comment. Events run in time order; events of equal time in line order.
//
//   # walk right for a second, jump halfway
//   0.50 press <Keyboard>/rightArrow
//   1.00 press <Keyboard>/space
//   1.20 release <Keyboard>/space
//   1.50 release <Keyboard>/rightArrow
//   2.00 set <Gamepad>/leftStick/x 0.7
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputControls.h"
#include "engine/input/PointerInput.h"

namespace engine {

// A script that cannot be read or parsed. The message names the source and the line.
class InputScriptError : public std::runtime_error {
 public:
  InputScriptError(const std::string& message, int line) : std::runtime_error(message), line_(line) {}
  // 1-based; 0 when the file could not be read.
  int line() const { return line_; }

 private:
  int line_;
};

struct InputScriptEvent {
  enum class Kind { Control, Pointer, Drag };
  Kind kind = Kind::Control;
  double time = 0.0;
  InputControl control;  // writable
  float value = 0.0f;    // the control's value, before its write sign
  // Pointer: one event at `pointer.position`. Drag: the mouse from `from` to `to` over
  // `seconds`. Positions are screen points (bottom-left origin, y up).
  PointerEvent pointer;
  Vec2 from{}, to{};
  double seconds = 0.0;
  int line = 0;
};

class InputScript {
 public:
  // `sourceName` prefixes error messages ("demo.txt:3: ...").
  static InputScript Parse(std::string_view text, std::string_view sourceName = "input script");
  // Reads a script file. Only a regular file of at most kMaxFileBytes is read: a directory, a
  // device such as /dev/zero, a pipe or a socket is refused at once (a pipe without a writer
  // would hold up the start; its opening does not block either).
  static InputScript LoadFile(const std::string& path);
  // About a million events; a long recorded run is a few megabytes.
  static constexpr size_t kMaxFileBytes = 32u * 1024u * 1024u;

  const std::vector<InputScriptEvent>& Events() const { return events_; }
  bool UsesGamepad() const;

 private:
  std::vector<InputScriptEvent> events_;
};

}  // namespace engine
