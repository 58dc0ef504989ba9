// The player's two shots as the third and fourth attacks fire them: hidden until the launch,
// pushed once, removed when their time is up, passing through every enemy they meet; the wind
// shot's throws, the stun shot's drops and stun odds, scores at the moment of firing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "AttackFixture.h"
#include "game/combat/CharacterBulletController.h"
#include "game/combat/CharacterBulletWithStunController.h"

namespace attacktest {
namespace {

// The player standing at (0, 5); enemies at its centre's height are in a shot's line.
struct BulletTest : AttackScene {
  void Stand() {
    BuildPlayer({0, 5});
    Floor(5.0f - content::kPlayerSize.y * 0.5f);
    Frame(3);
  }
  game::CharacterBullet* Shot(const std::string& name) {
    std::vector<GameObject*> shots = All(name);
    return shots.size() == 1 ? shots[0]->GetBehaviour<game::CharacterBullet>() : nullptr;
  }
  void Fire(int attack) {
    if (attack == 3) A3().Attack();
    if (attack == 4) A4().Attack();
  }
};

struct ShotKind {
  int attack;
  const char* shot;
  const char* impact;
};
constexpr ShotKind kShots[] = {{3, "Stun Shot", "Stun Impact"}, {4, "Wind Shot", "Wind Impact"}};

TEST_F(BulletTest, AShotIsHiddenUntilItsLaunchThenFliesUntilItsTimeIsUp) {
  for (const ShotKind& k : kShots) {
    SCOPED_TRACE(k.shot);
    AttackScene::Reset();
    PlayLevel({});
    AttackWorld w;
    w.BuildPlayer({0, 5});
    w.Floor(5.0f - content::kPlayerSize.y * 0.5f);
    w.Frame(3);
    const int before = AttackWorld::Score();
    if (k.attack == 3) w.A3().Attack();
    if (k.attack == 4) w.A4().Attack();
    EXPECT_GT(AttackWorld::Score(), before) << "scored when fired, hit or miss";
    std::vector<GameObject*> shots = w.All(k.shot);
    ASSERT_EQ(shots.size(), 1u);
    GameObject& shot = *shots[0];
    auto& bullet = *shot.GetBehaviour<game::CharacterBullet>();
    auto& sprite = *shot.GetBehaviour<engine::SpriteRenderer>();
    auto& body = *shot.GetBehaviour<engine::Rigidbody2D>();
    engine::Transform& muzzle = (k.attack == 3 ? w.A3().StartBulletPosition : w.A4().StartBulletPosition)->transform();
    EXPECT_EQ(shot.transform().Position(), muzzle.Position());
    EXPECT_GT(muzzle.Position().x, w.player->transform().Position().x) << "in front";
    // The push runs along the muzzle's right axis flattened to x: a muzzle a little above the
    // centre gives a little less than BulletSpeed.
    const float speed = bullet.BulletSpeed * muzzle.Right().x;
    EXPECT_GT(speed, 0.9f * bullet.BulletSpeed);

    // Waiting: hidden, still.
    float elapsed = 0.0f;
    auto frame = [&] {
      w.Frame();
      elapsed += kFrame;
    };
    while (elapsed + kFrame < bullet.AttackDelayTime - 1e-4f) {
      frame();
      EXPECT_FALSE(sprite.enabled());
      EXPECT_EQ(body.velocity(), Vec2{});
    }
    frame();
    frame();
    EXPECT_TRUE(bullet.Launched());
    EXPECT_TRUE(sprite.enabled());
    EXPECT_NEAR(body.velocity().x, speed, 1e-3f);
    EXPECT_NEAR(body.velocity().y, 0.0f, 1e-3f);
    while (elapsed + kFrame < bullet.DestroyTime - 1e-4f) frame();
    EXPECT_NEAR(body.velocity().x, speed, 1e-3f) << "pushed once, flying on";
    EXPECT_EQ(w.Count(k.shot), 1);
    // Removed DestroyTime after the launch call.
    frame();
    frame();
    EXPECT_EQ(w.Count(k.shot), 0);
    EXPECT_EQ(w.Errors(), 0);
  }
}

TEST_F(BulletTest, AShotWhoseTimeEndsBeforeItsLaunchIsNeverShown) {
  Stand();
  GameObject& shot = engine.Spawn(Fx().windShot, {0, 5});
  auto& bullet = *shot.GetBehaviour<game::CharacterBulletController>();
  bullet.AttackDelayTime = 0.3f;
  bullet.DestroyTime = 0.2f;
  bullet.BulletAddForce({1, 0});
  auto& sprite = *shot.GetBehaviour<engine::SpriteRenderer>();
  for (int i = 0; i < 20 && shot.IsLive(); ++i) {
    Frame();
    EXPECT_FALSE(sprite.enabled());
  }
  EXPECT_FALSE(shot.IsLive());
  EXPECT_FALSE(bullet.Launched());
}

TEST_F(BulletTest, AShotPassesThroughTwoEnemiesAndHitsBoth) {
  for (const ShotKind& k : kShots) {
    SCOPED_TRACE(k.shot);
    AttackScene::Reset();
    PlayLevel({});
    AttackWorld w;
    w.BuildPlayer({0, 5});
    w.Floor(5.0f - content::kPlayerSize.y * 0.5f);
    StandInEnemy& near = w.Enemy({2.0f, 5.0f});
    StandInEnemy& far = w.Enemy({4.0f, 5.0f});
    near.transform().SetMirrored(true);  // both face the player
    far.transform().SetMirrored(true);
    w.Frame(3);
    const float full = AttackWorld::Health(near);
    if (k.attack == 3) w.A3().Attack();
    if (k.attack == 4) w.A4().Attack();
    const float damage = w.All(k.shot).at(0)->GetBehaviour<game::CharacterBullet>()->Damage;
    EXPECT_GT(damage, 0.0f);

    // Each impact plays the hit sound when it appears.
    int impactsWhileFlying = 0;
    for (int i = 0; i < 60; ++i) {
      w.Frame();
      if (w.Count(k.shot) == 1) impactsWhileFlying = w.Sounds().Count("hit");
    }
    EXPECT_FLOAT_EQ(AttackWorld::Health(near), full - damage);
    EXPECT_FLOAT_EQ(AttackWorld::Health(far), full - damage);
    EXPECT_EQ(w.Sounds().Count("hit"), 2) << "two impacts";
    EXPECT_EQ(impactsWhileFlying, 2) << "the shot flew on after both hits";
  }
}

// ------------------------------------------------------------------ the wind shot

TEST_F(BulletTest, WindShotThrowsAKillFourToEightTimesAsHardAndPushesASurvivorBack) {
  Stand();
  const float W = Fx().windShot->GetBehaviour<game::CharacterBulletController>()->WindPowerEffect;
  ASSERT_GT(W, 0.0f);
  // Facing the player (to their left): a survivor is pushed right, away from the player.
  StandInEnemy& survivor = Enemy({2.0f, 5.0f});
  survivor.transform().SetMirrored(true);
  Frame();
  A4().Attack();
  for (int i = 0; i < 60 && Count("Wind Impact") == 0; ++i) Frame();
  ASSERT_EQ(Count("Wind Impact"), 1);
  Vec2 push = survivor.GetBehaviour<engine::Rigidbody2D>()->velocity();
  EXPECT_NEAR(push.x, W, 1e-3f);
  EXPECT_NEAR(push.y, 0.0f, 1e-3f);
  EXPECT_FALSE(survivor.hasDropObjects) << "a survivor of the wind shot keeps its loot";

  // One that is dead already counts as a kill: it drops (it never did) and is thrown.
  engine.RemoveNow(survivor.gameObject());
  StandInEnemy& dead = Enemy({6.0f, 5.0f}, 30.0f, 5);
  dead.transform().SetMirrored(true);
  Frame();
  dead.GetDamage(1e6f, dead.transform().Position(), false);
  ASSERT_TRUE(dead.isDead);
  ASSERT_FALSE(dead.hasDropObjects);
  dead.GetBehaviour<engine::Rigidbody2D>()->SetGravityScale(0.0f);  // held where the shot passes
  A4().Attack();
  auto& deadBody = *dead.GetBehaviour<engine::Rigidbody2D>();
  for (int i = 0; i < 80 && deadBody.velocity() == Vec2{}; ++i) Frame();
  Vec2 fling = dead.GetBehaviour<engine::Rigidbody2D>()->velocity();
  EXPECT_GE(fling.y, 4.0f * W - 1e-3f);
  EXPECT_LE(fling.y, 8.0f * W + 1e-3f);
  EXPECT_NEAR(fling.x, fling.y, 1e-3f) << "up and away from the way it faces";
  EXPECT_TRUE(dead.hasDropObjects);
  EXPECT_EQ(Count("Coin"), 1);
}

// ------------------------------------------------------------------ the stun shot

TEST_F(BulletTest, StunShotHandsSurvivorsTheirDropsAndStunsAboutHalf) {
  constexpr int kSeeds = 20;
  int hits = 0, stunned = 0;
  for (int seed = 1; seed <= kSeeds; ++seed) {
    AttackScene::Reset();
    PlayLevel({});
    AttackWorld w(static_cast<uint64_t>(seed));
    w.BuildPlayer({0, 5});
    w.Floor(5.0f - content::kPlayerSize.y * 0.5f);
    std::vector<StandInEnemy*> row;
    for (float x = 1.5f; x < 8.0f; x += 0.8f) row.push_back(&w.Enemy({x, 5.0f}));
    w.Frame(3);
    const float full = AttackWorld::Health(*row[0]);
    w.A3().Attack();
    w.For(0.8f);  // a stun lasts StunSecond (2 s): those stunned still are
    for (StandInEnemy* e : row) {
      if (AttackWorld::Health(*e) == full) continue;  // beyond the shot's reach
      ++hits;
      EXPECT_TRUE(e->hasDropObjects) << "a survivor is handed the drop list";
      EXPECT_EQ(e->IsStun, e->transform().Find("Stun Stars") != nullptr) << "the stars show on the stunned";
      if (e->IsStun) ++stunned;
    }
    EXPECT_EQ(w.Errors(), 0);
  }
  ASSERT_GE(hits, kSeeds * 5);
  // An even chance: within about four standard deviations of half.
  EXPECT_NEAR(stunned, hits / 2.0, 2.0 * std::sqrt(static_cast<double>(hits)));
}

TEST_F(BulletTest, AStunShotThatKillsShowsOnlyItsImpact) {
  Stand();
  // A boss of level 5 would drop every item handed to it.
  StandInEnemy& weak = Enemy({2.0f, 5.0f}, 30.0f, 5);
  Frame();
  A3().Attack();
  for (int i = 0; i < 60 && !weak.isDead; ++i) Frame();
  ASSERT_TRUE(weak.isDead);
  EXPECT_EQ(Count("Stun Impact"), 1);
  EXPECT_FALSE(weak.hasDropObjects);
  EXPECT_EQ(Count("Coin"), 0);
  EXPECT_FALSE(weak.IsStun);
  EXPECT_EQ(Count("Stun Flash"), 0);
}

}  // namespace
}  // namespace attacktest
