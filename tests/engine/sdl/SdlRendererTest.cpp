// Drawing the interface at a window's resolution: overlay commands placed through the
// letter-box scale, and texts set at the scaled size rather than blown up.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/core/Engine.h"
#include "engine/render/DrawList.h"
#include "engine/render/Resources.h"
#include "engine/sdl/SdlRenderer.h"

namespace {

using namespace engine;

class SdlRendererTest : public ::testing::Test {
 protected:
  SdlRendererTest() {
    surface = SDL_CreateRGBSurfaceWithFormat(0, 960, 540, 32, SDL_PIXELFORMAT_XRGB8888);
    renderer = SDL_CreateSoftwareRenderer(surface);
  }
  ~SdlRendererTest() override {
    drawer.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }
  uint32_t Pixel(int x, int y) const {
    return static_cast<const uint32_t*>(surface->pixels)[y * (surface->pitch / 4) + x] & 0xffffff;
  }
  // Rows (top and bottom, inclusive) that hold any ink; -1 when none.
  std::pair<int, int> InkRows() const {
    int top = -1, bottom = -1;
    for (int y = 0; y < surface->h; ++y)
      for (int x = 0; x < surface->w; ++x)
        if (Pixel(x, y) != 0) {
          if (top < 0) top = y;
          bottom = y;
          break;
        }
    return {top, bottom};
  }
  bool RowsEqual(int a, int b) const {
    for (int x = 0; x < surface->w; ++x)
      if (Pixel(x, a) != Pixel(x, b)) return false;
    return true;
  }
  void Draw(const DrawList& list, sdl::SdlRenderer::Placement placement) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    drawer->DrawRange(list, list.overlayStart, list.commands.size(), placement);
    SDL_RenderPresent(renderer);
  }

  Engine engine;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<sdl::SdlRenderer> drawer;
};

TEST_F(SdlRendererTest, OverlaysLandThroughThePlacementAndTextsAreSetAtTheScaledSize) {
  ASSERT_TRUE(renderer) << SDL_GetError();
  drawer = std::make_unique<sdl::SdlRenderer>(renderer, engine.Module<Resources>().ResolveFile("fonts/DejaVuSans.ttf"),
                                              engine.log);
  DrawList list;
  list.AddRect(0, 0, 640, 360, Color::Hex(0x00ff00));  // the world: not part of the overlays
  list.overlayStart = list.commands.size();
  list.AddRect(10, 20, 30, 40, Color::Hex(0xb13e53));
  // Scale 1.5 and a bar of 10 pixels at the left: the rect covers x 25..70, y 30..90.
  Draw(list, {1.5f, {10, 0}});
  EXPECT_EQ(Pixel(26, 31), 0xb13e53u);
  EXPECT_EQ(Pixel(69, 89), 0xb13e53u);
  EXPECT_EQ(Pixel(23, 31), 0x000000u);
  EXPECT_EQ(Pixel(26, 92), 0x000000u);

  // A 12-pixel "H" at scale 3: about three times as tall, and set in the larger font rather
  // than blown up (a blow-up's rows would come in identical threes).
  DrawList text;
  text.overlayStart = 0;
  text.AddText({"H", 12, Color::White(), 100, 10, 0, 0, TextAlign::UpperLeft});
  Draw(text, {1.0f, {}});
  auto [top1, bottom1] = InkRows();
  Draw(text, {3.0f, {}});
  auto [top3, bottom3] = InkRows();
  ASSERT_GE(top1, 0);
  ASSERT_GE(top3, 0);
  int small = bottom1 - top1 + 1, large = bottom3 - top3 + 1;
  EXPECT_NEAR(large, 3 * small, 3);
  bool blocky = true;
  for (int y = top3; y + 2 <= bottom3; y += 3)
    if (!RowsEqual(y, y + 1) || !RowsEqual(y, y + 2)) blocky = false;
  EXPECT_FALSE(blocky);
}

}  // namespace
