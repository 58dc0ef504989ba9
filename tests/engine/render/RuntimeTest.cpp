// The headless runtime: the frame loop, the raw event hooks, quitting and screenshots.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/render/Image.h"
#include "engine/render/RenderFixture.h"
#include "engine/sdl/Runtime.h"
#include "engine/sdl/SdlEvents.h"

namespace {

using namespace engine;
using qmtest::Opaque;

// Runs the SDL runtime over the fixture's engine and checks how a run ends, what it hands on and
// what it saves. Each test builds its own Runtime, prepares events or scene objects, calls Run and
// looks at the results. A run ends at its time limit, when afterFrame returns false, or on a quit
// or window-close event. SDL events have to be pushed before the Run that is meant to see them.
class RuntimeTest : public qmtest::RenderFixture {
 protected:
  qmtest::TempFolder folder;
};

TEST_F(RuntimeTest, HeadlessRunStopsAtTheTimeLimitAndHooksSeeEveryEvent) {
  sdl::Runtime rt(engine, {.headless = true});
  ASSERT_TRUE(rt.Ok()) << rt.Error();
  std::vector<uint32_t> seen;
  auto& events = engine.Module<sdl::SdlEvents>();
  int hook = events.AddHook([&](const SDL_Event& e) { seen.push_back(e.type); });

  // Half a second gives 30 frames because a headless run advances the clock by 1/60 s a frame.
  EXPECT_EQ(rt.Run({.maxSeconds = 0.5}), 30u);
  EXPECT_EQ(engine.time.frameCount, 30u);
  EXPECT_NEAR(engine.time.time, 0.5, 1e-4);

  // A key press is only handed on; a quit event ends the run before the next frame.
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_ESCAPE;
  key.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
  ASSERT_EQ(SDL_PushEvent(&key), 1);
  int frames = 0;
  // The callback returns true after frames 1 and 2 and false after frame 3, so it alone ends this
  // run.
  rt.Run({.afterFrame = [&](sdl::Runtime&) { return ++frames < 3; }});
  EXPECT_EQ(frames, 3) << "Escape does not quit";
  EXPECT_EQ(std::count(seen.begin(), seen.end(), uint32_t{SDL_KEYDOWN}), 1);

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&quit), 1);
  // The limit leaves room for many frames, so a count of 0 shows that the pending quit is noticed
  // before the first one.
  EXPECT_EQ(rt.Run({.maxSeconds = 1.0}), 0u);
  EXPECT_TRUE(rt.QuitRequested());
  EXPECT_EQ(std::count(seen.begin(), seen.end(), uint32_t{SDL_QUIT}), 1);
  // The hook writes to the local `seen`, while the engine belongs to the fixture and outlives it,
  // so the hook must go before the test body ends.
  events.RemoveHook(hook);
}

TEST_F(RuntimeTest, ScreenshotIsThePngOfTheCurrentFrame) {
  sdl::Runtime rt(engine, {.headless = true});
  MakeCamera({0, 0}, 0x5d275d);
  MakeSprite({0, 0}, 0xffcd75);
  rt.Run({.maxSeconds = 0.1});
  auto path = folder.Path() / "shots" / "frame.png";  // the folder is made on the way
  ASSERT_TRUE(rt.SaveScreenshot(path.string()));
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  ImageResult shot = engine.Module<ImageIO>().DecodePng(bytes);
  ASSERT_TRUE(shot) << shot.error;
  EXPECT_EQ(shot.image->width, 640);
  EXPECT_EQ(shot.image->height, 360);
  EXPECT_EQ(qmtest::ScreenPixel(*shot.image, 320, 180), Opaque(0xffcd75));
  EXPECT_EQ(qmtest::ScreenPixel(*shot.image, 5, 5), Opaque(0x5d275d));

  // A folder that cannot be made: an error naming the path, and false.
  LogCapture log(engine.log);
  engine.log.echoToStderr = false;
  // frame.png now exists as a plain file, so it cannot also serve as the parent folder of x.png.
  std::string bad = (path / "x.png").string();
  EXPECT_FALSE(rt.SaveScreenshot(bad));
  EXPECT_TRUE(log.ContainsPart(LogLevel::Error, bad));
}

}  // namespace

namespace {

TEST_F(RuntimeTest, WindowLetterboxesTheLogicalScreenAndClosingItQuits) {
  // Always the display-less video driver, whatever the environment says.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  sdl::Runtime rt(engine, {.headless = false, .windowScale = 2, .vsync = false});
  ASSERT_TRUE(rt.Ok()) << rt.Error();
  MakeCamera({0, 0}, 0x5d275d);
  EXPECT_EQ(rt.Run({.afterFrame = [](sdl::Runtime& r) { return r.FrameCount() < 3; }}), 3u);
  int w = 0, h = 0;
  SDL_GetWindowSize(rt.Window(), &w, &h);
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 720);
  // Window points count down from the top-left and screen points up from the bottom-left: at scale
  // 2, window (640, 360) becomes (640 / 2, 360 - 360 / 2) = (320, 180).
  EXPECT_EQ(rt.WindowToScreen(0, 0), (Vec2{0, 360}));
  EXPECT_EQ(rt.WindowToScreen(640, 360), (Vec2{320, 180}));

  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  // The event has to carry this window's id to count as a close of the runtime's own window.
  close.window.windowID = SDL_GetWindowID(rt.Window());
  ASSERT_EQ(SDL_PushEvent(&close), 1);
  EXPECT_EQ(rt.Run(), 0u);
  EXPECT_TRUE(rt.QuitRequested());
}

}  // namespace
