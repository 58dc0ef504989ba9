#pragma once
// Records what the input system applies, as an input script that plays the same run back:
// every control change of the keyboard and the gamepads (a key or button going to 1 or 0 is a
// press or a release, anything else a set), and every pointer event, at the unscaled time of
// the input phase that applied it. A run stepped at the same fixed frame time and played back
// from the same start (level, save and seed) with `--input` gets the same input at the same
// frames, so it goes the same way.
//
//   std::ofstream file("run.txt");
//   engine::InputRecorder recorder(engine, file);   // from now on, until it is destroyed
//
// The mouse is written as "mouse" lines and each finger as "touch" lines, so a played-back
// mouse stays a mouse (the on-screen controls answer fingers, not the mouse). Positions are
// written to the script's precision of a float, so a replayed pointer may lie a few millionths
// of a point off.
#include <ostream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/input/InputControls.h"
#include "engine/input/PointerInput.h"

namespace engine {

class InputRecorder : public PointerListener {
 public:
  // Writes a comment line with `header` first, when it is not empty.
  InputRecorder(Engine& engine, std::ostream& out, const std::string& header = {});
  ~InputRecorder() override;
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;

  void OnPointerEvent(const PointerEvent& event) override;

  // A time as the script writes it: rounded down to the microsecond, so that the played-back
  // event is due in the very frame it was recorded in, not the one after.
  static std::string TimeText(double seconds);
  // The script line of a control change (without the time).
  static std::string ControlText(InputDeviceLayout layout, int slot, float value);

 private:
  void Write(const std::string& line);

  Engine& engine_;
  std::ostream& out_;
};

}  // namespace engine
