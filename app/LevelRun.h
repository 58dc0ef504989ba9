#pragma once
#include <string>

#include "app/Options.h"
#include "engine/core/Engine.h"

namespace app {

// Enters level `level` through the loading screen and plays it: in a window with the keyboard
// and gamepads, or headless with an input script. Headless runs print one JSON line with the
// outcome. `builtinScript` drives a headless run that was given no --input.
int RunLevel(const Options& options, int level, const std::string& builtinScript = {});

// What happens between the menus and the loading screen until the menus exist: progress is
// opened, the record of `level` chosen (a level not unlocked yet opens for practice), the
// save's unlocked skills, power levels and control transparencies published, and the loading
// screen opened with the level scene to load. The level is built over the following frames.
void EnterLevel(engine::Engine& engine, int level);

// The input of the headless demo of level 1.
const std::string& DemoScript();

}  // namespace app
