// qm_soak [--levels A-B] [--seeds N] [--steps N] [--frame-times FILE] [--folder DIR] [--mouse 1]
// Plays every level of the range on N seeds of random input, each run recorded and replayed,
// and prints a line per run and the faults found; exits 1 when there was any.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/Options.h"
#include "engine/render/Resources.h"
#include "tools/soak/Soak.h"

// Without options the run covers level 1 up to the highest level in the default assets folder,
// with 3 seeds of 36000 steps each. The options only change those bounds; the nested loops then
// pass one level and seed at a time to SoakLevel.
int main(int argc, char** argv) {
  int firstLevel = 1, lastLevel = app::HighestLevel(engine::DefaultAssetsFolder());
  int seeds = 3, steps = 36000;
  bool mouse = false;
  std::string frameTimes, folder = (std::filesystem::temp_directory_path() / "quillmark-soak").string();
  // Options are read as key and value pairs, two arguments per turn, which is why even the mouse
  // switch takes a value.
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string key = argv[i], value = argv[i + 1];
    if (key == "--levels") {
      size_t dash = value.find('-');
      firstLevel = std::atoi(value.c_str());
      // "3-7" gives levels 3 to 7, because atoi stops at the dash; a plain "5" gives level 5
      // alone.
      lastLevel = dash == std::string::npos ? firstLevel : std::atoi(value.c_str() + dash + 1);
    } else if (key == "--seeds") {
      seeds = std::atoi(value.c_str());
    } else if (key == "--steps") {
      steps = std::atoi(value.c_str());
    } else if (key == "--frame-times") {
      frameTimes = value;
    } else if (key == "--mouse") {
      mouse = value == "1";
    } else if (key == "--folder") {
      folder = value;
    } else {
      std::fprintf(stderr, "qm_soak: unknown option %s\n", key.c_str());
      return 2;
    }
  }
  // Everything in the folder is deleted before the first run, so --folder must name one whose
  // contents can be lost.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  int failed = 0, runs = 0;
  for (int level = firstLevel; level <= lastLevel; ++level) {
    for (int seed = 1; seed <= seeds; ++seed) {
      auto start = std::chrono::steady_clock::now();
      soak::RunReport r = soak::SoakLevel({.level = level, .seed = static_cast<uint64_t>(seed), .steps = steps,
                                           .folder = folder, .frameTimesFile = frameTimes, .mouse = mouse});
      double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      ++runs;
      std::printf("level %d seed %d: %llu steps, %llu looks, %zu faults (%.1f s)\n", level, seed,
                  static_cast<unsigned long long>(r.steps), static_cast<unsigned long long>(r.watched),
                  r.faults.size(), took);
      for (const std::string& f : r.faults) std::printf("  %s\n", f.c_str());
      // Flushed after each run so that progress shows at once even when the output goes to a pipe
      // or a file.
      std::fflush(stdout);
      // Counts runs with faults, not the faults themselves.
      if (!r.faults.empty()) ++failed;
    }
  }
  std::printf("%d runs, %d with faults\n", runs, failed);
  return failed ? 1 : 0;
}
