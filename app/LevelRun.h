#pragma once
#include <string>

#include "app/Options.h"

namespace app {

// Enters level `level` through the loading screen and plays it: in a window with the keyboard
// and gamepads, or headless with an input script. Headless runs print one JSON line with the
// outcome. `builtinScript` drives a headless run that was given no --input.
int RunLevel(const Options& options, int level, const std::string& builtinScript = {});

// The input of the headless demo of level 1.
const std::string& DemoScript();

}  // namespace app
