#include "engine/input/InputBindingOverrides.h"

#include "engine/platform/Files.h"
#include "engine/platform/Json.h"
#include "engine/platform/Platform.h"

namespace engine {

std::string InputBindingOverrides::FilePath() {
  return engine_.Module<Platform>().PersistentDataPath() + "/" + kFileName;
}

bool InputBindingOverrides::IsKey(std::string_view path) {
  auto control = ResolveControlPath(path);
  return control && control->layout == InputDeviceLayout::Keyboard;
}

const std::map<std::string, std::string>& InputBindingOverrides::Paths() {
  Load();
  return paths_;
}

void InputBindingOverrides::Load() {
  if (loaded_) return;
  loaded_ = true;
  const std::string path = FilePath();
  if (!FileExists(path)) return;
  if (FileSize(path).value_or(0) > kMaxFileBytes)
    return Damaged("it is larger than " + std::to_string(kMaxFileBytes) + " bytes");
  auto bytes = ReadAllBytes(path, kMaxFileBytes);
  if (!bytes) return Damaged("it cannot be read");
  std::string error;
  auto json = Json::TryParse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), &error);
  if (!json) return Damaged(error);
  const Json* bindings = json->Find("bindings");
  if (!bindings || !bindings->IsArray()) return Damaged("it has no list of bindings");
  std::map<std::string, std::string> paths;
  for (const Json& b : bindings->Items()) {
    const Json* id = b.Find("id");
    const Json* key = b.Find("path");
    if (!id || !id->IsString() || !key || !key->IsString()) return Damaged("a binding lacks its id or path");
    if (!IsKey(key->AsString())) return Damaged("'" + key->AsString() + "' is no key");
    paths[id->AsString()] = key->AsString();
  }
  paths_ = std::move(paths);
}

void InputBindingOverrides::Damaged(const std::string& why) {
  paths_.clear();
  const std::string path = FilePath();
  std::optional<std::string> aside = FileExists(path) ? MoveAside(path, "damaged") : std::nullopt;
  engine_.log.Error("The key bindings in " + path + " are damaged (" + why + "); using the built-in keys" +
                    (aside ? ", the file is kept as " + *aside : std::string()));
}

std::shared_ptr<InputBindingOverrides::Link> InputBindingOverrides::Attach(std::unique_ptr<InputActionAsset>& asset,
                                                                           std::string_view builtInJson) {
  Load();
  auto link = std::make_shared<Link>();
  link->asset = asset.get();
  for (const InputBinding& b : asset->bindings())
    if (!b.isComposite) link->builtIn[b.id] = b.path;
  try {
    for (const auto& [id, path] : paths_) asset->OverrideBindingPath(id, path);
  } catch (const InputError& e) {
    Damaged(e.what());
    asset = InputActionAsset::FromJson(engine_, builtInJson);
    link->asset = asset.get();
  }
  std::erase_if(links_, [](const std::weak_ptr<Link>& l) { return l.expired(); });
  links_.push_back(link);
  return link;
}

bool InputBindingOverrides::Set(const std::string& bindingId, const std::string& keyPath) {
  Load();
  if (!IsKey(keyPath)) return false;
  for (auto& weak : links_)
    if (auto link = weak.lock()) {
      if (!link->builtIn.count(bindingId)) return false;
      link->asset->OverrideBindingPath(bindingId, keyPath);
    }
  paths_[bindingId] = keyPath;
  Save();
  return true;
}

void InputBindingOverrides::Clear() {
  Load();
  for (auto& weak : links_)
    if (auto link = weak.lock())
      for (const auto& [id, path] : paths_)
        if (auto it = link->builtIn.find(id); it != link->builtIn.end()) link->asset->OverrideBindingPath(id, it->second);
  paths_.clear();
  Save();
}

void InputBindingOverrides::Save() {
  Json bindings = Json::Array();
  for (const auto& [id, path] : paths_) {
    Json b = Json::Object();
    b.Set("id", id);
    b.Set("path", path);
    bindings.Push(std::move(b));
  }
  Json root = Json::Object();
  root.Set("bindings", std::move(bindings));
  std::string error;
  const std::string path = FilePath();
  const std::string temporary = path + ".tmp";
  if (!WriteAllText(temporary, root.Dump(2) + "\n", &error) || std::rename(temporary.c_str(), path.c_str()) != 0)
    engine_.log.Error("Cannot save the key bindings to " + path + (error.empty() ? "" : ": " + error));
}

}  // namespace engine
