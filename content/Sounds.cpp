#include "content/Sounds.h"

#include <filesystem>

#include "engine/audio/AudioSystem.h"
#include "engine/render/Resources.h"

namespace content {

engine::AudioClipPtr GameSound(engine::Engine& e, const std::string& name) {
  std::filesystem::path path = e.Module<engine::Resources>().ResolveFile("sounds/" + name + ".wav");
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    e.log.Error("Sound \"" + name + "\" is missing: " + path.string());
    return nullptr;
  }
  return engine::AudioSystem::Of(e).LoadClip(path.string());
}

}  // namespace content
