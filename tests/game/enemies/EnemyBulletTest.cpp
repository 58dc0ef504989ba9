// The enemies' projectiles and the arrow left where one ended, on the templates content builds:
// a projectile touching nothing is gone after DestroyTime with no end effect; one reaching the
// player deals exactly the damage it was launched with and ends at once with its effect; one
// striking the ground deals nothing and still ends with its effect; the arrow sticks for 2
// seconds on the ground and vanishes at once on anything else.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/enemies/EnemyBullets.h"
#include "content/player/PlayerBuilder.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/sdl/SdlBackends.h"
#include "game/combat/HealManager.h"
#include "game/data/DefaultSettings.h"
#include "game/data/GameManager.h"
#include "game/enemies/ArrowDestroyEffectController.h"
#include "game/enemies/EnemyBulletController.h"
#include "game/physics/PhysicsConfig.h"

namespace {

using engine::Vec2;
using game::EnemyBulletController;

constexpr float kFrame = engine::Time::kFixedDeltaTime;

// A ground block under x in [-20, 20] at y < 0, a wall on the "Wall" layer far to the left and
// the player's stand-in (a HealManager on a kinematic box on the player's layer, no shield)
// far to the right.
struct BulletWorld : ::testing::Test {
  engine::Engine engine;
  engine::LogCapture log{engine.log};
  engine::Scene& scene = engine.CreateScene("Level");
  engine::GameObject* target = nullptr;
  engine::GameObject* wall = nullptr;

  BulletWorld() {
    game::GameManager::Reset();
    game::DefaultSettings::Reset();
    engine.log.echoToStderr = false;
    engine::sdl::InstallBackends(engine);
    scene.CreateObject("Physics Config").AddBehaviour<game::PhysicsConfig>();
    auto& floor = scene.CreateObject("Floor");
    floor.SetLayer(engine::NameToLayer("Ground"));
    floor.transform().SetPosition({0, -1});
    floor.AddBehaviourWith<engine::BoxCollider2D>([](engine::BoxCollider2D& c) { c.size = {40, 2}; });
    wall = &scene.CreateObject("Wall");
    wall->SetLayer(engine::NameToLayer("Wall"));
    wall->transform().SetPosition({-10, 3});
    wall->AddBehaviourWith<engine::BoxCollider2D>([](engine::BoxCollider2D& c) { c.size = {1, 6}; });
    target = &scene.CreateObject("Player");
    target->tag = "Player";
    target->SetLayer(engine::NameToLayer("Character"));
    target->transform().SetPosition({10, 3});
    target->AddBehaviourWith<engine::BoxCollider2D>([](engine::BoxCollider2D& c) { c.size = content::kPlayerSize; });
    target->AddBehaviourWith<engine::Rigidbody2D>([](engine::Rigidbody2D& b) { b.bodyType = engine::BodyType::Kinematic; });
    target->AddBehaviour<game::HealManager>();
    Frame();
    Health().Shield = 0.0f;
    // Health enough for every blow of a test: the first below 0 would be the last to land.
    Health().StartHeal = Health().CurrentHeal = 100.0f;
  }
  ~BulletWorld() override {
    game::GameManager::Reset();
    game::DefaultSettings::Reset();
  }

  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) engine.RunFrame(kFrame);
  }
  void For(float seconds) { Frame(static_cast<int>(std::lround(seconds / kFrame))); }
  game::HealManager& Health() { return *target->GetBehaviour<game::HealManager>(); }
  int Count(const std::string& name) {
    int n = 0;
    for (auto& o : scene.Objects())
      if (o->name == name) ++n;
    return n;
  }
  // A projectile as a shooter launches it: damage set, pushed with an impulse.
  EnemyBulletController& Launch(const engine::Template& t, Vec2 at, Vec2 impulse, float damage) {
    engine::GameObject& o = engine.Spawn(t, at);
    auto& b = *o.GetBehaviour<EnemyBulletController>();
    b.Damage = damage;
    o.GetBehaviour<engine::Rigidbody2D>()->AddForce(impulse, engine::ForceMode2D::Impulse);
    return b;
  }
};

TEST_F(BulletWorld, AProjectileTouchingNothingIsGoneAfterItsLifetimeWithoutItsEffect) {
  const content::EnemyBullets& shots = content::EnemyBullets::Of(engine);
  for (const engine::Template* t : {&shots.arrow, &shots.bolt}) {
    SCOPED_TRACE((*t)->name);
    float life = (*t)->GetBehaviour<EnemyBulletController>()->DestroyTime;
    // Straight up from high above the floor: nothing in reach.
    engine::Ref<engine::GameObject> shot = Launch(*t, {0, 6}, {0, 10}, 2.0f).gameObject().SelfRef();
    For(life - 0.1f);
    EXPECT_NE(shot.Get(), nullptr);
    For(0.15f);
    EXPECT_EQ(shot.Get(), nullptr);
  }
  EXPECT_EQ(Count("Arrow Stuck") + Count("Bolt Burst"), 0);
  EXPECT_EQ(Health().CurrentHeal, Health().StartHeal);
}

// Exactly the launched damage (the shield is 0 here), ended in the step of the contact with
// its effect where it was.
TEST_F(BulletWorld, AProjectileReachingThePlayerDealsItsLaunchedDamageAndEndsAtOnce) {
  const content::EnemyBullets& shots = content::EnemyBullets::Of(engine);
  struct Case {
    const engine::Template* bullet;
    const char* effect;
  } cases[] = {{&shots.arrow, "Arrow Stuck"}, {&shots.bolt, "Bolt Burst"}};
  for (const Case& c : cases) {
    SCOPED_TRACE((*c.bullet)->name);
    For(game::HealManager::kGraceSeconds + 0.1f);  // past the grace of the blow before
    float before = Health().CurrentHeal;
    engine::Ref<engine::GameObject> shot = Launch(*c.bullet, {6, 3}, {10, 0}, 1.75f).gameObject().SelfRef();
    int frames = 0;
    while (shot.Get() && frames < 50) {
      Frame();
      ++frames;
    }
    EXPECT_EQ(shot.Get(), nullptr);
    EXPECT_LT(frames, 30);
    EXPECT_FLOAT_EQ(Health().CurrentHeal, before - 1.75f);
    EXPECT_EQ(Count(c.effect), 1);
  }
}

TEST_F(BulletWorld, AProjectileStrikingTheGroundDealsNothingAndLeavesItsEffect) {
  const content::EnemyBullets& shots = content::EnemyBullets::Of(engine);
  engine::Ref<engine::GameObject> stone = Launch(shots.stone, {0, 2}, {2, 3}, 5.0f).gameObject().SelfRef();
  For(1.2f);
  EXPECT_EQ(stone.Get(), nullptr);
  EXPECT_EQ(Count("Stone Burst"), 1);
  EXPECT_EQ(Health().CurrentHeal, Health().StartHeal);
}

// On the ground the arrow turns static and a trigger, and stays 2 seconds; on the wall (or the
// player) it vanishes in the step it touches.
TEST_F(BulletWorld, AnArrowSticksInTheGroundForTwoSecondsAndVanishesOnAnythingElse) {
  const content::EnemyBullets& shots = content::EnemyBullets::Of(engine);
  engine::GameObject& stuck = engine.Spawn(shots.arrowStuck, Vec2{0, 0.3f});
  engine::Ref<engine::GameObject> ref = stuck.SelfRef();
  int frames = 0;
  auto* body = stuck.GetBehaviour<engine::Rigidbody2D>();
  while (body->GetBodyType() != engine::BodyType::Static && frames < 50) {
    Frame();
    ++frames;
  }
  ASSERT_LT(frames, 50);
  EXPECT_TRUE(stuck.GetBehaviour<engine::BoxCollider2D>()->isTrigger);
  Vec2 at = stuck.transform().Position();
  For(1.9f);
  ASSERT_NE(ref.Get(), nullptr);
  EXPECT_EQ(ref.Get()->transform().Position().x, at.x);
  EXPECT_EQ(ref.Get()->transform().Position().y, at.y);
  For(0.15f);
  EXPECT_EQ(ref.Get(), nullptr);

  for (Vec2 besides : {Vec2{-10.5f, 3}, Vec2{10, 3}}) {
    SCOPED_TRACE(besides.x);
    engine::Ref<engine::GameObject> gone = engine.Spawn(shots.arrowStuck, besides).SelfRef();
    Frame();
    EXPECT_EQ(gone.Get(), nullptr);
  }
}

// BulletAddForce pushes with a force of direction x 100 x the frame's duration, not an impulse.
TEST_F(BulletWorld, BulletAddForceIsAForceScaledByTheFrame) {
  const content::EnemyBullets& shots = content::EnemyBullets::Of(engine);
  engine::GameObject& o = engine.Spawn(shots.arrow, Vec2{0, 8});
  Frame();
  auto& b = *o.GetBehaviour<EnemyBulletController>();
  engine.time.deltaTime = kFrame;
  b.BulletAddForce({1, 0});
  EXPECT_EQ(b.rigidbody2D.Get(), o.GetBehaviour<engine::Rigidbody2D>());
  Frame();
  // A force of 2 on a mass of 1 over one 0.02 s step.
  EXPECT_NEAR(o.GetBehaviour<engine::Rigidbody2D>()->velocity().x, 100.0f * kFrame * kFrame, 1e-4f);
}

}  // namespace
