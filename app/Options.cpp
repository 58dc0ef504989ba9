#include "app/Options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>

#include "engine/core/CharConv.h"
#include "engine/render/Resources.h"

namespace app {

namespace {

// Game time a run may be limited to: over eleven days, far beyond any real run.
constexpr double kMaxRunSeconds = 1e6;

// A number of seconds, finite and within 0 .. kMaxRunSeconds ("nan", "1e39" and "0x10" are not),
// read as every number of the game's texts is.
std::string CheckSeconds(const std::string& text) {
  double v = 0;
  if (!engine::ParseNumber(text, v) || v < 0 || v > kMaxRunSeconds)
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

// A file named on the command line: an empty name would be taken for no file at all.
std::string CheckPath(const std::string& text) { return text.empty() ? "an empty path names no file" : std::string(); }

namespace fs = std::filesystem;

// Whether two names reach one file: the same path once made absolute and resolved, or one file
// under two names (a link, a second hard link).
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec1, ec2;
  fs::path pa = fs::weakly_canonical(fs::absolute(a), ec1), pb = fs::weakly_canonical(fs::absolute(b), ec2);
  if (!ec1 && !ec2 && pa == pb) return true;
  std::error_code ec;
  return fs::equivalent(a, b, ec) && !ec;
}

// The data folder: a folder, or a name where one can be made; never the kernel's own trees,
// whose files are no place for progress.
std::string CheckDataDir(const std::string& text) {
  if (text.empty()) return "an empty path names no folder (leave --data-dir out for the usual one)";
  std::error_code ec;
  fs::path resolved = fs::weakly_canonical(fs::absolute(text), ec);
  if (ec) resolved = fs::absolute(text, ec).lexically_normal();
  for (const char* tree : {"/proc", "/sys"}) {
    fs::path root(tree);
    auto [r, p] = std::mismatch(root.begin(), root.end(), resolved.begin(), resolved.end());
    if (r == root.end()) return "'" + text + "' lies in " + tree + ", which holds no saved progress";
  }
  fs::file_status status = fs::status(text, ec);
  if (!ec && fs::exists(status) && !fs::is_directory(status)) return "'" + text + "' is not a folder";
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
  const CLI::Validator path(CheckPath, "FILE");
  cli.add_option("--input", o.inputFile, "Input script to drive the game (headless runs; also played in a window)")
      ->check(path);
  cli.add_option("--record", o.recordFile,
                 "Write the input script of the played run to FILE (replay it with --input)")
      ->check(path);
  cli.add_option("--trace", o.traceFile, "Write one JSON line per physics step to FILE")->check(path);
  cli.add_option("--max-seconds", o.maxSeconds, "Stop after S seconds of game time (0 to 1000000)")
      ->check(CLI::Validator(CheckSeconds, "SECONDS"));
  cli.add_option("--screenshot", o.screenshot, "Save a PNG of the last frame (or of --screenshot-at)")->check(path);
  cli.add_option("--screenshot-at", o.screenshotAt, "Time in seconds at which to take the screenshot")
      ->check(CLI::Validator(CheckSeconds, "SECONDS"));
  auto* frameTimes = cli.add_option(
      "--frame-times", o.frameTimesFile,
      "Headless: step the frame times in FILE (seconds, one a line, repeated) instead of 1/60 s");
  frameTimes->check(path);
  cli.add_option("--data-dir", o.dataDir, "Folder for saved progress (also QUILLMARK_DATA_DIR)")
      ->check(CLI::Validator(CheckDataDir, "DIR"));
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
    // A file the run writes must be none of those it reads, nor another it writes: the trace
    // would overwrite its own input script.
    const struct {
      const char* flag;
      const std::string& file;
      bool written;
    } files[] = {{"--input", o.inputFile, false},       {"--frame-times", o.frameTimesFile, false},
                 {"--trace", o.traceFile, true},        {"--record", o.recordFile, true},
                 {"--screenshot", o.screenshot, true}};
    for (size_t i = 0; i < std::size(files); ++i)
      for (size_t j = i + 1; j < std::size(files); ++j)
        if ((files[i].written || files[j].written) && !files[i].file.empty() && !files[j].file.empty() &&
            SameFile(files[i].file, files[j].file))
          throw CLI::ValidationError(files[j].flag, std::string(files[i].flag) + " and " + files[j].flag +
                                                        " name the same file '" + files[j].file + "'");
  } catch (const CLI::ParseError& e) {
    return cli.exit(e);
  }
  return std::nullopt;
}

}  // namespace app
