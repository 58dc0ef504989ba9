// Feeds mutated progress databases ("SqlQuillmark.db" in the data folder) to the game's
// start-up as a player's machine would hold them: the file is checked, salvaged or set aside,
// the player's record read or made, and the level select's and the powers' reads done. None of
// it may crash, and a second start on what the first one left must open the file without an
// error line and find the player's record: a file that fails again at every start is a save
// the player can never get back to. (Rows the reads find damaged, such as a level number out
// of range, are kept as stored and reported whenever they are read; that is not a failure.)
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "game/data/CharacterPowerLevelService.h"
#include "game/data/GameLevelService.h"
#include "game/data/GameManager.h"
#include "game/data/RepositoryManager.h"

namespace {

// Starts the game's data on `folder` and does the menu's reads; the error lines the start-up
// itself wrote (before the reads), or -1 when it left no player record in play.
int StartUp(const std::filesystem::path& folder, std::string* firstError) {
  engine::Engine e;
  e.log.echoToStderr = false;
  e.Module<engine::Platform>().SetPersistentDataPath(folder.string());
  engine::LogCapture capture(e.log);
  game::GameManager::Reset();
  game::RepositoryManager::StartUp(&e);
  int errors = 0;
  for (const engine::LogLine& l : capture.Lines())
    if (l.level == engine::LogLevel::Error && errors++ == 0 && firstError) *firstError = l.text;
  if (!game::GameManager::UserInfo) errors = -1;
  game::GameLevelService(&e).GetLevel(game::EnumGameType::Standart, 100);
  game::CharacterPowerLevelService(&e).List({}).ToVector();
  game::GameManager::Reset();
  return errors;
}

// The run's scratch data folder, removed when the fuzzer exits.
struct ScratchFolder {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("qm-fuzz-save-" + std::to_string(::getpid()));
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const ScratchFolder scratch;
  const std::filesystem::path& folder = scratch.path;
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  std::filesystem::create_directories(folder, ec);
  std::ofstream(folder / "SqlQuillmark.db", std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  std::string error;
  if (StartUp(folder, &error) < 0) {
    std::fprintf(stderr, "the start-up left no player record in play\n");
    std::abort();
  }
  const int again = StartUp(folder, &error);
  if (again != 0) {
    std::fprintf(stderr, "the second start still fails: %s\n", again < 0 ? "no player record" : error.c_str());
    std::abort();
  }
  return 0;
}
