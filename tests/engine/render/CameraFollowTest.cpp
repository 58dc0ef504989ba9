// The following camera: dead zone, smoothing and snapping.
#include <gtest/gtest.h>

#include "engine/camera/CameraFollow.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"

namespace {

using namespace engine;

// Members are built in the order declared: the engine must come first because the objects are
// created in it and the references point at them.
struct Rig {
  Engine engine;
  GameObject& player = engine.CreateObject("Player");
  GameObject& cameraObject = engine.CreateObject("Main Camera");
  CameraFollow& follow = cameraObject.AddBehaviour<CameraFollow>();
  Rig() {
    cameraObject.AddBehaviour<Camera>();
    follow.target = player.SelfRef();
  }
  float CameraX() const { return cameraObject.transform().Position().x; }
  void MovePlayerAndStep(Vec2 p) {
    player.transform().SetPosition(p);
    engine.RunFrame(1.0f / 60.0f);
  }
};

TEST(CameraFollow, TheTargetMovesFreelyInsideTheDeadZoneAndIsKeptAtItsEdgeBeyond) {
  Rig rig;
  // With no smoothing the camera reaches its goal within the frame, so exact positions can be
  // expected.
  rig.follow.smoothTime = 0;
  rig.follow.deadZoneWidth = 1;  // half the view: 5 units either side of the centre
  rig.player.transform().SetPosition({2, 3});
  rig.engine.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(rig.cameraObject.transform().Position(), (Vec2{0, 3})) << "snapped on the first frame, inside the zone";
  // Each step starts from the camera position the last one left. At 8 the camera moves to 8 - 5 =
  // 3; at 6 the player is 3 away and it stays; at -4 it moves to -4 + 5 = 1.
  struct Step {
    float playerX;
    float cameraX;
  } steps[] = {{4.9f, 0}, {8, 3}, {6, 3}, {-4, 1}, {-20, -15}};
  for (const Step& s : steps) {
    rig.MovePlayerAndStep({s.playerX, 3});
    EXPECT_FLOAT_EQ(rig.CameraX(), s.cameraX) << "player at " << s.playerX;
  }
  // The zone now reaches 10 either side. From -15, a player at -8 is 7 away and ignored; at -4 it
  // is 11 away, giving -4 - 10 = -14.
  rig.follow.deadZoneWidth = 2;  // the whole view: follow only to keep the target on screen
  rig.MovePlayerAndStep({-8, 3});
  EXPECT_FLOAT_EQ(rig.CameraX(), -15);
  rig.MovePlayerAndStep({-4, 3});
  EXPECT_FLOAT_EQ(rig.CameraX(), -14);
}

TEST(CameraFollow, SmoothingClosesTheDistanceOverFramesAndHoldsWhilePaused) {
  Rig rig;
  rig.follow.smoothTime = 0.2f;
  // Uses up the first-frame snap; otherwise the move to 10 would be a jump.
  rig.engine.RunFrame(1.0f / 60.0f);
  rig.MovePlayerAndStep({10, 0});
  float first = rig.CameraX();
  EXPECT_GT(first, 0);
  EXPECT_LT(first, 10);
  rig.engine.SetTimeScale(0);
  rig.engine.RunFor(0.5f);
  EXPECT_FLOAT_EQ(rig.CameraX(), first);
  rig.engine.SetTimeScale(1);
  rig.engine.RunFor(3.0f);
  EXPECT_NEAR(rig.CameraX(), 10, 0.01f);
  // Without a target the camera stays where it is.
  rig.engine.RemoveNow(rig.player);
  rig.engine.RunFrame(1.0f / 60.0f);
  EXPECT_NEAR(rig.CameraX(), 10, 0.01f);
}

// The framing on top of the dead zone: the body kept clear of the side edges at once whatever
// the dead zone, the point followed led in the direction of travel and sunk in a fall, and a
// target put far away followed at once.
TEST(CameraFollow, MarginsHoldAtOnceTheLeadEasesInAndAJumpSnaps) {
  Rig rig;
  rig.follow.smoothTime = 0.15f;
  rig.follow.targetHalfSize = {0.5f, 0.5f};
  rig.follow.edgeMarginLeft = rig.follow.edgeMarginRight = 0.15f;  // 3 of the view's 20 units
  rig.follow.deadZoneWidth = 2;                                     // a held frame
  rig.follow.lookAhead = 2.0f;
  rig.follow.snapDistance = 3.0f;
  rig.engine.RunFrame(1.0f / 60.0f);
  // Walking right at 9 units/s in a held frame: still at first, then the body's right side is
  // kept exactly at the margin, 10 - 3 = 7 units right of the centre, every frame.
  float x = 0;
  for (int i = 0; i < 120; ++i) {
    x += 0.15f;
    rig.MovePlayerAndStep({x, 0});
    EXPECT_LE(x + 0.5f, rig.CameraX() + 7.0f + 1e-4f) << "frame " << i;
    if (i < 30) {
      EXPECT_FLOAT_EQ(rig.CameraX(), 0.0f) << "frame " << i;
    }
  }
  EXPECT_NEAR(x + 0.5f - rig.CameraX(), 7.0f, 1e-3f);
  // The frame let go: the camera leads the walk, the player left of the centre.
  rig.follow.deadZoneWidth = 0;
  for (int i = 0; i < 180; ++i) rig.MovePlayerAndStep({x += 0.15f, 0});
  EXPECT_NEAR(rig.follow.Lead().x, 2.0f, 0.01f);
  EXPECT_NEAR(rig.CameraX() - x, 2.0f - 9.0f * 0.15f, 0.1f) << "the lead less the smoothing's lag";
  // Put back 30 units behind: the camera is there in the same frame, with no lead.
  rig.MovePlayerAndStep({x - 30, 0});
  EXPECT_NEAR(rig.CameraX(), x - 30, 1e-3f);
  EXPECT_EQ(rig.follow.Lead().x, 0.0f);
}

}  // namespace
