// Draw calls per frame: a level played headless by its committed winning script (the main menu
// for level 0), every frame drawn with the software renderer through the same drawing code a
// window uses. Reports the most and the mean draw calls handed to SDL per frame (a browser's
// WebGL makes one draw of each), and the mean time of drawing a frame (building the draw list
// and executing it). Each draw call costs a phone's browser far more than its triangles do.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/Options.h"
#include "app/Session.h"
#include "engine/sdl/SoftwareTarget.h"

namespace {

using Clock = std::chrono::steady_clock;

// Silences the headless run's progress lines on stderr while it lives.
class QuietStderr {
 public:
  QuietStderr() : saved_(dup(2)) {
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, 2);
      close(null);
    }
  }
  ~QuietStderr() {
    if (saved_ >= 0) {
      dup2(saved_, 2);
      close(saved_);
    }
  }

 private:
  int saved_;
};

// The seed a winning script names on its first line ("... --seed N ..."), else 1.
uint64_t ScriptSeed(const std::filesystem::path& script) {
  std::ifstream in(script);
  std::string line;
  std::getline(in, line);
  size_t at = line.find("--seed ");
  return at == std::string::npos ? 1 : std::stoull(line.substr(at + 7));
}

void DrawCallsOfARun(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  const std::filesystem::path source = std::filesystem::path(QM_SOURCE_ASSETS).parent_path();
  const std::filesystem::path data =
      std::filesystem::temp_directory_path() / ("qm-bench-draws-" + std::to_string(::getpid()));
  int most = 0;
  double calls = 0, drawSeconds = 0, frames = 0;
  for (auto _ : state) {
    std::filesystem::remove_all(data);
    app::Options o;
    o.headless = true;
    o.dataDir = data.string();
    if (level > 0) {
      o.level = level;
      o.inputFile = (source / "tests/levels" / ("level_" + std::to_string(level) + ".script")).string();
      o.seed = ScriptSeed(o.inputFile);
    } else {
      o.inputFile = (source / "docs/shots/idle.txt").string();
      o.maxSeconds = 5.0f;
    }
    QuietStderr quiet;
    app::Session session(o);
    if (!session.Start()) {
      state.SkipWithError("the run does not start");
      break;
    }
    engine::sdl::SoftwareTarget target(session.engine());
    while (session.Frame()) {
      auto t0 = Clock::now();
      target.Render();
      drawSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
      most = std::max(most, target.DrawCalls());
      calls += target.DrawCalls();
      ++frames;
    }
    session.Finish();
  }
  std::filesystem::remove_all(data);
  state.counters["frames"] = frames / static_cast<double>(state.iterations());
  state.counters["calls_max"] = most;
  state.counters["calls_mean"] = frames > 0 ? calls / frames : 0;
  state.counters["draw_us_mean"] = frames > 0 ? drawSeconds / frames * 1e6 : 0;
}
BENCHMARK(DrawCallsOfARun)->Arg(0)->Arg(1)->Arg(10)->Arg(50)->Arg(100)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
