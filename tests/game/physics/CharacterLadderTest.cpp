/*
 * Checks how the player's character takes hold of a ladder, climbs, hangs on it, and comes off at
 * the top, at the ground or by a jump. Every test lays a floor and a ladder, then makes the
 * character and steps until it stands; MakeCharacter must come before any use of ch or data, which
 * it fills. One step of play is ClimbLadder with the input followed by Step, and Climb repeats
 * that pair. Expected climbing and jump speeds are worked out from the character's own data.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "CharacterSceneFixture.h"

using engine::LogLevel;
using engine::Vec2;
using testscene::CharacterScene;

namespace {

constexpr float kDt = engine::Time::kFixedDeltaTime;

struct LadderTest : CharacterScene {
  // The last argument is the layer, which sets a ladder apart from the floor. The middle of the
  // box is the x a climber is pulled to.
  engine::GameObject& Ladder(engine::Bounds b) { return Solid("Ladder", b, "Ladder"); }
  // Climbs with the same input for up to `maxSteps` steps, or until `until` holds.
  template <class Pred>
  int Climb(float input, int maxSteps, Pred until) {
    int steps = 0;
    // The condition is tested before the input is given, so if it already holds nothing moves and
    // the result is 0.
    while (steps < maxSteps && !until()) {
      ch->ClimbLadder(input);
      Step();
      ++steps;
    }
    return steps;
  }
};

}  // namespace

struct GrabCase {
  const char* name;
  float input;
  bool grabs;
};
// A failing case prints by its name (gtest would print the struct's raw bytes).
inline void PrintTo(const GrabCase& c, std::ostream* os) { *os << c.name; }

class LadderGrabTest : public LadderTest, public ::testing::WithParamInterface<GrabCase> {};

TEST_P(LadderGrabTest, InFrontOfALadder) {
  const GrabCase& c = GetParam();
  Floor();
  Ladder({{-0.4f, 0}, {0.4f, 5}});
  // Standing at 0.1 with the ladder's middle at 0 lets the ladderX check tell the two apart. The
  // speed and force set below are nonzero so that the grab can be seen to clear them.
  MakeCharacter({0.1f, 0});
  ASSERT_TRUE(StepUntilGrounded());
  ch->speed.x = 2.0f;
  ch->externalForce = {1.0f, 0.0f};
  ch->ClimbLadder(c.input);
  EXPECT_EQ(ch->OnLadder, c.grabs);
  if (!c.grabs) return;
  EXPECT_EQ(ch->speed.x, 0.0f);
  EXPECT_EQ(ch->externalForce, Vec2{});
  EXPECT_EQ(ch->ladderX, 0.0f);
}

// The input must exceed 0.3 in size, so 0.3 itself does not grab, while 0.5 does both up and down.
INSTANTIATE_TEST_SUITE_P(Threshold, LadderGrabTest,
                         ::testing::Values(GrabCase{"BelowThreshold", 0.2f, false}, GrabCase{"AtThreshold", 0.3f, false},
                                           GrabCase{"Up", 0.5f, true}, GrabCase{"AnalogDown", -0.5f, true},
                                           GrabCase{"NoInput", 0.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

class LadderBelowTest : public LadderTest, public ::testing::WithParamInterface<GrabCase> {};

// The ladder's top is level with the floor, so none of it is in front of the body. An input of
// -0.9 is past the 0.3 threshold but still finds nothing; -1 also looks below the feet.
TEST_P(LadderBelowTest, OnlyFullDownProbesBelowTheFeet) {
  const GrabCase& c = GetParam();
  Floor();
  Ladder({{-0.4f, -5}, {0.4f, 0}});
  MakeCharacter({0, 0});
  ASSERT_TRUE(StepUntilGrounded());
  ch->ClimbLadder(c.input);
  ASSERT_EQ(ch->OnLadder, c.grabs);
  if (!c.grabs) return;
  // Down through ground that holds the ladder.
  Climb(c.input, 20, [] { return false; });
  EXPECT_TRUE(ch->OnLadder);
  EXPECT_LT(Feet().y, -0.5f);
  // A jump with the body's edge inside the ground is refused.
  ch->Jump();
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Jump->Hit"));
  EXPECT_TRUE(ch->OnLadder);
  EXPECT_LE(ch->speed.y, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Probes, LadderBelowTest,
                         ::testing::Values(GrabCase{"FullDown", -1.0f, true}, GrabCase{"AnalogDown", -0.9f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LadderTest, GrabbingToTheSideCentresAtFiveUnitsPerSecond) {
  Floor();
  // Its object stands at x = 0.5; the stay probes of the grabbing call are taken before the
  // pull, so the ladder spans the character's own x too.
  Ladder({{-0.1f, 0}, {1.1f, 5}});
  MakeCharacter({0, 0});
  ASSERT_TRUE(StepUntilGrounded());
  ch->ClimbLadder(0.5f);
  ASSERT_TRUE(ch->OnLadder);
  EXPECT_NEAR(ch->ladderX, 0.5f, 1e-6f);
  // Five units a second is 0.1 per call: x reads 0.1, 0.2 and so on up to 0.5, then stays there
  // for k = 6 and 7 without overshooting. The grabbing call above counts as the first pull.
  for (int k = 1; k <= 7; ++k) {
    ASSERT_NEAR(ch->transform().Position().x, std::min(0.1f * k, 0.5f), 1e-5f) << "call " << k;
    Step();
    ch->ClimbLadder(0.0f);
  }
  EXPECT_TRUE(ch->OnLadder);
}

TEST_F(LadderTest, ClimbingSpeedAcceleratesAndBrakesWithoutGravity) {
  Floor();
  Ladder({{-0.4f, 0}, {0.4f, 30}});
  MakeCharacter({0, 0});
  ASSERT_TRUE(StepUntilGrounded());
  const float top = data->ladderSpeed;
  const float gain = top / data->ladderAccelerationTime * kDt;   // per step
  const float brake = top / data->ladderDecelerationTime * kDt;  // per step
  int steps = 0;
  // The last gain is cut to what is left below top, so the speed lands on it exactly and needs no
  // tolerance after the loop.
  while (ch->speed.y < top && steps < 100) {
    float before = ch->speed.y;
    ch->ClimbLadder(1.0f);
    ASSERT_TRUE(ch->OnLadder);
    ASSERT_NEAR(ch->speed.y - before, std::min(gain, top - before), 1e-4f) << "step " << steps;
    Step();
    ++steps;
  }
  EXPECT_EQ(ch->speed.y, top);
  EXPECT_LE(steps, std::ceil(top / gain) + 1);
  EXPECT_EQ(ch->extraJumps, data->maxExtraJumps);

  steps = 0;
  while (ch->speed.y > 0.0f && steps < 100) {
    float before = ch->speed.y;
    ch->ClimbLadder(0.0f);
    ASSERT_NEAR(before - ch->speed.y, std::min(brake, before), 1e-4f) << "step " << steps;
    Step();
    ++steps;
  }
  EXPECT_EQ(ch->speed.y, 0.0f);
  EXPECT_NEAR(steps, std::ceil(top / brake), 1);  // give or take a rounding remainder
  // Hanging on the ladder: no gravity pulls it down.
  float y = Feet().y;
  Climb(0.0f, 20, [] { return false; });
  EXPECT_EQ(Feet().y, y);
  EXPECT_TRUE(ch->OnLadder);
}

TEST_F(LadderTest, ClimbingOutAtTheTopLetsGoWithoutUpwardSpeed) {
  Floor();
  // The slab fills 2.6 to 3 across the ladder and its surface is level with the ladder's top, so
  // the climb has to pass through solid ground to come out above it.
  Solid("Upper", {{-3, 2.6f}, {3, 3}});
  Ladder({{-0.4f, 0}, {0.4f, 3}});
  MakeCharacter({0, 0});
  ASSERT_TRUE(StepUntilGrounded());
  ch->ClimbLadder(1.0f);
  ASSERT_TRUE(ch->OnLadder);
  Climb(1.0f, 200, [&] { return !ch->OnLadder; });
  ASSERT_FALSE(ch->OnLadder);
  EXPECT_EQ(ch->speed.y, 0.0f);
  float letGo = Feet().y;
  EXPECT_GT(letGo, 2.99f);
  float highest = letGo;
  for (int i = 0; i < 50; ++i) {
    ch->ClimbLadder(0.0f);
    Step();
    highest = std::max(highest, Feet().y);
  }
  EXPECT_LE(highest, letGo + 0.1f);
  EXPECT_TRUE(ch->collisions.onGround);
  EXPECT_NEAR(Feet().y, 3.0f, 1e-3f) << "stands on the floor the ladder ends at";
}

TEST_F(LadderTest, ClimbingDownOntoSolidGroundEndsTheClimb) {
  Floor();
  Ladder({{-0.4f, 0}, {0.4f, 5}});
  MakeCharacter({0, 0});
  ASSERT_TRUE(StepUntilGrounded());
  Climb(1.0f, 25, [] { return false; });
  ASSERT_TRUE(ch->OnLadder);
  ASSERT_GT(Feet().y, 1.0f);
  Climb(-1.0f, 200, [&] { return !ch->OnLadder; });
  EXPECT_FALSE(ch->OnLadder);
  // Climb stops right after the step that ended the hold, so the timer still shows the full delay.
  EXPECT_NEAR(ch->ignoreLaddersTime, ch->ladderDelay, 1e-6f);
  EXPECT_NEAR(Feet().y, 0.0f, 1e-3f);
}

TEST_F(LadderTest, NoRegrabWithinTheLadderDelayAfterALadderJump) {
  Floor();
  // Wide and tall enough that the sideways jump does not carry the body off the ladder, which
  // leaves the timer as the thing that prevents a grab.
  Ladder({{-3, 0}, {3, 30}});
  MakeCharacter({0, 0});
  ASSERT_TRUE(StepUntilGrounded());
  Climb(1.0f, 15, [] { return false; });
  Climb(0.0f, 10, [] { return false; });
  ASSERT_TRUE(ch->OnLadder);
  ASSERT_FALSE(ch->collisions.onGround);
  ch->FacingRight = false;

  ch->Jump();
  EXPECT_FALSE(ch->OnLadder);
  EXPECT_NEAR(ch->speed.y, TakeOff(data->ladderJumpHeight), 1e-4f);
  EXPECT_EQ(ch->externalForce.x, -data->ladderJumpSpeed) << "pushed in the facing direction";
  EXPECT_EQ(ch->extraJumps, 1) << "a ladder jump spends no air jump";
  EXPECT_FALSE(log.Contains(LogLevel::Info, "Jump-> Air Jump"));

  int blocked = 0;
  while (ch->ignoreLaddersTime > 0.0f && blocked < 100) {
    ch->ClimbLadder(1.0f);
    ASSERT_FALSE(ch->OnLadder) << "step " << blocked;
    Step();
    ++blocked;
  }
  // At 0.02 s a step the delay lasts 15 steps; one fewer is allowed for rounding.
  EXPECT_GE(blocked, 14);  // 0.3 s
  ch->ClimbLadder(1.0f);
  EXPECT_TRUE(ch->OnLadder) << "the same ladder can be grabbed once the delay is over";
}
