// The recorder writes what the input phases applied as a script that, played back, applies the
// same changes and pointer events in the same frames.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The pointer events that reached the input system's listeners, frame by frame.
struct Pointers : PointerListener {
  std::vector<std::string> lines;
  int frame = 0;
  explicit Pointers(Engine& e) { e.Module<InputSystem>().AddPointerListener(this); }
  void OnPointerEvent(const PointerEvent& e) override {
    // The mouse comes back as the mouse, each finger as itself.
    int id = e.pointerId;
    std::ostringstream s;
    s.precision(4);
    s << frame << " " << id << " " << static_cast<int>(e.phase) << " " << std::fixed << e.position.x << " "
      << e.position.y;
    lines.push_back(s.str());
  }
};

TEST(InputRecorder, APlayedRunRecordedPlaysBackTheSameFrameForFrame) {
  std::ostringstream recording;
  std::vector<std::string> original;
  {
    Engine e;
    auto& input = e.Module<InputSystem>();
    InputDevice& pad = input.AddDevice(InputDeviceLayout::Gamepad, "Pad");
    Pointers seen(e);
    InputRecorder recorder(e, recording, "test run");
    auto key = *FindControl(InputDeviceLayout::Keyboard, "space");
    auto right = *FindControl(InputDeviceLayout::Keyboard, "rightArrow");
    auto stickX = *FindControl(InputDeviceLayout::Gamepad, "leftStick/x");
    auto stickY = *FindControl(InputDeviceLayout::Gamepad, "leftStick/y");
    auto trigger = *FindControl(InputDeviceLayout::Gamepad, "rightTrigger");
    auto south = *FindControl(InputDeviceLayout::Gamepad, "buttonSouth");
    for (int f = 0; f < 40; ++f) {
      seen.frame = f;
      switch (f) {
        case 3: input.QueueControl(input.keyboard(), right, 1.0f); break;
        case 7:  // a tap inside one frame: both halves reach the actions
          input.QueueControl(input.keyboard(), key, 1.0f);
          input.QueueControl(input.keyboard(), key, 0.0f);
          break;
        case 11:  // both stick axes at once, values no short decimal holds
          input.QueueControl(pad, stickX, 0.123456789f);
          input.QueueControl(pad, stickY, -1.0f / 3.0f);
          input.QueueControl(pad, trigger, 0.5f);
          break;
        case 12: input.QueueControl(pad, south, 1.0f); break;
        case 13: input.QueueControl(pad, south, 1.0f); break;  // no change: nothing to record
        case 20:
          input.QueuePointer({PointerPhase::Down, kMousePointerId, {100.25f, 300.5f}});
          input.QueuePointer({PointerPhase::Down, 0, {500.0f, 20.0f}});
          break;
        case 21: input.QueuePointer({PointerPhase::Move, kMousePointerId, {120.0f, 280.75f}}); break;
        case 22:
          input.QueuePointer({PointerPhase::Up, kMousePointerId, {120.0f, 280.75f}});
          input.QueuePointer({PointerPhase::Up, 0, {500.0f, 20.0f}});
          input.QueueControl(input.keyboard(), right, 0.0f);
          input.QueueControl(pad, stickX, 0.0f);
          break;
        default: break;
      }
      e.RunFrame(kFrame);
    }
    original = seen.lines;
  }
  // Each applied change once, the tap's two halves in order, the repeated press not at all.
  const std::string text = recording.str();
  EXPECT_EQ(text.rfind("# test run\n", 0), 0u);
  EXPECT_NE(text.find("0.133333 press <Keyboard>/space\n0.133333 release <Keyboard>/space\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("0.200000 set <Gamepad>/leftStick/x 0.12345679\n"), std::string::npos) << text;
  EXPECT_NE(text.find("0.216666 press <Gamepad>/buttonSouth\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("0.233333"), std::string::npos) << text;
  EXPECT_NE(text.find("0.350000 mouse down 100.25 59.5\n"), std::string::npos) << text;
  EXPECT_NE(text.find("0.350000 touch 0 down 500 340\n"), std::string::npos) << text;
  ASSERT_EQ(original.size(), 5u);

  // Played back and recorded again, it applies the same changes in the same frames, and the
  // same pointer events reach the listeners.
  std::ostringstream again;
  Engine e;
  auto& input = e.Module<InputSystem>();
  input.AddDevice(InputDeviceLayout::Gamepad, "Pad");
  Pointers seen(e);
  input.PlayScript(InputScript::Parse(text, "recording"));
  {
    InputRecorder recorder(e, again, "test run");
    for (int f = 0; f < 40; ++f) {
      seen.frame = f;
      e.RunFrame(kFrame);
    }
  }
  EXPECT_EQ(again.str(), text);
  EXPECT_EQ(seen.lines, original);
}

TEST(InputRecorder, TimesRoundDownToTheMicrosecond) {
  EXPECT_EQ(InputRecorder::TimeText(1.0 / 60.0), "0.016666");
  EXPECT_EQ(InputRecorder::TimeText(0.001), "0.001000");
  EXPECT_EQ(InputRecorder::TimeText(2.5), "2.500000");
}

}  // namespace
