/*
 * Checks the text format of input scripts and their playback. Parsing turns lines into events
 * sorted by time, with y flipped from the top-left origin of the text to the bottom-left one of
 * the engine, and reports the first bad line by number. Playback then applies the events during
 * the input phases of an engine run in fixed steps, where a PointerLog or the device values show
 * what arrived in which frame. The file tests cover what may be read at all.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>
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
  // Paths match without regard to case, and the event holds the control's own spelling.
  EXPECT_EQ(e[2].control.path, "<Gamepad>/leftStick/down");
  EXPECT_DOUBLE_EQ(e[3].time, 1.2);
  // A release is stored as the value 0, a press as 1.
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
      {"1 click 10", "expected 'TIME click X Y'"},
      {"1 click ten 10", "'ten' is not a screen x"},
      {"1 click 641 10", "point 641 10 is off the 640x360 screen"},
      {"1 click 10 -1", "off the 640x360 screen"},
      {"1 drag 0 0 10 10", "expected 'TIME drag X1 Y1 X2 Y2 SECONDS'"},
      {"1 drag 0 0 10 10 -0.5", "'-0.5' is not a duration"},
      {"1 touch 0 down 10", "expected 'TIME touch ID down|move|up X Y'"},
      {"1 touch -1 down 10 10", "'-1' is not a finger id"},
      {"1 touch one down 10 10", "'one' is not a finger id"},
      {"1 touch 0 tap 10 10", "unknown touch phase 'tap'"},
  };
  for (const auto& c : cases) {
    std::string text = std::string("0 press <Keyboard>/a\n# fine so far\n") + c.line + "\n";
    try {
      InputScript::Parse(text, "demo.txt");
      ADD_FAILURE() << "accepted: " << c.line;
    } catch (const InputScriptError& e) {
      EXPECT_EQ(e.line(), 3) << c.line;
      std::string message = e.what();
      // The message starts with the name given to Parse and the line number.
      EXPECT_EQ(message.rfind("demo.txt:3: ", 0), 0u) << message;
      EXPECT_NE(message.find(c.part), std::string::npos) << message;
    }
  }
}

TEST(InputScript, PointerLinesUseTheScreenshotsTopLeftOrigin) {
  auto script = InputScript::Parse(R"(
0.5 click 100 40
1 touch 3 down 0 360
1 touch 3 up 640 0
2 drag 10 20 110 20 0.5
)");
  const auto& e = script.Events();
  // The click makes two events, each touch line one and the drag one.
  ASSERT_EQ(e.size(), 5u);
  // A click is the mouse going down and up at the point; y counts from the top.
  EXPECT_EQ(e[0].kind, InputScriptEvent::Kind::Pointer);
  EXPECT_EQ(e[0].pointer.phase, PointerPhase::Down);
  EXPECT_EQ(e[0].pointer.pointerId, kMousePointerId);
  // 40 from the top of a screen 360 high is 360 - 40 = 320 from the bottom.
  EXPECT_EQ(e[0].pointer.position, (Vec2{100, 320}));
  EXPECT_EQ(e[1].pointer.phase, PointerPhase::Up);
  EXPECT_EQ(e[2].pointer.pointerId, 3);
  EXPECT_EQ(e[2].pointer.position, (Vec2{0, 0}));
  EXPECT_EQ(e[3].pointer.phase, PointerPhase::Up);
  // The far edges belong to the screen: x may be 640 and y may be 360.
  EXPECT_EQ(e[3].pointer.position, (Vec2{640, 360}));
  // A drag stays one event holding its end points and duration; playback turns it into pointer
  // events.
  EXPECT_EQ(e[4].kind, InputScriptEvent::Kind::Drag);
  EXPECT_EQ(e[4].from, (Vec2{10, 340}));
  EXPECT_EQ(e[4].to, (Vec2{110, 340}));
  EXPECT_DOUBLE_EQ(e[4].seconds, 0.5);
  EXPECT_FALSE(script.UsesGamepad());
}

// Writes the pointer events it gets as "phase id x,y".
struct PointerLog : PointerListener {
  std::vector<std::string> lines;
  void OnPointerEvent(const PointerEvent& e) override {
    // Indexed by the phase's number, so the order must match the enum: down, move, up.
    static const char* names[] = {"down", "move", "up"};
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s %d %.0f,%.0f", names[static_cast<int>(e.phase)], e.pointerId,
                  e.position.x, e.position.y);
    lines.push_back(buffer);
  }
};

TEST(InputScript, ADragGoesDownMovesEveryFrameAlongTheLineAndGoesUpAtTheEnd) {
  Engine engine;
  auto& input = engine.Module<InputSystem>();
  PointerLog log;
  input.AddPointerListener(&log);
  // Frames of 0.1 s: down at 0.1, along the line at 0.2 .. 0.4, up at its end at 0.5; a touch
  // in between keeps its own place in the queue.
  input.PlayScript(InputScript::Parse("0.1 drag 0 360 400 160 0.4\n0.3 touch 1 down 5 355\n"));
  std::vector<std::vector<std::string>> frames;
  for (int i = 0; i < 6; ++i) {
    engine.RunFrame(0.1f);
    frames.push_back(std::move(log.lines));
    // A vector that was moved from has no specified content, so it is cleared before the next
    // frame.
    log.lines.clear();
  }
  // The line runs from (0, 0) to (400, 200) in 0.4 s, so each frame of 0.1 s covers a quarter:
  // (100, 50), then (200, 100). The mouse has id -1. The touch at 0.3 comes before that frame's
  // move, and the last frame of the drag gives both the end point and the up.
  EXPECT_EQ(frames, (std::vector<std::vector<std::string>>{
                        {"down -1 0,0"},
                        {"move -1 100,50"},
                        {"down 1 5,5", "move -1 200,100"},
                        {"move -1 300,150"},
                        {"move -1 400,200", "up -1 400,200"},
                        {},
                    }));
  EXPECT_TRUE(input.ScriptDone());
}

TEST(InputScript, ADragStartedDuringAnotherEndsThatOneFirst) {
  // Many drags started at once move the one mouse once per phase, not once per drag.
  Engine engine;
  auto& input = engine.Module<InputSystem>();
  PointerLog log;
  input.AddPointerListener(&log);
  // Two drags begin at 0.1, so the first is sent to its end and released before the second goes
  // down.
  std::string text = "0.1 drag 0 360 400 160 1\n0.1 drag 10 360 20 360 1\n";
  for (int i = 0; i < 1000; ++i) text += "0.25 drag 0 0 100 0 0.4\n";
  input.PlayScript(InputScript::Parse(text));
  std::vector<std::vector<std::string>> frames;
  for (int i = 0; i < 4; ++i) {
    engine.RunFrame(0.1f);
    frames.push_back(std::move(log.lines));
    log.lines.clear();
  }
  ASSERT_EQ(frames[0], (std::vector<std::string>{"down -1 0,0", "move -1 400,200", "up -1 400,200", "down -1 10,0"}));
  // A tenth of the second drag's 1 s has passed: 10 + 0.1 * 10 = 11.
  EXPECT_EQ(frames[1], (std::vector<std::string>{"move -1 11,0"}));
  // The sum is: a move and an up to end the earlier drag, 1000 downs, a move and an up for each of
  // the 999 drags cut short, and one move for the last, so 2 + 1000 + 1998 + 1 = 3001.
  ASSERT_EQ(frames[2].size(), 1u + 3u * 1000u) << "the earlier drag ends, then each of the thousand in turn";
  EXPECT_EQ(frames[2].front(), "move -1 20,0") << "at its end point";
  // Progress counts from the time in the script, not from the frame that started the drag: 0.4 -
  // 0.25 = 0.15 s of 0.4 s is 37.5 of 100, printed as 38.
  EXPECT_EQ(frames[3], (std::vector<std::string>{"move -1 38,360"})) << "only the last one moves";
}

TEST(InputScript, OnlyARegularFileOfBoundedSizeIsRead) {
  // The process id keeps runs at the same time out of each other's folder.
  auto dir = std::filesystem::temp_directory_path() / ("qm_input_files_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // Opening such a pipe for reading normally blocks until a writer comes, so the kind of file has
  // to be checked before it is read.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0) << "a pipe nobody writes to";
  {
    std::ofstream big(dir / "big.txt");
  }
  // One byte over the cap, set without writing the content.
  std::filesystem::resize_file(dir / "big.txt", InputScript::kMaxFileBytes + 1);
  {
    // The padding, its line break and the 27 bytes of the command come to two bytes under the cap.
    std::ofstream(dir / "limit.txt") << std::string(InputScript::kMaxFileBytes - 30, ' ') << "\n0.5 press <Keyboard>/space\n";
  }
  struct Case {
    std::string path;
    const char* reason;
  } cases[] = {
      {dir.string(), "is a folder"},
      {"/dev/zero", "not a regular file"},
      {(dir / "fifo").string(), "not a regular file"},
      {(dir / "big.txt").string(), "larger than the allowed"},
      {(dir / "missing.txt").string(), "cannot read"},
  };
  for (const Case& c : cases) {
    try {
      InputScript::LoadFile(c.path);
      ADD_FAILURE() << "read " << c.path;
    } catch (const InputScriptError& e) {
      EXPECT_EQ(e.line(), 0);
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
      EXPECT_EQ(std::string(e.what()).rfind(c.path, 0), 0u) << e.what();
    }
  }
  EXPECT_EQ(InputScript::LoadFile((dir / "limit.txt").string()).Events().size(), 1u) << "a script just inside the cap";
  std::filesystem::remove_all(dir);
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
    EXPECT_EQ(std::string(e.what()), path.string() + ":2: unknown command 'jump' (expected press, release, set, click, drag, touch or mouse)");
  }
  {
    // Opening for writing empties the file, so the bad line is gone.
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
  // No gamepad was added by the test; PlayScript adds one because the script uses its controls.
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
  // 0.05 lies between the frames at 0.04 and 0.06, so the press shows from the third frame on.
  EXPECT_EQ(space, (std::vector<float>{0, 0, 1, 1, 1, 1}));
  // Half of "down" reads as -0.5 on the y axis, from the fifth frame, which reaches 0.10.
  EXPECT_EQ(stickY, (std::vector<float>{0, 0, 0, 0, -0.5f, -0.5f}));
  EXPECT_TRUE(input.ScriptDone());
}

}  // namespace
