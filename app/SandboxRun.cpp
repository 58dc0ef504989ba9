#include "app/SandboxRun.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "content/sandbox/Sandbox.h"
#include "engine/core/Engine.h"
#include "engine/sdl/Runtime.h"
#include "engine/sdl/SdlEvents.h"

namespace app {

namespace {

constexpr int kSandboxScene = 100;

nlohmann::json Outcome(engine::Engine& engine, engine::GameObject& body, content::SandboxPusher& pusher) {
  auto* ctl = body.GetBehaviour<game::ObjectController2D>();
  engine::Vec2 p = body.transform().Position();
  nlohmann::json j;
  j["scene"] = "sandbox";
  j["time"] = std::round(engine.time.time * 100.0) / 100.0;
  j["position"] = {std::round(p.x * 1000.0f) / 1000.0f, std::round(p.y * 1000.0f) / 1000.0f};
  j["onGround"] = ctl->collisions.onGround;
  j["touched"] = pusher.touched;
  return j;
}

}  // namespace

int RunSandbox(const Options& o) {
  engine::Engine engine({o.seed, o.headless});
  engine.log.echoInfo = o.verbose;
  engine.RegisterScene(kSandboxScene, "Sandbox", content::BuildSandbox);
  engine::sdl::Runtime runtime(engine, {.headless = o.headless, .title = "Quillmark sandbox"});
  if (!runtime.Ok()) {
    std::fprintf(stderr, "quillmark: %s\n", runtime.Error().c_str());
    return 1;
  }
  engine.LoadSceneNow(kSandboxScene);
  engine::GameObject* body = engine.Find("Body");
  auto* pusher = body->GetBehaviour<content::SandboxPusher>();

  if (!o.headless) {
    // Arrow keys walk, space (or up) jumps.
    bool left = false, right = false;
    engine.Module<engine::sdl::SdlEvents>().AddHook([&](const SDL_Event& e) {
      if (e.type != SDL_KEYDOWN && e.type != SDL_KEYUP) return;
      bool down = e.type == SDL_KEYDOWN;
      switch (e.key.keysym.scancode) {
        case SDL_SCANCODE_LEFT: left = down; break;
        case SDL_SCANCODE_RIGHT: right = down; break;
        case SDL_SCANCODE_SPACE:
        case SDL_SCANCODE_UP:
          if (down && !e.key.repeat) pusher->jumpRequested = true;
          break;
        default: break;
      }
      pusher->axis = (right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f);
    });
    runtime.Run({.maxSeconds = o.maxSeconds});
    return 0;
  }

  const auto& script = content::SandboxDemoScript();
  size_t next = 0;
  double lastReport = 0.0;
  bool shot = false;
  runtime.Run({.maxSeconds = o.maxSeconds > 0 ? o.maxSeconds : 18.0,
               .afterFrame = [&](engine::sdl::Runtime& rt) {
                 content::ApplySandboxScript(script, next, body->transform().Position().x, *pusher);
                 if (engine.time.time - lastReport >= 1.0) {
                   lastReport = engine.time.time;
                   engine::Vec2 p = body->transform().Position();
                   std::fprintf(stderr, "sandbox t=%.1f body at (%.2f, %.2f)\n", engine.time.time, p.x, p.y);
                 }
                 if (!shot && o.screenshotAt && rt.ElapsedSeconds() >= *o.screenshotAt && !o.screenshot.empty())
                   shot = rt.SaveScreenshot(o.screenshot);
                 return true;
               }});
  if (!shot && !o.screenshot.empty()) runtime.SaveScreenshot(o.screenshot);
  std::printf("%s\n", Outcome(engine, *body, *pusher).dump().c_str());
  return 0;
}

}  // namespace app
