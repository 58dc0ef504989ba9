// Checkpoint areas and return triggers, touched by the player as it moves.
#include <gtest/gtest.h>

#include "game/objects/CheckpointReturnTrigger.h"
#include "game/objects/CheckpointSystem.h"
#include "game/objects/ChekpointArea.h"
#include "game/player/PlayerFixture.h"

namespace {

using engine::Vec2;

struct CheckpointTest : playertest::PlayerScene {
  game::CheckpointSystem* cp = nullptr;

  void SetUp() override {
    Solid("Floor", {{-40, -2}, {40, 0}});
    Build({0, 0});
    cp = player->GetBehaviour<game::CheckpointSystem>();
    // Five units away from the player's start at x = 0, so a respawn here cannot be mistaken for
    // staying put or returning to the start.
    cp->softCheckpoint = {-5, 1};
  }
  // The respawn point is an object of its own, apart from the touch area, which is 1 wide and 3
  // high around x.
  game::ChekpointArea& CheckpointArea(float x, Vec2 point) {
    auto& p = scene.CreateObject("Point");
    p.transform().SetPosition(point);
    auto& a = Area("Checkpoint Area", {{x - 0.5f, 0}, {x + 0.5f, 3}});
    return a.AddBehaviourWith<game::ChekpointArea>([&](game::ChekpointArea& c) { c.checkpoint = p.SelfRef(); });
  }
  game::CheckpointReturnTrigger& ReturnTrigger(float x, bool hard) {
    auto& a = Area("Return", {{x - 0.5f, 0}, {x + 0.5f, 3}});
    return a.AddBehaviourWith<game::CheckpointReturnTrigger>([&](game::CheckpointReturnTrigger& t) { t.hardCheckpoint = hard; });
  }
  // Puts the player at x and runs a frame so the areas see it.
  void MoveTo(float x) {
    // A jump, not a walk: areas between the old and the new x are not touched.
    player->transform().SetPosition({x, 0.5f});
    Frame();
  }
};

TEST_F(CheckpointTest, TheLastAreaPassedWinsInAnyOrder) {
  CheckpointArea(5, {5, 1});
  CheckpointArea(10, {10, 1});
  Frame();
  // Skips the area at 5, so the farther one is recorded first and the nearer one has to replace it
  // afterwards.
  MoveTo(10);
  EXPECT_EQ(cp->softCheckpoint, (Vec2{10, 1}));
  MoveTo(0);
  MoveTo(5);  // behind the first one passed
  EXPECT_EQ(cp->softCheckpoint, (Vec2{5, 1}));
  EXPECT_EQ(cp->hardCheckpoint, (Vec2{0, content::kPlayerSize.y * 0.5f}));  // never changed: where it started
}

TEST_F(CheckpointTest, AReturnTriggerBeforeAnyAreaRespawnsAtTheAuthoredCheckpoint) {
  ReturnTrigger(5, false);
  Frame();
  MoveTo(5);
  // The touch freezes the player at once; the move to x = -5 and the release have both happened
  // 1.04 seconds later.
  EXPECT_TRUE(ch->Immobile);
  FramesFor(1.04f);
  EXPECT_FLOAT_EQ(player->transform().Position().x, -5.0f);
  EXPECT_NEAR(player->transform().Position().y, 1.0f, 0.05f);  // falling from there since
  EXPECT_FALSE(ch->Immobile);
}

TEST_F(CheckpointTest, AHardCheckpointTriggerLetsThePlayerThrough) {
  ReturnTrigger(5, true);
  Frame();
  MoveTo(5);
  EXPECT_FALSE(ch->Immobile);
  FramesFor(1.04f);
  EXPECT_NEAR(player->transform().Position().x, 5.0f, 1e-4f);
}

TEST_F(CheckpointTest, AnAreaWithoutPhysicsSettingsMakesDefaultOnes) {
  // A bare engine of its own, so the area finds no physics settings, warns exactly once and
  // creates the "Physics Config" object itself.
  engine::Engine e;
  e.CreateScene("Level");
  engine::LogCapture lines(e.log);
  e.CreateObject("Area").AddBehaviour<game::ChekpointArea>();
  e.RunFrame(0.02f);
  EXPECT_EQ(lines.Count(engine::LogLevel::Warning, game::PhysicsConfig::kMissingWarning), 1);
  EXPECT_NE(e.Find("Physics Config"), nullptr);
}

}  // namespace
