#pragma once
#include "app/Options.h"

namespace app {

// The character sandbox: in a window steered by keyboard and gamepad through the action map,
// or headless by an input script (--input, else the built-in walk-through). A headless run
// prints one JSON line with where the player went and what it touched.
int RunSandbox(const Options& options);

}  // namespace app
