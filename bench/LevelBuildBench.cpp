// Building the largest committed map, per 1,000 coloured cells: the game's whole path (decode,
// walk, spawn, colliders, first physics step) beside a bare reference in the same binary
// (decode with SDL2_image, the same cells as Box2D fixtures on one body, one world step).
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <SDL_image.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <vector>

#include "bench/Fastest.h"
#include "content/level/LevelTemplates.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/render/Image.h"
#include "engine/render/Resources.h"
#include "engine/sdl/SdlBackends.h"
#include "game/data/GameManager.h"
#include "game/level/LevelGenerator.h"
#include "game/physics/PhysicsConfig.h"

namespace {

using Clock = std::chrono::steady_clock;

// Read once, before the timing loop, so both builds start from bytes in memory and disk time stays
// out.
std::vector<uint8_t> MapBytes() {
  std::ifstream in(std::string(QM_SOURCE_ASSETS) + "/Levels/level_100.png", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The cells of a decoded map that are not empty, as (x, y).
std::vector<std::pair<int, int>> Cells(SDL_Surface* s) {
  std::vector<std::pair<int, int>> out;
  // On a little-endian machine this format lies in memory as R, G, B, A, so c[3] below is the
  // alpha.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
  for (int row = 0; row < rgba->h; ++row) {
    // Rows are stepped by pitch, since a surface may pad them beyond four bytes per pixel.
    const uint8_t* p = static_cast<const uint8_t*>(rgba->pixels) + row * rgba->pitch;
    for (int x = 0; x < rgba->w; ++x) {
      const uint8_t* c = p + x * 4;
      // Fully transparent and opaque white pixels are skipped; opaque red (255, 0, 0, 255) is
      // kept.
      bool empty = c[3] == 0 || (c[3] == 255 && c[2] == 255 && c[1] == 255);
      // Image rows run downwards and world y upwards: in a map 64 high, row 0 becomes y 63 and row
      // 63 becomes y 0.
      if (!empty) out.push_back({x, rgba->h - 1 - row});
    }
  }
  SDL_FreeSurface(rgba);
  return out;
}

// Returns microseconds. The clock is read before the world is destroyed, so tearing it down isn't
// counted.
double BareBuild(const std::vector<uint8_t>& bytes) {
  auto t0 = Clock::now();
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* s = IMG_LoadPNG_RW(rw);
  // The PNG loader leaves the stream open, so it is closed here. It reads straight from bytes,
  // without a copy.
  SDL_RWclose(rw);
  auto cells = Cells(s);
  SDL_FreeSurface(s);
  b2World world(b2Vec2(0, -9.81f));
  b2BodyDef def;
  b2Body* body = world.CreateBody(&def);
  for (auto [x, y] : cells) {
    b2PolygonShape box;
    // SetAsBox takes half sizes: cell (3, 2) covers x 2.5 to 3.5 and y 1.5 to 2.5. The default
    // body is static, so the boxes stay put.
    box.SetAsBox(0.5f, 0.5f, b2Vec2(static_cast<float>(x), static_cast<float>(y)), 0.0f);
    body->CreateFixture(&box, 0.0f);
  }
  world.Step(0.02f, 8, 3);
  return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
}

// Engine, templates and colour table are made before the clock starts; decoding, the build and one
// frame are timed.
double GameBuild(const std::vector<uint8_t>& bytes, size_t& coloured) {
  engine::Engine e;
  e.log.echoToStderr = false;
  engine::sdl::InstallBackends(e);
  // Not the loading scene, so the generator's first frame leaves the build to this code.
  e.CreateScene("Bench");
  e.CreateObject("Physics Config").AddBehaviour<game::PhysicsConfig>();
  content::LevelTemplates templates = content::MakeLevelTemplates(e);
  auto table = content::LoadColorTableFile(e, templates);
  auto& gen = e.CreateObject("Level Generator").AddBehaviour<game::LevelGenerator>();
  gen.colorMappings = std::move(table);
  auto t0 = Clock::now();
  auto decoded = e.Module<engine::ImageIO>().DecodePng(bytes, {4096, 1024});
  gen.map = engine::Texture::Create(std::move(*decoded.image));
  gen.maxBossCount = 10;
  gen.Build(100);
  e.RunFrame(0.02f);
  double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
  // Counted after the time is taken: the generator's child objects, not the map's pixels.
  coloured = static_cast<size_t>(gen.transform().ChildCount());
  return us;
}

void LevelBuild(benchmark::State& state) {
  std::vector<uint8_t> bytes = MapBytes();
  game::GameLevel record;
  record.Level = 100;
  game::GameManager::GameLevel = record;
  size_t coloured = 0;
  // A warm-up build of each, then the fastest of the timed repetitions (bench/Fastest.h).
  GameBuild(bytes, coloured);
  BareBuild(bytes);
  bench::Fastest game, bare;
  for (auto _ : state) {
    game.Add(GameBuild(bytes, coloured));
    bare.Add(BareBuild(bytes));
  }
  double per1000 = 1000.0 / static_cast<double>(coloured ? coloured : 1);
  state.counters["cells"] = static_cast<double>(coloured);
  state.counters["game_ms_per_1000"] = game.least * per1000 / 1000.0;
  state.counters["bare_ms_per_1000"] = bare.least * per1000 / 1000.0;
  state.counters["frame_share_per_1000"] = game.least * per1000 / 1000.0 / 16.7;
  state.counters["ratio"] = game.least / bare.least;
  game::GameManager::Reset();
}
BENCHMARK(LevelBuild)->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace
