// Feeds mutated preference files to the preference store: a file that cannot be parsed must be
// moved aside and the values start empty, never a crash; what is read can be saved again.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Preferences.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "qm-fuzz-prefs-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    return pattern;
  }();
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) std::filesystem::remove_all(entry, ec);
  const std::string file = folder + "/" + engine::Preferences::kFileName;
  if (std::FILE* f = std::fopen(file.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  engine::Engine e;
  e.log.echoToStderr = false;
  e.Module<engine::Platform>().SetPersistentDataPath(folder);
  auto& prefs = e.Module<engine::Preferences>();
  for (const char* key : {"GameJoystickAlpha", "GameButtonAlpha", "IsShowRankPanel", ""}) {
    prefs.HasKey(key);
    prefs.GetInt(key, 1);
    prefs.GetFloat(key, 0.5f);
  }
  prefs.SetFloat("GameJoystickAlpha", 0.25f);
  prefs.Save();
  return 0;
}
