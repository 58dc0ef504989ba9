#pragma once
// A level-like scene for the level objects' tests: the level's physics settings, a floor along
// y = 0, the player as content builds it (HUD, interaction, checkpoints) standing on it, and the
// level objects' templates as the level's cells take them. Cells are centred on whole numbers:
// one standing on the floor sits at y = 0.5.
#include <gtest/gtest.h>

#include <string>

#include "content/objects/ObjectTemplates.h"
#include "engine/sdl/SdlBackends.h"
#include "game/combat/HealManager.h"
#include "game/physics/PhysicsConfig.h"
#include "game/player/PlayerFixture.h"

namespace objecttest {

using engine::Vec2;

// Marks the copies a barrel or chest spills, so a test can count them.
class Spilled : public engine::Behaviour {
  QM_BEHAVIOUR(Spilled)
};

struct ObjectScene : playertest::PlayerScene {
  const content::ObjectTemplates* objects = nullptr;

  ObjectScene() {
    engine.log.echoToStderr = false;
    engine::sdl::InstallBackends(engine);
    content::ConfigureLevelPhysics(*engine.FindOfType<game::PhysicsConfig>());
    playertest::PlayLevel(1, 1);
    objects = &content::ObjectTemplates::Of(engine);
  }

  // The floor and the player with its feet at `feet`.
  void World(Vec2 feet = {0, 0}) {
    auto& floor = Solid("Floor", {{-40, -2}, {40, 0}});
    floor.tag = "Ground";
    Build(feet);
  }
  engine::GameObject& Put(const engine::Template& t, Vec2 at) { return engine.Spawn(t, at); }
  // Sets the player down standing at x and runs a frame, so the areas there see it.
  void StandAt(float x) {
    player->transform().SetPosition({x, content::kPlayerSize.y * 0.5f});
    Frame();
  }
  // Error lines of the level objects (the player's own set-up may write others).
  int ErrorsMentioning(const std::string& text) const {
    int n = 0;
    for (const engine::LogLine& line : log.Lines())
      if (line.level == engine::LogLevel::Error && line.text.find(text) != std::string::npos) ++n;
    return n;
  }
  game::HealManager& Health() { return *player->GetBehaviour<game::HealManager>(); }
};

}  // namespace objecttest
