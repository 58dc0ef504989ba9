#include "app/SandboxRun.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <fstream>

#include "app/Trace.h"
#include "content/sandbox/Arena.h"
#include "content/sandbox/Sandbox.h"
#include "engine/core/Engine.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Json.h"
#include "engine/sdl/Runtime.h"
#include "engine/sdl/SdlEvents.h"
#include "engine/sdl/SdlInput.h"
#include "game/combat/EnergyController.h"
#include "game/flow/GameController.h"
#include "game/flow/LevelRunState.h"
#include "game/physics/CharacterController2D.h"
#include "game/ObjectNames.h"

namespace app {

namespace {

// Seconds a headless run goes on after the script's last event.
constexpr double kSettleSeconds = 2.0;
// Seconds a headless run goes on after the player died, so the ending can be seen.
constexpr double kAfterEnd = 1.5;
// Seconds a headless arena run without a script lasts at most.
constexpr double kArenaSeconds = 60.0;

double Round(double v, double scale) { return std::round(v * scale) / scale; }

// The members in alphabetical order.
engine::Json Outcome(engine::Engine& engine, engine::GameObject& player) {
  auto* ch = player.GetBehaviour<game::CharacterController2D>();
  auto* tracker = player.GetBehaviour<content::SandboxTracker>();
  engine::Vec2 p = player.transform().Position();
  engine::Json j = engine::Json::Object();
  if (auto* game = engine.FindOfType<game::GameController>()) j.Set("coins", game->GetTotalCoin());
  if (auto* pool = engine.FindOfType<game::EnergyController>()) j.Set("energy", Round(pool->CurrentEnergy, 100.0));
  // The arena: blows landed by each attack, and kills.
  auto* arena = player.GetBehaviour<content::ArenaTracker>();
  if (arena) {
    engine::Json hits = engine::Json::Object();
    for (int a = 1; a <= 6; ++a) hits.Set("Attack_" + std::to_string(a), arena->hits[static_cast<size_t>(a)]);
    j.Set("hits", std::move(hits));
    engine::Json killed = engine::Json::Array();
    for (const std::string& name : arena->killed) killed.Push(name);
    j.Set("killed", std::move(killed));
    j.Set("kills", arena->kills);
  }
  j.Set("onGround", ch && ch->collisions.onGround);
  j.Set("onLadder", ch && ch->OnLadder);
  j.Set("position", engine::Json::Array({Round(p.x, 1000.0), Round(p.y, 1000.0)}));
  j.Set("result", game::LevelRunState::Of(engine).lost ? "lost" : "timeout");
  j.Set("scene", tracker ? "sandbox" : "arena");
  if (tracker) j.Set("softRespawns", tracker->softRespawns);
  j.Set("time", Round(engine.time.time, 100.0));
  if (tracker) {
    engine::Json touched = engine::Json::Array();
    for (const std::string& name : tracker->touched) touched.Push(name);
    j.Set("touched", std::move(touched));
  }
  return j;
}

}  // namespace

int RunSandbox(const Options& o) {
  engine::InputScript script;
  try {
    if (!o.inputFile.empty())
      script = engine::InputScript::LoadFile(o.inputFile);
    else if (o.arena)
      script = engine::InputScript::Parse(content::ArenaDemoScript(), "arena demo");
    else
      script = engine::InputScript::Parse(content::SandboxDemoScript(), "sandbox demo");
  } catch (const engine::InputScriptError& e) {
    std::fprintf(stderr, "quillmark: %s\n", e.what());
    return 2;
  }
  std::ofstream traceFile;
  if (!Trace::OpenFile(o.traceFile, traceFile)) return 2;

  engine::Engine engine({o.seed, o.headless});
  engine.log.echoInfo = o.verbose;
  engine.RegisterScene(content::kSandboxScene, "Sandbox", content::BuildSandbox);
  engine.RegisterScene(content::kArenaScene, "Sandbox", content::BuildSandboxArena);
  // A script steps the fixed frame time in a window too, so it plays as it does headless.
  engine::sdl::Runtime runtime(
      engine, {.headless = o.headless, .title = "Quillmark sandbox", .fixedFrameTime = !o.inputFile.empty()});
  if (!runtime.Ok()) {
    std::fprintf(stderr, "quillmark: %s\n", runtime.Error().c_str());
    return 1;
  }
  // In a window, keyboard and gamepads reach the action map through the input system. A
  // headless run listens to its script alone, so that it plays the same on any machine.
  if (!o.headless) {
    engine::SdlInputInit(engine);
    engine.Module<engine::sdl::SdlEvents>().AddHook(
        [&engine](const SDL_Event& e) { engine::SdlInputHandleEvent(engine, e); });
  }

  if (o.arena) {
    content::PrepareArenaProgress();
    engine.LoadSceneNow(content::kArenaScene);
  } else {
    content::PrepareSandboxProgress();
    engine.LoadSceneNow(content::kSandboxScene);
  }
  engine::GameObject* player = engine.Find(game::names::kPlayer);
  if (!player) {
    std::fprintf(stderr, "quillmark: the sandbox has no player\n");
    return 1;
  }
  if (traceFile.is_open()) engine.Module<Trace>().Attach(*player, traceFile);

  // In a window a script plays only when one is given; headless it always does.
  if (o.headless || !o.inputFile.empty()) engine.Module<engine::InputSystem>().PlayScript(script);

  if (!o.headless) {
    runtime.Run({.maxSeconds = o.maxSeconds});
    return 0;
  }

  double lastEvent = script.Events().empty() ? 0.0 : script.Events().back().time;
  double limit = o.maxSeconds > 0 ? o.maxSeconds : lastEvent + kSettleSeconds;
  // An arena run with a script of nothing to do lasts until the enemies win.
  if (o.arena && o.maxSeconds <= 0 && script.Events().empty()) limit = kArenaSeconds;
  auto& run = game::LevelRunState::Of(engine);
  engine::Ref<engine::GameObject> playerRef = player->SelfRef();
  double lastReport = 0.0;
  bool shot = false;
  runtime.Run({.maxSeconds = limit, .afterFrame = [&](engine::sdl::Runtime& rt) {
                 if (engine::GameObject* p = playerRef.Get(); p && engine.time.time - lastReport >= 1.0) {
                   lastReport = engine.time.time;
                   engine::Vec2 at = p->transform().Position();
                   std::fprintf(stderr, "sandbox t=%.1f player at (%.2f, %.2f)\n", engine.time.time, at.x, at.y);
                 }
                 if (!shot && o.screenshotAt && rt.ElapsedSeconds() >= *o.screenshotAt && !o.screenshot.empty())
                   shot = rt.SaveScreenshot(o.screenshot);
                 // The player's death ends the run.
                 if (run.lost && engine.time.time - run.endedAt >= kAfterEnd) return false;
                 return true;
               }});
  if (!shot && !o.screenshot.empty()) runtime.SaveScreenshot(o.screenshot);
  traceFile.flush();
  engine::GameObject* p = playerRef.Get();
  if (!p) {
    std::fprintf(stderr, "quillmark: the player is gone\n");
    return 1;
  }
  std::printf("%s\n", Outcome(engine, *p).Dump().c_str());
  return 0;
}

}  // namespace app
