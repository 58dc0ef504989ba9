// qm_memory [--level N] [--minutes M] [--seed S] [--restart-every SECONDS] [--folder DIR]
// Plays one level headless on seeded random input for M minutes of play (60 by default),
// opening it again a moment after each ending as a player replaying it would (through the same
// level opening the results' restart button uses), at once when the input has left it for the
// menus, and with --restart-every also every SECONDS of a play that has not ended, and prints the process's peak resident set
// after the first minute and at the end. Without --level it plays the heaviest level: the one
// with the most enemies in its map, then the most cells. Exits 1 when the two peaks differ by
// 1 MB or more.
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/Options.h"
#include "app/Session.h"
#include "content/level/ColorTable.h"
#include "content/level/LevelTemplates.h"
#include "engine/core/Engine.h"
#include "engine/platform/Files.h"
#include "engine/render/Image.h"
#include "engine/render/Resources.h"
#include "engine/render/Texture.h"
#include "engine/sdl/SdlBackends.h"
#include "game/flow/LevelRunSetUp.h"
#include "game/flow/LevelRunState.h"
#include "game/level/LevelGenerator.h"
#include "game/screens/LoadingScene.h"
#include "tools/soak/Soak.h"

namespace {

// The peak and current resident set of this process, in kB, from /proc/self/status.
struct Resident {
  long peak = 0, now = 0, heap = 0;
};

Resident ReadResident() {
  Resident r;
  std::ifstream in("/proc/self/status");
  std::string key;
  while (in >> key) {
    if (key == "VmHWM:") in >> r.peak;
    else if (key == "VmRSS:") in >> r.now;
    else in.ignore(1 << 12, '\n');
  }
  r.heap = static_cast<long>(mallinfo2().uordblks / 1024);
  return r;
}

struct MapWeight {
  int level = 0, cells = 0, enemies = 0;
};

// Every level map's filled cells and enemy cells, read as the generator reads them.
MapWeight Heaviest(int highest) {
  engine::Engine e;
  e.log.echoToStderr = false;
  engine::sdl::InstallBackends(e);
  content::LevelTemplates templates = content::MakeLevelTemplates(e);
  game::LevelGenerator gen;
  gen.colorMappings = content::LoadColorTableFile(e, templates);
  MapWeight best;
  for (int level = 1; level <= highest; ++level) {
    auto bytes = engine::ReadAllBytes((engine::DefaultAssetsFolder() / "Levels" / ("level_" + std::to_string(level) + ".png")).string());
    if (!bytes) continue;
    auto decoded = e.Module<engine::ImageIO>().DecodePng(*bytes, game::LevelGenerator::MapLimits());
    if (!decoded) continue;
    auto map = engine::Texture::Create(std::move(*decoded.image));
    MapWeight w{level, 0, 0};
    for (int y = 0; y < map->Height(); ++y)
      for (int x = 0; x < map->Width(); ++x) {
        engine::Color c = map->GetPixel(x, y);
        if (game::LevelGenerator::IsEmpty(c)) continue;
        ++w.cells;
        if (const game::ColorToPrefab* row = gen.Match(c); row && row->prefab && row->prefab->tag == "Enemy") ++w.enemies;
      }
    if (w.enemies > best.enemies || (w.enemies == best.enemies && w.cells > best.cells)) best = w;
  }
  std::printf("heaviest map: level %d, %d cells, %d enemies\n", best.level, best.cells, best.enemies);
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  int level = 0;
  double minutes = 60.0;
  uint64_t seed = 1;
  double restartEvery = 0.0;
  std::string folder = (std::filesystem::temp_directory_path() / "quillmark-memory").string();
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string key = argv[i], value = argv[i + 1];
    if (key == "--level") level = std::atoi(value.c_str());
    else if (key == "--minutes") minutes = std::atof(value.c_str());
    else if (key == "--seed") seed = std::strtoull(value.c_str(), nullptr, 10);
    else if (key == "--folder") folder = value;
    else if (key == "--restart-every") restartEvery = std::atof(value.c_str());
    else {
      std::fprintf(stderr, "qm_memory: unknown option %s\n", key.c_str());
      return 2;
    }
  }
  if (!(minutes >= 1.0)) {
    std::fprintf(stderr, "qm_memory: --minutes must be at least 1\n");
    return 2;
  }
  if (level <= 0) level = Heaviest(app::HighestLevel(engine::DefaultAssetsFolder())).level;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const double seconds = minutes * 60.0;
  std::ofstream(folder + "/input.txt") << soak::RandomScript(seed, seconds + 10.0, false);

  app::Options options;
  options.headless = true;
  options.level = level;
  options.seed = seed;
  options.maxSeconds = static_cast<float>(seconds + 60.0);
  options.inputFile = folder + "/input.txt";
  options.dataDir = folder + "/data";
  const auto started = std::chrono::steady_clock::now();
  Resident first, last;
  bool firstTaken = false;
  int plays = 1, idle = 0;
  double nextReport = 300.0, playStarted = 0.0;
  {
    app::Session session(options);
    if (!session.Start()) return session.ExitCode();
    engine::Engine& e = session.engine();
    for (;;) {
      const bool more = session.Frame();
      const double played = e.time.unscaledTime;
      if (!firstTaken && played >= 60.0) {
        first = ReadResident();
        firstTaken = true;
        std::printf("after 1 minute: peak %ld kB, now %ld kB\n", first.peak, first.now);
        std::fflush(stdout);
      }
      if (played >= nextReport) {
        Resident r = ReadResident();
        std::printf("  %4.0f s: peak %ld kB, now %ld kB, heap in use %ld kB, play %d\n", played, r.peak, r.now, r.heap,
                    plays);
        std::fflush(stdout);
        nextReport += 300.0;
      }
      if (played >= seconds) {
        last = ReadResident();
        break;
      }
      // An ending is followed by the same level again two seconds on, as the results' restart
      // button opens it; a level left for the menus (the random input reaches the pause
      // menu's buttons) is opened again at once, as a player going back to it would.
      auto& state = game::LevelRunState::Of(e);
      auto* loading = e.FindOfType<game::LoadingScene>();
      const bool settled = !(loading && !loading->IsFinish()) && played - playStarted >= 1.0;
      const char* why = nullptr;
      if ((state.won || state.lost) && e.time.time - state.endedAt >= 2.0) why = state.won ? "won" : "lost";
      else if (restartEvery > 0.0 && played - playStarted >= restartEvery) why = "restarted";
      else if (!more || !e.FindOfType<game::LevelGenerator>()) why = "left the level";
      if (why && settled) {
        if (!more && ++idle > 600) {
          std::fprintf(stderr, "qm_memory: the run stopped and does not restart\n");
          return 1;
        }
        Resident r = ReadResident();
        std::printf("  %4.0f s: %s; peak %ld kB, now %ld kB, heap in use %ld kB; play %d\n", played, why, r.peak,
                    r.now, r.heap, plays + 1);
        state.won = state.lost = false;
        state.kills = 0;
        game::OpenLevel(e, level);
        playStarted = played;
        ++plays;
      } else if (more) {
        idle = 0;
      }
    }
  }
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("after %.0f minutes: peak %ld kB, now %ld kB; %d plays of level %d in %.0f s\n", minutes, last.peak,
              last.now, plays, level, took);
  const long growth = last.peak - first.peak;
  std::printf("peak growth: %ld kB\n", growth);
  return growth < 1024 ? 0 : 1;
}
