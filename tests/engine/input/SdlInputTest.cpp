#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/sdl/SdlInput.h"

using namespace engine;

namespace {

// The SDL number whose name is `name` under `nameOf`, or -1.
template <class F>
int NumberNamed(F nameOf, std::string_view name, int limit) {
  for (int i = 0; i < limit; ++i)
    if (nameOf(i) == name) return i;
  return -1;
}

TEST(SdlInput, EveryMappedKeyAndControllerInputIsAControlOfOurLayouts) {
  std::set<std::string> keys;
  for (int sc = 0; sc < 512; ++sc) {
    std::string_view name = SdlInput::ScancodeControlName(sc);
    if (name.empty()) continue;
    EXPECT_TRUE(FindControl(InputDeviceLayout::Keyboard, name)) << name;
    EXPECT_TRUE(keys.insert(std::string(name)).second) << "two scancodes drive " << name;
  }
  for (const char* wanted : {"rightArrow", "upArrow", "space", "d", "w", "e", "1", "3", "4", "5", "leftCtrl", "rightCtrl"})
    EXPECT_TRUE(keys.count(wanted)) << wanted;
  for (int i = 0; i < 64; ++i) {
    for (std::string_view name : {SdlInput::ControllerButtonControlName(i), SdlInput::ControllerAxisControlName(i)})
      if (!name.empty()) {
        EXPECT_TRUE(FindControl(InputDeviceLayout::Gamepad, name)) << name;
      }
  }
}

TEST(SdlInput, ControllerEventsReachTheirGamepadWithStickYUp) {
  Engine engine;
  auto& sdl = engine.Module<SdlInput>();
  auto& input = engine.Module<InputSystem>();
  int leftY = NumberNamed(SdlInput::ControllerAxisControlName, "leftStick/y", 64);
  int leftX = NumberNamed(SdlInput::ControllerAxisControlName, "leftStick/x", 64);
  int trigger = NumberNamed(SdlInput::ControllerAxisControlName, "rightTrigger", 64);
  int south = NumberNamed(SdlInput::ControllerButtonControlName, "buttonSouth", 64);
  int rightKey = NumberNamed(SdlInput::ScancodeControlName, "rightArrow", 512);
  ASSERT_GE(leftY, 0);
  ASSERT_GE(south, 0);

  int padId = sdl.AttachController(7, "Test pad");
  sdl.OnControllerAxis(7, leftY, 32767);  // SDL: fully down
  sdl.OnControllerAxis(7, leftX, -32768);
  sdl.OnControllerAxis(7, trigger, 16384);
  sdl.OnControllerButton(7, south, true);
  sdl.OnControllerButton(99, south, true);  // an unknown controller is ignored
  sdl.OnKey(rightKey, true, false);
  engine.RunFrame(1.0f / 60.0f);
  InputDevice* pad = input.FindDevice(padId);
  ASSERT_NE(pad, nullptr);
  EXPECT_FLOAT_EQ(pad->Read("leftStick/y").vector.x, -1.0f);
  EXPECT_FLOAT_EQ(pad->Read("leftStick/x").vector.x, -1.0f);
  EXPECT_NEAR(pad->Read("rightTrigger").vector.x, 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(pad->Read("buttonSouth").vector.x, 1.0f);
  EXPECT_FLOAT_EQ(input.keyboard().Read("rightArrow").vector.x, 1.0f);

  // A key repeat changes nothing; the release does.
  sdl.OnKey(rightKey, false, true);
  engine.RunFrame(1.0f / 60.0f);
  EXPECT_FLOAT_EQ(input.keyboard().Read("rightArrow").vector.x, 1.0f);
  sdl.OnKey(rightKey, false, false);
  engine.RunFrame(1.0f / 60.0f);
  EXPECT_FLOAT_EQ(input.keyboard().Read("rightArrow").vector.x, 0.0f);

  sdl.OnControllerRemoved(7);
  engine.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(input.FindDevice(padId), nullptr);
}

}  // namespace
