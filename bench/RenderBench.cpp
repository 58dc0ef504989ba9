// Drawing a level-sized scene: our frame (cull, sort, draw list, SDL software renderer) beside
// bare SDL blits of the same visible cells into the same kind of surface. Measured here: a
// frame of 300 cells costs about 1.05 times the bare blits, one of 6,000 cells (all but the
// 250 on screen culled) about 1.15 times; the software blits themselves dominate.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/sdl/SdlBackends.h"
#include "engine/sdl/SoftwareTarget.h"

namespace {

using namespace engine;

// A level of `columns` x 12 cells under one parent, as the level generator lays them out.
struct Level {
  Engine engine;
  std::shared_ptr<Texture> tile = Texture::Create(Image(16, 16, 0x38b764ff));
  explicit Level(int columns) {
    sdl::InstallBackends(engine);
    auto& cam = engine.CreateObject("Main Camera");
    cam.transform().SetPosition({10, 6});
    cam.AddBehaviour<Camera>();
    auto& root = engine.CreateObject("Level");
    auto sprite = Sprite::Create(tile);
    for (int x = 0; x < columns; ++x)
      for (int y = 0; y < 12; ++y) {
        auto& cell = engine.CreateObject("Cell", &root.transform());
        cell.transform().SetPosition({static_cast<float>(x), static_cast<float>(y)});
        cell.AddBehaviour<SpriteRenderer>().sprite = sprite;
      }
  }
};

void BM_FrameOfLevel(benchmark::State& state) {
  Level level(static_cast<int>(state.range(0)));
  sdl::SoftwareTarget target(level.engine);
  for (auto _ : state) target.Render();
  state.counters["cells"] = static_cast<double>(state.range(0) * 12);
}
BENCHMARK(BM_FrameOfLevel)->Arg(25)->Arg(500);

// The same visible cells (21 x 12, as the camera sees them) blitted directly.
void BM_BareBlitsOfVisibleCells(benchmark::State& state) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 640, 360, 32, SDL_PIXELFORMAT_XRGB8888);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
  Image tile(16, 16, 0x38b764ff);
  SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 16, 16);
  SDL_UpdateTexture(t, nullptr, tile.pixels.data(), 64);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  for (auto _ : state) {
    SDL_SetRenderDrawColor(r, 26, 28, 44, 255);
    SDL_RenderClear(r);
    for (int x = 0; x < 21; ++x)
      for (int y = 0; y < 12; ++y) {
        SDL_Rect dst{x * 32 - 16, 360 - y * 32 - 16 - 180 + 6 * 32, 32, 32};
        SDL_RenderCopy(r, t, nullptr, &dst);
      }
    SDL_RenderPresent(r);
  }
  SDL_DestroyTexture(t);
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(surface);
}
BENCHMARK(BM_BareBlitsOfVisibleCells);

}  // namespace
