#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"

using namespace engine;

namespace {

TEST(InputScript, ParsesEventsInTimeOrder) {
  auto script = InputScript::Parse(R"(
# a comment line

1.20 release <Keyboard>/rightArrow   # trailing comment
0.50 press <Keyboard>/rightArrow
0.50 set <Gamepad>/leftStick/x -0.7
0.50 press <gamepad>/LEFTSTICK/DOWN
)");
  const auto& e = script.Events();
  ASSERT_EQ(e.size(), 4u);
  // Stable by time: the three at 0.50 keep their line order.
  EXPECT_EQ(e[0].line, 5);
  EXPECT_EQ(e[0].control.path, "<Keyboard>/rightArrow");
  EXPECT_FLOAT_EQ(e[0].value, 1.0f);
  EXPECT_EQ(e[1].control.path, "<Gamepad>/leftStick/x");
  EXPECT_FLOAT_EQ(e[1].value, -0.7f);
  EXPECT_EQ(e[2].control.path, "<Gamepad>/leftStick/down");
  EXPECT_DOUBLE_EQ(e[3].time, 1.2);
  EXPECT_FLOAT_EQ(e[3].value, 0.0f);
  EXPECT_TRUE(script.UsesGamepad());
  EXPECT_TRUE(InputScript::Parse("").Events().empty());
}

TEST(InputScript, ErrorsNameTheLine) {
  struct Case {
    const char* line;
    const char* part;
  } cases[] = {
      {"soon press <Keyboard>/space", "'soon' is not a time"},
      {"-1 press <Keyboard>/space", "'-1' is not a time"},
      {"1 push <Keyboard>/space", "unknown command 'push'"},
      {"1 press <Keyboard>/spacebar", "unknown control '<Keyboard>/spacebar'"},
      {"1 press <Mouse>/leftButton", "unknown control"},
      {"1 press <Gamepad>/leftStick", "not a single control"},
      {"1 press <Keyboard>/space 1", "'press' takes no value"},
      {"1 set <Gamepad>/leftStick/x", "'set' takes one value"},
      {"1 set <Gamepad>/leftStick/x far", "'far' is not a number"},
      {"1 set <Gamepad>/leftStick/x 1.5", "outside -1..1"},
      {"1 set <Gamepad>/buttonSouth -0.5", "outside 0..1"},
      {"1 press", "expected 'TIME press|release|set PATH [VALUE]'"},
  };
  for (const auto& c : cases) {
    std::string text = std::string("0 press <Keyboard>/a\n# fine so far\n") + c.line + "\n";
    try {
      InputScript::Parse(text, "demo.txt");
      ADD_FAILURE() << "accepted: " << c.line;
    } catch (const InputScriptError& e) {
      EXPECT_EQ(e.line(), 3) << c.line;
      std::string message = e.what();
      EXPECT_EQ(message.rfind("demo.txt:3: ", 0), 0u) << message;
      EXPECT_NE(message.find(c.part), std::string::npos) << message;
    }
  }
}

TEST(InputScript, LoadsFromAFile) {
  auto path = std::filesystem::temp_directory_path() / ("qm_input_script_" + std::to_string(::getpid()) + ".txt");
  {
    std::ofstream out(path);
    out << "0.25 press <Keyboard>/space\r\n0.5 jump <Keyboard>/space\n";
  }
  try {
    InputScript::LoadFile(path.string());
    ADD_FAILURE() << "accepted a bad line";
  } catch (const InputScriptError& e) {
    EXPECT_EQ(std::string(e.what()), path.string() + ":2: unknown command 'jump' (expected press, release, set, click, drag or touch)");
  }
  {
    std::ofstream out(path);
    out << "0.25 press <Keyboard>/space\r\n";
  }
  EXPECT_EQ(InputScript::LoadFile(path.string()).Events().size(), 1u);
  std::filesystem::remove(path);
  try {
    InputScript::LoadFile(path.string());
    ADD_FAILURE() << "read a missing file";
  } catch (const InputScriptError& e) {
    EXPECT_EQ(e.line(), 0);
    EXPECT_NE(std::string(e.what()).find("cannot read"), std::string::npos);
  }
}

TEST(InputScript, EventsLandAtTheFirstFrameThatReachesTheirTime) {
  Engine engine;
  auto& input = engine.Module<InputSystem>();
  input.PlayScript(InputScript::Parse("0.05 press <Keyboard>/space\n0.10 set <Gamepad>/leftStick/down 0.5\n"));
  ASSERT_NE(input.FirstDevice(InputDeviceLayout::Gamepad), nullptr) << "the script brings its own gamepad";
  const InputDevice& pad = *input.FirstDevice(InputDeviceLayout::Gamepad);
  EXPECT_FALSE(pad.physical);
  // Frames of 0.02 s: times 0.02, 0.04, 0.06, ...
  std::vector<float> space, stickY;
  for (int i = 0; i < 6; ++i) {
    engine.RunFrame(0.02f);
    space.push_back(input.keyboard().Read("space").vector.x);
    stickY.push_back(pad.Read("leftStick/y").vector.x);
  }
  EXPECT_EQ(space, (std::vector<float>{0, 0, 1, 1, 1, 1}));
  EXPECT_EQ(stickY, (std::vector<float>{0, 0, 0, 0, -0.5f, -0.5f}));
  EXPECT_TRUE(input.ScriptDone());
}

}  // namespace
