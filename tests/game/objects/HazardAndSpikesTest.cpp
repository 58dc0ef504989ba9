// Fire and spike rows as the level's cells make them, against the player and other bodies.
#include <gtest/gtest.h>

#include "ObjectWorld.h"
#include "game/data/GameManager.h"
#include "game/objects/HazardController.h"
#include "game/objects/SpikeController.h"

namespace {

using engine::Vec2;

struct HazardTest : objecttest::ObjectScene {
  void SetUp() override {
    World();
    Health().Shield = 0.0f;
  }
  game::HazardController& HazardAt(float x, float damage) {
    auto& h = *Put(objects->hazard, {x, 0.5f}).GetBehaviour<game::HazardController>();
    h.damage = damage;
    return h;
  }
  // A crate with a health keeper of its own, standing at x.
  game::HealManager& HurtableCrate(float x) {
    engine::GameObject& crate = Put(objects->pickUp, {x, 0.5f});
    auto& heal = crate.AddBehaviour<game::HealManager>();
    Frame();  // its own set-up first
    heal.CurrentHeal = heal.StartHeal = 100.0f;
    heal.Shield = 0.0f;
    return heal;
  }
};

TEST_F(HazardTest, DamageGrowsWithTheLevelNumber) {
  struct Case {
    int level;
    float damage, amount;
  } cases[] = {{1, 10, 25}, {4, 10, 70}, {10, 2, 32}, {0, 10, 10}};
  for (const Case& c : cases) {
    game::GameManager::GameLevel->Level = c.level;
    EXPECT_FLOAT_EQ(HazardAt(10, c.damage).Amount(), c.amount) << "level " << c.level;
  }
}

TEST_F(HazardTest, HurtsThePlayerOncePerEntry) {
  game::GameManager::GameLevel->Level = 4;
  HazardAt(3, 10);
  Frame();
  float full = Health().CurrentHeal = 100.0f;
  StandAt(3);
  EXPECT_FLOAT_EQ(Health().CurrentHeal, full - 70.0f);
  FramesFor(0.5f);  // staying inside
  EXPECT_FLOAT_EQ(Health().CurrentHeal, full - 70.0f);
  StandAt(0);
  StandAt(3);
  EXPECT_FLOAT_EQ(Health().CurrentHeal, full - 140.0f);
}

TEST_F(HazardTest, WithoutSoftRespawnItNeverHurts) {
  game::HazardController& h = HazardAt(3, 1000);
  h.softRespawn = false;
  Frame();
  float before = Health().CurrentHeal;
  StandAt(3);
  FramesFor(0.2f);
  EXPECT_FLOAT_EQ(Health().CurrentHeal, before);
}

TEST_F(HazardTest, PlayerOnlyLooksAtTheLayerAlone) {
  // With playerOnly a body off the character layer is ignored, whatever it carries; without it,
  // anything with a health keeper is hurt.
  for (bool playerOnly : {true, false}) {
    SCOPED_TRACE(playerOnly);
    game::HealManager& crate = HurtableCrate(-8);
    game::HazardController& h = HazardAt(-8, 10);
    h.playerOnly = playerOnly;
    FramesFor(0.2f);
    EXPECT_FLOAT_EQ(crate.CurrentHeal, playerOnly ? 100.0f : 75.0f);
    engine.Remove(crate.gameObject());
    engine.Remove(h.gameObject());
    Frame();
  }
}

struct SpikesTest : objecttest::ObjectScene {
  void SetUp() override { World({-5, 0}); }
};

TEST_F(SpikesTest, RiseAndFallEveryOnePointThreeSecondsAndHurtAsTheyRise) {
  Health().Shield = 0.0f;
  Health().CurrentHeal = 100.0f;
  engine::GameObject& row = Put(objects->spikes, {0, 0.5f});
  auto& spikes = *row.GetBehaviour<game::SpikeController>();
  auto* box = row.GetBehaviour<engine::BoxCollider2D>();
  auto* look = row.GetBehaviour<engine::Animator>();
  float blow = row.GetBehaviour<game::HazardController>()->Amount();
  StandAt(0);
  // The first rise: "up" shown at 1.2 s, the collider on at 1.3 s.
  FramesFor(1.16f);
  EXPECT_FALSE(box->enabled());
  EXPECT_EQ(look->TriggerCount("up"), 0);
  EXPECT_FLOAT_EQ(Health().CurrentHeal, 100.0f) << "lowered spikes are harmless";
  FramesFor(0.08f);
  EXPECT_EQ(look->TriggerCount("up"), 1) << "the row's own picture is told";
  EXPECT_FALSE(box->enabled());
  FramesFor(0.1f);
  EXPECT_TRUE(box->enabled());
  EXPECT_TRUE(spikes.IsSpikeActive());
  EXPECT_FLOAT_EQ(Health().CurrentHeal, 100.0f - blow) << "the rising spikes hurt the player standing there";
  // Down 1.3 s later, up again after another 1.3 s: a second blow.
  FramesFor(1.3f);
  EXPECT_FALSE(box->enabled());
  EXPECT_EQ(look->TriggerCount("down"), 1);
  FramesFor(1.3f);
  EXPECT_TRUE(box->enabled());
  EXPECT_FLOAT_EQ(Health().CurrentHeal, 100.0f - 2 * blow);
}

}  // namespace
