// The window's fullscreen switch and focus, through SDL's display-less video driver.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/platform/WindowState.h"
#include "engine/render/RenderFixture.h"
#include "engine/sdl/Runtime.h"

namespace {

using namespace engine;

class WindowStateTest : public qmtest::RenderFixture {};

void Push(const SDL_Event& e) { ASSERT_EQ(SDL_PushEvent(const_cast<SDL_Event*>(&e)), 1); }

SDL_Event Key(SDL_Keycode key, bool repeat = false) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

SDL_Event Focus(SDL_Window* window, bool gained) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
  e.window.windowID = SDL_GetWindowID(window);
  return e;
}

TEST_F(WindowStateTest, F11AndRequestsSwitchFullscreenAndFocusLossesAreCounted) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  sdl::Runtime rt(engine, {.headless = false, .windowScale = 1, .vsync = false});
  ASSERT_TRUE(rt.Ok()) << rt.Error();
  auto& window = WindowState::Of(engine);
  auto fullscreen = [&] { return (SDL_GetWindowFlags(rt.Window()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; };
  auto frame = [&] { rt.Step(1.0f / 60.0f); };

  Push(Key(SDLK_F11));
  Push(Key(SDLK_F11, true));  // a held key's repeats change nothing
  frame();
  EXPECT_TRUE(window.Fullscreen());
  EXPECT_TRUE(fullscreen());
  window.SetFullscreen(false);  // the options' toggle
  frame();
  EXPECT_FALSE(fullscreen());

  // A loss and a regain between two frames of a watcher still count as one loss.
  Push(Focus(rt.Window(), false));
  Push(Focus(rt.Window(), true));
  frame();
  EXPECT_EQ(window.FocusLosses(), 1u);
  EXPECT_TRUE(window.Focused());
  Push(Focus(rt.Window(), false));
  frame();
  EXPECT_EQ(window.FocusLosses(), 2u);
  EXPECT_FALSE(window.Focused());
}

}  // namespace
