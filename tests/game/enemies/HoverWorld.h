#pragma once
// A small world for the flying enemies' tests: a floor along y = 0, every enemy template the
// level builds (walkers, bats, wisps, imps), and a target standing in for the player (an object
// tagged "Player" on the player's layer with the player's box and a HealManager) that only the
// tests move.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "content/enemies/HitAndRunEnemies.h"
#include "content/enemies/HoverEnemies.h"
#include "content/enemies/MeleeEnemies.h"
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

namespace hover_test {

using engine::Vec2;

constexpr float kFrame = engine::Time::kFixedDeltaTime;
// Where the tests hold an enemy: in the air above the floor's middle.
constexpr Vec2 kPost{0.0f, 3.0f};

struct FlyerWorld : ::testing::Test {
  engine::Engine engine;
  engine::LogCapture log{engine.log};
  engine::Scene& scene = engine.CreateScene("Level");
  std::map<std::string, engine::Template> templates;
  engine::GameObject* target = nullptr;

  FlyerWorld() {
    game::GameManager::Reset();
    game::DefaultSettings::Reset();
    engine.log.echoToStderr = false;
    engine::sdl::InstallBackends(engine);
    game::GameLevel record;
    record.GameTypeId = game::EnumGameType::Standart;
    record.Level = 1;
    game::GameManager::GameLevel = record;
    game::GameManager::CharacterPowerLevels = engine::db::RecordSequence<game::CharacterPowerLevel>::Of({
        {1, game::EnumPowerType::Energy, 1, 1},
        {2, game::EnumPowerType::Heal, 1, 1},
        {3, game::EnumPowerType::Shield, 1, 1},
        {4, game::EnumPowerType::Gold, 1, 1},
        {5, game::EnumPowerType::DamagePower, 1, 1},
        {6, game::EnumPowerType::Critic, 1, 1},
    });
    scene.CreateObject("Physics Config").AddBehaviour<game::PhysicsConfig>();
    auto& floor = scene.CreateObject("Floor");
    floor.tag = "Ground";
    floor.SetLayer(engine::NameToLayer("Ground"));
    floor.transform().SetPosition({0, -1});
    floor.AddBehaviourWith<engine::BoxCollider2D>([](engine::BoxCollider2D& c) { c.size = {200, 2}; });
    templates = content::MakeMeleeEnemyTemplates(engine);
    templates.merge(content::MakeHoverEnemyTemplates(engine, templates));
    templates.merge(content::MakeHitAndRunEnemyTemplates(engine));
    target = &scene.CreateObject("Player");
    target->tag = "Player";
    target->SetLayer(engine::NameToLayer("Character"));
    target->transform().SetPosition({60, 0.5f});
    target->AddBehaviourWith<engine::BoxCollider2D>([](engine::BoxCollider2D& c) { c.size = content::kPlayerSize; });
    target->AddBehaviour<game::HealManager>();
  }
  ~FlyerWorld() override {
    game::GameManager::Reset();
    game::DefaultSettings::Reset();
  }

  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) engine.RunFrame(kFrame);
  }
  void For(float seconds) { Frame(static_cast<int>(std::lround(seconds / kFrame))); }

  // Kind `number` at kPost, settled with the target far away.
  template <class T>
  T& Spawn(int number) {
    target->transform().SetPosition({60, 0.5f});
    engine::GameObject& o = engine.Spawn(templates.at("Enemy_" + std::to_string(number)), kPost);
    T* enemy = o.GetBehaviour<T>();
    EXPECT_NE(enemy, nullptr);
    Frame(2);
    return *enemy;
  }
  // The target `dx` to the side of kPost, level with it: the distance is exactly |dx|.
  void PlaceTarget(float dx, float dy = 0.0f) { target->transform().SetPosition({kPost.x + dx, kPost.y + dy}); }
  // Error lines other than the bare target's (it has no bar, game-over link or character).
  int Errors() const {
    int n = 0;
    for (const engine::LogLine& line : log.Lines())
      if (line.level == engine::LogLevel::Error && line.text.rfind("Player: ", 0) != 0) ++n;
    return n;
  }
  game::HealManager& TargetHealth() { return *target->GetBehaviour<game::HealManager>(); }
  static int Walks(game::BaseEnemyController& e) {
    return e.GetBehaviour<engine::Animator>()->TriggerCount(game::BaseEnemyController::ANIMATION_WALK);
  }
  // The enemies among the scene's objects from index `from` on (those spawned since).
  std::vector<game::BaseEnemyController*> NewEnemies(size_t from) const {
    std::vector<game::BaseEnemyController*> out;
    for (size_t i = from; i < scene.Objects().size(); ++i)
      if (auto* e = scene.Objects()[i]->GetBehaviour<game::BaseEnemyController>()) out.push_back(e);
    return out;
  }
};

}  // namespace hover_test
