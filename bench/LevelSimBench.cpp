// A level played headless, as automated play-throughs run it: the heaviest level (100) built
// through the loading screen by the game's own set-up, then stepped frame by frame with no
// input. Reports how many times faster than real time it runs, and the cost of one frame with
// 0, 50 and 200 extra melee enemies spread over the level, as a ratio to the frame without them
// (each from the fastest of its timed repetitions after a fixed warm-up: bench/Fastest.h).
// AnimationShare: the animators' part of a steady frame, their frame steps timed on their own
// beside whole frames.
// FrameAllocations counts the heap allocations of its steady frames (the level's own enemies,
// and 50 more, patrolling; the player standing), which should be none.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/AllocCounter.h"
#include "bench/Fastest.h"

#include "app/LevelRun.h"
#include "content/scenes/GameScenes.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "engine/sdl/SdlBackends.h"
#include "game/data/DefaultSettings.h"
#include "game/data/GameManager.h"
#include "game/enemies/BaseEnemyController.h"
#include "game/flow/LevelRunState.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60.0f;

// An engine with level 100 entered and built, progress in a fresh temporary folder.
struct PlayedLevel {
  std::filesystem::path data =
      std::filesystem::temp_directory_path() / ("qm-bench-sim-" + std::to_string(::getpid()));
  engine::Engine e;

  explicit PlayedLevel(int extraEnemies) {
    game::GameManager::Reset();
    game::DefaultSettings::Reset();
    e.log.echoToStderr = false;
    engine::sdl::InstallBackends(e);
    e.Module<engine::Platform>().SetPersistentDataPath(data.string());
    content::RegisterGameScenes(e);
    app::EnterLevel(e, 100);
    for (int i = 0; i < 120 && !game::LevelRunState::Of(e).levelBuilt && !e.Find("Player"); ++i) e.RunFrame(kFrame);
    for (int i = 0; i < 60; ++i) e.RunFrame(kFrame);  // the loading screen hands over and fades
    SpawnEnemies(extraEnemies);
    for (int i = 0; i < 180; ++i) e.RunFrame(kFrame);  // they land and become static
  }
  ~PlayedLevel() {
    game::GameManager::Reset();
    game::DefaultSettings::Reset();
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
  }

  // Copies of the level's first real enemy, spread evenly over its width, dropped from the top.
  void SpawnEnemies(int count) {
    if (count <= 0) return;
    game::BaseEnemyController* model = nullptr;
    for (auto* enemy : e.FindAllOfType<game::BaseEnemyController>())
      if (enemy->enemyHealManager) {
        model = enemy;
        break;
      }
    if (!model) return;
    for (int i = 0; i < count; ++i) {
      float x = 8.0f + 384.0f * static_cast<float>(i) / static_cast<float>(count);
      e.Spawn(model->gameObject(), {x, 28.0f});
    }
  }

  // Seconds of wall time for `frames` frames.
  double Run(int frames) {
    auto t0 = Clock::now();
    for (int i = 0; i < frames; ++i) e.RunFrame(kFrame);
    return std::chrono::duration<double>(Clock::now() - t0).count();
  }
};

// Both: a warm-up of kWarmUpFrames untimed frames, then the fastest of the timed repetitions.
constexpr int kWarmUpFrames = 120;

void LevelSimulation(benchmark::State& state) {
  PlayedLevel level(0);
  level.Run(kWarmUpFrames);
  bench::Fastest fastest;
  for (auto _ : state) fastest.Add(level.Run(60));
  state.counters["times_real_time"] = 60 * kFrame / fastest.least;
  state.counters["enemies"] = static_cast<double>(level.e.FindAllOfType<game::BaseEnemyController>().size());
}
BENCHMARK(LevelSimulation)->Unit(benchmark::kMillisecond)->Iterations(50);

void EnemiesStep(benchmark::State& state) {
  PlayedLevel bare(0);
  PlayedLevel crowded(static_cast<int>(state.range(0)));
  bare.Run(kWarmUpFrames);
  crowded.Run(kWarmUpFrames);
  bench::Fastest bareFastest, crowdedFastest;
  for (auto _ : state) {
    bareFastest.Add(bare.Run(30));
    crowdedFastest.Add(crowded.Run(30));
  }
  state.counters["frame_us_without"] = bareFastest.least / 30.0 * 1e6;
  state.counters["frame_us_with"] = crowdedFastest.least / 30.0 * 1e6;
  state.counters["ratio"] = crowdedFastest.least / bareFastest.least;
}
BENCHMARK(EnemiesStep)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(50);

void AnimationShare(benchmark::State& state) {
  PlayedLevel level(static_cast<int>(state.range(0)));
  level.Run(120);
  std::vector<engine::Animator*> animators;
  for (engine::Animator* a : level.e.FindAllOfType<engine::Animator>())
    if (a->IsActiveAndEnabled()) animators.push_back(a);
  double frameSeconds = 0, animationSeconds = 0;
  for (auto _ : state) {
    frameSeconds += level.Run(1);
    auto t0 = Clock::now();
    for (engine::Animator* a : animators) a->OnFrameStep();
    animationSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
  }
  double n = static_cast<double>(state.iterations());
  state.counters["animators"] = static_cast<double>(animators.size());
  state.counters["frame_us"] = frameSeconds / n * 1e6;
  state.counters["animation_us"] = animationSeconds / n * 1e6;
  state.counters["share_of_frame"] = animationSeconds / frameSeconds;
}
BENCHMARK(AnimationShare)->Arg(0)->Arg(50)->Unit(benchmark::kMicrosecond)->Iterations(1200);

void FrameAllocations(benchmark::State& state) {
  PlayedLevel level(static_cast<int>(state.range(0)));
  level.Run(600);  // every enemy has turned at least once and every pool has grown
  uint64_t total = 0, worst = 0, framesWith = 0, frames = 0;
  for (auto _ : state) {
    uint64_t before = bench::AllocationCount();
    level.e.RunFrame(kFrame);
    uint64_t n = bench::AllocationCount() - before;
    total += n;
    worst = std::max(worst, n);
    framesWith += n > 0 ? 1 : 0;
    ++frames;
  }
  state.counters["allocations_per_frame"] = static_cast<double>(total) / static_cast<double>(frames);
  state.counters["most_in_a_frame"] = static_cast<double>(worst);
  state.counters["frames_allocating"] = static_cast<double>(framesWith);
}
BENCHMARK(FrameAllocations)->Arg(0)->Arg(50)->Unit(benchmark::kMicrosecond)->Iterations(1200);

}  // namespace
