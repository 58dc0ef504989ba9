#include "app/Options.h"

#include <CLI/CLI.hpp>

namespace app {

std::optional<int> ParseOptions(int argc, char** argv, Options& o) {
  CLI::App cli{"Quillmark: a side-scrolling action platformer"};
  cli.add_option("--level", o.level, "Enter level N through the loading screen")->check(CLI::Range(1, 100000));
  cli.add_flag("--headless", o.headless, "Run without a window at a fixed 1/60 s frame time");
  cli.add_flag("--sandbox", o.sandbox, "Open the character sandbox debug scene");
  cli.add_flag("--arena", o.arena, "Open the sandbox with the player at its arena of enemies");
  cli.add_flag("--demo", o.demo, "Play the built-in demo (what `make play` runs without a display)");
  cli.add_option("--input", o.inputFile, "Input script to drive the game (headless runs; also played in a window)");
  cli.add_option("--record", o.recordFile,
                 "Write the input script of the played run to FILE (replay it with --input)");
  cli.add_option("--trace", o.traceFile, "Write one JSON line per physics step to FILE");
  cli.add_option("--max-seconds", o.maxSeconds, "Stop after S seconds of game time")->check(CLI::NonNegativeNumber);
  cli.add_option("--screenshot", o.screenshot, "Save a PNG of the last frame (or of --screenshot-at)");
  cli.add_option("--screenshot-at", o.screenshotAt, "Time in seconds at which to take the screenshot");
  cli.add_option("--data-dir", o.dataDir, "Folder for saved progress (also QUILLMARK_DATA_DIR)");
  cli.add_option("--seed", o.seed, "Seed of the random source");
  cli.add_flag("--verbose", o.verbose, "Echo information log lines");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return cli.exit(e);
  }
  return std::nullopt;
}

}  // namespace app
