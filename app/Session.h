#pragma once
// One run of the game, from the command line to the outcome, stepped one frame at a time by
// whoever owns the main loop (main's own loop on the desktop, the browser's elsewhere):
//
//   app::Session session(options);
//   if (!session.Start()) return session.ExitCode();
//   while (session.Frame()) {}
//   return session.Finish();
//
// A run starts in the main menu, or enters a level at once (`--level N`), or plays the
// built-in demo of level 1 (`--demo`). Headless runs print one JSON line with the outcome.
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "app/Options.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {
class Engine;
class InputRecorder;
namespace sdl {
class Runtime;
}
}  // namespace engine

namespace app {

// Makes SIGTERM end a run at the end of the frame under way (a flag the session reads every
// frame) instead of killing it: the outcome is printed with result "stopped", exit code 143.
void StopOnTerminate();
bool StopRequested();

// Exit codes of a run (the README's command-line section lists them with the parser's own).
inline constexpr int kExitCannotRun = 1;    // the window or a level could not be opened
inline constexpr int kExitCannotStart = 2;  // a file or folder named on the command line cannot be used
inline constexpr int kExitOutputLost = 3;   // the trace, the recording or the screenshot was not written
inline constexpr int kExitNotSaved = 4;     // the run ended, but a result it should have saved was not

class Session {
 public:
  explicit Session(Options options);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Opens the window (or the headless runtime), the input script and the trace, and asks for
  // the first scene. False when the run cannot start; ExitCode() says how it failed.
  bool Start();
  // Runs one frame. False once the run is over: quit, the time limit, or (headless) the end
  // of what was asked for.
  bool Frame();
  // Takes the final screenshot, closes the trace and prints the outcome; returns the exit code.
  int Finish();
  int ExitCode() const { return exitCode_; }

  engine::Engine& engine() { return *engine_; }

 private:
  enum class Mode { Menu, Level, Demo };
  bool HeadlessRunIsOver();
  void FollowPlayer();
  std::string LevelOutcome(const char* result, double time);
  std::string MenuOutcome(double time);

  Options options_;
  Mode mode_ = Mode::Menu;
  int level_ = 1;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<engine::sdl::Runtime> runtime_;
  std::string demoFolder_;  // the fresh data folder of a demo run, removed at the end
  std::ofstream traceFile_;
  std::ofstream recordFile_;
  std::unique_ptr<engine::InputRecorder> recorder_;
  engine::Ref<engine::GameObject> traced_;
  bool scripted_ = false;
  std::optional<double> scriptDoneAt_;
  double limit_ = 0.0;
  double lastReport_ = 0.0;
  bool shot_ = false;
  bool shotFailed_ = false;
  bool sawLevel_ = false;  // the level was built: its player appeared
  bool finished_ = false;
  bool stopped_ = false;  // ended by SIGTERM
  int exitCode_ = 0;
};

}  // namespace app
