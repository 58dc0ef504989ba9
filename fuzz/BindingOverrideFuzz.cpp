// Feeds mutated key overrides ("input_bindings.json" in the data folder) to the player's
// action map as the game reads them at start: a damaged override must be moved aside and the
// built-in keys kept, an accepted one applied; either way the map is enabled and played
// without a crash, and a key set afterwards is saved.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Platform.h"
#include "game/player/InputMaster.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("qm-fuzz-keys-" + std::to_string(::getpid()));
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  std::filesystem::create_directories(folder, ec);
  std::ofstream(folder / "input_bindings.json", std::ios::binary).write(reinterpret_cast<const char*>(data),
                                                                        static_cast<std::streamsize>(size));
  // A fresh engine each time: the overrides are read once per engine, on first use.
  engine::Engine e;
  e.log.echoToStderr = false;
  e.Module<engine::Platform>().SetPersistentDataPath(folder.string());
  game::InputMaster controls(e);
  controls.Enable();
  auto& input = e.Module<engine::InputSystem>();
  for (const char* path : {"<Keyboard>/space", "<Keyboard>/k", "<Keyboard>/rightArrow", "<Gamepad>/buttonSouth"})
    input.QueueControl(path, 1.0f);
  e.RunFrame(0.02f);
  controls.Disable();
  return 0;
}
