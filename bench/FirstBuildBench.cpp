// The first build of level 100 in a fresh process, as the game makes it: a headless session
// entered with --level 100 steps its frames; the time taken is from the start of the frame in
// which the loading screen builds the level scene to the end of the level's first frame, the
// one in which its generator lays out the map. The longest of the 60 frames after it is
// reported beside it. Each sample is a new process (this binary run again with
// --first-build-sample), so nothing is loaded, made or cached when it starts.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Session.h"
#include "bench/FirstBuild.h"
#include "engine/core/Engine.h"
#include "game/data/GameManager.h"
#include "game/flow/LevelRunState.h"

extern char** environ;

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

bool LevelSceneLoaded(engine::Engine& e) {
  for (engine::Scene* s : e.LoadedScenes())
    if (s->BuildIndex() == game::GameManager::SceneId && s->Name() != "Loading") return true;
  return false;
}

}  // namespace

int FirstBuildSample() {
  namespace fs = std::filesystem;
  fs::path data = fs::temp_directory_path() / ("qm-bench-first-" + std::to_string(::getpid()));
  app::Options o;
  o.headless = true;
  o.level = 100;
  o.maxSeconds = 10.0f;
  o.dataDir = data.string();
  double buildMs = -1.0, longestMs = 0.0, afterMs = 0.0;
  int frames = 0;
  {
    app::Session session(o);
    if (!session.Start()) return 2;
    engine::Engine& e = session.engine();
    bool building = false;
    Clock::time_point start;
    for (int i = 0; i < 600; ++i) {
      bool before = LevelSceneLoaded(e);
      auto t0 = Clock::now();
      if (!session.Frame()) break;
      auto t1 = Clock::now();
      if (!building && !before && LevelSceneLoaded(e)) {
        building = true;
        start = t0;
      }
      if (building) {
        ++frames;
        longestMs = std::max(longestMs, std::chrono::duration<double, std::milli>(t1 - t0).count());
        if (game::LevelRunState::Of(e).levelBuilt) {
          buildMs = std::chrono::duration<double, std::milli>(t1 - start).count();
          break;
        }
      }
    }
    // The frames after it, while the loading screen fades out over the level: what the build
    // leaves for later (pictures decoded when first drawn) shows up here.
    for (int i = 0; buildMs >= 0 && i < 60; ++i) {
      auto t0 = Clock::now();
      if (!session.Frame()) break;
      afterMs = std::max(afterMs, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
  }
  std::error_code ec;
  fs::remove_all(data, ec);
  if (buildMs < 0) return 3;
  std::printf("first-build %.4f %.4f %d %.4f\n", buildMs, longestMs, frames, afterMs);
  return 0;
}

namespace {

struct Sample {
  double buildMs = -1, longestMs = 0, afterMs = 0;
  int frames = 0;
};

// Runs one sample in a new process of this program and reads its line.
Sample RunSample() {
  Sample out;
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return out;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", 0, 0);
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string flag = "--first-build-sample";
  char* argv[] = {self.data(), flag.data(), nullptr};
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  std::string text;
  char buf[256];
  for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  ::close(pipeFds[0]);
  if (spawned != 0) return out;
  int status = 0;
  ::waitpid(pid, &status, 0);
  size_t at = text.find("first-build ");
  if (at != std::string::npos && WIFEXITED(status) && WEXITSTATUS(status) == 0)
    std::sscanf(text.c_str() + at, "first-build %lf %lf %d %lf", &out.buildMs, &out.longestMs, &out.frames, &out.afterMs);
  return out;
}

void FirstLevelBuild(benchmark::State& state) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 0);
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  std::vector<double> builds;
  double longest = 0, after = 0;
  int frames = 0;
  // A warm-up sample, not counted: it brings the binary and the assets into the file cache, so
  // that every counted sample starts the same way (bench/Fastest.h).
  RunSample();
  for (auto _ : state) {
    Sample s = RunSample();
    if (s.buildMs < 0) {
      state.SkipWithError("the sample process did not build the level");
      return;
    }
    builds.push_back(s.buildMs);
    longest = std::max(longest, s.longestMs);
    after = std::max(after, s.afterMs);
    frames = s.frames;
  }
  std::sort(builds.begin(), builds.end());
  constexpr double kFrameMs = 1000.0 / 60.0;
  state.counters["build_ms_min"] = builds.front();
  state.counters["build_ms_median"] = builds[builds.size() / 2];
  state.counters["build_ms_max"] = builds.back();
  state.counters["longest_frame_ms"] = longest;
  state.counters["frames"] = frames;
  state.counters["longest_frame_after_ms"] = after;
  state.counters["median_frame_share"] = builds[builds.size() / 2] / kFrameMs;
  state.counters["fastest_frame_share"] = builds.front() / kFrameMs;
}
BENCHMARK(FirstLevelBuild)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

}  // namespace bench
