#include <cstdio>
#include <cstdlib>

#include "app/LevelRun.h"
#include "app/Options.h"
#include "app/SandboxRun.h"

int main(int argc, char** argv) {
  app::Options options;
  if (auto code = app::ParseOptions(argc, argv, options)) return *code;
  if (!options.headless) {
    const char* d = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    if ((!d || !*d) && (!w || !*w)) options.headless = true;
  }
  if (options.sandbox || options.arena) return app::RunSandbox(options);
  if (options.level) return app::RunLevel(options, *options.level);
  // Until the menus exist the game opens on level 1; headless it plays the built-in demo.
  return app::RunLevel(options, 1, options.headless ? app::DemoScript() : std::string());
}
