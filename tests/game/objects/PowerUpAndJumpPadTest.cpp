// Power-ups and jump pads as the level's cells make them, touched by the player.
#include <gtest/gtest.h>

#include "ObjectWorld.h"
#include "engine/render/SpriteRenderer.h"
#include "game/objects/JumpPad.h"
#include "game/objects/PowerUp.h"
#include "game/physics/CharacterData.h"
#include "game/physics/StandOnObjectController2D.h"

namespace {

using engine::Vec2;
using game::PowerUpType;

struct PowerUpTest : objecttest::ObjectScene {
  game::CharacterData* data = nullptr;
  void SetUp() override {
    World();
    data = player->GetBehaviour<game::CharacterData>();
  }
  // The type and value are written after the spawn, so callers run a frame and only then put the
  // player on the power-up.
  game::PowerUp& PowerUpAt(float x, PowerUpType type, float value) {
    auto& p = *Put(objects->powerUp, {x, 0.5f}).GetBehaviour<game::PowerUp>();
    p.type = type;
    p.value = value;
    return p;
  }
};

// Fractional values are rounded to the nearest whole number and exact halves go to the even one:
// 2.5 extra jumps become 2, 3.5 become 4, and 0.5 air dashes add 0 while still switching dashing
// on. Extra jumps overwrite the old count, whereas air dashes are added to it.
TEST_F(PowerUpTest, EachKindChangesTheMovementWithHalvesRoundedToEven) {
  struct Case {
    PowerUpType type;
    float value;
    int jumpsBefore;
    int jumpsAfter, airDashesAdded;
    bool dash, wall;
  } cases[] = {
      {PowerUpType::ExtraJump, 1.0f, 2, 1, 0, false, false},  // replaces the count, also downwards
      {PowerUpType::ExtraJump, 2.5f, 0, 2, 0, false, false},
      {PowerUpType::ExtraJump, 3.5f, 0, 4, 0, false, false},
      {PowerUpType::AirDash, 2.5f, 1, 1, 2, true, false},
      {PowerUpType::AirDash, 0.5f, 1, 1, 0, true, false},
      {PowerUpType::Dash, 7.0f, 1, 1, 0, true, false},
      {PowerUpType::WallJump, 7.0f, 1, 1, 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    SCOPED_TRACE(c.value);
    // The same player serves each row, so what the previous power-up granted is cleared here. The
    // air dash maximum is not reset, which is why it is compared with its value from before the
    // touch.
    data->maxExtraJumps = c.jumpsBefore;
    data->canDash = data->canWallSlide = data->canWallJump = false;
    int dashesBefore = data->maxAirDashes;
    float speedBefore = data->maxSpeed;
    // The previous row left the player at -12. Stepping aside before the next power-up appears
    // makes the return a new entry.
    StandAt(-10);
    PowerUpAt(-12, c.type, c.value);
    Frame();
    StandAt(-12);
    EXPECT_EQ(data->maxExtraJumps, c.jumpsAfter);
    EXPECT_EQ(data->maxAirDashes, dashesBefore + c.airDashesAdded);
    EXPECT_EQ(data->canDash, c.dash);
    EXPECT_EQ(data->canWallSlide && data->canWallJump, c.wall);
    EXPECT_FLOAT_EQ(data->maxSpeed, speedBefore);
    FramesFor(2.0f);  // gone after its delay
  }
}

// The two touches come before the destroy delay has run out, so 1.5 is added twice and the speed
// ends 3.0 higher.
TEST_F(PowerUpTest, TouchedTwiceBeforeItGoesItAppliesTwiceThenGlowsAndGoes) {
  float speed = data->maxSpeed;
  game::PowerUp& p = PowerUpAt(3, PowerUpType::MoveSpeed, 1.5f);
  p.color = engine::Color::Hex(0xa7f070);
  // This reference reads as null once the object is destroyed, so it can be tested after the plain
  // reference `p` may no longer be used. For the same reason the last glow check spells out the
  // colour.
  engine::Ref<engine::GameObject> object = p.gameObject().SelfRef();
  Frame();
  StandAt(3);
  StandAt(0);
  StandAt(3);
  EXPECT_FLOAT_EQ(data->maxSpeed, speed + 3.0f);
  EXPECT_EQ(player->GetBehaviourInChildren<engine::SpriteRenderer>()->glowColor, p.color);
  FramesFor(p.destroyDelay + 0.1f);
  EXPECT_FALSE(object.Get());
  EXPECT_EQ(player->transform().Find("Power-Up Sparkle"), nullptr) << "the particles went with it";
  EXPECT_EQ(player->GetBehaviourInChildren<engine::SpriteRenderer>()->glowColor, engine::Color::Hex(0xa7f070))
      << "the glow stays";
}

TEST_F(PowerUpTest, OnlyThePlayerTakesIt) {
  float speed = data->maxSpeed;
  PowerUpAt(3, PowerUpType::MoveSpeed, 1.5f);
  Put(objects->pickUp, {3, 0.5f});  // a crate dropped onto it
  FramesFor(0.5f);
  EXPECT_FLOAT_EQ(data->maxSpeed, speed);
  // An unchanged speed alone would not show that the power-up is still there to be taken.
  EXPECT_EQ(engine.FindAllOfType<game::PowerUp>().size(), 1u);
}

TEST_F(PowerUpTest, AJumpPadLaunchesThePlayerWithItsJumpsBackAndAnyOtherBodyToo) {
  auto* ch = player->GetBehaviour<game::CharacterController2D>();
  auto& pad = *Put(objects->jumpPad, {3, 0.5f}).GetBehaviour<game::JumpPad>();
  auto& crate = *Put(objects->pickUp, {-3, 0.5f}).GetBehaviour<game::StandOnObjectController2D>();
  FramesFor(0.3f);
  // With the jumps emptied first, a full count after the touch can only come from the pad.
  ch->extraJumps = 0;
  StandAt(3);
  EXPECT_EQ(ch->extraJumps, data->maxExtraJumps);
  float top = 0.0f;
  // The height is sampled before each frame, and the highest sample is kept because the player may
  // already be falling when the loop ends.
  for (int i = 0; i < 60; ++i, Frame()) top = std::max(top, player->transform().Position().y);
  EXPECT_GT(top, 3.5f) << "launched well above a jump";
  EXPECT_EQ(pad.GetBehaviour<engine::Animator>()->TriggerCount(pad.jumpAnimation), 1);

  // The crate, pushed onto the pad, goes up as well.
  crate.transform().SetPosition({3, 0.5f});
  top = 0.0f;
  for (int i = 0; i < 30; ++i, Frame()) top = std::max(top, crate.transform().Position().y);
  EXPECT_GT(top, 2.0f);
}

TEST_F(PowerUpTest, AJumpPadWithoutUpwardForceIsReportedOnceAndStaysInert) {
  for (Vec2 force : {Vec2{0, 0}, Vec2{6, -3}}) {
    SCOPED_TRACE(force.y);
    // The log carries over from the first force to the second, so each pass counts from its own
    // starting point.
    int before = ErrorsMentioning("Jump pad");
    auto& pad = *Put(objects->jumpPad, {3, 0.5f}).GetBehaviour<game::JumpPad>();
    pad.force = force;
    Frame();
    StandAt(0);
    StandAt(3);
    StandAt(0);
    StandAt(3);
    FramesFor(0.2f);
    EXPECT_EQ(ErrorsMentioning("Jump pad"), before + 1);
    EXPECT_LT(player->transform().Position().y, 0.6f);
    EXPECT_TRUE(std::isfinite(player->transform().Position().x));
    // Both passes use the same spot, so the first pad has to go before the second one is placed.
    engine.Remove(pad.gameObject());
    Frame();
  }
}

}  // namespace
