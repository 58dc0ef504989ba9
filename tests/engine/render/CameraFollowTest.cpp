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

}  // namespace
