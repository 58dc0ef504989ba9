#include "app/Options.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>

#include "engine/render/Resources.h"

namespace app {

namespace {

// Game time a run may be limited to: over eleven days, far beyond any real run.
constexpr double kMaxRunSeconds = 1e6;

// A number of seconds, finite and within 0 .. kMaxRunSeconds ("nan" and "1e39" are not).
std::string CheckSeconds(const std::string& text) {
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(v) || v < 0 || v > kMaxRunSeconds)
    return "'" + text + "' is not a number of seconds from 0 to " + std::to_string(static_cast<long>(kMaxRunSeconds));
  return {};
}

// A seed: decimal digits for a value from 0 to 2^64 - 1 (no sign, no wrapping round).
std::string CheckSeed(const std::string& text) {
  uint64_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size())
    return "'" + text + "' is not a seed from 0 to 18446744073709551615";
  return {};
}

}  // namespace

int HighestLevel(const std::filesystem::path& assetsFolder) {
  int highest = 0;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(assetsFolder / "Levels", ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.rfind("level_", 0) != 0 || name.size() < 11 || name.substr(name.size() - 4) != ".png") continue;
    std::string digits = name.substr(6, name.size() - 10);
    int n = 0;
    auto [p, err] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (err == std::errc() && p == digits.data() + digits.size() && digits[0] != '0' && n > highest) highest = n;
  }
  return highest;
}

std::optional<int> ParseOptions(int argc, char** argv, Options& o) {
  return ParseOptions(argc, argv, o, engine::DefaultAssetsFolder());
}

std::optional<int> ParseOptions(int argc, char** argv, Options& o, const std::filesystem::path& assetsFolder) {
  CLI::App cli{"Quillmark: a side-scrolling action platformer"};
  auto* level = cli.add_option("--level", o.level, "Enter level N through the loading screen (1 to the highest map)");
  cli.add_flag("--headless", o.headless, "Run without a window at a fixed 1/60 s frame time");
  auto* sandbox = cli.add_flag("--sandbox", o.sandbox, "Open the character sandbox debug scene");
  auto* arena = cli.add_flag("--arena", o.arena, "Open the sandbox with the player at its arena of enemies");
  auto* demo = cli.add_flag("--demo", o.demo, "Play the built-in demo (what `make play` runs without a display)");
  cli.add_option("--input", o.inputFile, "Input script to drive the game (headless runs; also played in a window)");
  cli.add_option("--record", o.recordFile,
                 "Write the input script of the played run to FILE (replay it with --input)");
  cli.add_option("--trace", o.traceFile, "Write one JSON line per physics step to FILE");
  cli.add_option("--max-seconds", o.maxSeconds, "Stop after S seconds of game time (0 to 1000000)")
      ->check(CLI::Validator(CheckSeconds, "SECONDS"));
  cli.add_option("--screenshot", o.screenshot, "Save a PNG of the last frame (or of --screenshot-at)");
  cli.add_option("--screenshot-at", o.screenshotAt, "Time in seconds at which to take the screenshot")
      ->check(CLI::Validator(CheckSeconds, "SECONDS"));
  auto* frameTimes = cli.add_option(
      "--frame-times", o.frameTimesFile,
      "Headless: step the frame times in FILE (seconds, one a line, repeated) instead of 1/60 s");
  cli.add_option("--data-dir", o.dataDir, "Folder for saved progress (also QUILLMARK_DATA_DIR)");
  cli.add_option("--seed", o.seed, "Seed of the random source (0 to 2^64 - 1)")->check(CLI::Validator(CheckSeed, "SEED"));
  cli.add_flag("--verbose", o.verbose, "Echo information log lines");
  // A level, the demo and the sandbox (of which the arena is a part) each pick what the run
  // plays: two of them would leave one silently unused.
  demo->excludes(level, sandbox, arena);
  sandbox->excludes(level);
  arena->excludes(level);
  // The sandbox runs its own loop at the fixed frame time; a window measures its frames.
  frameTimes->needs("--headless")->excludes(sandbox, arena);
  const int highest = HighestLevel(assetsFolder);
  level->check(CLI::Validator(
      [highest](const std::string& text) -> std::string {
        int n = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
        if (ec == std::errc() && end == text.data() + text.size() && n >= 1 && n <= highest) return {};
        if (highest < 1) return "no level maps found";
        return "there is no level " + text + " (levels are 1 to " + std::to_string(highest) + ")";
      },
      "N"));
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return cli.exit(e);
  }
  return std::nullopt;
}

}  // namespace app
