/*
 * Keeps the player's own control paths by binding id, saves them as JSON and lays them over the
 * input assets attached here. The saved paths are read once, on first use, and accepted or
 * rejected as a whole. Attaching an asset records its built-in paths before the overrides go on,
 * and those records later serve to check a new path, to find a binding by its default and to undo
 * the overrides. Assets are tracked through weak links, so an expired link simply drops out.
 */
#include "engine/input/InputBindingOverrides.h"

#include "engine/platform/Files.h"
#include "engine/platform/Json.h"
#include "engine/platform/Platform.h"

namespace engine {

std::string InputBindingOverrides::FilePath() {
  return engine_.Module<Platform>().PersistentDataPath() + "/" + kFileName;
}

// Refuses a path that resolves to no control and one whose control gives a 2D value.
bool InputBindingOverrides::IsBindable(std::string_view path) {
  auto control = ResolveControlPath(path);
  return control && !control->Is2D();
}

namespace {

// False as well when either path resolves to no control, so two unknown paths never count as
// alike.
bool SameLayout(std::string_view a, std::string_view b) {
  auto ca = ResolveControlPath(a);
  auto cb = ResolveControlPath(b);
  return ca && cb && ca->layout == cb->layout;
}

}  // namespace

const std::map<std::string, std::string>& InputBindingOverrides::Paths() {
  Load();
  return paths_;
}

void InputBindingOverrides::Load() {
  if (loaded_) return;
  // Set before reading, so a missing or damaged file is not tried again by later calls.
  loaded_ = true;
  const std::string path = FilePath();
  if (!FileExists(path)) return;
  // A size that cannot be had counts as 0 here and is left to the read below.
  if (FileSize(path).value_or(0) > kMaxFileBytes)
    return Damaged("it is larger than " + std::to_string(kMaxFileBytes) + " bytes");
  auto bytes = ReadAllBytes(path, kMaxFileBytes);
  if (!bytes) return Damaged("it cannot be read");
  std::string error;
  auto json = Json::TryParse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), &error);
  if (!json) return Damaged(error);
  const Json* bindings = json->Find("bindings");
  if (!bindings || !bindings->IsArray()) return Damaged("it has no list of bindings");
  // Filled apart from paths_, so one bad entry rejects the whole list instead of leaving half of
  // it in use. If an id occurs twice, the last path wins.
  std::map<std::string, std::string> paths;
  for (const Json& b : bindings->Items()) {
    const Json* id = b.Find("id");
    const Json* key = b.Find("path");
    if (!id || !id->IsString() || !key || !key->IsString()) return Damaged("a binding lacks its id or path");
    if (!IsBindable(key->AsString())) return Damaged("'" + key->AsString() + "' is no key or gamepad control");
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
  // Must run before the overrides below, or the player's paths would be recorded as the built-in
  // ones.
  for (const InputBinding& b : asset->bindings())
    if (!b.isComposite) link->builtIn[b.id] = b.path;
  try {
    for (const auto& [id, path] : paths_) {
      auto builtIn = link->builtIn.find(id);
      if (builtIn != link->builtIn.end() && !SameLayout(builtIn->second, path))
        throw InputError("'" + path + "' is not for the device of binding " + id);
      asset->OverrideBindingPath(id, path);
    }
  } catch (const InputError& e) {
    Damaged(e.what());
    // Overrides before the failing one are already in the asset, so it is built anew from its
    // text. This replaces the caller's object: pointers into the old asset are dead afterwards,
    // and the link has to be pointed at the new one.
    asset = InputActionAsset::FromJson(engine_, builtInJson);
    link->asset = asset.get();
  }
  std::erase_if(links_, [](const std::weak_ptr<Link>& l) { return l.expired(); });
  links_.push_back(link);
  return link;
}

bool InputBindingOverrides::Set(const std::string& bindingId, const std::string& path) {
  Load();
  if (!IsBindable(path)) return false;
  // Each live asset is checked before the first is changed, so a refusal leaves them all as they
  // were.
  std::vector<std::shared_ptr<Link>> live;
  for (auto& weak : links_)
    if (auto link = weak.lock()) {
      auto builtIn = link->builtIn.find(bindingId);
      if (builtIn == link->builtIn.end() || !SameLayout(builtIn->second, path)) return false;
      live.push_back(std::move(link));
    }
  // With no asset attached, the layout is checked against a path saved before, if any.
  if (live.empty())
    if (auto it = paths_.find(bindingId); it != paths_.end() && !SameLayout(it->second, path)) return false;
  for (auto& link : live) link->asset->OverrideBindingPath(bindingId, path);
  paths_[bindingId] = path;
  Save();
  return true;
}

// The first binding found with this built-in path decides. With no live link, the built-in path
// comes back even if an override is saved.
std::string InputBindingOverrides::Current(const std::string& builtInPath) {
  Load();
  for (auto& weak : links_)
    if (auto link = weak.lock())
      for (const auto& [id, path] : link->builtIn)
        if (EqualsIgnoreCase(path, builtInPath)) {
          auto it = paths_.find(id);
          return it != paths_.end() ? it->second : builtInPath;
        }
  return builtInPath;
}

void InputBindingOverrides::Clear() {
  Load();
  // Has to come before paths_ is cleared, since its ids tell which bindings to restore.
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
  // Writing to a second file first means a failed write leaves the previous bindings file as it
  // was.
  if (!WriteAllText(temporary, root.Dump(2) + "\n", &error) || std::rename(temporary.c_str(), path.c_str()) != 0)
    engine_.log.Error("Cannot save the key bindings to " + path + (error.empty() ? "" : ": " + error));
}

}  // namespace engine
