// Drawing the interface at a window's resolution: overlay commands placed through the
// letter-box scale, and texts set at the scaled size rather than blown up.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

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

namespace {

using namespace engine;

std::shared_ptr<Texture> Solid(uint32_t rgb, int side = 4) { return Texture::Create(Image(side, side, (rgb << 8) | 0xff)); }

// An upright picture of a texture over a box of target pixels: the list's rectangle, textured.
void AddPicture(DrawList& list, std::shared_ptr<const Texture> texture, float x, float y, float w, float h,
                Color color = Color::White(), BlendMode blend = BlendMode::Alpha) {
  list.AddRect(x, y, w, h, color, blend);
  list.quads.back().texture = std::move(texture);
}

TEST_F(SdlRendererTest, ConsecutiveDrawsOfOneBlendModeGoAsOneCallInTheirOrder) {
  ASSERT_TRUE(renderer) << SDL_GetError();
  drawer = std::make_unique<sdl::SdlRenderer>(renderer, engine.Module<Resources>().ResolveFile("fonts/DejaVuSans.ttf"),
                                              engine.log);
  // Three pictures of three textures and a plain rectangle, each partly over the one before.
  DrawList list;
  list.overlayStart = 0;
  AddPicture(list, Solid(0xff0000), 10, 10, 40, 40);
  AddPicture(list, Solid(0x00ff00), 30, 30, 40, 40);
  list.AddRect(60, 60, 20, 20, Color::White());
  AddPicture(list, Solid(0x0000ff), 75, 75, 20, 20);
  Draw(list, {});
  EXPECT_EQ(drawer->DrawCalls(), 1);
  EXPECT_EQ(Pixel(20, 20), 0xff0000u);
  EXPECT_EQ(Pixel(45, 45), 0x00ff00u) << "the later picture on top";
  EXPECT_EQ(Pixel(65, 65), 0xffffffu);
  EXPECT_EQ(Pixel(78, 78), 0x0000ffu);
  EXPECT_EQ(Pixel(96, 96), 0x000000u);

  // A glow between them and a text after them: the runs of one blend mode each go as a call,
  // and each keeps its place in the order.
  AddPicture(list, Solid(0x0000ff), 20, 20, 20, 20, Color::White(), BlendMode::Additive);
  AddPicture(list, Solid(0x0000ff), 35, 35, 10, 10, Color::Hex(0x808080));
  list.AddText({"H", 12, Color::White(), 200, 10, 0, 0, TextAlign::UpperLeft});
  Draw(list, {});
  EXPECT_EQ(drawer->DrawCalls(), 4);
  EXPECT_EQ(Pixel(25, 25), 0xff00ffu) << "red with blue added";
  EXPECT_EQ(Pixel(38, 38), 0x000080u) << "a tinted picture over the glow";
  EXPECT_EQ(drawer->Atlas().PageCount(), 1u);
  EXPECT_EQ(drawer->Atlas().UnpackedCount(), 0u);
}

// A picture of four colours turned and mirrored every way a sprite can be: each corner of it
// must land where the turn puts it, in whole pixels, in one batch or on its own.
TEST_F(SdlRendererTest, TurnedAndMirroredPicturesKeepTheirCornersWhereTheTurnPutsThem) {
  ASSERT_TRUE(renderer) << SDL_GetError();
  drawer = std::make_unique<sdl::SdlRenderer>(renderer, engine.Module<Resources>().ResolveFile("fonts/DejaVuSans.ttf"),
                                              engine.log);
  constexpr uint32_t R = 0xff0000, G = 0x00ff00, B = 0x0000ff, Y = 0xffff00;
  Image img(2, 2);
  const uint32_t rows[4] = {R, G, B, Y};  // top row red, green; bottom row blue, yellow
  for (int i = 0; i < 4; ++i) {
    img.pixels[i * 4 + 0] = static_cast<uint8_t>(rows[i] >> 16);
    img.pixels[i * 4 + 1] = static_cast<uint8_t>(rows[i] >> 8);
    img.pixels[i * 4 + 2] = static_cast<uint8_t>(rows[i]);
    img.pixels[i * 4 + 3] = 255;
  }
  auto texture = Texture::Create(img);
  struct Case {
    const char* name;
    Vec2 corners[4];         // the picture's bottom-left, bottom-right, top-right, top-left, in a 40-pixel box
    uint32_t screen[4];      // the box's top-left, top-right, bottom-left, bottom-right quarters
  } cases[] = {
      {"upright", {{0, 40}, {40, 40}, {40, 0}, {0, 0}}, {R, G, B, Y}},
      {"mirrored", {{40, 40}, {0, 40}, {0, 0}, {40, 0}}, {G, R, Y, B}},
      {"half turn", {{40, 0}, {0, 0}, {0, 40}, {40, 40}}, {Y, B, G, R}},
      {"quarter turn clockwise", {{0, 0}, {0, 40}, {40, 40}, {40, 0}}, {B, R, Y, G}},
      {"quarter turn anticlockwise", {{40, 40}, {40, 0}, {0, 0}, {0, 40}}, {G, Y, R, B}},
      {"mirrored quarter turn", {{40, 0}, {40, 40}, {0, 40}, {0, 0}}, {R, B, G, Y}},
  };
  // All in one list, each offset by a fraction of a pixel so that whole-pixel placement shows.
  DrawList list;
  list.overlayStart = 0;
  for (size_t i = 0; i < std::size(cases); ++i) {
    DrawQuad q;
    q.texture = texture;
    q.color = Color::White();
    Vec2 at{100.0f + 60.0f * i + 0.3f, 100.2f};
    for (int k = 0; k < 4; ++k) q.corners[k] = cases[i].corners[k] + at;
    list.AddQuad(q);
  }
  // Drawn by the software renderer, and by a window's accelerated renderer (into a target
  // texture) where this machine has one: under a display with OpenGL, not in the headless run.
  struct Target {
    const char* name;
    SDL_Renderer* renderer;
  };
  std::vector<Target> targets{{"software", renderer}};
  SDL_Window* window = nullptr;
  SDL_Renderer* accelerated = nullptr;
  SDL_Texture* offscreen = nullptr;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
    window = SDL_CreateWindow("turns", 0, 0, 960, 540, SDL_WINDOW_HIDDEN);
    if (window) accelerated = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    SDL_RendererInfo info;
    if (accelerated && SDL_GetRendererInfo(accelerated, &info) == 0 && !(info.flags & SDL_RENDERER_SOFTWARE))
      offscreen = SDL_CreateTexture(accelerated, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 960, 540);
    if (offscreen && SDL_SetRenderTarget(accelerated, offscreen) == 0) targets.push_back({info.name, accelerated});
  }
  for (const Target& target : targets) {
    sdl::SdlRenderer draw(target.renderer, engine.Module<Resources>().ResolveFile("fonts/DejaVuSans.ttf"), engine.log);
    SDL_SetRenderDrawColor(target.renderer, 0, 0, 0, 255);
    SDL_RenderClear(target.renderer);
    draw.DrawRange(list, 0, list.commands.size(), {});
    if (target.renderer == renderer)
      SDL_RenderPresent(renderer);
    else
      ASSERT_EQ(SDL_RenderReadPixels(target.renderer, nullptr, SDL_PIXELFORMAT_XRGB8888, surface->pixels,
                                     surface->pitch),
                0)
          << SDL_GetError();
    for (size_t i = 0; i < std::size(cases); ++i) {
      const Case& c = cases[i];
      std::string name = std::string(target.name) + ", " + c.name;
      int x = 100 + 60 * static_cast<int>(i);
      EXPECT_EQ(Pixel(x + 10, 110), c.screen[0]) << name;
      EXPECT_EQ(Pixel(x + 30, 110), c.screen[1]) << name;
      EXPECT_EQ(Pixel(x + 10, 130), c.screen[2]) << name;
      EXPECT_EQ(Pixel(x + 30, 130), c.screen[3]) << name;
      EXPECT_EQ(Pixel(x, 100), c.screen[0]) << name << ": the box's first pixel";
      EXPECT_EQ(Pixel(x + 39, 139), c.screen[3]) << name << ": the box's last pixel";
      EXPECT_EQ(Pixel(x - 1, 110), 0u) << name;
      EXPECT_EQ(Pixel(x + 40, 130), 0u) << name;
      EXPECT_EQ(Pixel(x + 10, 140), 0u) << name;
    }
  }
  if (offscreen) SDL_DestroyTexture(offscreen);
  if (accelerated) SDL_DestroyRenderer(accelerated);
  if (window) SDL_DestroyWindow(window);
}

// A small atlas (pages of 64 pixels, room for four 30-pixel pictures each): pictures beyond
// its pages get textures of their own, freed pictures give their room back, and a crowded
// atlas is packed afresh once enough of it is free.
TEST_F(SdlRendererTest, TheAtlasPacksSmallPicturesAndGivesBackTheRoomOfFreedOnes) {
  ASSERT_TRUE(renderer) << SDL_GetError();
  sdl::TextureAtlas atlas(renderer, engine.log, 64);
  std::vector<std::shared_ptr<Texture>> pictures;
  for (int i = 0; i < 4 * sdl::TextureAtlas::kMaxPages + 2; ++i) pictures.push_back(Solid(0x102030 + i, 28));
  for (auto& p : pictures) ASSERT_TRUE(atlas.Place(p));
  EXPECT_EQ(atlas.PageCount(), static_cast<size_t>(sdl::TextureAtlas::kMaxPages));
  EXPECT_EQ(atlas.UnpackedCount(), 2u) << "the two that found no room";
  EXPECT_TRUE(atlas.Place(Solid(0xffffff, 100))) << "too large for a page";
  EXPECT_EQ(atlas.UnpackedCount(), 3u);

  // Each place is its own, in a texture whose sides are powers of two.
  sdl::TexturePlace a = atlas.Place(pictures[0]), b = atlas.Place(pictures[1]);
  EXPECT_TRUE(a.texture != b.texture || a.x != b.x || a.y != b.y);
  sdl::TexturePlace own = atlas.Place(pictures.back());
  EXPECT_EQ(own.textureWidth, 32);
  EXPECT_EQ(own.textureHeight, 32);

  // Three quarters freed: the next drop packs afresh, and what is still drawn finds room.
  pictures.resize(4);
  atlas.DropUnused();
  EXPECT_EQ(atlas.PictureCount(), 0u) << "packed afresh: every picture comes back as it is drawn";
  for (auto& p : pictures) ASSERT_TRUE(atlas.Place(p));
  for (int i = 0; i < 4; ++i) pictures.push_back(Solid(0x405060 + i, 28));
  for (auto& p : pictures) ASSERT_TRUE(atlas.Place(p));
  EXPECT_EQ(atlas.UnpackedCount(), 0u);
  EXPECT_EQ(atlas.PictureCount(), 8u);

  // Without crowding, a freed picture's room is taken by the next that fits in it (texts come
  // and go all the time), and a picture's pixels change in place.
  sdl::TextureAtlas roomy(renderer, engine.log, 64);
  auto first = Solid(0x111111, 28), second = Solid(0x222222, 28);
  sdl::TexturePlace firstPlace = roomy.Place(first);
  roomy.Place(second);
  first.reset();
  roomy.DropUnused();
  EXPECT_EQ(roomy.PictureCount(), 1u);
  auto third = Solid(0x333333, 20);
  sdl::TexturePlace thirdPlace = roomy.Place(third);
  EXPECT_EQ(thirdPlace.texture, firstPlace.texture);
  EXPECT_EQ(thirdPlace.x, firstPlace.x);
  EXPECT_EQ(thirdPlace.y, firstPlace.y);
  third->SetPixel(0, 0, Color::Hex(0xff0000));
  third->Apply();
  EXPECT_EQ(roomy.Place(third).x, thirdPlace.x);
  EXPECT_EQ(roomy.PageCount(), 1u);
}

}  // namespace
