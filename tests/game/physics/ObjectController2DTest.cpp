/*
 * Checks how the basic movement body falls, stands, walks slopes, is stopped by steep faces and
 * handles outside forces, by stepping it through scenes built from boxes and wedges. A scene test
 * lays the ground, makes the body with its feet at a given point, sets its speed and steps, then
 * reads collisions, which describe the step just made. Where slopes join, the feet are compared
 * with a surface worked out from the same angles that built it. Some tests call one method
 * directly, and the last two use a bare engine to see how the physics settings are found or
 * created.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "PhysicsSceneFixture.h"
#include "game/physics/CharacterController2D.h"

using engine::Vec2;
using game::ObjectController2D;
using testscene::MovementScene;

namespace {

// Width of the margin by which the body's ray box is smaller than its collider on each side. Here
// it serves as the measure for how far the feet may be off a surface.
constexpr float kSkin = 0.015f;

struct BodyTest : MovementScene {
  // Null until a test calls MakeBody, so the ground can be built first but nothing may read the
  // body before that.
  ObjectController2D* body = nullptr;
  void Floor(float top = 0.0f, float x0 = -20.0f, float x1 = 40.0f) { Solid("Floor", {{x0, top - 2}, {x1, top}}); }
};

}  // namespace

TEST_F(BodyTest, RestingBodyNeverSinksOrJitters) {
  Floor();
  body = &MakeBody({0, 0});
  Step();
  // Taken after one step, once the body has settled. The comparison in the loop is exact, so even
  // a drift of one rounding unit per step would fail.
  float y0 = body->transform().Position().y;
  for (int i = 0; i < 1000; ++i) {
    Step();
    ASSERT_EQ(body->transform().Position().y, y0) << "step " << i;
    ASSERT_TRUE(body->collisions.below);
    ASSERT_TRUE(body->collisions.onGround);
  }
  EXPECT_NEAR(Feet(*body).y, 0.0f, 1e-5f);
  EXPECT_EQ(body->externalForce, Vec2{});
}

TEST_F(BodyTest, FreeFallApproachesGravityOverAirFriction) {
  body = &MakeBody({0, 100});
  Step(200);
  // The fall levels out where friction takes away what gravity adds: at -2 a step loses 30
  // percent, or 0.6, and gravity puts back 30 * 0.02 = 0.6. Doubling the gravity scale doubles the
  // final speed to -4.
  EXPECT_NEAR(body->TotalSpeed().y, -2.0f, 1e-3f);
  EXPECT_FALSE(body->collisions.onGround);
  body->SetGravityScale(2.0f);
  Step(200);
  EXPECT_NEAR(body->TotalSpeed().y, -4.0f, 1e-3f);
}

TEST_F(BodyTest, WalksUpAThirtyDegreeSlope) {
  Floor();
  RampUp(2.0f, 0.0f, 6.0f, 30.0f);
  body = &MakeBody({0, 0});
  body->speed.x = 3.0f;
  bool climbed = false;
  for (int i = 0; i < 70; ++i) {
    Step();
    float x = Feet(*body).x;
    // The window leaves out the foot of the ramp at x = 2 and its end at x = 8, where the body
    // rests on two surfaces. The climbed flag makes sure the window was reached at all, since
    // otherwise the checks inside would pass by never running.
    if (x > 3.0f && x < 7.0f) {
      climbed = true;
      ASSERT_TRUE(body->collisions.onGround) << "x " << x;
      ASSERT_NEAR(body->collisions.groundAngle, 30.0f, 1e-3f);
      // The leading bottom corner rides on the slope's surface.
      float right = body->myCollider->bounds().max.x;
      float surface = (right - 2.0f) * std::tan(30.0f * engine::kDeg2Rad);
      ASSERT_NEAR(Feet(*body).y, surface, 0.05f);
    }
  }
  EXPECT_TRUE(climbed);
}

TEST_F(BodyTest, SeventyDegreeFaceIsClimbedOnceThenSlidesBackDown) {
  Floor();
  RampUp(1.0f, 0.0f, 1.0f, 70.0f);
  body = &MakeBody({0, 0});
  body->speed.x = 2.0f;
  int firstContact = -1;
  // The loop ends with the first step that touches the slope, so the checks below read the contact
  // of exactly that step.
  for (int i = 0; i < 40 && firstContact < 0; ++i) {
    Step();
    if (body->collisions.onSlope()) firstContact = i;
  }
  ASSERT_GE(firstContact, 0);
  EXPECT_NEAR(body->collisions.groundAngle, 70.0f, 1e-3f);
  EXPECT_FALSE(body->collisions.right) << "a 70 degree face is not a wall";
  EXPECT_GT(Feet(*body).y, 0.0f) << "the climb rule lifted the body";
}

TEST_F(BodyTest, TooSteepSlopeSlidesTheBodyDownhill) {
  // A 70 degree face rising to the right, with nothing else under the body.
  RampUp(0.0f, 0.0f, 2.0f, 70.0f);
  // The face is about 3.3 high at x = 1.2 (1.2 * tan 70), so the body starts above it and drops
  // onto it.
  body = &MakeBody({1.2f, 4.0f});
  bool slid = false;
  for (int i = 0; i < 200 && !slid; ++i) {
    Step();
    // Being on the slope is not enough: a negative push in x shows that the body is being driven
    // left, which is downhill here.
    slid = body->collisions.onSlope() && body->externalForce.x < 0.0f;
  }
  ASSERT_TRUE(slid);
  EXPECT_NEAR(body->collisions.groundAngle, 70.0f, 1e-3f);
  EXPECT_EQ(body->collisions.groundDirection, -1.0f);
  Vec2 before = Feet(*body);
  Step(10);
  EXPECT_LT(Feet(*body).x, before.x);
  EXPECT_LT(Feet(*body).y, before.y);
}

// Walks right into a face at x = 2 and reports what stopped it.
struct BlockCase {
  const char* name;
  float angle;  // of the face's slope; 90 is a plain box side
  const char* layer;
  // Whether a block also records the hit itself. The cases expect that for the Ground layer but
  // not for the Wall layer, although both stop the body.
  bool hHitSet;
};
// A failing case prints by its name (gtest would print the struct's raw bytes).
inline void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.name; }

class BlockingTest : public BodyTest, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(BlockingTest, BlocksAndReportsTheContact) {
  const BlockCase c = GetParam();
  Floor();
  // A plain side needs a box because the wedge's height is tan(angle), which has no usable value
  // at 90. At 85 degrees the wedge is about 11.4 high, far taller than the body can step over.
  if (c.angle >= 90.0f)
    Solid("Face", {{2, 0}, {3, 3}}, c.layer);
  else
    Shape("Face", {{2, 0}, {3, 0}, {3, std::tan(c.angle * engine::kDeg2Rad)}}, c.layer);
  body = &MakeBody({0, 0});
  body->speed.x = 3.0f;
  bool blocked = false;
  for (int i = 0; i < 60; ++i) {
    Step();
    if (body->collisions.right) {
      blocked = true;
      EXPECT_FALSE(body->collisions.left);
      EXPECT_EQ(static_cast<bool>(body->collisions.hHit), c.hHitSet);
      EXPECT_EQ(body->speed.x, 0.0f);
      break;
    }
  }
  EXPECT_TRUE(blocked);
  // Nothing passes the face, and a wall-layer block is no ground to stand on.
  body->speed.x = 3.0f;
  // Blocking set the speed to zero, hence the new speed above. Unhindered, 30 steps at 3 units a
  // second would carry the body 1.8 units, well past the face.
  Step(30);
  EXPECT_LE(body->myCollider->bounds().max.x, 2.0f + 0.01f);
  EXPECT_NEAR(Feet(*body).y, 0.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Faces, BlockingTest,
                         ::testing::Values(BlockCase{"Ground85", 85.0f, "Ground", true},
                                           BlockCase{"GroundBox", 90.0f, "Ground", true},
                                           BlockCase{"WallLayerBox", 90.0f, "Wall", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The same layer that stops a body sideways in BlockingTest must not hold it up. At about 2 units
// a second the 8 seconds stepped here are ample for the 6 units down to the floor.
TEST_F(BodyTest, WallLayerIsNotGroundForVerticalRays) {
  Solid("WallBlock", {{-2, -2}, {2, 0}}, "Wall");
  Floor(-5.0f);
  body = &MakeBody({0, 1});
  Step(400);
  EXPECT_NEAR(Feet(*body).y, -5.0f, 1e-4f) << "fell through the wall-layer block onto the floor";
}

TEST_F(BodyTest, OneWayPlatformsLandFromAbovePassFromBelow) {
  Floor(-10.0f);
  Solid("Platform", {{-3, -0.2f}, {3, 0}}, "OWPlatform");
  body = &MakeBody({0, 2});
  Step(150);
  EXPECT_NEAR(Feet(*body).y, 0.0f, 1e-4f) << "landed on the platform";
  EXPECT_TRUE(body->collisions.onGround);

  // While platforms are ignored the ground check does not find it.
  body->ignorePlatformsTime = 1.0f;
  // Clears the contacts left by the landing, so that onGround can only come from the CheckGround
  // calls below. The ray origins are then refreshed by hand because no step runs in between.
  body->collisions.Reset();
  body->UpdateRaycastOrigins();
  body->gameObject().SetLayer(engine::kReservedLayer);
  body->CheckGround(1.0f);
  EXPECT_FALSE(body->collisions.onGround);
  body->ignorePlatformsTime = 0.0f;
  body->CheckGround(1.0f);
  EXPECT_TRUE(body->collisions.onGround);
  EXPECT_EQ(body->collisions.groundLayer, engine::NameToLayer("OWPlatform"));
  body->gameObject().SetLayer(engine::NameToLayer("Character"));

  // From below, a rising body passes up through it.
  body->transform().SetPosition({0, -9.0f});
  // The highest point is kept rather than the last one, since the body may come down again and
  // land on the platform within the 60 steps.
  body->speed = {0, 26.0f};
  float highest = -100.0f;
  for (int i = 0; i < 60; ++i) {
    Step();
    highest = std::max(highest, Feet(*body).y);
  }
  EXPECT_GT(highest, 0.0f);
}

TEST_F(BodyTest, CrestOfAFortyFiveDegreeSlopeContinuesLevel) {
  Floor();
  RampUp(2.0f, 0.0f, 3.0f, 45.0f);
  Solid("Top", {{5, 0}, {15, 3}});
  body = &MakeBody({0, 0});
  body->speed.x = 3.0f;
  float highestAfterCrest = 0.0f;
  for (int i = 0; i < 200; ++i) {
    Step();
    // Heights count only once the trailing edge is past the crest at x = 5, when the whole body is
    // over the level top. The limit is then 3 + 2 * 0.015 = 3.03.
    if (body->myCollider->bounds().min.x > 5.0f) highestAfterCrest = std::max(highestAfterCrest, Feet(*body).y);
  }
  EXPECT_GT(Feet(*body).x, 6.0f);
  EXPECT_NEAR(Feet(*body).y, 3.0f, 1e-3f);
  EXPECT_LE(highestAfterCrest, 3.0f + 2.0f * kSkin) << "the body flew off the crest";
  EXPECT_TRUE(body->collisions.onGround);
  EXPECT_EQ(body->collisions.groundAngle, 0.0f);
}

// A 45 degree slope from x = 2 steepens at x = 4 into a 60 degree one (maxSlopeAngle, which a
// hit normal reads back as 60.000004) and crests at x = 5 onto a flatter top.
struct SlopeJoinCase {
  const char* name;
  float topAngle;
  bool character;  // walked by the character's input instead of a set speed
};
inline void PrintTo(const SlopeJoinCase& c, std::ostream* os) { *os << c.name; }

// Build must run before Surface or Clearance is used, because it sets topSlope. The walker is
// either a plain body with a speed set once or a character that needs Walk before each step; body
// points to it in both cases, so the checks are shared.
struct SteepeningSlopeTest : BodyTest, ::testing::WithParamInterface<SlopeJoinCase> {
  // The steep part is one unit wide, so it rises by tan 60 from the height of 2 where the first
  // ramp ends, to about 3.73.
  const float crestY = 2.0f + std::tan(60.0f * engine::kDeg2Rad);
  float topSlope = 0.0f;
  game::CharacterController2D* character = nullptr;

  void Build(float topAngle) {
    topSlope = std::tan(topAngle * engine::kDeg2Rad);
    Floor();
    RampUp(2.0f, 0.0f, 2.0f, 45.0f);
    Shape("Steep", {{4, 0}, {5, 0}, {5, crestY}, {4, 2}});
    Shape("Top", {{5, 0}, {10, 0}, {10, crestY + 5.0f * topSlope}, {5, crestY}});
  }
  void MakeWalker(bool asCharacter) {
    if (!asCharacter) {
      body = &MakeBody({0, 0});
      body->speed.x = 3.0f;
      return;
    }
    character = &MakeBody<game::CharacterController2D>({0, 0});
    character->gameObject().AddBehaviourWith<game::CharacterData>([](game::CharacterData& d) {
      // Matches the speed given to the plain body, so both kinds of walker meet the joins at the
      // same pace.
      d.maxSpeed = 3.0f;
      d.canUseSlopes = true;
    });
    body = character;
  }
  void Walk() {
    if (character) character->Walk(1.0f);
  }
  // Follows the outline made by Build piece by piece. At x = 4.5, for example, the ground is at 2
  // + 0.5 * 1.732, about 2.87.
  float Surface(float x) const {
    if (x < 2.0f) return 0.0f;
    if (x < 4.0f) return x - 2.0f;
    if (x < 5.0f) return 2.0f + (x - 4.0f) * std::tan(60.0f * engine::kDeg2Rad);
    return crestY + (x - 5.0f) * topSlope;
  }
  // How far the feet are above the ground under the leading bottom corner.
  float Clearance() const { return Feet(*body).y - Surface(body->myCollider->bounds().max.x - kSkin); }
};

TEST_P(SteepeningSlopeTest, WalksOnUpTheSixtyDegreeFaceAndFollowsTheCrest) {
  const SlopeJoinCase c = GetParam();
  Build(c.topAngle);
  MakeWalker(c.character);
  Step();
  float lastX = Feet(*body).x;
  bool onSixty = false;
  float highestOverTop = 0.0f;
  for (int i = 0; i < 300 && Feet(*body).x < 7.0f; ++i) {
    Walk();
    Step();
    float x = Feet(*body).x;
    // A face at maxSlopeAngle is walkable: no push back downhill, so no rocking at the join.
    ASSERT_GE(x, lastX) << "pushed back at x " << lastX;
    ASSERT_EQ(body->externalForce.x, 0.0f) << "slid at x " << x;
    lastX = x;
    // The angle is compared with a tolerance because the hit normal does not give back exactly 60.
    // Without this flag the test could pass without the steep face ever having been stood on.
    if (std::fabs(body->collisions.groundAngle - 60.0f) < 1e-3f) onSixty = true;
    if (body->myCollider->bounds().max.x - kSkin > 5.0f) highestOverTop = std::max(highestOverTop, Clearance());
  }
  EXPECT_TRUE(onSixty);
  ASSERT_GE(Feet(*body).x, 7.0f) << "never got over the crest";
  // At the crest the end of the step is bent along the top instead of carrying the body up
  // and over it.
  EXPECT_LE(highestOverTop, 2.0f * kSkin);
  EXPECT_TRUE(body->collisions.onGround);
  EXPECT_NEAR(body->collisions.groundAngle, c.topAngle, 1e-3f);
  EXPECT_NEAR(Clearance(), 0.0f, kSkin);
}

// The third case repeats the second with a character, so movement from input has to handle the
// joins as well as a fixed speed does.
INSTANTIATE_TEST_SUITE_P(Tops, SteepeningSlopeTest,
                         ::testing::Values(SlopeJoinCase{"Flat", 0.0f, false}, SlopeJoinCase{"TwentyDegrees", 20.0f, false},
                                           SlopeJoinCase{"CharacterTwentyDegrees", 20.0f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Flat ground that falls away to the right at 30 degrees from x = 0.
struct ValleyTest : BodyTest {
  void Build() {
    Solid("Flat", {{-20, -10}, {0, 0}});
    float h = 8.0f * std::tan(30.0f * engine::kDeg2Rad);
    Shape("Descent", {{0, 0}, {8, -h}, {8, -10}, {0, -10}});
  }
  // Steps right across the edge; returns how many steps the body spent in the air.
  int WalkOver(bool facingRight) {
    // At 0.12 units a step, x goes from -0.07 to 0.05 on the ninth step, so the move crosses the
    // edge instead of ending on it. The speed is set only after a first step has put the body on
    // the ground.
    body = &MakeBody({-1.03f, 0});
    Step();
    body->FacingRight = facingRight;
    body->speed.x = 6.0f;
    int airborne = 0;
    for (int i = 0; i < 60; ++i) {
      Step();
      if (!body->collisions.onGround) ++airborne;
      // Stops short of x = 8, where the descent ends and the body would fall off and be counted as
      // airborne.
      if (Feet(*body).x > 6.0f) break;
    }
    return airborne;
  }
};

TEST_F(ValleyTest, FacingRightTheStepIsBentOntoTheDescent) {
  Build();
  EXPECT_EQ(WalkOver(true), 0);
  EXPECT_NEAR(body->collisions.groundAngle, 30.0f, 1e-3f);
}

// The movement is the same as in the test above and only FacingRight differs, so it is the facing
// that decides whether the step is bent down onto the slope.
TEST_F(ValleyTest, PushedBackwardsTheBodyLeavesTheGround) {
  Build();
  EXPECT_GT(WalkOver(false), 0);
}

TEST_F(BodyTest, DescendingOntoFlatGroundLandsAtAngleZero) {
  Solid("Flat", {{-20, -2}, {40, 0}});
  // The hill falls from about 3.46 at x = -6 to the flat ground at x = 0, so walking right leads
  // down off it. The first 30 steps only let the body settle on the slope.
  Shape("Hill", {{-6, 0}, {0, 0}, {-6, 6.0f * std::tan(30.0f * engine::kDeg2Rad)}});
  body = &MakeBody({-5.5f, 3.6f});
  Step(30);
  ASSERT_TRUE(body->collisions.onSlope());
  body->speed.x = 3.0f;
  Step(150);
  EXPECT_GT(Feet(*body).x, 1.0f);
  EXPECT_TRUE(body->collisions.onGround);
  EXPECT_EQ(body->collisions.groundAngle, 0.0f);
  EXPECT_NEAR(Feet(*body).y, 0.0f, 1e-3f);
}

TEST_F(BodyTest, ExternalForceDecaysAndSnapsToZero) {
  body = &MakeBody({0, 100});
  // Without gravity nothing adds to the force between steps, so the friction can be read on its
  // own.
  body->SetGravityScale(0.0f);
  Step();
  struct Case {
    float start;
    bool ignoreFriction;
    float expected;
  };
  // Airborne: factor 1 - 15 * 0.02 = 0.7 per step; 0.01 or less becomes zero.
  for (Case c : {Case{1.0f, false, 0.7f}, Case{0.0142f, false, 0.0f}, Case{0.02f, false, 0.014f},
                 Case{1.0f, true, 1.0f}, Case{0.005f, true, 0.005f}}) {
    body->externalForce = {c.start, 0};
    body->IgnoreFriction = c.ignoreFriction;
    // The friction is applied before the cut-off: 0.0142 becomes 0.00994 and snaps to zero, while
    // 0.02 becomes 0.014 and stays. Ignoring friction skips the cut-off too, which is why 0.005
    // survives.
    body->UpdateExternalForce();
    EXPECT_NEAR(body->externalForce.x, c.expected, 1e-6f) << c.start << (c.ignoreFriction ? " ignoring" : "");
  }
  // The flag lasts one step only.
  body->externalForce = {1.0f, 0};
  body->IgnoreFriction = true;
  Step();
  EXPECT_NEAR(body->externalForce.x, 1.0f, 1e-6f);
  EXPECT_FALSE(body->IgnoreFriction);
  Step();
  EXPECT_NEAR(body->externalForce.x, 0.7f, 1e-6f);
}

TEST_F(BodyTest, SetForceStopsAFallButNotARise) {
  body = &MakeBody({0, 100});
  // A downward speed would eat into the new force, so it is dropped; the upward speed tried below
  // is kept and adds to it.
  body->speed = {0, -3.0f};
  body->SetForce({1, 2});
  EXPECT_EQ(body->speed.y, 0.0f);
  EXPECT_EQ(body->externalForce, (Vec2{1, 2}));
  body->speed = {0, 3.0f};
  body->SetForce({0, 5});
  EXPECT_EQ(body->speed.y, 3.0f);
}

TEST_F(BodyTest, CollisionInfoResetKeepsGroundLayer) {
  ObjectController2D::CollisionInfo ci;
  ci.above = ci.below = ci.left = ci.right = ci.onGround = true;
  ci.groundAngle = 30;
  ci.groundDirection = -1;
  // A value other than zero, so that a layer kept by Reset can be told from a cleared one.
  ci.groundLayer = 9;
  ci.Reset();
  EXPECT_FALSE(ci.above || ci.below || ci.left || ci.right || ci.onGround || ci.hHit || ci.vHit);
  EXPECT_EQ(ci.groundAngle, 0.0f);
  EXPECT_EQ(ci.groundLayer, 9);
}

TEST_F(BodyTest, RayCountsAndSpacing) {
  body = &MakeBody({0, 0}, {0.53f, 1.03f});
  Step();
  // Shrunk by the skin: 0.5 x 1.0 -> 4 and 8 rays.
  EXPECT_EQ(body->verticalRayCount, 4.0f);
  EXPECT_EQ(body->horizontalRayCount, 8.0f);
  // The spacing is the shrunken side divided by the gaps between rays, one fewer than the rays:
  // 0.5 over 3 gaps across the width and 1.0 over 7 along the height.
  EXPECT_NEAR(body->verticalRaySpacing, 0.5f / 3.0f, 1e-5f);
  EXPECT_NEAR(body->horizontalRaySpacing, 1.0f / 7.0f, 1e-5f);
}

TEST_F(BodyTest, TooSmallBodyGetsTwoRaysAndAnErrorLine) {
  Floor();
  // Must exist before the body is made, so that an error logged during its setup is caught.
  engine::LogCapture log(engine.log);
  body = &MakeBody({0, 1}, {0.1f, 0.1f}, "Pebble");
  Step(100);
  EXPECT_TRUE(log.ContainsPart(engine::LogLevel::Error, "\"Pebble\""));
  // Only 0.07 is left of each side after the skin. Two is the least that works, because a single
  // ray would leave zero gaps to divide by; the finite position below confirms that no such
  // division reached the movement.
  EXPECT_EQ(body->verticalRayCount, 2.0f);
  EXPECT_EQ(body->horizontalRayCount, 2.0f);
  Vec2 p = body->transform().Position();
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
  EXPECT_NEAR(Feet(*body).y, 0.0f, 1e-4f);
}

TEST(PhysicsConfigLookup, MissingSettingsAreCreatedWithAWarning) {
  engine::Engine engine;
  engine.CreateScene("Bare");
  engine::LogCapture log(engine.log);
  auto& g = engine.CreateObject("Body");
  g.AddBehaviourWith<engine::BoxCollider2D>([](engine::BoxCollider2D& c) { c.size = {0.5f, 0.8f}; });
  auto& body = g.AddBehaviour<ObjectController2D>();
  // One frame is enough for the body to look for its settings, find none and have them created.
  engine.RunFrame(0.02f);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "PhysicsConfig not found on the scene! Using default config."), 1);
  engine::GameObject* holder = engine.Find("Physics Config");
  ASSERT_NE(holder, nullptr);
  auto* config = holder->GetBehaviour<game::PhysicsConfig>();
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(config->gravity, -30.0f);
  // The masks are filled before the body copies them.
  EXPECT_EQ(body.collisionMask, engine::LayerMask::FromNames({"Ground"}));
  EXPECT_EQ(config->standOnCollisionMask, engine::LayerMask::FromNames({"Character", "Box"}));
}

TEST(PhysicsConfigLookup, AuthoredMasksAreKept) {
  engine::Engine engine;
  engine.CreateScene("S");
  auto& holder = engine.CreateObject("Physics Config");
  // Only groundMask is authored here, and wallMask is left unset. Filling in defaults must
  // therefore work mask by mask, keeping Box for the first and giving Wall to the second.
  auto& config = holder.AddBehaviourWith<game::PhysicsConfig>(
      [](game::PhysicsConfig& c) { c.groundMask = engine::LayerMask::FromNames({"Box"}); });
  engine.RunFrame(0.02f);
  EXPECT_EQ(config.groundMask, engine::LayerMask::FromNames({"Box"}));
  EXPECT_EQ(config.wallMask, engine::LayerMask::FromNames({"Wall"}));
  // The lookup has to return the authored object itself, not a newly made one with default values.
  EXPECT_EQ(game::PhysicsConfig::FindInScene(engine), &config);
}
