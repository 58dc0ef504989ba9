#include "app/LevelRun.h"

#include <SDL.h>

#include <cstdio>
#include <fstream>

#include "app/Trace.h"
#include "content/level/LevelObjects.h"
#include "content/scenes/GameScenes.h"
#include "engine/core/Engine.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Platform.h"
#include "engine/sdl/Runtime.h"
#include "engine/sdl/SdlEvents.h"
#include "engine/sdl/SdlInput.h"
#include "game/data/GameLevelService.h"
#include "game/data/GameManager.h"
#include "game/data/RepositoryManager.h"
#include "game/data/UIButtonController.h"
#include "game/combat/HealManager.h"
#include "game/flow/GameController.h"
#include "game/flow/LevelRunState.h"
#include "game/flow/LevelRunSetUp.h"
#include "game/physics/CharacterController2D.h"

namespace app {

namespace {

// Seconds a headless run goes on after the level ended, so the ending can be seen.
constexpr double kAfterEnd = 1.5;
constexpr double kDefaultHeadlessSeconds = 300.0;

// The outcome line: {"coins":C,"health":H,"kills":K,"level":N,"position":[x,y],"result":"R",
// "score":S,"time":T}, numbers with the trace's four decimals; "health" and "position" are null
// when there is no player.
std::string Outcome(engine::Engine& e, int level, const char* result, double time) {
  auto* game = e.FindOfType<game::GameController>();
  std::string s = "{\"coins\":" + std::to_string(game ? game->GetTotalCoin() : 0);
  s += ",\"health\":";
  engine::GameObject* player = e.Find("Player");
  if (auto* heal = player ? player->GetBehaviour<game::HealManager>() : nullptr)
    Trace::AppendNumber(s, heal->CurrentHeal);
  else
    s += "null";
  s += ",\"kills\":" + std::to_string(game::LevelRunState::Of(e).kills);
  s += ",\"level\":" + std::to_string(level);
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
  s += "\",\"score\":" + std::to_string(game::GameManager::GameLevel ? game::GameManager::GameLevel->LastScore : 0);
  s += ",\"time\":";
  Trace::AppendNumber(s, time);
  s += '}';
  return s;
}

}  // namespace

void EnterLevel(engine::Engine& e, int level) {
  game::RepositoryManager::StartUp(&e);
  game::GameLevelService levels(&e);
  game::GameLevel record = levels.GetLevel(game::EnumGameType::Standart, level);
  if (record.Level != level) {
    // The command line may open any level, also one not unlocked yet: such a run is practice,
    // and nothing of it is saved.
    e.log.Info("Level " + std::to_string(level) + " is not unlocked yet; opening it from the command line for practice");
    record = game::GameLevel{};
    record.GameTypeId = game::EnumGameType::Standart;
    record.Level = level;
  }
  game::GameManager::GameLevel = record;
  game::RefreshMaxLevel(e);
  game::PreparePowerLevels(e);
  game::LoadControlAlphas(e);
  game::GameManager::SceneId = static_cast<int>(game::EnumScene::STANDART);
  game::UIButtonController::GOGameScreen();
}

const std::string& DemoScript() {
  // Timed for level 1's map: run right, jump the step, the pillar, the high step and the slope.
  static const std::string script =
      "0.10 press <Keyboard>/rightArrow\n"
      "0.75 press <Keyboard>/space\n"
      "1.10 release <Keyboard>/space\n"
      "1.60 press <Keyboard>/space\n"
      "1.95 release <Keyboard>/space\n"
      "2.55 press <Keyboard>/space\n"
      "2.90 release <Keyboard>/space\n"
      "3.50 press <Keyboard>/space\n"
      "3.85 release <Keyboard>/space\n";
  return script;
}

int RunLevel(const Options& o, int level, const std::string& builtinScript) {
  game::GameManager::Reset();
  engine::Engine e({o.seed, o.headless});
  e.log.echoInfo = o.verbose;
  if (!o.dataDir.empty()) e.Module<engine::Platform>().SetPersistentDataPath(o.dataDir);

  // A scripted run steps the same fixed frame time in a window as headless, so that it plays the
  // same and writes the same trace.
  const bool fixedFrames = o.headless || !o.inputFile.empty();
  engine::sdl::Runtime runtime(e, {.headless = o.headless, .title = "Quillmark", .fixedFrameTime = fixedFrames});
  if (!runtime.Ok()) {
    std::fprintf(stderr, "quillmark: %s\n", runtime.Error().c_str());
    return 1;
  }
  content::RegisterGameScenes(e);
  // A script plays headless and in a window alike (a person can watch a recorded run); while
  // one plays, keyboard and gamepads stay out so the run goes as it would headless.
  auto& input = e.Module<engine::InputSystem>();
  const bool scripted = !o.inputFile.empty() || (o.headless && !builtinScript.empty());
  if (scripted) {
    try {
      if (!o.inputFile.empty())
        input.PlayScript(engine::InputScript::LoadFile(o.inputFile));
      else
        input.PlayScript(engine::InputScript::Parse(builtinScript, "built-in demo"));
    } catch (const std::exception& ex) {
      std::fprintf(stderr, "quillmark: %s\n", ex.what());
      return 2;
    }
  } else if (!o.headless) {
    engine::SdlInputInit(e);
    e.Module<engine::sdl::SdlEvents>().AddHook([&e](const SDL_Event& ev) { engine::SdlInputHandleEvent(e, ev); });
  }

  EnterLevel(e, level);

  std::ofstream traceFile;
  if (!Trace::OpenFile(o.traceFile, traceFile)) return 2;
  bool tracing = false;

  auto& state = content::LevelRunState::Of(e);
  double limit = o.maxSeconds > 0 ? o.maxSeconds : (o.headless ? kDefaultHeadlessSeconds : 0.0);
  bool shot = false;
  const char* result = "timeout";
  double lastReport = 0.0;
  runtime.Run({.maxSeconds = limit, .afterFrame = [&](engine::sdl::Runtime& rt) {
                 // The trace follows the level's player from the frame it exists.
                 if (traceFile.is_open() && !tracing)
                   if (engine::GameObject* p = e.Find("Player")) {
                     e.Module<Trace>().Attach(*p, traceFile);
                     tracing = true;
                   }
                 if (o.headless && e.time.time - lastReport >= 1.0) {
                   lastReport = e.time.time;
                   if (engine::GameObject* p = e.Find("Player")) {
                     engine::Vec2 pos = p->transform().Position();
                     std::fprintf(stderr, "level %d t=%.1f player at (%.2f, %.2f)\n", level, e.time.time, pos.x, pos.y);
                   }
                 }
                 if (!shot && o.screenshotAt && !o.screenshot.empty() && rt.ElapsedSeconds() >= *o.screenshotAt)
                   shot = rt.SaveScreenshot(o.screenshot);
                 if (state.won || state.lost) {
                   result = state.won ? "won" : "lost";
                   if (o.headless && e.time.time - state.endedAt >= kAfterEnd) return false;
                 }
                 return true;
               }});
  if (!shot && !o.screenshot.empty()) runtime.SaveScreenshot(o.screenshot);
  if (tracing) e.Module<Trace>().Detach();
  traceFile.flush();
  if (o.headless)
    std::printf("%s\n", Outcome(e, level, result, state.won || state.lost ? state.endedAt : e.time.time).c_str());
  game::GameManager::Reset();
  return 0;
}

}  // namespace app
