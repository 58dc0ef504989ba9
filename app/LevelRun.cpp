#include "app/LevelRun.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <fstream>

#include <nlohmann/json.hpp>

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
#include "game/data/CharacterPowerLevelService.h"
#include "game/data/GameLevelService.h"
#include "game/data/GameManager.h"
#include "game/data/RepositoryManager.h"
#include "game/data/UIButtonController.h"
#include "game/flow/GameController.h"
#include "game/physics/CharacterController2D.h"

namespace app {

namespace {

// Seconds a headless run goes on after the level ended, so the ending can be seen.
constexpr double kAfterEnd = 1.5;
constexpr double kDefaultHeadlessSeconds = 300.0;

double Round(double v, double unit) { return std::round(v / unit) * unit; }

nlohmann::json Outcome(engine::Engine& e, int level, const char* result) {
  nlohmann::json j;
  j["level"] = level;
  j["result"] = result;
  auto* game = e.FindOfType<game::GameController>();
  j["coins"] = game ? game->GetTotalCoin() : 0;
  j["score"] = game::GameManager::GameLevel ? game::GameManager::GameLevel->LastScore : 0;
  j["time"] = Round(e.time.time, 0.01);
  if (engine::GameObject* p = e.Find("Player")) {
    engine::Vec2 pos = p->transform().Position();
    j["position"] = {Round(pos.x, 0.001), Round(pos.y, 0.001)};
  } else {
    j["position"] = nullptr;
  }
  return j;
}

}  // namespace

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

  engine::sdl::Runtime runtime(e, {.headless = o.headless, .title = "Quillmark"});
  if (!runtime.Ok()) {
    std::fprintf(stderr, "quillmark: %s\n", runtime.Error().c_str());
    return 1;
  }
  content::RegisterGameScenes(e);
  auto& input = e.Module<engine::InputSystem>();
  if (o.headless) {
    try {
      if (!o.inputFile.empty())
        input.PlayScript(engine::InputScript::LoadFile(o.inputFile));
      else if (!builtinScript.empty())
        input.PlayScript(engine::InputScript::Parse(builtinScript, "built-in demo"));
    } catch (const std::exception& ex) {
      std::fprintf(stderr, "quillmark: %s\n", ex.what());
      return 2;
    }
  } else {
    engine::SdlInputInit(e);
    e.Module<engine::sdl::SdlEvents>().AddHook([&e](const SDL_Event& ev) { engine::SdlInputHandleEvent(e, ev); });
  }

  // Progress first, then the chosen level through the loading screen.
  game::RepositoryManager::StartUp(&e);
  game::GameLevelService levels(&e);
  game::GameLevel record = levels.GetLevel(game::EnumGameType::Standart, level);
  if (record.Level != level) {
    // The command line may open any level, also one not unlocked yet.
    e.log.Info("Level " + std::to_string(level) + " is not unlocked yet; opening it from the command line");
    record = game::GameLevel{};
    record.GameTypeId = game::EnumGameType::Standart;
    record.Level = level;
  }
  game::GameManager::GameLevel = record;
  // What the main menu does on its first frame until it exists: one saved record per power
  // (made at level 1 when missing), published for the level's set-up.
  {
    game::CharacterPowerLevelService powers(&e);
    for (game::EnumPowerType type : {game::EnumPowerType::Energy, game::EnumPowerType::Heal, game::EnumPowerType::Shield,
                                     game::EnumPowerType::Gold, game::EnumPowerType::DamagePower,
                                     game::EnumPowerType::Critic}) {
      bool found = false;
      for (const game::CharacterPowerLevel& p : powers.List({}))
        if (p.PowerType == type) found = true;
      if (!found) {
        game::CharacterPowerLevel fresh{0, type, 1, 1};
        powers.Create(fresh);
      }
    }
    game::GameManager::CharacterPowerLevels = powers.List({});
  }
  game::GameManager::SceneId = static_cast<int>(game::EnumScene::STANDART);
  game::UIButtonController::GOGameScreen();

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
  if (o.headless) {
    nlohmann::json out = Outcome(e, level, result);
    if (state.won || state.lost) out["time"] = Round(state.endedAt, 0.01);
    std::printf("%s\n", out.dump().c_str());
  }
  game::GameManager::Reset();
  return 0;
}

}  // namespace app
