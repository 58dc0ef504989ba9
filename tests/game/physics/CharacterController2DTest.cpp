/*
 * Drives a character controller by direct calls and single physics steps, then reads back its
 * speed, forces, timers, animator parameters, played sounds and strike counts. A test lays out
 * scenery, places the character and usually lets it settle, because jumping, dashing and attacking
 * depend on the contacts found by earlier steps. Commands such as a jump or a dash take effect at
 * once, so many checks run before the next step, while movement, landing and countdowns need steps
 * in between. Expected values come mostly from the character's own data, so retuning that data
 * moves the expectations with it. Parameterised suites cover the refusals and the left and right
 * variants.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>

#include "CharacterSceneFixture.h"

using engine::LogLevel;
using engine::Vec2;
using game::CharacterController2D;
using testscene::CharacterScene;
using testscene::CountingAttack;

namespace {

// Expected gains per step and step counts are worked out from the engine's own fixed step rather
// than a copied number.
constexpr float kDt = engine::Time::kFixedDeltaTime;

// Base of the parameterised suites too. Tests that need a wall, slope or ledge under the character
// place the scenery themselves and call MakeCharacter directly.
struct CharacterTest : CharacterScene {
  // Standing on a wide floor at y = 0.
  void OnFloor(Vec2 feet = {0, 0}) {
    Floor();
    MakeCharacter(feet);
    // A failed assertion here leaves only this helper, so the calling test would still run on with
    // an ungrounded character.
    ASSERT_TRUE(StepUntilGrounded());
  }
  // Finds air jumps by their log text, so rewording that message in the controller makes these
  // counts drop to zero.
  int AirJumpLines() const { return log.Count(LogLevel::Info, "Jump-> Air Jump"); }
};

}  // namespace

TEST_F(CharacterTest, TakeOffSpeedReachesTheJumpHeightAndEarlyReleaseCapsIt) {
  OnFloor();
  ch->Jump();
  // Read before any step has run, so gravity has not yet taken anything off the take-off speed.
  EXPECT_NEAR(ch->speed.y, FullTakeOff(), 1e-4f);
  EXPECT_EQ(anim->TriggerCount("jump"), 1);
  EXPECT_EQ(Played().Count("jump"), 1) << "the jump sound plays once";
  EXPECT_EQ(AirJumpLines(), 0) << "a ground jump is no air jump";
  EXPECT_EQ(airStrike->attacks, 0);

  // The arc is sampled once per step and the highest sample kept, hence the margin of 0.15 around
  // the exact jump height.
  float peak = 0.0f;
  for (int i = 0; i < 60; ++i) {
    Step();
    peak = std::max(peak, Feet().y);
  }
  EXPECT_NEAR(peak, data->maxJumpHeight, 0.15f);

  // Landing first makes the next call a ground jump again; in the air it would use up the air
  // jump.
  ASSERT_TRUE(StepUntilGrounded());
  ch->Jump();
  ch->EndJump();
  EXPECT_NEAR(ch->speed.y, EarlyCap(), 1e-4f);
  // Below the cap an early release changes nothing.
  ch->speed.y = 1.0f;
  ch->EndJump();
  EXPECT_EQ(ch->speed.y, 1.0f);
}

TEST_F(CharacterTest, OneGroundJumpOneAirJumpAndNoThird) {
  OnFloor();
  ch->Jump();
  // The steps carry the character off the floor and refresh its contacts, so that the next jump is
  // judged as one in the air.
  Step(5);
  ASSERT_FALSE(ch->collisions.onGround);

  // A force that is not zero has to be there beforehand, or the clearing checked below would prove
  // nothing.
  ch->externalForce = {2.0f, -1.0f};
  ch->Jump();
  EXPECT_EQ(ch->extraJumps, 0);
  EXPECT_NEAR(ch->speed.y, FullTakeOff(), 1e-4f);
  EXPECT_EQ(ch->externalForce, Vec2{}) << "an air jump clears the external force";
  EXPECT_EQ(airStrike->attacks, 1);
  EXPECT_EQ(AirJumpLines(), 1);

  Step(3);
  // Three steps of gravity have moved the speed away from the take-off value, so a third jump that
  // went through would show up as a change.
  float vy = ch->speed.y;
  ch->Jump();
  EXPECT_EQ(ch->speed.y, vy);
  EXPECT_EQ(ch->extraJumps, 0);
  EXPECT_EQ(airStrike->attacks, 1);
  EXPECT_EQ(AirJumpLines(), 1);
  // The total for the whole test: one ground jump and one air jump, with nothing added by the
  // refused third.
  EXPECT_EQ(anim->TriggerCount("jump"), 2);
  EXPECT_EQ(Played().Count("jump"), 2);

  ASSERT_TRUE(StepUntilGrounded());
  EXPECT_EQ(ch->extraJumps, 1) << "landing refills the air jumps";
}

// `side` is also the sign of the walking input and of the expected push, which lets one test body
// serve both walls.
struct WallCase {
  const char* name;
  float side;  // +1 wall on the right, -1 on the left
  bool canWallJump;
};
// A failing case prints by its name (gtest would print the struct's raw bytes).
inline void PrintTo(const WallCase& c, std::ostream* os) { *os << c.name; }

class WallJumpTest : public CharacterTest, public ::testing::WithParamInterface<WallCase> {};

TEST_P(WallJumpTest, AgainstAWallWithNoJumpsLeft) {
  const WallCase c = GetParam();
  // The floor lies far below the start at y = 3, so the character meets the wall and slides
  // without landing.
  Floor(-20.0f);
  if (c.side > 0)
    Solid("Wall", {{1, -20}, {2, 20}});
  else
    Solid("Wall", {{-2, -20}, {-1, 20}});
  // Leaves a gap of 0.01 between the body and the wall's face at x = 1 or x = -1. The character
  // starts clear of the wall and has to walk into it.
  MakeCharacter({(1.0f - HalfSize().x - 0.01f) * c.side, 3});
  data->canWallJump = c.canWallJump;
  // With no air jump left, a jump that succeeds below can only be the wall jump.
  ch->extraJumps = 0;
  // Walking input is given again before each step. The limit of 20 turns a wall that is never
  // reached into a failed assertion instead of an endless loop.
  for (int i = 0; i < 20 && !ch->TouchingWall(); ++i) {
    ch->Walk(c.side);
    Step();
  }
  ASSERT_TRUE(ch->TouchingWall());
  EXPECT_EQ(c.side > 0 ? ch->collisions.right : ch->collisions.left, true);
  // Sliding down the wall at the fixed speed.
  EXPECT_EQ(ch->speed.y, -data->wallSlideSpeed);
  EXPECT_EQ(anim->GetFloat("vRawSpeed"), -data->wallSlideSpeed);
  EXPECT_TRUE(anim->GetBool("onWall"));

  ch->Jump();
  if (!c.canWallJump) {
    EXPECT_EQ(ch->speed.y, -data->wallSlideSpeed) << "no jump left and no wall jump";
    EXPECT_EQ(ch->extraJumps, 0);
    return;
  }
  EXPECT_NEAR(ch->speed.y, FullTakeOff(), 1e-4f);
  EXPECT_EQ(ch->externalForce.x, -data->wallJumpSpeed * c.side) << "pushed away from the wall";
  EXPECT_EQ(ch->extraJumps, 1) << "refilled to maxExtraJumps";
  Vec2 before = Feet();
  Step(5);
  // Multiplying by the side makes movement away from the wall negative in both cases: 0.3 to the
  // left of a right wall gives -0.3 * 1, and 0.3 to the right of a left wall gives 0.3 * -1.
  EXPECT_LT((Feet().x - before.x) * c.side, -0.1f);
  EXPECT_GT(Feet().y, before.y);
}

INSTANTIATE_TEST_SUITE_P(Walls, WallJumpTest,
                         ::testing::Values(WallCase{"OnTheRight", 1.0f, true}, WallCase{"OnTheLeft", -1.0f, true},
                                           WallCase{"WithoutWallJump", 1.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CharacterTest, WalkingAcceleratesToMaxSpeedAndBrakesToExactlyZero) {
  OnFloor({-10, 0});
  const float top = data->maxSpeed;
  // Reaching top speed takes accelerationTime seconds, so one step adds the share of the speed
  // that fits in kDt.
  const float gain = top / data->accelerationTime * kDt;   // per step
  const float brake = top / data->decelerationTime * kDt;  // per step
  int steps = 0;
  while (ch->speed.x < top && steps < 100) {
    float before = ch->speed.x;
    ch->Walk(1.0f);
    // The difference is taken between Walk and Step, so it is Walk that adds the speed. The
    // minimum covers the last step: with a gain of 0.5 and a top of 6, a speed of 5.8 grows by 0.2
    // only and lands exactly on the top.
    ASSERT_NEAR(ch->speed.x - before, std::min(gain, top - before), 1e-4f) << "step " << steps;
    Step();
    ++steps;
  }
  EXPECT_EQ(ch->speed.x, top);
  // Rounding in the repeated additions can cost or save a step, hence the tolerance of one.
  EXPECT_NEAR(steps, std::ceil(top / gain), 1);
  ch->Walk(1.0f);
  EXPECT_EQ(ch->speed.x, top) << "nothing is added at full speed";

  steps = 0;
  while (ch->speed.x > 0.0f && steps < 100) {
    float before = ch->speed.x;
    ch->Walk(0.0f);
    // Braking is clipped in the same way: the last step removes just what is left, so the speed
    // ends at exactly zero and never turns negative.
    ASSERT_NEAR(before - ch->speed.x, std::min(brake, before), 1e-4f) << "step " << steps;
    Step();
    ++steps;
  }
  EXPECT_EQ(ch->speed.x, 0.0f);
  EXPECT_NEAR(steps, std::ceil(top / brake), 1);
}

TEST_F(CharacterTest, WalkingAgainstAKnockbackReducesTheForce) {
  OnFloor();
  // A stun time of zero leaves the character able to walk, so only the force is in play.
  ch->Knockback({-5.0f, 0.0f}, 0.0f);
  EXPECT_EQ(ch->externalForce, (Vec2{-5.0f, 0.0f}));
  ch->Walk(1.0f);
  // The gain that walking would normally add to the speed goes into cancelling the opposing force,
  // and the speed itself stays at zero.
  EXPECT_NEAR(ch->externalForce.x, -5.0f + data->maxSpeed / data->accelerationTime * kDt, 1e-5f);
  EXPECT_EQ(ch->speed.x, 0.0f);

  // Stunned, the same input does nothing.
  ch->Knockback({-5.0f, 0.0f}, 0.5f);
  EXPECT_TRUE(ch->Stunned());
  EXPECT_FALSE(ch->CanMove());
  ch->Walk(1.0f);
  EXPECT_EQ(ch->externalForce.x, -5.0f);
  // Invulnerable, a knock-back is ignored.
  ch->setInvunerable(1.0f);
  ch->Knockback({3.0f, 3.0f}, 2.0f);
  EXPECT_EQ(ch->externalForce.x, -5.0f);
  // The refused knock-back asked for 2 seconds of stun. No step has run since the accepted one, so
  // its 0.5 must still be there in full.
  EXPECT_NEAR(ch->stunTime, 0.5f, 1e-6f);
}

TEST_F(CharacterTest, AKnockedBackCharacterKeepsFacingWhatStruckIt) {
  OnFloor();
  ch->FacingRight = true;
  ch->Knockback({-5.0f, 2.0f}, 0.1f);
  for (int i = 0; i < 8; ++i) Step();
  EXPECT_TRUE(ch->FacingRight) << "pushed left, still facing right";
  // Its own walking turns it at once, and once the push is over it turns as it moves again.
  ch->Walk(-1.0f);
  Step();
  EXPECT_FALSE(ch->FacingRight);
  // Time for the first push to fade before the character is pushed the other way.
  for (int i = 0; i < 30; ++i) Step();
  ch->Knockback({5.0f, 0.0f}, 0.0f);
  // Now it faces left and is pushed right without walking input, which is the mirror image of the
  // first check.
  for (int i = 0; i < 2; ++i) Step();
  EXPECT_FALSE(ch->FacingRight);
  for (int i = 0; i < 30; ++i) {
    ch->Walk(1.0f);
    Step();
  }
  EXPECT_TRUE(ch->FacingRight);
}

// `set` runs once the character has landed. Jump and attack have separate expectations because
// being down blocks the attack but not the jump.
struct GateCase {
  const char* name;
  std::function<void(CharacterController2D&)> set;
  bool jumps;
  bool attacks;
};
inline void PrintTo(const GateCase& c, std::ostream* os) { *os << c.name; }

class CommandGateTest : public CharacterTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(CommandGateTest, JumpAndAttackGates) {
  const GateCase& c = GetParam();
  OnFloor();
  c.set(*ch);
  ch->Jump();
  EXPECT_EQ(ch->speed.y > 0.0f, c.jumps);
  EXPECT_EQ(anim->TriggerCount("jump"), c.jumps ? 1 : 0);
  // No step runs between the jump and the attack. Landing left the air jump unspent, so an attack
  // is allowed whether the character counts as grounded or airborne.
  bool attacked = ch->Attack(3);
  EXPECT_EQ(attacked, c.attacks);
  // The parameter carries the number of the attack that was asked for, and zero means none is
  // running.
  EXPECT_EQ(anim->GetInt("attack"), c.attacks ? 3 : 0);
  ch->EndAttack();
  EXPECT_EQ(anim->GetInt("attack"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Gates, CommandGateTest,
    ::testing::Values(GateCase{"Free", [](CharacterController2D&) {}, true, true},
                      GateCase{"Dead", [](CharacterController2D& c) { c.IsDead = true; }, false, false},
                      GateCase{"Stunned", [](CharacterController2D& c) { c.stunTime = 1.0f; }, false, false},
                      GateCase{"Immobile", [](CharacterController2D& c) { c.Immobile = true; }, false, false},
                      GateCase{"Down", [](CharacterController2D& c) { c.IsDown = true; }, true, false},
                      GateCase{"Dashing", [](CharacterController2D& c) { c.Dashing = true; }, false, false},
                      GateCase{"DashingWithJumpDuringDash",
                               [](CharacterController2D& c) {
                                 c.Dashing = true;
                                 c.cData->canJumpDuringDash = true;
                               },
                               true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CharacterTest, AttackInTheAirNeedsAJumpLeftOrAWall) {
  OnFloor();
  ch->Jump();
  Step(5);
  // Only the number of jumps left differs between the two attacks, so it alone decides the
  // outcome.
  ch->extraJumps = 0;
  EXPECT_FALSE(ch->Attack(1));
  ch->extraJumps = 1;
  EXPECT_TRUE(ch->Attack(1));
}

// `set` gets the whole fixture rather than the controller, since some cases have to step the scene
// or change the character's data.
struct DashGateCase {
  const char* name;
  std::function<void(CharacterTest&)> set;
};
inline void PrintTo(const DashGateCase& c, std::ostream* os) { *os << c.name; }

class DashGateTest : public CharacterTest, public ::testing::WithParamInterface<DashGateCase> {};

TEST_P(DashGateTest, RefusedDashDoesNothing) {
  OnFloor();
  GetParam().set(*this);
  ch->Dash({1.0f, 0.0f});
  EXPECT_FALSE(ch->Dashing);
  EXPECT_EQ(ch->externalForce, Vec2{});
  EXPECT_EQ(dashStrike->attacks, 0);
  // A pending StopDash would mean the dash had been timed even though it was refused.
  EXPECT_FALSE(ch->IsInvoking("StopDash"));
}

INSTANTIATE_TEST_SUITE_P(
    Gates, DashGateTest,
    ::testing::Values(DashGateCase{"InTheAir",
                                   [](CharacterTest& t) {
                                     t.ch->Jump();
                                     t.Step(5);
                                     // The test expects no external force after the refusal, so
                                     // whatever the jump left behind is cleared first.
                                     t.ch->externalForce = {};
                                   }},
                      DashGateCase{"CoolingDown", [](CharacterTest& t) { t.ch->dashCooldown = 0.1f; }},
                      DashGateCase{"WithoutCanDash", [](CharacterTest& t) { t.data->canDash = false; }},
                      DashGateCase{"Down", [](CharacterTest& t) { t.ch->IsDown = true; }},
                      DashGateCase{"Stunned", [](CharacterTest& t) { t.ch->stunTime = 1.0f; }}),
    [](const auto& info) { return std::string(info.param.name); });

// `expectedX` is only a sign; the test multiplies it by the dash speed.
struct DashDirectionCase {
  const char* name;
  Vec2 input;
  bool facingRight;
  bool wallOnTheRight;
  float expectedX;
};
inline void PrintTo(const DashDirectionCase& c, std::ostream* os) { *os << c.name; }

class DashDirectionTest : public CharacterTest, public ::testing::WithParamInterface<DashDirectionCase> {};

TEST_P(DashDirectionTest, DashesAlongTheGround) {
  const DashDirectionCase& c = GetParam();
  if (c.wallOnTheRight) Solid("Wall", {{1, 0}, {2, 5}});
  // The start is 0.05 short of x = 1, where the wall's face stands in the wall case. The other
  // cases use the same spot with nothing there.
  OnFloor({1.0f - HalfSize().x - 0.05f, 0});
  if (c.wallOnTheRight) {
    for (int i = 0; i < 20 && !ch->TouchingWall(); ++i) {
      ch->Walk(1.0f);
      Step();
    }
    ASSERT_TRUE(ch->TouchingWall());
  }
  // Set after the approach, because walking to the wall turns the character by itself.
  ch->FacingRight = c.facingRight;
  // Starting from zero makes the refill visible: one after a dash off the wall, still zero after
  // any other.
  ch->extraJumps = 0;
  ch->Dash(c.input);
  ASSERT_TRUE(ch->Dashing);
  // The dash is level and at full speed whatever the length of the input's horizontal part: {0.6,
  // 0.8} gives the whole dashSpeed to the right, not 0.6 of it. Input pointing down, like {-1,
  // -1}, is dropped in favour of the facing direction.
  EXPECT_EQ(ch->externalForce, (Vec2{c.expectedX * data->dashSpeed, 0.0f}));
  EXPECT_EQ(ch->speed, Vec2{});
  EXPECT_EQ(ch->dashCooldown, data->maxDashCooldown);
  EXPECT_EQ(ch->airStaggerTime, data->dashStagger);
  EXPECT_EQ(dashStrike->attacks, 1);
  EXPECT_EQ(ch->extraJumps, c.wallOnTheRight ? 1 : 0) << "a dash off a wall refills the jumps";
}

INSTANTIATE_TEST_SUITE_P(
    Directions, DashDirectionTest,
    ::testing::Values(DashDirectionCase{"DownLeftGoesTheFacingWay", {-1.0f, -1.0f}, true, false, 1.0f},
                      DashDirectionCase{"LeftInputGoesLeft", {-1.0f, 0.0f}, true, false, -1.0f},
                      DashDirectionCase{"NoInputGoesTheFacingWay", {0.0f, 0.0f}, false, false, -1.0f},
                      DashDirectionCase{"UpRightFlattenedToRight", {0.6f, 0.8f}, false, false, 1.0f},
                      DashDirectionCase{"AtAWallGoesAwayFromIt", {1.0f, 0.0f}, true, true, -1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CharacterTest, DashCoversItsDistanceThenStaggersWithLinearBraking) {
  OnFloor({-10, 0});
  float x0 = Feet().x;
  float y0 = Feet().y;
  ch->Dash({1.0f, 0.0f});
  int steps = 0;
  while (ch->Dashing && steps < 100) {
    Step();
    ++steps;
    // Checked after every step, so that a dip in the middle of the dash is caught as well as one
    // at its end.
    ASSERT_NEAR(Feet().y, y0, 1e-5f);
  }
  // dashDistance / dashSpeed, in steps.
  EXPECT_EQ(steps, std::lround(data->dashDistance / data->dashSpeed / kDt));
  EXPECT_NEAR(Feet().x - x0, data->dashDistance, 1e-3f);
  EXPECT_EQ(dashStrike->ends, 1);
  EXPECT_FALSE(anim->GetBool("dashing"));

  // The stagger: no friction, the physics settings' linear brake, no walking.
  float before = ch->externalForce.x;
  Step();
  EXPECT_NEAR(before - ch->externalForce.x, config->staggerSpeedFalloff * kDt, 1e-4f);
  // Walking input is refused during the stagger, so it adds no speed of its own.
  ch->Walk(-1.0f);
  EXPECT_EQ(ch->speed.x, 0.0f);
  ch->StopDash();  // a second stop is harmless
  EXPECT_FALSE(ch->Dashing);
}

TEST_F(CharacterTest, SetForceEndsADashAndItsStagger) {
  OnFloor();
  ch->Dash({1.0f, 0.0f});
  // The new force replaces the dash's instead of adding to it, so no horizontal part is left over.
  // The stagger time that Dash had set must go too.
  ch->SetForce({0.0f, 10.0f});
  EXPECT_FALSE(ch->Dashing);
  EXPECT_EQ(ch->airStaggerTime, 0.0f);
  EXPECT_EQ(ch->externalForce, (Vec2{0.0f, 10.0f}));
}

class DashDownSlopeTest : public CharacterTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DashDownSlopeTest, FollowsADescentOnlyWithDashDownSlopes) {
  const bool follow = GetParam();
  // The drop of a 30 degree slope over 12 units, about 6.93.
  float h = 12.0f * std::tan(30.0f * engine::kDeg2Rad);
  Shape("Descent", {{0, 0}, {12, -h}, {12, -10}, {0, -10}});
  // At x = 2 the slope's surface is about 1.15 below y = 0, so the character starts in the air and
  // has to fall onto it.
  MakeCharacter({2.0f, 0.0f});
  ASSERT_TRUE(StepUntilGrounded());
  ASSERT_NEAR(ch->collisions.groundAngle, 30.0f, 1e-3f);
  data->dashDownSlopes = follow;
  ch->FacingRight = true;
  float y0 = Feet().y;
  ch->Dash({1.0f, 0.0f});
  Step(5);
  if (follow)
    EXPECT_LT(Feet().y, y0 - 0.5f);
  else
    EXPECT_NEAR(Feet().y, y0, 1e-4f) << "dashes straight off the slope";
}

INSTANTIATE_TEST_SUITE_P(DashDownSlopes, DashDownSlopeTest, ::testing::Bool());

struct JumpDownCase {
  const char* name;
  const char* layer;
  bool dropsThrough;
};
inline void PrintTo(const JumpDownCase& c, std::ostream* os) { *os << c.name; }

class JumpDownTest : public CharacterTest, public ::testing::WithParamInterface<JumpDownCase> {};

TEST_P(JumpDownTest, DropsThroughPlatformsAndJumpsOffGround) {
  const JumpDownCase& c = GetParam();
  // A second floor under the ledge gives the drop a known place to end.
  Floor(-5.0f);
  Solid("Ledge", {{-3, -0.2f}, {3, 0}}, c.layer);
  MakeCharacter({0, 0.5f});
  ASSERT_TRUE(StepUntilGrounded());
  ASSERT_NEAR(Feet().y, 0.0f, 1e-4f);
  ch->JumpDown();
  if (!c.dropsThrough) {
    EXPECT_NEAR(ch->speed.y, FullTakeOff(), 1e-4f);
    EXPECT_EQ(ch->ignorePlatformsTime, 0.0f);
    return;
  }
  // No step has run since the call, so the whole delay is still on the timer.
  EXPECT_EQ(ch->ignorePlatformsTime, ch->owPlatformDelay);
  EXPECT_EQ(ch->speed.y, 0.0f) << "no jump";
  EXPECT_EQ(anim->TriggerCount("jump"), 0);
  // Enough steps for the fall of 5 units, and for the character to come to rest before its height
  // is read.
  Step(150);
  EXPECT_NEAR(Feet().y, -5.0f, 1e-3f) << "fell through onto the floor below";
}

INSTANTIATE_TEST_SUITE_P(Ground, JumpDownTest,
                         ::testing::Values(JumpDownCase{"OneWayPlatform", "OWPlatform", true},
                                           JumpDownCase{"SolidGround", "Ground", false}),
                         [](const auto& info) { return std::string(info.param.name); });

class FinalStateTest : public CharacterTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FinalStateTest, InMidAirKeepsHorizontalControlUntilLandingThenFreezes) {
  const bool victory = GetParam();
  Floor();
  MakeCharacter({0, 3});
  Step(2);
  ASSERT_FALSE(ch->collisions.onGround);
  // Kept from before the end state. The walking below changes the real speed, so an animator that
  // was still being updated would move away from this value.
  float shownSpeed = anim->GetFloat("hSpeed");
  if (victory)
    ch->Victory();
  else
    ch->Dead();
  EXPECT_TRUE(ch->IsDead);
  EXPECT_EQ(anim->TriggerCount(victory ? "victory" : "dead"), 1);

  float x0 = Feet().x;
  int steps = 0;
  // The character counts as dead from the start of this loop, yet its input must still be obeyed
  // until it touches the floor.
  while (!ch->collisions.onGround && steps < 300) {
    ch->Walk(1.0f);
    Step();
    ++steps;
  }
  ASSERT_TRUE(ch->collisions.onGround);
  EXPECT_GT(Feet().x - x0, 1.0f) << "walking still steers the fall";
  EXPECT_EQ(anim->GetFloat("hSpeed"), shownSpeed) << "animations stopped at once";

  Vec2 frozen = ch->transform().Position();
  ch->Walk(1.0f);
  // Writing the speed directly goes round whatever Walk refuses, so this shows that stepping
  // itself no longer moves the body.
  ch->speed = {3.0f, 5.0f};
  Step(20);
  EXPECT_EQ(ch->transform().Position(), frozen);
}

INSTANTIATE_TEST_SUITE_P(DeadOrVictory, FinalStateTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Victory" : "Dead"); });

TEST_F(CharacterTest, AnimatorParametersFollowTheState) {
  OnFloor();
  ch->Walk(1.0f);
  // Gives the external force a value of its own, so that exSpeed cannot pass by showing the
  // walking speed.
  ch->externalForce = {0.5f, 0.0f};
  Step();
  using T = engine::AnimatorParameterType;
  struct Expect {
    const char* name;
    T type;
  };
  for (Expect e : {Expect{"hSpeed", T::Float}, Expect{"vSpeed", T::Float}, Expect{"exSpeed", T::Float},
                   Expect{"grounded", T::Bool}, Expect{"dashing", T::Bool}, Expect{"onWall", T::Bool},
                   Expect{"facingRight", T::Bool}, Expect{"onLadder", T::Bool}, Expect{"invulnerable", T::Bool}})
    EXPECT_TRUE(anim->HasParameter(e.name, e.type)) << e.name;
  EXPECT_EQ(anim->GetFloat("hSpeed"), ch->speed.x);
  EXPECT_GT(ch->speed.x, 0.0f);
  // Vertical speed is shown as the total of own speed and outside force, while hSpeed and exSpeed
  // show the two horizontal parts separately.
  EXPECT_EQ(anim->GetFloat("vSpeed"), ch->TotalSpeed().y);
  EXPECT_EQ(anim->GetFloat("exSpeed"), ch->externalForce.x);
  EXPECT_TRUE(anim->GetBool("grounded"));
  EXPECT_TRUE(anim->GetBool("facingRight"));
  EXPECT_FALSE(anim->GetBool("onWall") || anim->GetBool("dashing") || anim->GetBool("onLadder"));

  // Turning round mirrors the visual; invulnerability shows.
  auto& visual = engine.CreateObject("Visual", &ch->transform());
  ch->visual = visual.SelfRef();
  ch->speed = {-3.0f, 0.0f};
  ch->externalForce = {};
  ch->setInvunerable(0.5f);
  Step();
  EXPECT_FALSE(ch->FacingRight);
  EXPECT_FALSE(anim->GetBool("facingRight"));
  EXPECT_TRUE(visual.transform().Mirrored());
  EXPECT_TRUE(anim->GetBool("invulnerable"));

  // The field and the animator flag are both set by hand, so that EndDown is tested alone and must
  // clear each of them.
  ch->IsDown = true;
  anim->SetBool("down", true);
  ch->EndDown();
  EXPECT_FALSE(ch->IsDown);
  EXPECT_FALSE(anim->GetBool("down"));
}

TEST_F(CharacterTest, TimersCountDownAndAutoEndDownEndsTheDownState) {
  OnFloor();
  ch->setInvunerable(0.1f);
  ch->Knockback({0, 0}, 0.0f);  // ignored while invulnerable
  // Set directly, because the invulnerability started above would make Knockback ignore a stun.
  ch->stunTime = 0.06f;
  // After three steps the 0.06 s stun is over and the 0.1 s invulnerability is not; two more steps
  // end that as well. This holds for a fixed step of 0.02 s up to about 0.033 s.
  Step(3);
  EXPECT_FALSE(ch->Stunned());
  EXPECT_TRUE(ch->Invulnerable());
  Step(2);
  EXPECT_FALSE(ch->Invulnerable());

  ch->IsDown = true;
  ch->StartRoutine(ch->AutoEndDown());
  // Together the two runs place the end of the down state between 0.9 and 1.1 seconds after the
  // routine starts.
  engine.RunFor(0.9f);
  EXPECT_TRUE(ch->IsDown);
  engine.RunFor(0.2f);
  EXPECT_FALSE(ch->IsDown);
}

TEST_F(CharacterTest, ASpawnedCharacterStrikesWithItsOwnAttacks) {
  Floor();
  MakeCharacter({0, 0});
  auto& visual = scene.CreateObject("Visual", &ch->transform());
  // Assigned before the spawn, so that the copy has a reference which must lead to its own child
  // and not to the original's.
  ch->visual = visual.SelfRef();
  CountingAttack<game::Attack_5>* originalStrike = airStrike;

  // Spawn takes the position of the body rather than of the feet, so half the height puts the
  // copy's feet on the floor at y = 0.
  auto& spawned = engine.Spawn(ch->gameObject(), {5, HalfSize().y});
  ch->gameObject().SetActive(false);  // only the copy moves on
  // The rest of the test works through `ch`, which from here on means the copy.
  ch = spawned.GetBehaviour<CharacterController2D>();
  ASSERT_TRUE(StepUntilGrounded());
  ch->Jump();
  Step(5);
  // Made in the air, so this is the jump that sets off the air strike.
  ch->Jump();
  // Looked up below the copy, because `airStrike` still points at the original's attack.
  auto* ownStrike = spawned.transform().Find("Strikes")->gameObject().GetBehaviour<CountingAttack<game::Attack_5>>();
  ASSERT_NE(ownStrike, originalStrike);
  EXPECT_EQ(ownStrike->attacks, 1);
  EXPECT_EQ(originalStrike->attacks, 0);
  // Moving left turns the copy round. Only its own visual may be mirrored; a shared reference
  // would flip the original's instead.
  ch->speed.x = -3.0f;
  Step();
  EXPECT_TRUE(spawned.transform().Find("Visual")->Mirrored());
  EXPECT_FALSE(visual.transform().Mirrored());
}
