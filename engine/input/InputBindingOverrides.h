#pragma once
// The player's own keys and gamepad buttons: a user override of an action map's bindings,
// kept in the data folder as "input_bindings.json":
//
//   {"bindings": [{"id": "<binding id>", "path": "<Keyboard>/k"},
//                 {"id": "<binding id>", "path": "<Gamepad>/buttonNorth"}, ...]}
//
// A keyboard binding takes only keys and a gamepad binding only gamepad controls. The file is
// read on first use. One that cannot be read, is not such an object, names a path that is no
// key or single gamepad control, or (ApplyTo) an id the map lacks is damaged: it is moved aside under a new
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

  // A key for a keyboard binding ("<Keyboard>/k") or a gamepad control for a gamepad binding
  // ("<Gamepad>/buttonNorth"); false, changing nothing, for anything else.
  bool Set(const std::string& bindingId, const std::string& path);
  // The path in force for the binding whose built-in path is `builtInPath` (the first such
  // binding of an attached asset), or `builtInPath` itself when none is overridden: what the
  // on-screen controls press to play the action of a built-in gamepad control.
  std::string Current(const std::string& builtInPath);
  // Back to the built-in keys everywhere.
  void Clear();

 private:
  void Load();
  void Damaged(const std::string& why);
  void Save();
  std::string FilePath();
  // A key or a single (not 2D) gamepad control.
  static bool IsBindable(std::string_view path);

  Engine& engine_;
  bool loaded_ = false;
  std::map<std::string, std::string> paths_;
  std::vector<std::weak_ptr<Link>> links_;
};

}  // namespace engine
