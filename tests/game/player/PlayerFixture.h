#pragma once
// A level-like scene made in code for the player's tests: physics settings, a floor, the HUD
// (pool, coin count, five slots) with the skill-unlock table, the camera fader and the player
// as content builds them, with the class-wide game state reset around every test as a fresh
// save has it.
#include <gtest/gtest.h>

#include <string>

#include "content/player/PlayerBuilder.h"
#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Physics.h"
#include "game/data/DefaultSettings.h"
#include "game/data/GameManager.h"
#include "game/physics/PhysicsConfig.h"

namespace playertest {

using engine::Vec2;

// The shared game state of a level being played with the given saved energy and gold levels and
// every other power at level 1, as a fresh save has them.
inline void PlayLevel(int energyLevel, int goldLevel) {
  game::GameLevel level;
  level.Level = 1;
  game::GameManager::GameLevel = level;
  game::GameManager::CharacterPowerLevels = engine::db::RecordSequence<game::CharacterPowerLevel>::Of({
      {1, game::EnumPowerType::Energy, 1, energyLevel},
      {2, game::EnumPowerType::Gold, 1, goldLevel},
      {3, game::EnumPowerType::Heal, 1, 1},
      {4, game::EnumPowerType::Shield, 1, 1},
      {5, game::EnumPowerType::DamagePower, 1, 1},
      {6, game::EnumPowerType::Critic, 1, 1},
  });
}

// The level whose completion unlocks the skill in the game's skill-unlock table.
inline int UnlockLevel(game::EnmSkil skil) {
  for (const game::LevelUnlockSkilMap& row : content::SkillUnlockTable())
    if (row.Skil == skil) return row.LevelNumber;
  ADD_FAILURE() << "no unlock level for skill " << static_cast<int>(skil);
  return 0;
}

// Resets the class-wide state before and after each test.
struct GameStateFixture : ::testing::Test {
  GameStateFixture() {
    game::GameManager::Reset();
    game::DefaultSettings::Reset();
  }
  ~GameStateFixture() override {
    game::GameManager::Reset();
    game::DefaultSettings::Reset();
  }
};

// The scene on an engine of its own, so that a table of cases can build one per case.
struct PlayerLevel {
  engine::Engine engine;
  engine::Scene& scene = engine.CreateScene("Level");
  engine::LogCapture log{engine.log};
  engine::InputSystem& input = engine.Module<engine::InputSystem>();
  content::PlayerHud hud;
  game::CameraController* camera = nullptr;
  engine::GameObject* player = nullptr;
  game::PlayerController* pc = nullptr;
  game::CharacterController2D* ch = nullptr;

  PlayerLevel() { scene.CreateObject("Physics Config").AddBehaviour<game::PhysicsConfig>(); }

  engine::GameObject& Solid(const std::string& name, engine::Bounds b, const char* layer = "Ground") {
    auto& g = scene.CreateObject(name);
    g.SetLayer(engine::NameToLayer(layer));
    g.transform().SetPosition(b.Center());
    g.AddBehaviourWith<engine::BoxCollider2D>([&](engine::BoxCollider2D& c) { c.size = b.Size(); });
    return g;
  }
  engine::GameObject& Area(const std::string& name, engine::Bounds b) {
    auto& g = scene.CreateObject(name);
    g.SetLayer(engine::NameToLayer("Trigger"));
    g.transform().SetPosition(b.Center());
    g.AddBehaviourWith<engine::BoxCollider2D>([&](engine::BoxCollider2D& c) {
      c.size = b.Size();
      c.isTrigger = true;
    });
    return g;
  }

  // The HUD with the level scene's settings object (the game's skill-unlock table), optionally
  // the fader, and the player standing at `feet`, set up by one frame. The slots unlock by
  // DefaultSettings::MaxLevel as it stands before the call: 0, no skill, on a fresh save.
  void Build(Vec2 feet = {0, 0}, bool withCamera = true) {
    hud = content::AddPlayerHud(scene);
    hud.gameManager->AddBehaviourWith<game::DefaultSettings>(
        [](game::DefaultSettings& s) { s._levelUnlockSkilMaps = content::SkillUnlockTable(); });
    if (withCamera) camera = &content::AddCameraFader(scene);
    player = &content::AddPlayer(scene, feet, hud);
    pc = player->GetBehaviour<game::PlayerController>();
    ch = player->GetBehaviour<game::CharacterController2D>();
    Frame();
  }

  // One frame of exactly one physics step.
  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) engine.RunFrame(engine::Time::kFixedDeltaTime);
  }
  void FramesFor(float seconds) { Frame(static_cast<int>(seconds / engine::Time::kFixedDeltaTime + 0.5f)); }
  void Set(const std::string& path, float value) { ASSERT_TRUE(input.QueueControl(path, value)) << path; }
  void Press(const std::string& path) { Set(path, 1.0f); }
  void Release(const std::string& path) { Set(path, 0.0f); }
  // Steps until the character stands on something.
  bool Land(int maxFrames = 300) {
    for (int i = 0; i < maxFrames; ++i) {
      Frame();
      if (ch->collisions.onGround) return true;
    }
    return false;
  }
  Vec2 Feet() const {
    engine::Bounds b = ch->myCollider->bounds();
    return {b.Center().x, b.min.y};
  }
  game::AttackController& Slot(int entry) { return *hud.slots.at(static_cast<size_t>(entry)); }
};

struct PlayerScene : GameStateFixture, PlayerLevel {};

}  // namespace playertest
