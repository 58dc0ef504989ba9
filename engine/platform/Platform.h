#pragma once
// Where the game keeps its files: the persistent data folder (saved progress, preferences)
// and the application data path (the installed assets/ folder), plus reading a file packaged
// with the application. One per engine: engine.Module<engine::Platform>().
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

class Platform : public EngineModule {
 public:
  explicit Platform(Engine& engine);

  // --- Persistent data folder ---
  // Chosen once: the folder set here (from --data-dir), else $QUILLMARK_DATA_DIR, else the
  // per-user folder: $XDG_DATA_HOME/quillmark (an empty value counts as unset), else
  // ~/.local/share/quillmark. The folder is created when first asked for.
  void SetPersistentDataPath(std::string folder);
  const std::string& PersistentDataPath();
  // Whether the folder exists (or could be made) the last time it was asked for.
  bool PersistentDataPathReady() const { return dataFolderMade_; }
  // The per-user folder the rules above give without --data-dir and QUILLMARK_DATA_DIR.
  static std::string UserDataFolder();

  // --- Application data path ---
  // The assets/ folder next to the executable, else the source tree's.
  void SetDataPath(std::string assetsFolder);
  const std::string& DataPath();

  // --- Packaged files ---
  // Reads a file shipped with the application. `location` is either a packaged-file URL
  // "jar:file://" + DataPath() + "!/assets/NAME" or a path relative to the assets folder
  // ("NAME"). The file is looked up in the assets folder of the URL, then in every extra
  // packaged folder (the build's generated assets). Names that climb out of the folder
  // ("..") are refused. Returns nullopt, with the reason in `error`, when it cannot be read.
  std::optional<std::vector<uint8_t>> ReadPackagedFile(std::string_view location, std::string* error = nullptr);
  // Folders searched after the data path; by default the build's generated assets folder.
  void SetPackagedFolders(std::vector<std::string> folders) { packagedFolders_ = std::move(folders); }
  const std::vector<std::string>& PackagedFolders() const { return packagedFolders_; }
  // The packaged-file URL of an assets-relative name, the form ReadPackagedFile accepts.
  std::string PackagedUrl(std::string_view name);

 private:
  Engine& engine_;
  std::optional<std::string> dataFolder_;
  bool dataFolderMade_ = false;
  std::optional<std::string> dataPath_;
  std::vector<std::string> packagedFolders_;
};

}  // namespace engine
