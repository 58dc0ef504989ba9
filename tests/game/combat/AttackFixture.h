#pragma once
// A level-like scene for the attack and shot tests: physics settings, the HUD and the player as
// content builds them (so the six attacks, their points and their templates are the game's
// own), stand-in enemies on the "Enemy" layer with the health parts every enemy template has,
// and the saved power levels of a level being played, on an engine seeded per test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "content/combat/CombatTemplates.h"
#include "content/enemies/EnemyParts.h"
#include "content/player/PlayerBuilder.h"
#include "content/player/PlayerHealth.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/sdl/SdlBackends.h"
#include "game/combat/Attack_1.h"
#include "game/combat/Attack_2.h"
#include "game/combat/Attack_3.h"
#include "game/combat/Attack_4.h"
#include "game/combat/Attack_5.h"
#include "game/combat/Attack_6.h"
#include "game/combat/EnemyHealManager.h"
#include "game/data/DefaultSettings.h"
#include "game/data/GameManager.h"
#include "game/enemies/BaseEnemyController.h"
#include "game/physics/PhysicsConfig.h"

namespace attacktest {

using engine::GameObject;
using engine::Vec2;

constexpr float kFrame = engine::Time::kFixedDeltaTime;

// An enemy kind that never decides anything: it only takes what the attacks deal.
class StandInEnemy : public game::BaseEnemyController {
  QM_BEHAVIOUR(StandInEnemy)
 public:
  void Attack() override {}
};

// Saved levels of the powers the attacks read; an empty one is left out of the save.
struct Powers {
  std::optional<int> critic = 1;
  std::optional<int> damage = 1;
  int extraDamageRecords = 0;  // more records of the damage power (a broken save)
};

// The shared game state of level 1 being played with one record of each other power.
inline void PlayLevel(const Powers& p) {
  game::GameLevel level;
  level.GameTypeId = game::EnumGameType::Standart;
  level.Level = 1;
  game::GameManager::GameLevel = level;
  std::vector<game::CharacterPowerLevel> rows = {{1, game::EnumPowerType::Energy, 1, 0},
                                                 {2, game::EnumPowerType::Heal, 1, 1},
                                                 {3, game::EnumPowerType::Shield, 1, 1},
                                                 {4, game::EnumPowerType::Gold, 1, 1}};
  if (p.critic) rows.push_back({5, game::EnumPowerType::Critic, 1, *p.critic});
  if (p.damage) rows.push_back({6, game::EnumPowerType::DamagePower, 1, *p.damage});
  for (int i = 0; i < p.extraDamageRecords; ++i) rows.push_back({7 + i, game::EnumPowerType::DamagePower, 1, 1});
  game::GameManager::CharacterPowerLevels = engine::db::RecordSequence<game::CharacterPowerLevel>::Of(rows);
}

struct AttackWorld {
  engine::Engine engine;
  engine::Scene& scene;
  engine::LogCapture log{engine.log};
  content::PlayerHud hud;
  GameObject* player = nullptr;
  game::PlayerController* pc = nullptr;
  game::CharacterController2D* ch = nullptr;

  explicit AttackWorld(uint64_t seed = 1) : engine(engine::EngineOptions{seed, true}), scene(engine.CreateScene("Level")) {
    engine.log.echoToStderr = false;
    engine::sdl::InstallBackends(engine);
    scene.CreateObject("Physics Config").AddBehaviour<game::PhysicsConfig>();
  }

  // The player as the level builds it, its centre at `centre`, set up by one frame. `before`
  // may change its attacks' authored values before their set-up.
  template <class Before>
  void BuildPlayer(Vec2 centre, Before&& before) {
    hud = content::AddPlayerHud(scene);
    content::AddGameOverController(scene, hud);
    content::AddCameraFader(scene);
    player = &content::AddPlayer(scene, {centre.x, centre.y - content::kPlayerSize.y * 0.5f}, hud);
    pc = player->GetBehaviour<game::PlayerController>();
    ch = player->GetBehaviour<game::CharacterController2D>();
    before(*this);
    Frame();
  }
  void BuildPlayer(Vec2 centre = {0, 5}) {
    BuildPlayer(centre, [](AttackWorld&) {});
  }

  game::Attack_1& A1() { return *pc->attack_1; }
  game::Attack_2& A2() { return *pc->attack_2; }
  game::Attack_3& A3() { return *pc->attack_3; }
  game::Attack_4& A4() { return *pc->attack_4; }
  game::Attack_5& A5() { return *ch->attack_5; }
  game::Attack_6& A6() { return *ch->attack_6; }
  const content::CombatTemplates& Fx() { return content::CombatTemplates::Of(engine); }

  // A stand-in enemy at `at`, hovering (no gravity), on the "Enemy" layer with a trigger box as
  // the game's enemies have, and `health` before the level's scaling (times 3 on level 1).
  StandInEnemy& Enemy(Vec2 at, float health = 1000.0f, int bossLevel = 0) {
    engine::Template t = engine.CreateTemplate("Stand-in Enemy");
    t->tag = "Enemy";
    t->SetLayer(engine::NameToLayer("Enemy"));
    t->AddBehaviourWith<engine::BoxCollider2D>([](engine::BoxCollider2D& c) {
      c.size = {0.6f, 0.8f};
      c.isTrigger = true;
    });
    t->AddBehaviourWith<engine::Rigidbody2D>([](engine::Rigidbody2D& b) {
      b.gravityScale = 0.0f;
      b.mass = 1.0f;
    });
    t->AddBehaviour<engine::Animator>();
    t->AddBehaviour<engine::SpriteRenderer>();
    content::AddEnemyHealth(t, health / game::DefaultSettings::EnemyHealMultiplier);
    t->AddBehaviourWith<StandInEnemy>([&](StandInEnemy& k) {
      k.EnemyAttackDistance = 1.0f;
      k.MoveDistance = 5.0f;
      k.enemyLevel = bossLevel;
    });
    return *engine.Spawn(t, at).GetBehaviour<StandInEnemy>();
  }
  // A solid floor on the "Ground" layer, untagged so that enemies touching it keep their bodies.
  void Floor(float top, float x0 = -30.0f, float x1 = 30.0f) {
    auto& g = scene.CreateObject("Floor");
    g.SetLayer(engine::NameToLayer("Ground"));
    g.transform().SetPosition({(x0 + x1) * 0.5f, top - 1.0f});
    g.AddBehaviourWith<engine::BoxCollider2D>([&](engine::BoxCollider2D& c) { c.size = {x1 - x0, 2.0f}; });
  }
  static float Health(StandInEnemy& k) { return k.GetBehaviour<game::EnemyHealManager>()->CurrentHeal; }

  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) engine.RunFrame(kFrame);
  }
  void For(float seconds) { Frame(static_cast<int>(std::lround(seconds / kFrame))); }

  static int Score() { return game::GameManager::GameLevel ? game::GameManager::GameLevel->LastScore : 0; }
  // Live objects of the scene named `name`.
  int Count(const std::string& name) const {
    int n = 0;
    for (auto& o : scene.Objects())
      if (o->name == name && o->IsLive()) ++n;
    return n;
  }
  std::vector<GameObject*> All(const std::string& name) const {
    std::vector<GameObject*> out;
    for (auto& o : scene.Objects())
      if (o->name == name && o->IsLive()) out.push_back(o.get());
    return out;
  }
  engine::HeadlessAudioBackend& Sounds() { return *engine::AudioSystem::Of(engine).Recorder(); }
  int Errors() const { return log.CountLevel(engine::LogLevel::Error); }
};

// Resets the class-wide game state around each test and plays level 1 with `Powers{}`.
struct AttackScene : ::testing::Test, AttackWorld {
  AttackScene() {
    Reset();
    PlayLevel({});
  }
  ~AttackScene() override { Reset(); }
  static void Reset() {
    game::GameManager::Reset();
    game::DefaultSettings::Reset();
  }
};

}  // namespace attacktest
