/*
 * Puts characters and crates on moving, crumbling, one-way and standing platforms and checks, step
 * by step, where they end up. A local fixture builds the plank, its rider area, its route and the
 * crates; the tests then adjust speeds and times through the returned reference and step the
 * scene. Riders start at or above the surface and need some steps to settle, so offsets and gaps
 * are measured only after that. The platform's list of carried bodies shows who is attached, while
 * positions show whether the carrying works.
 */
#include <gtest/gtest.h>

#include "CharacterSceneFixture.h"
#include "game/physics/PlatformController.h"
#include "game/physics/PlatformWaypoint.h"
#include "game/physics/StandOnObjectController2D.h"
#include "game/player/PlayerController.h"

namespace {

using engine::Vec2;

struct PlatformScene : testscene::CharacterScene {
  // A solid platform plank 2 wide whose top is at `top`, its rider area over it, on a kinematic
  // body, travelling between two waypoints pointing at each other (none when `to` equals `from`).
  game::PlatformController& MakePlatform(Vec2 from, Vec2 to, const char* layer = "Ground", bool route = true) {
    // `from` is the plank's centre, so with a height of 0.5 its surface lies 0.25 higher: a
    // platform at y = 1 carries feet at 1.25, which is why riders in the tests start at 1.26 or
    // above.
    auto& g = engine.CreateObject("Platform");
    g.SetLayer(engine::NameToLayer(layer));
    g.transform().SetPosition(from);
    g.AddBehaviourWith<engine::BoxCollider2D>([](engine::BoxCollider2D& c) { c.size = {2.0f, 0.5f}; });
    // The area is a child of the plank and travels with it. Offset 0.4 less half the height of 0.3
    // puts its lower edge at 0.25, level with the surface, and its upper edge at 0.55.
    auto& area = scene.CreateObject("Rider Area", &g.transform());
    area.SetLayer(engine::NameToLayer("Trigger"));
    area.AddBehaviourWith<engine::BoxCollider2D>([](engine::BoxCollider2D& c) {
      c.size = {1.96f, 0.3f};
      c.offset = {0.0f, 0.4f};
      c.isTrigger = true;
    });
    area.AddBehaviour<game::PlatformRiderArea>();
    g.AddBehaviourWith<engine::Rigidbody2D>([](engine::Rigidbody2D& b) { b.bodyType = engine::BodyType::Kinematic; });
    auto& p = g.AddBehaviour<game::PlatformController>();
    // The waypoints are not children of the plank, so they stay put while it moves. The plank
    // starts on A and heads for B first; without a route the current waypoint is left unset.
    if (route) {
      auto& a = engine.CreateObject("Waypoint A");
      a.transform().SetPosition(from);
      auto& b = engine.CreateObject("Waypoint B");
      b.transform().SetPosition(to);
      auto& wa = a.AddBehaviour<game::PlatformWaypoint>();
      auto& wb = b.AddBehaviour<game::PlatformWaypoint>();
      wa.nextWaipoint = engine::MakeRef(&wb);
      wb.nextWaipoint = engine::MakeRef(&wa);
      p.currentWaypoint = engine::MakeRef(&wb);
    }
    p.maxSpeed = 3.0f;
    return p;
  }
  // A crate as content makes it: a stand-on box on the "Box" layer with a kinematic body.
  game::StandOnObjectController2D& MakeBox(Vec2 feet, const std::string& name) {
    auto& g = engine.CreateObject(name);
    g.SetLayer(engine::NameToLayer("Box"));
    g.transform().SetPosition({feet.x, feet.y + 0.4f});
    g.AddBehaviourWith<engine::BoxCollider2D>([](engine::BoxCollider2D& c) { c.size = {0.8f, 0.8f}; });
    g.AddBehaviourWith<engine::Rigidbody2D>([](engine::Rigidbody2D& b) { b.bodyType = engine::BodyType::Kinematic; });
    return g.AddBehaviour<game::StandOnObjectController2D>();
  }
  // The 0.25 is half the plank height set in MakePlatform and must change with it.
  float PlatformTop(game::PlatformController& p) { return p.transform().Position().y + 0.25f; }
};

TEST_F(PlatformScene, SpeedsUpAndBrakesOverTheAuthoredDistances) {
  // No acceleration distance: full speed at once. Braking from 4 units/s over 2 units: 4 units/s².
  auto& p = MakePlatform({0, 5}, {10, 5});
  p.maxSpeed = 4.0f;
  // The rate is v² / (2 · distance) = 16 / 4 = 4, and braking begins with 2 units left, at x = 8.
  p.decelerationDistance = 2.0f;
  Step(2);
  EXPECT_NEAR(p.speed.x, 4.0f, 1e-4f);
  while (p.transform().Position().x < 8.0f) Step();
  // This extra step puts the first speed reading inside the braking stretch, so both readings lie
  // on the same slope.
  Step();
  float before = p.speed.x;
  Step();
  EXPECT_NEAR(before - p.speed.x, 4.0f * engine::Time::kFixedDeltaTime, 1e-3f);
}

TEST_F(PlatformScene, ShuttlesBetweenTwoWaypointsWithAPauseAtEachEnd) {
  auto& p = MakePlatform({0, 5}, {2, 5});
  p.waitTime = 0.5f;
  // The cap ends the loop if the platform never arrives; 2 units at 3 units/s need about 34 steps.
  int steps = 0;
  while (p.transform().Position().x < 2.0f && steps < 100) Step(), ++steps;  // about 0.67 s
  EXPECT_FLOAT_EQ(p.transform().Position().x, 2.0f);
  // The target switches to the other end on arrival, before the pause is over.
  EXPECT_EQ(p.currentWaypoint->gameObject().name, "Waypoint A");
  float waited = 0.0f;
  while (p.transform().Position().x == 2.0f && waited < 2.0f) Step(), waited += engine::Time::kFixedDeltaTime;
  EXPECT_NEAR(waited, 0.5f, 0.07f) << "the pause at the end before turning back";
  // The wait loop already made the first step back, so 37 steps of 0.06 units are enough for the 2
  // units. The pause of about 25 steps then still holds the platform at 0 when it is read.
  Step(36);
  EXPECT_FLOAT_EQ(p.transform().Position().x, 0.0f) << "back at the start";
}

TEST_F(PlatformScene, CarriesARiderThroughAReversalAndHandsOverItsSpeedOnLeaving) {
  auto& p = MakePlatform({0, 1}, {4, 1});
  MakeCharacter({0, 1.26f});
  ASSERT_TRUE(StepUntilGrounded());
  // Right to x = 4, back again: the rider keeps its place on the plank all the way.
  float offset = ch->transform().Position().x - p.transform().Position().x;
  for (int i = 0; i < 150; ++i) {
    Step();
    ASSERT_NEAR(ch->transform().Position().x - p.transform().Position().x, offset, 0.02f) << "step " << i;
    ASSERT_NEAR(Feet().y, PlatformTop(p), 0.05f) << "step " << i;
  }
  // Jumping off while the platform moves: its velocity joins the character's external force.
  while (!(p.speed.x > 2.9f)) Step();
  ch->Jump();
  // No step runs between the jump and this reading, so it is the platform's speed at take-off.
  Vec2 platformSpeed = p.speed;
  // Letting go may take several steps, and friction wears the force down meanwhile, hence the
  // bound of only half the platform's speed.
  for (int i = 0; i < 20 && !p.objs.empty(); ++i) Step();
  ASSERT_TRUE(p.objs.empty());
  EXPECT_GT(ch->externalForce.x, 0.5f * platformSpeed.x) << "the ride's momentum, decaying by friction";
}

TEST_F(PlatformScene, ARiderPushedIntoAWallStaysOutOfIt) {
  auto& p = MakePlatform({0, 1}, {6, 1});
  // The wall's underside at 1.3 clears the plank's surface at 1.25, so it blocks the rider but not
  // the platform.
  Solid("Wall", {{3.0f, 1.3f}, {4.0f, 5.0f}});
  MakeCharacter({0, 1.26f});
  ASSERT_TRUE(StepUntilGrounded());
  float farthest = 0.0f;
  // 110 steps of 0.06 units make 6.6, more than the route's 6, so the platform may have turned
  // back by the end; the farthest point is kept instead of the last.
  for (int i = 0; i < 110; ++i) {
    Step();
    ASSERT_LE(ch->myCollider->bounds().max.x, 3.0f + 1e-3f) << "step " << i;
    farthest = std::max(farthest, p.transform().Position().x);
  }
  EXPECT_GT(farthest, 5.0f) << "the platform went on under the wall";
}

TEST_F(PlatformScene, CrumblesUnderTheRiderAndComesBack) {
  auto& p = MakePlatform({0, 1}, {0, 1}, "Ground", false);
  p.crumbleTime = 1.0f;
  p.restoreTime = 3.0f;
  p.onlyPlayerCrumble = true;
  auto& box = MakeBox({0.5f, 1.3f}, "Crate");
  // The crate rides alone first, so a countdown still at zero shows that its weight does not start
  // one.
  Step(10);
  EXPECT_EQ(p.objs.size(), 1u) << "the crate is carried";
  EXPECT_FLOAT_EQ(p.currentCrumbleTime, 0.0f) << "a crate starts no crumbling";
  MakeCharacter({-0.5f, 2.0f});
  ch->gameObject().AddBehaviour<game::PlayerController>();
  int steps = 0;
  while (!(p.currentCrumbleTime > 0.0f) && steps < 100) Step(), ++steps;
  ASSERT_GT(p.currentCrumbleTime, 0.0f) << "the player starts the countdown";
  steps = 0;
  float startY = 0.0f;
  while (!p.crumbled && steps < 100) {
    Step(), ++steps;
    // Keeps the last height at which the rider stood, as the base for the fall check. It stays 0
    // and fails the assertion below if the rider never lands.
    if (ch->collisions.onGround) startY = ch->transform().Position().y;
  }
  ASSERT_GT(startY, 1.0f) << "the rider stood on the platform";
  ASSERT_TRUE(p.crumbled);
  EXPECT_NEAR(steps, 50, 6) << "one second from the countdown's start";
  EXPECT_FALSE(p.myCollider->enabled());
  Step(20);
  EXPECT_LT(ch->transform().Position().y, startY - 0.3f) << "the rider falls";
  EXPECT_LT(box.transform().Position().y, 1.5f) << "and so does the crate";
  // With the 20 steps above this makes 170, past the 150 that a restore time of 3 s takes.
  Step(3 * 50);
  EXPECT_FALSE(p.crumbled);
  EXPECT_TRUE(p.myCollider->enabled());
}

TEST_F(PlatformScene, ABoxStackedOnABoxRidesAMovingPlatform) {
  config->characterCollisionMask = engine::LayerMask::FromNames({"Ground", "Box"});
  auto& p = MakePlatform({0, 1}, {4, 1});
  auto& lower = MakeBox({0, 1.26f}, "Lower");
  // 2.06 is 1.26 plus the box height of 0.8, so the stack starts in contact.
  auto& upper = MakeBox({0, 2.06f}, "Upper");
  Step(10);
  float lowerOffset = lower.transform().Position().x - p.transform().Position().x;
  for (int i = 0; i < 60; ++i) Step();
  EXPECT_GT(p.transform().Position().x, 1.5f);
  EXPECT_NEAR(lower.transform().Position().x - p.transform().Position().x, lowerOffset, 0.02f);
  EXPECT_NEAR(upper.transform().Position().x, lower.transform().Position().x, 0.02f) << "the top box rides the lower";
  EXPECT_NEAR(upper.myCollider->bounds().min.y, lower.myCollider->bounds().max.y, 0.05f);
}

TEST_F(PlatformScene, ARisingBoxLiftsItsRiderBeforeItsOwnCollisions) {
  config->characterCollisionMask = engine::LayerMask::FromNames({"Ground", "Box"});
  Floor();
  auto& box = MakeBox({0, 0}, "Crate");
  MakeCharacter({0, 0.8f});
  ASSERT_TRUE(StepUntilGrounded());
  Step(5);
  float gap = Feet().y - box.myCollider->bounds().max.y;
  // No step follows this call, so the rider must be carried within Move itself.
  box.Move({0.3f, 0.2f});
  EXPECT_NEAR(Feet().y - box.myCollider->bounds().max.y, gap, 0.02f);
  EXPECT_NEAR(ch->transform().Position().x, 0.3f, 0.02f);
}

TEST_F(PlatformScene, WaypointsInOnePlaceLeaveThePlatformStillWithOneError) {
  auto& p = MakePlatform({0, 5}, {0, 5});
  Step(20);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Platform \"Platform\" has two waypoints in the same place; it stays still"), 1);
  EXPECT_FALSE(p.currentWaypoint);
  EXPECT_EQ(p.transform().Position(), (Vec2{0, 5}));
}

TEST_F(PlatformScene, JumpingUpThroughAOneWayPlatformDoesNotAttach) {
  Floor();
  auto& p = MakePlatform({0, 2.5f}, {0, 2.5f}, "OWPlatform", false);
  MakeCharacter({0, 0});
  ASSERT_TRUE(StepUntilGrounded());
  ch->Jump();
  bool attachedRising = false;
  for (int i = 0; i < 80; ++i) {
    Step();
    if (!p.objs.empty() && ch->TotalSpeed().y > 0.0f) attachedRising = true;
  }
  EXPECT_FALSE(attachedRising);
  // Landing on top also proves that the jump got through the plank; a jump too low would leave the
  // flag false without testing anything.
  EXPECT_NEAR(Feet().y, PlatformTop(p), 0.05f) << "landed on the plank";
  EXPECT_EQ(p.objs.size(), 1u);
}

}  // namespace
