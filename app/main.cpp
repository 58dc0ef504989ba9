#include <cstdio>
#include <cstdlib>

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
  return app::RunSandbox(options);
}
