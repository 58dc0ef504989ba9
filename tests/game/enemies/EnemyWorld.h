#pragma once
// A small world for the enemy kinds' tests: a floor along y = 0, a family's templates, and a
// target standing in for the player: an object tagged "Player" on the player's layer with the
// player's box and a HealManager, placed by the tests (nothing moves it). The level being
// played has one saved level of each power, as a fresh save's first run has.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "content/player/PlayerBuilder.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/sdl/SdlBackends.h"
#include "game/combat/HealManager.h"
#include "game/data/DefaultSettings.h"
#include "game/data/GameManager.h"
#include "game/enemies/BaseEnemyController.h"
#include "game/physics/PhysicsConfig.h"

namespace enemytest {

constexpr float kFrame = engine::Time::kFixedDeltaTime;

inline void PlayLevel(int level) {
  game::GameLevel record;
  record.GameTypeId = game::EnumGameType::Standart;
  record.Level = level;
  game::GameManager::GameLevel = record;
  game::GameManager::CharacterPowerLevels = engine::db::RecordSequence<game::CharacterPowerLevel>::Of({
      {1, game::EnumPowerType::Energy, 1, 1},
      {2, game::EnumPowerType::Heal, 1, 1},
      {3, game::EnumPowerType::Shield, 1, 1},
      {4, game::EnumPowerType::Gold, 1, 1},
      {5, game::EnumPowerType::DamagePower, 1, 1},
      {6, game::EnumPowerType::Critic, 1, 1},
  });
}

// `Controller` is the family's controller class; `make` builds the family's templates by name.
template <class Controller>
struct EnemyWorld : ::testing::Test {
  using MakeTemplates = std::function<std::map<std::string, engine::Template>(engine::Engine&)>;
  // Where the target waits while an enemy settles: far from it, on the floor.
  const float home;

  engine::Engine engine;
  engine::LogCapture log{engine.log};
  engine::Scene& scene = engine.CreateScene("Level");
  std::map<std::string, engine::Template> templates;
  engine::GameObject* target = nullptr;

  explicit EnemyWorld(const MakeTemplates& make, float floorWidth = 80.0f, float targetHome = 40.0f)
      : home(targetHome) {
    game::GameManager::Reset();
    game::DefaultSettings::Reset();
    engine.log.echoToStderr = false;
    engine::sdl::InstallBackends(engine);
    PlayLevel(1);
    scene.CreateObject("Physics Config").AddBehaviour<game::PhysicsConfig>();
    auto& floor = scene.CreateObject("Floor");
    floor.tag = "Ground";
    floor.SetLayer(engine::NameToLayer("Ground"));
    floor.transform().SetPosition({0, -1});
    floor.AddBehaviourWith<engine::BoxCollider2D>([&](engine::BoxCollider2D& c) { c.size = {floorWidth, 2.0f}; });
    templates = make(engine);
    target = &scene.CreateObject("Player");
    target->tag = "Player";
    target->SetLayer(engine::NameToLayer("Character"));
    target->transform().SetPosition({home, 0.5f});
    target->AddBehaviourWith<engine::BoxCollider2D>([](engine::BoxCollider2D& c) { c.size = content::kPlayerSize; });
    target->AddBehaviour<game::HealManager>();
  }
  ~EnemyWorld() override {
    game::GameManager::Reset();
    game::DefaultSettings::Reset();
  }

  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) engine.RunFrame(kFrame);
  }
  void For(float seconds) { Frame(static_cast<int>(std::lround(seconds / kFrame))); }

  // The template named `name` standing on the floor at x = 0, settled with the target at home.
  Controller& SpawnNamed(const std::string& name) {
    target->transform().SetPosition({home, 0.5f});
    engine::GameObject& o = engine.Spawn(templates.at(name), engine::Vec2{0, 0.5f});
    auto& enemy = *o.template GetBehaviour<Controller>();
    Frame(3);
    return enemy;
  }
  // Error lines other than the bare target's (it has no bar, game-over link or character).
  int Errors() const {
    int n = 0;
    for (const engine::LogLine& line : log.Lines())
      if (line.level == engine::LogLevel::Error && line.text.rfind("Player: ", 0) != 0) ++n;
    return n;
  }
  game::HealManager& TargetHealth() { return *target->template GetBehaviour<game::HealManager>(); }
  static int Walks(Controller& e) {
    return e.template GetBehaviour<engine::Animator>()->TriggerCount(game::BaseEnemyController::ANIMATION_WALK);
  }
};

}  // namespace enemytest
