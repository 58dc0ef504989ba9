// Both menu screens drawn by the software renderer, as a headless run shows them: the pictures
// load, nothing is left undrawn, and the files can be looked at (QM_MENU_SHOTS=DIR keeps them).
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <string>

#include "engine/sdl/Runtime.h"
#include "game/screens/MenuFixture.h"

namespace {

class MenuScreenshotTest : public testing_support::MenuFixture {
 protected:
  // Distinct colours of a sampled grid of the picture: a blank or half-drawn screen has few.
  static int Colours(const std::string& path) {
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) return 0;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    std::set<uint32_t> seen;
    for (int y = 0; y < rgba->h; y += 3)
      for (int x = 0; x < rgba->w; x += 3)
        seen.insert(static_cast<uint32_t*>(rgba->pixels)[y * (rgba->pitch / 4) + x]);
    SDL_FreeSurface(rgba);
    return static_cast<int>(seen.size());
  }
  std::string ShotPath(const std::string& name) {
    const char* dir = std::getenv("QM_MENU_SHOTS");
    return (dir && *dir ? std::string(dir) : std::string(folder / "")) + "/" + name;
  }
};

TEST_F(MenuScreenshotTest, MenuAndLevelSelectDraw) {
  SaveLevels(1, 12);
  Sql("UPDATE UserInfo SET Gold = 1250, TotalScore = 48200");
  engine::sdl::Runtime rt(*engine, {.headless = true});
  ASSERT_TRUE(rt.Ok()) << rt.Error();
  Open(game::EnumScene::MENU);
  rt.Step(kFrame);
  std::string menu = ShotPath("menu.png");
  ASSERT_TRUE(rt.SaveScreenshot(menu));
  EXPECT_GT(Colours(menu), 8);

  Open(game::EnumScene::LEVEL);
  for (int i = 0; i < 45; ++i) rt.Step(kFrame);
  std::string select = ShotPath("level_select.png");
  ASSERT_TRUE(rt.SaveScreenshot(select));
  EXPECT_GT(Colours(select), 8);
  EXPECT_EQ(log->CountLevel(engine::LogLevel::Error), 0);
}

}  // namespace
