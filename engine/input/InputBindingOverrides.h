#pragma once
// The player's own keys: a user override of an action map's bindings, kept in the data folder
// as "input_bindings.json":
//
//   {"bindings": [{"id": "<binding id>", "path": "<Keyboard>/k"}, ...]}
//
// The file is read on first use. One that cannot be read, is not such an object, names a path
// that is no key, or (ApplyTo) an id the map lacks is damaged: it is moved aside under a new
// name, one error line says so, and the built-in bindings stay. Changes are saved at once
// and reach every attached asset at its next input phase.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/InputActions.h"

namespace engine {

class InputBindingOverrides : public EngineModule {
 public:
  static constexpr const char* kFileName = "input_bindings.json";
  // A larger file is damaged: the game writes a few kilobytes at most.
  static constexpr uint64_t kMaxFileBytes = 4u * 1024u * 1024u;

  explicit InputBindingOverrides(Engine& engine) : engine_(engine) {}
  static InputBindingOverrides& Of(Engine& e) { return e.Module<InputBindingOverrides>(); }

  // Binding id to key path, as in force now.
  const std::map<std::string, std::string>& Paths();

  // The hold of an attached asset on the overrides: while it lives, changes reach the asset.
  struct Link {
    InputActionAsset* asset = nullptr;
    std::map<std::string, std::string> builtIn;  // binding id to its built-in path
  };

  // Applies the overrides to `asset`, parsed from `builtInJson`, and links it for later
  // changes (drop the link before the asset). On a damaged override the asset is parsed again
  // from the built-in text, so that no half-applied override remains.
  std::shared_ptr<Link> Attach(std::unique_ptr<InputActionAsset>& asset, std::string_view builtInJson);

  // A key for a binding ("<Keyboard>/k"); false, changing nothing, for anything but a key.
  bool Set(const std::string& bindingId, const std::string& keyPath);
  // Back to the built-in keys everywhere.
  void Clear();

 private:
  void Load();
  void Damaged(const std::string& why);
  void Save();
  std::string FilePath();
  static bool IsKey(std::string_view path);

  Engine& engine_;
  bool loaded_ = false;
  std::map<std::string, std::string> paths_;
  std::vector<std::weak_ptr<Link>> links_;
};

}  // namespace engine
