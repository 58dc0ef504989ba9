// Feeds mutated input scripts through the parser and plays what parses: a broken script must be
// refused with an InputScriptError naming its line, never crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::InputScript script;
  try {
    script = engine::InputScript::Parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.txt");
  } catch (const engine::InputScriptError&) {
    return 0;
  }
  engine::Engine e;
  e.log.echoToStderr = false;
  auto& input = e.Module<engine::InputSystem>();
  input.PlayScript(std::move(script));
  // A few seconds of frames: events past them stay unplayed.
  for (int frame = 0; frame < 200 && !input.ScriptDone(); ++frame) e.RunFrame(1.0f / 60.0f);
  return 0;
}
