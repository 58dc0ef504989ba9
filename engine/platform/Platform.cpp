/*
 * Settles two folders, one for saved data and one for assets, and reads asset files by name or
 * URL. Each path is worked out at its first use unless a setter has run, and is then kept until a
 * setter replaces it. Asking for the data path also tries to create that folder, while asking for
 * the assets path creates nothing. A read splits its location into a folder and a relative name,
 * then tries that folder before the extra ones.
 */
#include "engine/platform/Platform.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/platform/Files.h"

namespace engine {

namespace {

constexpr std::string_view kPackagedScheme = "jar:file://";
constexpr std::string_view kPackagedInner = "!/assets/";

std::string EnvOrEmpty(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// Empty when the /proc link cannot be read, which makes DataPath() use its fallback.
std::string ExecutableFolder() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return exe.parent_path().string();
}

bool IsDirectory(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_directory(path, ec);
}

// A relative name that stays inside its folder: no absolute path, no "..", no empty name.
bool IsSafeRelative(std::string_view name) {
  if (name.empty() || name.front() == '/') return false;
  size_t start = 0;
  // The bound is inclusive so that the end of the string closes the last part: "a/.." yields "a"
  // and then "..", which is refused. Whole parts are compared, so "a..b" passes.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view part = name.substr(start, end - start);
    if (part == "..") return false;
    start = end + 1;
  }
  return name.find('\0') == std::string_view::npos;
}

}  // namespace

Platform::Platform(Engine& engine) : engine_(engine) {
#ifdef QM_GENERATED_ASSETS
  packagedFolders_.push_back(QM_GENERATED_ASSETS);
#endif
}

void Platform::SetPersistentDataPath(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  dataFolder_ = std::move(folder);
  // The new folder has not been created yet, so the next PersistentDataPath() must try again.
  dataFolderMade_ = false;
}

std::string Platform::UserDataFolder() {
  std::string base = EnvOrEmpty("XDG_DATA_HOME");
  if (base.empty()) {
    std::string home = EnvOrEmpty("HOME");
    // Without HOME the account's passwd entry gives the home folder; failing that, the result is
    // ./.local/share/quillmark.
    if (home.empty())
      if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) home = pw->pw_dir;
    base = (home.empty() ? std::string(".") : home) + "/.local/share";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base + "/quillmark";
}

const std::string& Platform::PersistentDataPath() {
  if (!dataFolder_) {
    std::string fromEnv = EnvOrEmpty("QUILLMARK_DATA_DIR");
    SetPersistentDataPath(fromEnv.empty() ? UserDataFolder() : fromEnv);
  }
  // A failure leaves the flag false, so each later call retries and logs again. The path is
  // returned either way; PersistentDataPathReady() tells the two cases apart.
  if (!dataFolderMade_) {
    std::string error;
    if (MakeFolders(*dataFolder_, &error)) dataFolderMade_ = true;
    else engine_.log.Error("Data folder unavailable: " + error);
  }
  return *dataFolder_;
}

void Platform::SetDataPath(std::string assetsFolder) {
  while (assetsFolder.size() > 1 && assetsFolder.back() == '/') assetsFolder.pop_back();
  dataPath_ = std::move(assetsFolder);
}

const std::string& Platform::DataPath() {
  if (!dataPath_) {
    std::string nextToExe = ExecutableFolder();
    if (!nextToExe.empty()) nextToExe += "/assets";
    if (IsDirectory(nextToExe)) {
      dataPath_ = nextToExe;
    } else {
#ifdef QM_SOURCE_ASSETS
      dataPath_ = std::string(QM_SOURCE_ASSETS);
#else
      dataPath_ = std::string("assets");
#endif
    }
  }
  return *dataPath_;
}

std::string Platform::PackagedUrl(std::string_view name) {
  return std::string(kPackagedScheme) + DataPath() + std::string(kPackagedInner) + std::string(name);
}

std::optional<std::vector<uint8_t>> Platform::ReadPackagedFile(std::string_view location, std::string* error) {
  std::string folder;
  std::string_view name = location;
  if (location.starts_with(kPackagedScheme)) {
    std::string_view rest = location.substr(kPackagedScheme.size());
    size_t inner = rest.find(kPackagedInner);
    if (inner == std::string_view::npos) {
      if (error) *error = "not a packaged-file location: " + std::string(location);
      return std::nullopt;
    }
    folder = std::string(rest.substr(0, inner));
    name = rest.substr(inner + kPackagedInner.size());
  } else {
    folder = DataPath();
  }
  if (!IsSafeRelative(name)) {
    if (error) *error = "refused packaged name: " + std::string(name);
    return std::nullopt;
  }
  // Order decides between duplicates: a file in the location's own folder hides one of the same
  // name in the extra folders.
  std::vector<std::string> folders{folder};
  folders.insert(folders.end(), packagedFolders_.begin(), packagedFolders_.end());
  std::string tried;
  for (const std::string& f : folders) {
    std::string path = f + "/" + std::string(name);
    if (auto bytes = ReadAllBytes(path)) return bytes;
    tried += tried.empty() ? path : ", " + path;
  }
  if (error) *error = "packaged file not found: " + std::string(name) + " (looked in " + tried + ")";
  return std::nullopt;
}

}  // namespace engine
