// The boss bar: the boss in the camera's view nearest the player, its kind's name and boss
// level and its health; hidden with no living boss in view.
#include <gtest/gtest.h>

#include "content/enemies/EnemyParts.h"
#include "content/player/BossBar.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "game/combat/EnemyHealManager.h"
#include "game/data/GameManager.h"
#include "game/enemies/BaseEnemyController.h"

namespace {

using engine::Vec2;

class StillEnemy : public game::BaseEnemyController {
  QM_BEHAVIOUR(StillEnemy)
 public:
  void Attack() override {}
};

struct BossWorld : ::testing::Test {
  engine::Engine engine;
  engine::Scene& scene = engine.CreateScene("Level");
  engine::GameObject* player = nullptr;
  content::BossBar* bar = nullptr;

  BossWorld() {
    game::GameManager::Reset();
    engine.log.echoToStderr = false;
    game::GameLevel record;
    record.Level = 60;
    game::GameManager::GameLevel = record;
    auto& camera = scene.CreateObject("Main Camera");
    camera.AddBehaviour<engine::Camera>();  // 20 x 11.25 units around (0, 0)
    player = &scene.CreateObject("Player");
    player->tag = "Player";
    bar = &content::AddBossBar(scene);
  }
  ~BossWorld() override { game::GameManager::Reset(); }

  // An enemy of kind `kind` at `at`, promoted (the last boss of level 60: boss level 4) unless
  // `boss` is false.
  StillEnemy& Enemy(int kind, Vec2 at, bool boss = true) {
    engine::Template t = engine.CreateTemplate(content::EnemyName(kind));
    t->AddBehaviourWith<engine::BoxCollider2D>([](engine::BoxCollider2D& c) { c.size = {0.8f, 0.8f}; });
    t->AddBehaviourWith<engine::Rigidbody2D>([](engine::Rigidbody2D& b) { b.gravityScale = 0.0f; });
    t->AddBehaviour<engine::Animator>();
    t->AddBehaviour<engine::SpriteRenderer>();
    content::AddEnemyHealth(t, 10.0f);
    t->AddBehaviourWith<StillEnemy>([](StillEnemy& k) { k.EnemyAttackDistance = 1.0f; });
    auto& k = *engine.Spawn(t, at).GetBehaviour<StillEnemy>();
    if (boss) k.SetBoss(60, 2, 2);
    return k;
  }
  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) engine.RunFrame(engine::Time::kFixedDeltaTime);
  }
  bool Shown() { return bar->panel->ActiveSelf(); }
};

TEST_F(BossWorld, TheNearestLivingBossInViewIsShownWithItsNameAndHealth) {
  Frame();
  EXPECT_FALSE(Shown()) << "no enemy at all";
  Enemy(1, {3, 0}, false);
  StillEnemy& far = Enemy(13, {40, 0});  // out of view
  Frame(content::BossBar::kScanFrames + 1);
  EXPECT_FALSE(Shown()) << "an ordinary enemy in view, a boss out of it";

  StillEnemy& near = Enemy(7, {-6, 1});
  StillEnemy& other = Enemy(3, {8, -2});
  Frame(content::BossBar::kScanFrames + 1);
  ASSERT_TRUE(Shown());
  EXPECT_EQ(bar->Shown(), &near);
  EXPECT_EQ(bar->name->text, "Brute - boss level 4");
  EXPECT_FLOAT_EQ(bar->fill->fillAmount, 1.0f);
  near.GetDamage(near.enemyHealManager->StartHeal / 4, {-6, 1}, false);
  Frame();
  EXPECT_FLOAT_EQ(bar->fill->fillAmount, 0.75f);

  // Killed, the nearer gives way to the other in view; the player walking off leaves none.
  near.GetDamage(1e6f, {-6, 1}, false);
  Frame();
  EXPECT_EQ(bar->Shown(), &other);
  EXPECT_EQ(bar->name->text, "Archer - boss level 4");
  player->transform().SetPosition({40, 30});
  engine::Camera::Main(engine)->transform().SetPosition({40, 30});
  Frame();
  EXPECT_FALSE(Shown());
  (void)far;
}

TEST(EnemyKindName, FamiliesByTheObjectsName) {
  EXPECT_EQ(content::EnemyKindName("Enemy_2(Clone)"), "Walker");
  EXPECT_EQ(content::EnemyKindName("Enemy_17"), "Brute");
  EXPECT_EQ(content::EnemyKindName("Enemy_12(Clone)"), "Wisp");
  EXPECT_EQ(content::EnemyKindName("Enemy_21(Clone)"), "Imp");
  EXPECT_EQ(content::EnemyKindName("Enemy_99"), "Boss");
  EXPECT_EQ(content::EnemyKindName("Crate"), "Boss");
}

}  // namespace
