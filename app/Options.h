#pragma once
// The command line of the game.
#include <cstdint>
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
  std::string dataDir;
  uint64_t seed = 1;
  bool verbose = false;
};

// Parses the command line; returns an exit code when the program should stop at once
// (help, or an error already printed).
std::optional<int> ParseOptions(int argc, char** argv, Options& out);

}  // namespace app
