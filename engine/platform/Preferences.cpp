/*
 * Keeps the values as one Json object in memory, read from disk at the first use and written back
 * whole by Save. Reads and edits call Load first, and edits set dirty_, which makes the destructor
 * save what is still unwritten. When the file cannot be used, the values start empty.
 */
#include "engine/platform/Preferences.h"

#include <sys/stat.h>

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"

namespace engine {

Preferences::Preferences(Engine& engine) : engine_(engine) {}

// Runs while the engine tears its modules down: only the cached path and the log are used.
Preferences::~Preferences() {
  // dirty_ is set only after Load has run, so Save finds loaded_ and path_ already set and does
  // not ask the engine for Platform during teardown.
  if (dirty_) Save();
}

std::string Preferences::FilePath() {
  if (path_.empty()) path_ = engine_.Module<Platform>().PersistentDataPath() + "/" + kFileName;
  return path_;
}

void Preferences::Load() {
  if (loaded_) return;
  // Set before reading, so a failed load is neither tried again nor logged twice.
  loaded_ = true;
  std::string path = FilePath();
  for (const std::string& file : StaleTemporaries(path, kStaleTemporarySeconds)) {
    if (::unlink(file.c_str()) == 0) engine_.log.Info("Removed the unfinished preference store " + file);
    else engine_.log.Error("The unfinished preference store " + file + " could not be removed: " + std::strerror(errno));
  }
  auto size = FileSize(path);
  // The limit is passed to the read as well, because the file can grow after its size was taken.
  auto bytes = size && *size > kMaxFileBytes ? std::nullopt : ReadAllBytes(path, kMaxFileBytes);
  if (!bytes && size && *size > kMaxFileBytes) return Damaged(path, "larger than " + std::to_string(kMaxFileBytes) + " bytes");
  if (!bytes) {
    // Nothing under the name: no store yet. Something there that cannot be read (no read
    // permission, a folder, a link loop) is kept aside like a damaged store, never overwritten.
    struct stat st {};
    // lstat looks at the name itself, so a link to a missing file counts as something there and is
    // not taken for an absent store.
    if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) return;
    std::string error;
    auto aside = MoveAside(path, "unreadable", &error);
    if (!aside) saveBlocked_ = true;
    engine_.log.Error("Preference store " + path + " cannot be read; " +
                      (aside ? "moved aside to " + *aside : "could not move it aside, so it is not saved over: " + error));
    return;
  }
  std::string why;
  auto parsed = Json::TryParse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), &why);
  if (parsed && parsed->IsObject()) {
    values_ = std::move(*parsed);
    return;
  }
  Damaged(path, parsed ? "not an object" : why);
}

// A damaged store is kept for inspection and the game starts from defaults.
void Preferences::Damaged(const std::string& path, const std::string& why) {
  std::string error;
  auto aside = MoveAside(path, "damaged", &error);
  engine_.log.Error("Preference store " + path + " is damaged (" + why + "); " +
                    (aside ? "moved aside to " + *aside : "could not move it aside: " + error));
}

bool Preferences::HasKey(std::string_view key) {
  Load();
  return values_.Contains(key);
}

int Preferences::GetInt(std::string_view key, int defaultValue) {
  Load();
  const Json* value = values_.Find(key);
  if (!value || !value->IsInteger()) return defaultValue;
  return static_cast<int>(value->AsInteger());
}

float Preferences::GetFloat(std::string_view key, float defaultValue) {
  Load();
  const Json* value = values_.Find(key);
  // Whole floats still pass: 2.0 is printed as "2.0" and read back as a Float, while a plain 2 is
  // an Integer and gives the default.
  if (!value || !value->IsFloat()) return defaultValue;
  return static_cast<float>(value->AsDouble());
}

void Preferences::SetInt(std::string_view key, int value) {
  Load();
  values_.Set(key, value);
  dirty_ = true;
}

void Preferences::SetFloat(std::string_view key, float value) {
  Load();
  values_.Set(key, static_cast<double>(value));
  dirty_ = true;
}

void Preferences::DeleteKey(std::string_view key) {
  Load();
  if (values_.Erase(key)) dirty_ = true;
}

bool Preferences::Save() {
  // Without this, a Save before the first read would write the empty initial object over the
  // existing store.
  Load();
  std::string path = FilePath();
  std::string error;
  if (saveBlocked_) {
    engine_.log.Error("Preference store not saved: " + path + " could not be read or moved aside");
    return false;
  }
  if (!WriteAllText(path, values_.Dump(2) + "\n", &error)) {
    engine_.log.Error("Preference store not saved: " + error);
    return false;
  }
  // Cleared only once the write succeeded, so after a failure the destructor tries again.
  dirty_ = false;
  return true;
}

}  // namespace engine
