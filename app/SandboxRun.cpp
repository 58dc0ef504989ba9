#include "app/SandboxRun.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "content/sandbox/Sandbox.h"
#include "engine/core/Engine.h"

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

int RunHeadless(const Options& o) {
  engine::Engine engine({o.seed, true});
  engine.log.echoInfo = o.verbose;
  engine.RegisterScene(kSandboxScene, "Sandbox", content::BuildSandbox);
  engine.LoadSceneNow(kSandboxScene);
  engine::GameObject* body = engine.Find("Body");
  auto* pusher = body->GetBehaviour<content::SandboxPusher>();
  const auto& script = content::SandboxDemoScript();
  size_t next = 0;
  float seconds = o.maxSeconds > 0 ? o.maxSeconds : 18.0f;
  int frames = static_cast<int>(seconds * 60.0f);
  float lastReport = 0.0f;
  for (int f = 0; f < frames; ++f) {
    content::ApplySandboxScript(script, next, body->transform().Position().x, *pusher);
    engine.RunFrame(1.0f / 60.0f);
    if (engine.time.time - lastReport >= 1.0) {
      lastReport = static_cast<float>(engine.time.time);
      engine::Vec2 p = body->transform().Position();
      std::fprintf(stderr, "sandbox t=%.1f body at (%.2f, %.2f)\n", engine.time.time, p.x, p.y);
    }
  }
  std::printf("%s\n", Outcome(engine, *body, *pusher).dump().c_str());
  return 0;
}

}  // namespace

int RunSandbox(const Options& o) {
  if (o.headless) return RunHeadless(o);
  std::fprintf(stderr, "The windowed sandbox needs the window backend; running headless.\n");
  return RunHeadless(o);
}

}  // namespace app
