// Feeds mutated action maps through the input system's reader: a broken map must be refused
// with an InputError, and an accepted one enabled, played and disabled without a crash. The
// first line of an input may carry a second map that replaces the first one while it is
// enabled, as a player's own bindings would.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/input/InputActions.h"
#include "engine/input/InputSystem.h"

namespace {

std::unique_ptr<engine::InputActionAsset> Read(engine::Engine& e, std::string_view json) {
  try {
    return engine::InputActionAsset::FromJson(e, json);
  } catch (const engine::InputError&) {
    return nullptr;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static engine::Engine& e = *[] {
    auto* engine = new engine::Engine();
    engine->log.echoToStderr = false;
    return engine;
  }();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  // "MAP\n\x1eOVERRIDE": a map, then a second one read over it.
  std::string_view second;
  if (size_t cut = text.find("\n\x1e"); cut != std::string_view::npos) {
    second = text.substr(cut + 2);
    text = text.substr(0, cut);
  }
  auto& input = e.Module<engine::InputSystem>();
  auto asset = Read(e, text);
  if (asset) {
    asset->Enable();
    for (const char* path : {"<Keyboard>/space", "<Keyboard>/rightArrow", "<Gamepad>/buttonSouth", "<Gamepad>/leftStick/x"})
      input.QueueControl(path, 1.0f);
    e.RunFrame(0.02f);
  }
  if (!second.empty()) {
    auto over = Read(e, second);
    if (over) {
      if (asset) asset->Disable();
      over->Enable();
      input.QueueControl("<Keyboard>/space", 0.0f);
      e.RunFrame(0.02f);
      over->Disable();
    }
  }
  if (asset) asset->Disable();
  e.RunFrame(0.02f);
  return 0;
}
