#include "engine/input/InputRecorder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/input/InputSystem.h"
#include "engine/render/Screen.h"

namespace engine {

namespace {

// The shortest plain decimal that reads back as the same float (a script value is never tiny
// enough to need more than twelve places).
std::string FloatText(float v) {
  char buf[64];
  for (int places = 0; places <= 12; ++places) {
    std::snprintf(buf, sizeof buf, "%.*f", places, static_cast<double>(v));
    if (std::strtof(buf, nullptr) == v) break;
  }
  return buf;
}

}  // namespace

InputRecorder::InputRecorder(Engine& engine, std::ostream& out, const std::string& header)
    : engine_(engine), out_(out) {
  if (!header.empty()) Write("# " + header);
  auto& input = engine_.Module<InputSystem>();
  input.SetControlWatcher([this](const InputDevice& device, int slot, float value) {
    // The on-screen pad follows the pointer events, which are recorded: played back, they
    // press it again.
    if (device.onScreen) return;
    Write(TimeText(engine_.time.unscaledTime) + " " + ControlText(device.layout(), slot, value));
  });
  input.AddPointerListener(this);
}

InputRecorder::~InputRecorder() {
  auto& input = engine_.Module<InputSystem>();
  input.SetControlWatcher({});
  input.RemovePointerListener(this);
  out_.flush();
}

std::string InputRecorder::TimeText(double seconds) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6f", std::floor(std::max(seconds, 0.0) * 1e6 + 1e-3) / 1e6);
  return buf;
}

std::string InputRecorder::ControlText(InputDeviceLayout layout, int slot, float value) {
  std::string path = SlotPath(layout, slot);
  if (!SlotIsAxis(layout, slot) && value == 1.0f) return "press " + path;
  if (value == 0.0f) return "release " + path;
  return "set " + path + " " + FloatText(value);
}

void InputRecorder::OnPointerEvent(const PointerEvent& e) {
  const char* phase = e.phase == PointerPhase::Down ? "down" : e.phase == PointerPhase::Move ? "move" : "up";
  const std::string who = e.pointerId == kMousePointerId ? " mouse " : " touch " + std::to_string(e.pointerId) + " ";
  // Script points have the origin at the top left; a point off the screen is kept at its edge.
  float x = std::clamp(e.position.x, 0.0f, static_cast<float>(Screen::kWidth));
  float y = std::clamp(static_cast<float>(Screen::kHeight) - e.position.y, 0.0f, static_cast<float>(Screen::kHeight));
  Write(TimeText(engine_.time.unscaledTime) + who + phase + " " + FloatText(x) + " " + FloatText(y));
}

void InputRecorder::Write(const std::string& line) {
  out_ << line << '\n';
  out_.flush();
}

}  // namespace engine
