#include <cstdlib>

#include "app/Options.h"
#include "app/SandboxRun.h"
#include "app/Session.h"

int main(int argc, char** argv) {
  app::Options options;
  if (auto code = app::ParseOptions(argc, argv, options)) return *code;
  if (!options.headless) {
    const char* d = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    if ((!d || !*d) && (!w || !*w)) options.headless = true;
  }
  if (options.sandbox || options.arena) return app::RunSandbox(options);
  app::StopOnTerminate();
  app::Session session(options);
  if (!session.Start()) return session.ExitCode();
  while (session.Frame()) {
  }
  return session.Finish();
}
