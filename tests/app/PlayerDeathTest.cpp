// A level run that ends in the player's death: an enemy of the test's own, with the health
// parts content gives enemies, strikes the player standing still until the player's health
// drops below 0; the run then ends lost, once, the enemy strikes no more, and a finish reached
// afterwards does not win it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/LevelRun.h"
#include "content/enemies/EnemyParts.h"
#include "content/level/LevelObjects.h"
#include "content/scenes/GameScenes.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Platform.h"
#include "engine/render/Image.h"
#include "engine/render/Resources.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/sdl/SdlBackends.h"
#include "game/combat/HealManager.h"
#include "game/data/DefaultSettings.h"
#include "game/data/GameManager.h"
#include "game/enemies/BaseEnemyController.h"
#include "game/flow/GameOverController.h"
#include "game/flow/LevelRunState.h"
#include "game/objects/FinishPointController.h"
#include "game/physics/CharacterController2D.h"

namespace fs = std::filesystem;

namespace {

// Walks up to the player and strikes it whenever it is in reach, as a melee enemy does.
class StrikingEnemy : public game::BaseEnemyController {
  QM_BEHAVIOUR(StrikingEnemy)
 public:
  int strikes = 0;
  void OnFrameStep() override {
    if (isDead || IsInert() || !player) return;
    FaceToPlayer();
    if (DistanceToPlayer() > EnemyAttackDistance) {
      Move();
      MoveTowards(player->transform().Position());
    } else if (!hasAttack) {
      hasAttack = true;
      StartRoutine(StartAttack(AttackSpeed));
    }
  }
  void Attack() override {
    auto* health = player ? player->GetBehaviour<game::HealManager>() : nullptr;
    if (!health) return;
    ++strikes;
    health->Damage(Damage);
    health->DamageEffect(transform().Position());
  }
};

void Pixel(engine::Image& img, int x, int y, uint32_t rgb) {
  uint8_t* p = img.At(x, img.height - 1 - y);
  p[0] = static_cast<uint8_t>(rgb >> 16), p[1] = static_cast<uint8_t>(rgb >> 8), p[2] = static_cast<uint8_t>(rgb);
  p[3] = 255;
}

struct DeathRun : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("qm-death-" + std::to_string(::getpid()));
  engine::Engine e;

  DeathRun() {
    game::GameManager::Reset();
    game::DefaultSettings::Reset();
    fs::create_directories(dir / "Levels");
    fs::path src = QM_SOURCE_ASSETS;
    fs::copy_file(src / "ColorTable.json", dir / "ColorTable.json");
    fs::create_directory_symlink(src / "sprites", dir / "sprites");
    e.log.echoToStderr = false;
    engine::sdl::InstallBackends(e);
    e.Module<engine::Platform>().SetPersistentDataPath((dir / "data").string());
    e.Module<engine::Resources>().SetAssetsFolder(dir);
    // A floor, the start at x = 2 and the finish at x = 6, a few steps to the right.
    engine::Image map(12, 6, 0);
    for (int x = 0; x < 12; ++x) Pixel(map, x, 0, 0x000000), Pixel(map, x, 1, 0x000000);
    Pixel(map, 2, 2, 0x00ff00);
    Pixel(map, 6, 2, 0xff0000);
    EXPECT_EQ(e.Module<engine::ImageIO>().EncodePng(map, (dir / "Levels" / "level_1.png").string()), "");
    content::RegisterGameScenes(e);
  }
  ~DeathRun() override {
    game::GameManager::Reset();
    game::DefaultSettings::Reset();
    fs::remove_all(dir);
  }

  engine::Template Enemy() {
    engine::Template t = e.CreateTemplate("Striking Enemy");
    t->tag = "Enemy";
    t->AddBehaviourWith<engine::BoxCollider2D>([](engine::BoxCollider2D& c) {
      c.size = {0.8f, 0.8f};
      c.isTrigger = true;
    });
    t->AddBehaviourWith<engine::Rigidbody2D>([](engine::Rigidbody2D& b) { b.gravityScale = 0.0f; });
    t->AddBehaviour<engine::Animator>();
    t->AddBehaviour<engine::SpriteRenderer>();
    content::AddEnemyHealth(t, 20.0f);
    t->AddBehaviourWith<StrikingEnemy>([](StrikingEnemy& k) {
      k.EnemyAttackDistance = 1.2f;
      k.MoveDistance = 8.0f;
      k.MoveSpeed = 2.0f;
      k.Damage = 10.0f;  // 25 on level 1
    });
    return t;
  }
};

TEST_F(DeathRun, StrikesBelowZeroHealthEndTheRunLostOnce) {
  app::EnterLevel(e, 1);
  engine::GameObject* player = nullptr;
  for (int frame = 0; frame < 600 && !player; ++frame) {
    e.RunFrame(1.0f / 60.0f);
    if (e.ActiveScene() && e.ActiveScene()->BuildIndex() == 2) player = e.Find("Player");
  }
  ASSERT_NE(player, nullptr);
  auto* health = player->GetBehaviour<game::HealManager>();
  ASSERT_NE(health, nullptr);
  // A fresh save's first power levels: 70 health and a 3 % shield, so 24.25 a strike.
  EXPECT_FLOAT_EQ(health->StartHeal, 70.0f);
  EXPECT_FLOAT_EQ(health->Shield, 3.0f);
  ASSERT_NE(health->gameOverController.Get(), nullptr) << "the level scene's GameOverController";

  engine::GameObject& enemy = e.Spawn(Enemy(), player->transform().Position() + engine::Vec2{3, 0});
  auto& striker = *enemy.GetBehaviour<StrikingEnemy>();
  auto& state = game::LevelRunState::Of(e);
  for (int frame = 0; frame < 60 * 10 && !state.lost; ++frame) e.RunFrame(1.0f / 60.0f);
  ASSERT_TRUE(state.lost);
  EXPECT_FALSE(state.won);
  // Three blows land (a strike in the grace after one lands nothing).
  const int strikesAtDeath = striker.strikes;
  EXPECT_GE(strikesAtDeath, 3);
  EXPECT_NEAR(health->CurrentHeal, 70.0f - 3 * 24.25f, 1e-3f);
  EXPECT_TRUE(player->GetBehaviour<game::CharacterController2D>()->IsDead);
  EXPECT_TRUE(health->gameOverController->hasGameOver);

  // No strike is started on the dead player, so the health stays the killing blow's; the run
  // stays lost, and the finish, the body carried into it, does not win it.
  double endedAt = state.endedAt;
  const float killed = health->CurrentHeal;
  game::FinishPointController* finish = e.FindOfType<game::FinishPointController>();
  ASSERT_NE(finish, nullptr);
  // The body is carried into the cage, which holds its place.
  player->transform().SetPosition({finish->transform().Position().x, player->transform().Position().y});
  for (int frame = 0; frame < 120; ++frame) e.RunFrame(1.0f / 60.0f);
  EXPECT_TRUE(finish->IsOpen());
  EXPECT_EQ(striker.strikes, strikesAtDeath);
  EXPECT_FLOAT_EQ(health->CurrentHeal, killed);
  EXPECT_FALSE(state.won);
  EXPECT_EQ(state.endedAt, endedAt);
}

}  // namespace
