// Crates as the level's cells make them, on each other and on a moving platform.
#include <gtest/gtest.h>

#include "ObjectWorld.h"
#include "game/physics/PlatformController.h"
#include "game/physics/PlatformWaypoint.h"
#include "game/physics/StandOnObjectController2D.h"

namespace {

using engine::Vec2;

struct CrateTest : objecttest::ObjectScene {
  void SetUp() override { World({-20, 0}); }
};

TEST_F(CrateTest, StackedCratesRideAMovingPlatformTogether) {
  // The platform's plank tops its cell: a platform at y = 1.5 carries crates from y = 2.
  engine::GameObject& platform = Put(objects->movingPlatform, {0, 1.5f});
  auto& from = engine.CreateObject("From");
  from.transform().SetPosition({0, 1.5f});
  auto& to = engine.CreateObject("To");
  to.transform().SetPosition({6, 1.5f});
  auto& a = from.AddBehaviour<game::PlatformWaypoint>();
  auto& b = to.AddBehaviour<game::PlatformWaypoint>();
  // The two waypoints point at each other, so the platform always has a next target. It sets off
  // towards the one at x = 6.
  a.nextWaipoint = engine::MakeRef(&b);
  b.nextWaipoint = engine::MakeRef(&a);
  platform.GetBehaviour<game::PlatformController>()->currentWaypoint = engine::MakeRef(&b);
  // Both crates are released slightly above their resting places and drop, the lower one onto the
  // plank and the upper one onto the lower.
  auto& lower = *Put(objects->pickUp, {0, 2.6f}).GetBehaviour<game::StandOnObjectController2D>();
  auto& upper = *Put(objects->pickUp, {0, 3.6f}).GetBehaviour<game::StandOnObjectController2D>();
  FramesFor(0.4f);  // both landed
  auto x = [](engine::Behaviour& b) { return b.transform().Position().x; };
  // The offsets are measured only after landing. If they are unchanged later, the crates moved
  // along with what carries them.
  float lowerOn = x(lower) - platform.transform().Position().x, upperOn = x(upper) - x(lower);
  FramesFor(1.6f);
  // Without this check the offsets would also hold for a platform that never moved.
  EXPECT_GT(platform.transform().Position().x, 2.0f);
  EXPECT_NEAR(lower.myCollider->bounds().min.y, 2.0f, 0.05f) << "the lower crate on the plank";
  EXPECT_NEAR(upper.myCollider->bounds().min.y, lower.myCollider->bounds().max.y, 0.05f) << "the top one on it";
  EXPECT_NEAR(x(lower) - platform.transform().Position().x, lowerOn, 0.02f) << "carried by the platform";
  EXPECT_NEAR(x(upper) - x(lower), upperOn, 0.02f) << "carried by the lower crate";
}

TEST_F(CrateTest, ThePlayerStillWalksThroughCrates) {
  // The crate stands in the player's path to the right, so getting beyond x = -15 within a second
  // means walking through it.
  Put(objects->pickUp, {-17, 0.5f});
  FramesFor(0.2f);
  Press("<Keyboard>/rightArrow");
  FramesFor(1.0f);
  EXPECT_GT(player->transform().Position().x, -15.0f);
}

}  // namespace
