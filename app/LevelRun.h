#pragma once
#include <string>

#include "app/Options.h"
#include "engine/core/Engine.h"

namespace app {

// Enters a level from the command line as the level select would: progress is opened, the
// record of `level` chosen (a level not unlocked yet opens for practice), the save's unlocked
// skills, power levels and control transparencies published, and the loading screen opened
// with the level scene to load. The level is built over the following frames.
void EnterLevel(engine::Engine& engine, int level);

// The input of the headless demo of level 1: the level's committed winning script.
const std::string& DemoScript();

}  // namespace app
