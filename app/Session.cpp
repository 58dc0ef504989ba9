#include "app/Session.h"

#include <SDL.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "app/LevelRun.h"
#include "app/Trace.h"
#include "content/ads/AdPanel.h"
#include "content/scenes/GameScenes.h"
#include "engine/core/Engine.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Platform.h"
#include "engine/sdl/Runtime.h"
#include "engine/sdl/SdlBackends.h"
#include "engine/sdl/SdlEvents.h"
#include "engine/sdl/SdlInput.h"
#include "game/combat/HealManager.h"
#include "game/data/Enums.h"
#include "game/data/GameLevelService.h"
#include "game/data/GameManager.h"
#include "game/data/RepositoryManager.h"
#include "game/data/UIButtonController.h"
#include "game/data/UserInfoService.h"
#include "game/flow/GameController.h"
#include "game/flow/LevelRunState.h"
#include "game/screens/LoadingScene.h"
#include "game/ObjectNames.h"

namespace app {

namespace {

// Seconds a headless run goes on after its level ended: the end sequence and a moment of the
// results panel, so that the last screenshot shows them.
constexpr double kAfterEnd = 5.5;
// Seconds a headless run goes on after its script's last event.
constexpr double kSettle = 2.0;
constexpr double kDefaultHeadlessSeconds = 300.0;

bool SceneOpen(engine::Engine& e, game::EnumScene id) {
  for (engine::Scene* s : e.LoadedScenes())
    if (s->BuildIndex() == static_cast<int>(id)) return true;
  return false;
}

// A fresh folder for a demo run's progress, so the demo always starts as a new player and
// leaves the player's own save alone. Empty when none can be made.
std::string MakeDemoFolder() {
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) return {};
  std::string pattern = (base / "quillmark-demo-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return {};
  return pattern;
}

volatile std::sig_atomic_t stopRequested = 0;

extern "C" void OnTerminate(int) { stopRequested = 1; }

}  // namespace

void StopOnTerminate() { std::signal(SIGTERM, OnTerminate); }
bool StopRequested() { return stopRequested != 0; }

Session::Session(Options options) : options_(std::move(options)) {}

Session::~Session() {
  if (!finished_ && runtime_) Finish();
  recorder_.reset();
  runtime_.reset();
  engine_.reset();
  game::GameManager::Reset();
  if (!demoFolder_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(demoFolder_, ec);
  }
}

bool Session::Start() {
  const Options& o = options_;
  // Until the run has started there is nothing to finish: a run refused at the start prints
  // its reason, not an outcome.
  finished_ = true;
  if (o.level) {
    mode_ = Mode::Level;
    level_ = *o.level;
  } else if (o.demo || (o.headless && o.inputFile.empty())) {
    // Headless with nothing to do would idle in the menu: it plays the demo instead.
    mode_ = Mode::Demo;
    level_ = 1;
  }

  game::GameManager::Reset();
  engine_ = std::make_unique<engine::Engine>(engine::EngineOptions{o.seed, o.headless});
  engine::Engine& e = *engine_;
  e.log.echoInfo = o.verbose;
  std::string dataDir = o.dataDir;
  if (mode_ == Mode::Demo && dataDir.empty()) {
    demoFolder_ = MakeDemoFolder();
    dataDir = demoFolder_;
  }
  auto& platform = e.Module<engine::Platform>();
  if (!dataDir.empty()) platform.SetPersistentDataPath(dataDir);
  // Progress that cannot be kept is not played for: a folder that cannot be made or searched
  // stops the run before anything starts, with the reason (logged as an error line).
  platform.PersistentDataPath();
  if (!platform.PersistentDataPathReady()) {
    std::fprintf(stderr, "quillmark: cannot use the data folder \"%s\"\n", platform.PersistentDataPath().c_str());
    exitCode_ = kExitCannotStart;
    return false;
  }

  // A scripted run steps the same fixed frame time in a window as headless, so that it plays the
  // same and writes the same trace.
  scripted_ = !o.inputFile.empty() || (o.headless && mode_ == Mode::Demo);
  // A recorded run steps that frame time too, so that its script plays back frame for frame.
  const bool fixedFrames = scripted_ || !o.recordFile.empty();
  std::vector<float> frameTimes;
  if (!o.frameTimesFile.empty()) {
    try {
      frameTimes = engine::sdl::LoadFrameTimes(o.frameTimesFile);
    } catch (const std::exception& ex) {
      std::fprintf(stderr, "quillmark: %s\n", ex.what());
      exitCode_ = kExitCannotStart;
      return false;
    }
  }
  runtime_ = std::make_unique<engine::sdl::Runtime>(
      e, engine::sdl::RuntimeOptions{.headless = o.headless, .title = "Quillmark", .fixedFrameTime = fixedFrames});
  runtime_->SetFrameTimes(std::move(frameTimes));
  if (!runtime_->Ok()) {
    std::fprintf(stderr, "quillmark: %s\n", runtime_->Error().c_str());
    exitCode_ = kExitCannotRun;
    return false;
  }
  content::RegisterGameScenes(e);
  // The demo shows the game to its end; everywhere else the ads show as players see them.
  if (mode_ != Mode::Demo) content::InstallAdPanel(e);

  // A script plays headless and in a window alike (a person can watch a recorded run); while
  // one plays, keyboard and gamepads stay out so the run goes as it would headless.
  auto& input = e.Module<engine::InputSystem>();
  if (scripted_) {
    try {
      if (!o.inputFile.empty())
        input.PlayScript(engine::InputScript::LoadFile(o.inputFile));
      else
        input.PlayScript(engine::InputScript::Parse(DemoScript(), "built-in demo"));
    } catch (const std::exception& ex) {
      std::fprintf(stderr, "quillmark: %s\n", ex.what());
      exitCode_ = kExitCannotStart;
      return false;
    }
  }
  if (!o.headless) engine::sdl::InstallLinkOpener(e);
  if (!scripted_ && !o.headless) {
    engine::SdlInputInit(e);
    e.Module<engine::sdl::SdlEvents>().AddHook([&e](const SDL_Event& ev) { engine::SdlInputHandleEvent(e, ev); });
  }

  if (!Trace::OpenFile(o.traceFile, traceFile_)) {
    exitCode_ = kExitCannotStart;
    return false;
  }
  if (!o.recordFile.empty()) {
    recordFile_.open(o.recordFile, std::ios::binary | std::ios::trunc);
    if (!recordFile_) {
      std::fprintf(stderr, "quillmark: cannot write the recording \"%s\"\n", o.recordFile.c_str());
      exitCode_ = kExitCannotStart;
      return false;
    }
    std::string replay = "replay with: quillmark --input " + o.recordFile + " --seed " + std::to_string(o.seed);
    if (o.level) replay += " --level " + std::to_string(*o.level);
    if (mode_ == Mode::Demo) replay += " --demo";
    recorder_ = std::make_unique<engine::InputRecorder>(e, recordFile_, replay);
  }

  if (mode_ == Mode::Menu) {
    game::RepositoryManager::StartUp(&e);
    game::UIButtonController::GOMenuScreen();
  } else {
    EnterLevel(e, level_);
  }
  limit_ = o.maxSeconds > 0 ? o.maxSeconds : (o.headless ? kDefaultHeadlessSeconds : 0.0);
  finished_ = false;
  return true;
}

void Session::FollowPlayer() {
  // The trace follows the player of whichever level is open, from the frame it exists.
  if (!traceFile_.is_open()) return;
  engine::GameObject* player = engine_->Find(game::names::kPlayer);
  if (player == traced_.Get()) return;
  auto& trace = engine_->Module<Trace>();
  trace.Detach();
  traced_ = {};
  if (player) {
    trace.Attach(*player, traceFile_);
    traced_ = player->SelfRef();
  }
}

bool Session::HeadlessRunIsOver() {
  engine::Engine& e = *engine_;
  auto& input = e.Module<engine::InputSystem>();
  const double now = runtime_->RunSeconds();
  if (scripted_ && !scriptDoneAt_ && input.ScriptDone()) scriptDoneAt_ = now;
  const bool settled = !scripted_ || (scriptDoneAt_ && now - *scriptDoneAt_ >= kSettle);
  if (!settled) return false;

  auto& state = game::LevelRunState::Of(e);
  const bool ended = state.won || state.lost;
  // The loading screen stays loaded under the level once it has handed over; until then a
  // level is on its way.
  if (auto* loading = e.FindOfType<game::LoadingScene>(); loading && !loading->IsFinish()) return false;
  if (SceneOpen(e, game::EnumScene::STANDART)) return ended && e.time.time - state.endedAt >= kAfterEnd;
  // Nothing is loading and no level is open: a level run that left its level is over, and so
  // is a menu run whose script has played out.
  return mode_ == Mode::Menu || ended || runtime_->FrameCount() > 2;
}

bool Session::Frame() {
  if (finished_ || !runtime_ || !runtime_->Ok()) return false;
  if (StopRequested()) {
    stopped_ = true;
    return false;
  }
  engine::Engine& e = *engine_;
  if (!runtime_->Frame()) return false;
  FollowPlayer();
  if (game::LevelRunState::Of(e).levelBuilt) sawLevel_ = true;
  const Options& o = options_;
  if (o.headless && e.time.time - lastReport_ >= 1.0) {
    lastReport_ = e.time.time;
    if (engine::GameObject* p = e.Find(game::names::kPlayer)) {
      engine::Vec2 pos = p->transform().Position();
      std::fprintf(stderr, "level %d t=%.1f player at (%.2f, %.2f)\n", level_, e.time.time, pos.x, pos.y);
    }
  }
  if (!shot_ && o.screenshotAt && !o.screenshot.empty() && runtime_->ElapsedSeconds() >= *o.screenshotAt) {
    shot_ = true;
    shotFailed_ = !runtime_->SaveScreenshot(o.screenshot);
  }
  if (limit_ > 0.0 && runtime_->RunSeconds() + 1e-9 >= limit_) return false;
  if (o.headless && HeadlessRunIsOver()) return false;
  return true;
}

std::string Session::LevelOutcome(const char* result, double time) {
  // {"coins":C,"health":H,"kills":K,"level":N,"position":[x,y],"result":"R","score":S,"time":T},
  // numbers with the trace's four decimals; "health" and "position" are null without a player.
  engine::Engine& e = *engine_;
  auto* game = e.FindOfType<game::GameController>();
  std::string s = "{\"coins\":" + std::to_string(game ? game->GetTotalCoin() : 0);
  s += ",\"health\":";
  engine::GameObject* player = e.Find(game::names::kPlayer);
  if (auto* heal = player ? player->GetBehaviour<game::HealManager>() : nullptr)
    Trace::AppendNumber(s, heal->CurrentHeal);
  else
    s += "null";
  s += ",\"kills\":" + std::to_string(game::LevelRunState::Of(e).kills);
  s += ",\"level\":" + std::to_string(game::GameManager::GameLevel ? game::GameManager::GameLevel->Level : level_);
  s += ",\"position\":";
  if (player) {
    engine::Vec2 pos = player->transform().Position();
    s += '[';
    Trace::AppendNumber(s, pos.x);
    s += ',';
    Trace::AppendNumber(s, pos.y);
    s += ']';
  } else {
    s += "null";
  }
  s += ",\"result\":\"";
  s += result;
  s += "\",\"saved\":";
  s += game::LevelRunState::Of(e).saveFailed ? "false" : "true";
  s += ",\"score\":" + std::to_string(game::GameManager::GameLevel ? game::GameManager::GameLevel->LastScore : 0);
  s += ",\"time\":";
  Trace::AppendNumber(s, time);
  s += '}';
  return s;
}

std::string Session::MenuOutcome(double time) {
  // {"best":B,"gold":G,"result":"R","scene":"S","score":S,"time":T}: what the save holds at the
  // end (the highest completed standard level, the gold and the total score), the scene on
  // screen and how the last level played ended ("none" when no level was played).
  engine::Engine& e = *engine_;
  game::RepositoryManager::StartUp(&e);
  int best = 0;
  game::GameLevel filter;
  filter.GameTypeId = game::EnumGameType::Standart;
  for (const game::GameLevel& row : game::GameLevelService(&e).List(filter))
    if (row.Level > best) best = row.Level;
  std::optional<game::UserInfo> user = game::UserInfoService(&e).Get(0);
  std::string scene = "none";
  if (engine::Scene* active = e.ActiveScene()) scene = active->Name();
  auto& state = game::LevelRunState::Of(e);
  const char* result = state.won ? "won" : state.lost ? "lost" : (SceneOpen(e, game::EnumScene::STANDART) ? "playing" : "none");
  // A save that cannot be read (another program holds it) gives nulls, never zeros.
  std::string s = "{\"best\":" + (user ? std::to_string(best) : std::string("null"));
  s += ",\"gold\":" + (user ? std::to_string(user->Gold) : std::string("null"));
  s += ",\"result\":\"";
  s += result;
  s += "\",\"saved\":";
  s += state.saveFailed ? "false" : "true";
  s += ",\"scene\":\"" + scene + "\"";
  s += ",\"score\":" + (user ? std::to_string(user->TotalScore) : std::string("null"));
  s += ",\"time\":";
  Trace::AppendNumber(s, time);
  s += '}';
  return s;
}

int Session::Finish() {
  if (finished_) return exitCode_;
  finished_ = true;
  if (!runtime_ || !runtime_->Ok()) return exitCode_;
  engine::Engine& e = *engine_;
  const Options& o = options_;
  if (!shot_ && !o.screenshot.empty()) shotFailed_ = !runtime_->SaveScreenshot(o.screenshot);
  if (traced_) e.Module<Trace>().Detach();
  if (recorder_) {
    recorder_.reset();
    recordFile_.close();
    if (recordFile_.fail()) {
      std::fprintf(stderr, "quillmark: cannot write the recording \"%s\" (disk full?)\n", o.recordFile.c_str());
      exitCode_ = kExitOutputLost;
    }
  }
  if (traceFile_.is_open()) {
    traceFile_.flush();
    traceFile_.close();
    if (traceFile_.fail()) {
      std::fprintf(stderr, "quillmark: cannot write the trace \"%s\" (disk full?)\n", o.traceFile.c_str());
      exitCode_ = kExitOutputLost;
    }
  }
  if (shotFailed_) {
    std::fprintf(stderr, "quillmark: cannot write the screenshot \"%s\"\n", o.screenshot.c_str());
    exitCode_ = kExitOutputLost;
  }
  auto& state = game::LevelRunState::Of(e);
  const bool ended = state.won || state.lost;
  // A level that never came up (its map is missing or broken: the game went back to the menu)
  // fails the run at once instead of idling to the time limit.
  const bool failed =
      !stopped_ && mode_ != Mode::Menu && !sawLevel_ && !ended && !SceneOpen(e, game::EnumScene::STANDART);
  if (failed) {
    std::fprintf(stderr, "quillmark: level %d could not be opened\n", level_);
    exitCode_ = kExitCannotRun;
  }
  if (stopped_ && exitCode_ == 0) exitCode_ = 128 + SIGTERM;
  // The run played to its end but what it won is not kept: a caller must not take it for saved.
  if (state.saveFailed && exitCode_ == 0) exitCode_ = kExitNotSaved;
  if (o.headless) {
    const char* result = state.won ? "won" : state.lost ? "lost" : failed ? "failed" : stopped_ ? "stopped" : "timeout";
    std::string line = mode_ == Mode::Menu ? MenuOutcome(e.time.unscaledTime)
                                           : LevelOutcome(result, ended ? state.endedAt : e.time.time);
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  }
  return exitCode_;
}

}  // namespace app
