#include "engine/platform/Preferences.h"

#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"

namespace engine {

Preferences::Preferences(Engine& engine) : engine_(engine) {}

// Runs while the engine tears its modules down: only the cached path and the log are used.
Preferences::~Preferences() {
  if (dirty_) Save();
}

std::string Preferences::FilePath() {
  if (path_.empty()) path_ = engine_.Module<Platform>().PersistentDataPath() + "/" + kFileName;
  return path_;
}

void Preferences::Load() {
  if (loaded_) return;
  loaded_ = true;
  std::string path = FilePath();
  auto bytes = ReadAllBytes(path);
  if (!bytes) return;  // no store yet
  auto parsed = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
  if (parsed.is_object()) {
    values_ = std::move(parsed);
    return;
  }
  // A damaged store is kept for inspection and the game starts from defaults.
  std::string error;
  auto aside = MoveAside(path, "damaged", &error);
  engine_.log.Error("Preference store " + path + " is damaged; " +
                    (aside ? "moved aside to " + *aside : "could not move it aside: " + error));
}

bool Preferences::HasKey(std::string_view key) {
  Load();
  return values_.contains(std::string(key));
}

int Preferences::GetInt(std::string_view key, int defaultValue) {
  Load();
  auto it = values_.find(std::string(key));
  if (it == values_.end() || !it->is_number_integer()) return defaultValue;
  return it->get<int>();
}

float Preferences::GetFloat(std::string_view key, float defaultValue) {
  Load();
  auto it = values_.find(std::string(key));
  if (it == values_.end() || !it->is_number_float()) return defaultValue;
  return it->get<float>();
}

void Preferences::SetInt(std::string_view key, int value) {
  Load();
  values_[std::string(key)] = value;
  dirty_ = true;
}

void Preferences::SetFloat(std::string_view key, float value) {
  Load();
  values_[std::string(key)] = static_cast<double>(value);
  dirty_ = true;
}

void Preferences::DeleteKey(std::string_view key) {
  Load();
  if (values_.erase(std::string(key)) > 0) dirty_ = true;
}

bool Preferences::Save() {
  Load();
  std::string path = FilePath();
  std::string error;
  if (!WriteAllText(path, values_.dump(2) + "\n", &error)) {
    engine_.log.Error("Preference store not saved: " + error);
    return false;
  }
  dirty_ = false;
  return true;
}

}  // namespace engine
