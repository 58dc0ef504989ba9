#pragma once
// The character sandbox: a debug scene with every kind of surface the movement code handles
// (flat ground, 30, 45 and 70 degree slopes, an 85 degree wall, a wall-layer block, one-way
// platforms), a ladder up to a loft, coins, a checkpoint area and a pit whose bottom is a
// soft-respawn zone, the arena of melee enemies east of it (content/sandbox/Arena.h), the room
// of level objects west of the start (content/sandbox/ObjectRoom.h), and the player built by
// content/player, steered through the action map.
#include <set>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"

namespace content {

// Build number of the sandbox scene.
constexpr int kSandboxScene = 100;

// Where the player starts (its feet) and where the sandbox's checkpoint area puts it back.
constexpr engine::Vec2 kSandboxStart{0.0f, 0.0f};
constexpr engine::Vec2 kSandboxCheckpoint{62.0f, 0.5f};

// Notes what the player touched: the surfaces it stood on or bumped into, the trigger areas
// it entered, and how often it was sent back by a soft respawn.
class SandboxTracker : public engine::Behaviour {
  QM_BEHAVIOUR(SandboxTracker)
 public:
  std::set<std::string> touched;
  int coins = 0;
  int softRespawns = 0;

  void OnPhysicsStep() override;
  void OnTriggerEnter(engine::Collider2D& other) override;
};

// A coin that goes away when the player touches it.
class SandboxCoin : public engine::Behaviour {
  QM_BEHAVIOUR(SandboxCoin)
 public:
  void OnTriggerEnter(engine::Collider2D& other) override;
};

// Sets the shared game state the sandbox plays with: a level being played (so the energy
// pool fills and coins count), one saved level of each of the six powers (energy 0, the
// others 1: 70 health, a 3 % shield) and the controls' transparencies.
void PrepareSandboxProgress();

// Builds the sandbox into a scene: surfaces, settings, HUD, camera fader, the player (with a
// SandboxTracker) at kSandboxStart, the arena of content/sandbox/Arena.h, camera.
void BuildSandbox(engine::Scene& scene);

// The sandbox with the player's feet at `start`; returns the player.
engine::GameObject& BuildSandboxWorld(engine::Scene& scene, engine::Vec2 start);

// The built-in input script of a headless sandbox run: right across the slopes and walls, up
// through the one-way platform and down through it again, a dash, into the pit (and back to
// the checkpoint), over the pit and up the ladder onto the loft.
std::string_view SandboxDemoScript();

// Draws every collider of the scene as an outline in its layer's colour, and the names of
// the surfaces; the surfaces have no sprites of their own.
class ColliderDrawer : public engine::Behaviour {
  QM_BEHAVIOUR(ColliderDrawer)
 public:
  bool labels = true;
  void OnLateStep() override;
};

// The sandbox's camera: follows the object named "Player".
void AddSandboxCamera(engine::Scene& scene);

}  // namespace content
