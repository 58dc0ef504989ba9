/*
 * Drives SdlInput with invented key, controller, mouse and finger input and checks what
 * InputSystem makes of it. Input handed over between frames is checked after RunFrame, either by
 * reading device controls or through a PointerLog registered as listener. NumberNamed turns
 * control names back into SDL numbers, and small builders fill SDL_Event values. The letterbox
 * tests check the geometry on its own, while the pointer test combines it with event handling.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/sdl/Runtime.h"
#include "engine/sdl/SdlInput.h"

using namespace engine;

namespace {

// The SDL number whose name is `name` under `nameOf`, or -1.
template <class F>
int NumberNamed(F nameOf, std::string_view name, int limit) {
  // Tries the numbers from 0 up and returns the first match, so limit is exclusive. The result has
  // to be checked before it is used as an SDL number, since -1 means no match.
  for (int i = 0; i < limit; ++i)
    if (nameOf(i) == name) return i;
  return -1;
}

TEST(SdlInput, EveryMappedKeyAndControllerInputIsAControlOfOurLayouts) {
  std::set<std::string> keys;
  // 512 covers every SDL 2 scancode. Numbers without a control give an empty name and are skipped.
  for (int sc = 0; sc < 512; ++sc) {
    std::string_view name = SdlInput::ScancodeControlName(sc);
    if (name.empty()) continue;
    EXPECT_TRUE(FindControl(InputDeviceLayout::Keyboard, name)) << name;
    // insert reports false in second when the name was already there, so each keyboard control may
    // have one scancode at most.
    EXPECT_TRUE(keys.insert(std::string(name)).second) << "two scancodes drive " << name;
  }
  for (const char* wanted : {"rightArrow", "upArrow", "space", "d", "w", "e", "1", "3", "4", "5", "leftCtrl", "rightCtrl"})
    EXPECT_TRUE(keys.count(wanted)) << wanted;
  // 64 runs past SDL's last button and axis, so both lookups must also accept numbers out of
  // range.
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
  // Looking the numbers up by name keeps the test independent of SDL's constants; an input that
  // lost its mapping shows up as -1.
  int leftY = NumberNamed(SdlInput::ControllerAxisControlName, "leftStick/y", 64);
  int leftX = NumberNamed(SdlInput::ControllerAxisControlName, "leftStick/x", 64);
  int trigger = NumberNamed(SdlInput::ControllerAxisControlName, "rightTrigger", 64);
  int south = NumberNamed(SdlInput::ControllerButtonControlName, "buttonSouth", 64);
  int rightKey = NumberNamed(SdlInput::ScancodeControlName, "rightArrow", 512);
  ASSERT_GE(leftY, 0);
  ASSERT_GE(south, 0);

  // Two ids are in play: 7 is SDL's, used for the events and the removal, and padId is the input
  // system's, used with FindDevice.
  int padId = sdl.AttachController(7, "Test pad");
  sdl.OnControllerAxis(7, leftY, 32767);  // SDL: fully down
  // The negative end of the axis is one step longer than the positive, yet both must read as
  // exactly 1 in size: -32768 here gives -1, and 32767 above gives -1 after the flip.
  sdl.OnControllerAxis(7, leftX, -32768);
  // Half travel: 16384 / 32767 is 0.500015, which is why the check allows 1e-4.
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
  // The repeat was sent with down set to false, so the key still reading 1 shows that the repeat
  // flag alone drops the event.
  engine.RunFrame(1.0f / 60.0f);
  EXPECT_FLOAT_EQ(input.keyboard().Read("rightArrow").vector.x, 1.0f);
  sdl.OnKey(rightKey, false, false);
  engine.RunFrame(1.0f / 60.0f);
  EXPECT_FLOAT_EQ(input.keyboard().Read("rightArrow").vector.x, 0.0f);

  // The device is looked up anew afterwards, because the pad pointer must not be used once its
  // device is gone.
  sdl.OnControllerRemoved(7);
  engine.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(input.FindDevice(padId), nullptr);
}

}  // namespace

namespace {

// Writes the pointer events it gets as "phase id x,y".
struct PointerLog : PointerListener {
  std::vector<std::string> lines;
  void OnPointerEvent(const PointerEvent& e) override {
    // Indexed by the phase's number, so the order must match PointerPhase: Down, Move, Up.
    // Positions are rounded to whole pixels so that float noise cannot break the text comparison.
    static const char* names[] = {"down", "move", "up"};
    lines.push_back(std::string(names[static_cast<int>(e.phase)]) + " " + std::to_string(e.pointerId) + " " +
                    std::to_string(static_cast<int>(std::lround(e.position.x))) + "," +
                    std::to_string(static_cast<int>(std::lround(e.position.y))));
  }
};

// The zeroed event leaves button.state at 0 for a press as well, so only the type tells down from
// up. Passing SDL_TOUCH_MOUSEID as which marks a mouse event that SDL made from a finger.
SDL_Event MouseButton(Uint32 type, int button, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = static_cast<Uint8>(button);
  e.button.x = x;
  e.button.y = y;
  e.button.which = which;
  return e;
}

// motion.state stays 0, so a drag can be recognised only from the button press handled earlier.
SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.which = which;
  return e;
}

// SDL gives finger positions as fractions of the window, 0 to 1 from the top left, not as pixels.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = 7;
  e.tfinger.fingerId = finger;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

TEST(SdlInput, MouseAndFingersBecomePointersThroughTheLetterBox) {
  Engine engine;
  auto& input = engine.Module<InputSystem>();
  PointerLog log;
  input.AddPointerListener(&log);
  auto& sdl = engine.Module<SdlInput>();
  // A 1280 x 800 window: the screen doubled, with 40-pixel bars above and below.
  sdl::Runtime::Letterbox box = sdl::Runtime::ComputeLetterbox(1280, 800);
  sdl.SetWindowToScreen([box](float x, float y) { return box.ToScreen({x, y}); });
  // Finger fractions need the window's size to become pixels: (0.25, 0.05) is pixel (320, 40),
  // which the letterbox turns into screen point (160, 360).
  sdl.SetWindowSize(1280, 800);
  const SDL_Event events[] = {
      MouseMotion(100, 100),                                     // no button held: not a pointer
      MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 0, 0),  // only the left button
      MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 0, 40),  // the screen's top-left corner
      MouseMotion(640, 400),
      MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1280, 760),
      // A finger, and the mouse events SDL makes up from it: only the finger counts.
      Finger(SDL_FINGERDOWN, 1001, 0.5f, 0.5f),
      MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 640, 400, SDL_TOUCH_MOUSEID),
      Finger(SDL_FINGERDOWN, 1002, 0.25f, 0.05f),
      Finger(SDL_FINGERMOTION, 1002, 0.25f, 0.5f),
      Finger(SDL_FINGERUP, 1001, 0.5f, 0.5f),
      MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 640, 400, SDL_TOUCH_MOUSEID),
      Finger(SDL_FINGERDOWN, 1003, 1.0f, 1.0f),  // takes the id the first finger let go
      Finger(SDL_FINGERMOTION, 999, 0.5f, 0.5f),  // never went down
  };
  for (const SDL_Event& e : events) sdl.HandleEvent(e);
  engine.RunFrame(1.0f / 60.0f);
  // Eight of the thirteen events come through, in the order they were sent. Finger 1001 gets id 0
  // and 1002 gets id 1; 1001 lifts, so 1003 gets 0 again. Positions in the bars are not clamped:
  // the last finger is at pixel (1280, 800), and 360 - (800 - 40) / 2 gives y -20.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"down -1 0,360", "move -1 320,180", "up -1 640,0", "down 0 320,180",
                                                 "down 1 160,360", "move 1 160,180", "up 0 320,180",
                                                 "down 0 640,-20"}));
}

TEST(SdlInput, TheLetterBoxKeepsTheScreensShapeInAnyWindowAtWholeScalesWhenItFits) {
  // The screen is 640 x 360. For 1366 x 768 the smaller ratio is 2.13, cut to 2; the picture is
  // then 1280 x 720, leaving 43 pixels at each side and 24 above and below.
  const struct {
    int w, h;
    float scale;
    int x, y;
  } cases[] = {{1920, 1080, 3.0f, 0, 0},     {1280, 800, 2.0f, 0, 40},  {1000, 360, 1.0f, 180, 0},
               {640, 720, 1.0f, 0, 180},      {1366, 768, 2.0f, 43, 24},  // whole multiples only
               {1900, 1000, 2.0f, 310, 140},  {320, 180, 0.5f, 0, 0}};    // smaller: shrunk to fit
  for (const auto& c : cases) {
    sdl::Runtime::Letterbox box = sdl::Runtime::ComputeLetterbox(c.w, c.h);
    EXPECT_FLOAT_EQ(box.scale, c.scale) << c.w << "x" << c.h;
    EXPECT_EQ(box.x, c.x) << c.w << "x" << c.h;
    EXPECT_EQ(box.y, c.y) << c.w << "x" << c.h;
    // The picture's top-left pixel is screen point (0, 360), since screen y counts up from the
    // bottom.
    EXPECT_EQ(box.ToScreen({static_cast<float>(c.x), static_cast<float>(c.y)}), (Vec2{0, 360}));
  }
}

TEST(SdlInput, ThePageScalesThePictureByAnyFactorToFillThePhone) {
  // Phones sideways and upright at 2 and 3 device pixels per CSS pixel: the picture meets two
  // edges of the screen, and a point at the screen's left edge lies left of the picture.
  const struct {
    // The offsets fit a picture rounded to whole pixels before the remainder is halved downwards:
    // 1688 x 780 gives a width of 1386.67, so 1387, and (1688 - 1387) / 2 is 150.
    int w, h;
    float scale;
    int x, y;
  } cases[] = {{1688, 780, 780.0f / 360, 150, 0},  {2532, 1170, 1170.0f / 360, 226, 0},
               {780, 1688, 780.0f / 640, 0, 624},  {1170, 2532, 1170.0f / 640, 0, 937},
               {1280, 720, 2.0f, 0, 0},             {1366, 768, 768.0f / 360, 0, 0}};
  for (const auto& c : cases) {
    // Passing false lifts the limit to whole multiples.
    sdl::Runtime::Letterbox box = sdl::Runtime::ComputeLetterbox(c.w, c.h, false);
    EXPECT_FLOAT_EQ(box.scale, c.scale) << c.w << "x" << c.h;
    EXPECT_EQ(box.x, c.x) << c.w << "x" << c.h;
    EXPECT_EQ(box.y, c.y) << c.w << "x" << c.h;
    EXPECT_TRUE(box.width == c.w || box.height == c.h) << c.w << "x" << c.h;
    // Exactly 0 when the picture starts at the window's left edge, negative when there is a bar:
    // with 150 pixels at scale 2.17 it is about -69.
    EXPECT_LE(box.ToScreen({0, c.h / 2.0f}).x, 0.0f);
  }
}

}  // namespace
