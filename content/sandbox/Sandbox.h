#pragma once
// The physics sandbox: a debug scene with every kind of surface the movement code handles
// (flat ground, 30, 45 and 70 degree slopes, an 85 degree wall, a wall-layer block and a
// one-way platform) and a body pushed by the keys or by a script.
#include <set>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "game/physics/ObjectController2D.h"

namespace content {

// Drives the sandbox body each physics step from `axis` (-1..1) and jump requests, and
// records the names of the surfaces it touched.
class SandboxPusher : public engine::Behaviour {
  QM_BEHAVIOUR(SandboxPusher)
 public:
  float walkSpeed = 5.0f;
  float jumpForce = 90.0f;

  float axis = 0.0f;
  bool jumpRequested = false;
  std::set<std::string> touched;
  int steps = 0;

  void OnPhysicsStep() override;
};

// One command of the headless push: it applies once the body has passed `atX`.
struct SandboxCommand {
  float atX;
  float axis;
  bool jump;
};

// Builds the sandbox into a scene: the surfaces, the physics settings and the body
// (an object "Body" with an ObjectController2D and a SandboxPusher).
void BuildSandbox(engine::Scene& scene);

// The built-in push: right across the slopes, jumps over the steep ones, onto the platform.
const std::vector<SandboxCommand>& SandboxDemoScript();

// Applies the script's commands that are due with the body at `bodyX`, starting at `next`.
void ApplySandboxScript(const std::vector<SandboxCommand>& script, size_t& next, float bodyX, SandboxPusher& pusher);

}  // namespace content

namespace content {

// Draws every collider of the scene as an outline in its layer's colour, and the names of
// the surfaces; the sandbox has no sprites of its own.
class ColliderDrawer : public engine::Behaviour {
  QM_BEHAVIOUR(ColliderDrawer)
 public:
  bool labels = true;
  void OnLateStep() override;
};

// The sandbox's camera: follows the object named "Body".
void AddSandboxCamera(engine::Scene& scene);

}  // namespace content
