#pragma once
// The preference store: small named int and float values kept in "preferences.json" in the
// persistent data folder. Changes live in memory until Save(), which writes a temporary file
// and renames it over the old one. A store that cannot be parsed or read is moved aside (never
// deleted nor written over) and the values start empty. One per engine: engine.Module<engine::Preferences>().
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/platform/Json.h"

namespace engine {

class Preferences : public EngineModule {
 public:
  static constexpr const char* kFileName = "preferences.json";
  // A store larger than this is damaged: the game writes a few hundred bytes.
  static constexpr uint64_t kMaxFileBytes = 4u * 1024u * 1024u;
  // Unfinished writes ("preferences.json.tmp-...") untouched this long are left over from a
  // game stopped while saving, and are removed at the first use.
  static constexpr int kStaleTemporarySeconds = 5;

  explicit Preferences(Engine& engine);
  // Unsaved changes are saved when the engine shuts down.
  ~Preferences() override;

  bool HasKey(std::string_view key);
  // The stored value, or `defaultValue` when the key is missing or holds the other kind.
  int GetInt(std::string_view key, int defaultValue = 0);
  float GetFloat(std::string_view key, float defaultValue = 0.0f);
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void DeleteKey(std::string_view key);
  // Writes the store to disk. False (with an error line) when it could not be written; the
  // values stay in memory and the old file stays as it was.
  bool Save();

  // The store's file; fixed by the first use.
  std::string FilePath();

 private:
  void Load();
  void Damaged(const std::string& path, const std::string& why);

  Engine& engine_;
  Json values_ = Json::Object();
  std::string path_;
  bool loaded_ = false;
  bool dirty_ = false;
  // The file could not be read nor moved aside: saving would destroy it.
  bool saveBlocked_ = false;
};

}  // namespace engine
