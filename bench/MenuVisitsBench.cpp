// Visits to the level select free what they made: the menu and the level select (100 buttons,
// levels 1 to 85 won) are opened in turn as a player going back and forth would, and the live
// objects and live heap allocations after 200 visits are compared with those after 2. Reported:
// the time of one visit, and objects_kept and allocations_kept, what 198 more visits left alive
// (0 when nothing is kept).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "bench/AllocCounter.h"
#include "content/scenes/GameScenes.h"
#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "game/data/DefaultSettings.h"
#include "game/data/GameLevelService.h"
#include "game/data/GameManager.h"
#include "game/data/RepositoryManager.h"
#include "game/data/Enums.h"

namespace {

void Visit(engine::Engine& e) {
  e.LoadSceneNow(static_cast<int>(game::EnumScene::LEVEL));
  for (int i = 0; i < 40; ++i) e.RunFrame(1.0f / 60.0f);  // the page routine runs at 0.5 s
  e.LoadSceneNow(static_cast<int>(game::EnumScene::MENU));
  for (int i = 0; i < 2; ++i) e.RunFrame(1.0f / 60.0f);
}

void BM_LevelSelectVisits(benchmark::State& state) {
  namespace fs = std::filesystem;
  fs::path data = fs::temp_directory_path() / ("qm-bench-visits-" + std::to_string(::getpid()));
  fs::create_directories(data);
  double objectsKept = 0, allocationsKept = 0;
  {
    engine::Engine e;
    e.log.echoToStderr = false;
    e.Module<engine::Platform>().SetPersistentDataPath(data.string());
    content::RegisterGameScenes(e);
    game::RepositoryManager::StartUp(&e);
    for (int level = 1; level <= 85; ++level) {
      game::GameLevel row{0, game::EnumGameType::Standart, 0, level, 100};
      game::GameLevelService(&e).Create(row);
    }
    Visit(e);
    Visit(e);
    const int64_t objects = engine::GameObject::LiveCount();
    const int64_t allocations = bench::LiveAllocations();
    int visits = 2;
    for (auto _ : state) {
      Visit(e);
      ++visits;
    }
    for (; visits < 200; ++visits) Visit(e);
    objectsKept = static_cast<double>(engine::GameObject::LiveCount() - objects);
    allocationsKept = static_cast<double>(bench::LiveAllocations() - allocations);
  }
  game::GameManager::Reset();
  game::DefaultSettings::Reset();
  fs::remove_all(data);
  state.counters["objects_kept"] = objectsKept;
  state.counters["allocations_kept"] = allocationsKept;
}
BENCHMARK(BM_LevelSelectVisits)->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace
