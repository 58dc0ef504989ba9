#pragma once
#include "app/Options.h"

namespace app {

// The physics sandbox: in a window driven by the keys, or headless by the built-in push.
int RunSandbox(const Options& options);

}  // namespace app
