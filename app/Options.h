#pragma once
// The command line of the game.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace app {

struct Options {
  std::optional<int> level;
  bool headless = false;
  bool sandbox = false;
  bool arena = false;  // the sandbox with the player at its arena
  bool demo = false;
  std::string inputFile;
  std::string traceFile;
  std::string recordFile;  // the input script of the played run, written as it plays
  float maxSeconds = 0.0f;  // 0: the mode's default
  std::string screenshot;
  std::optional<float> screenshotAt;
  std::string frameTimesFile;  // headless: the frame times to step, one a line
  std::string dataDir;
  uint64_t seed = 1;
  bool verbose = false;
};

// Parses the command line; returns an exit code when the program should stop at once
// (help, or an error already printed). Refused with a message: a level without its map (1 to
// the highest level map in the data folder), a time that is not a finite number of seconds up
// to 1000000, a seed outside 0 .. 2^64 - 1, and --level, --demo and the sandbox
// (--sandbox, --arena) two at a time; --frame-times without --headless or with the sandbox.
std::optional<int> ParseOptions(int argc, char** argv, Options& out);
// The same against the level maps of another data folder.
std::optional<int> ParseOptions(int argc, char** argv, Options& out, const std::filesystem::path& assetsFolder);

// The highest N with a map "Levels/level_N.png" in the data folder; 0 without any.
int HighestLevel(const std::filesystem::path& assetsFolder);

}  // namespace app
