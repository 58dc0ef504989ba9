// The following camera keeps its view inside the bounds it is given, shake included.
#include <gtest/gtest.h>

#include "engine/camera/CameraFollow.h"
#include "engine/camera/CameraImpulse.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"

namespace {

using engine::Vec2;

// A default camera (a view of 20 x 11.25 units) following a target, no smoothing.
struct Follow {
  engine::Engine e;
  engine::GameObject* target;
  engine::CameraFollow* follow;
  engine::Camera* camera;

  Follow() {
    e.CreateScene("Level");
    target = &e.CreateObject("Target");
    auto& cam = e.CreateObject("Camera");
    camera = &cam.AddBehaviour<engine::Camera>();
    follow = &cam.AddBehaviourWith<engine::CameraFollow>([&](engine::CameraFollow& f) {
      f.target = target->SelfRef();
      f.smoothTime = 0.0f;
    });
    e.RunFrame(1.0f / 60.0f);
  }
  Vec2 At(Vec2 targetAt) {
    target->transform().SetPosition(targetAt);
    e.RunFrame(1.0f / 60.0f);
    return follow->transform().Position();
  }
};

TEST(CameraBoundsTest, TheViewStaysInsideTheBoundsAtBothEnds) {
  Follow f;
  f.follow->SetBounds({{-0.5f, -0.5f}, {99.5f, 29.5f}});  // a 100 x 30 level
  struct Case {
    Vec2 target, camera;
  } cases[] = {
      {{50, 15}, {50, 15}},         // inside: follows
      {{2, 2}, {9.5f, 5.125f}},     // the left end and the floor
      {{-30, -20}, {9.5f, 5.125f}},  // fallen out below and to the left
      {{99, 29}, {89.5f, 23.875f}},  // the right end and the top
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.target.x << "," << c.target.y);
    Vec2 at = f.At(c.target);
    EXPECT_NEAR(at.x, c.camera.x, 1e-4f);
    EXPECT_NEAR(at.y, c.camera.y, 1e-4f);
    engine::Bounds view = f.camera->ViewBounds();
    EXPECT_GE(view.min.x, -0.5f - 1e-4f);
    EXPECT_LE(view.max.x, 99.5f + 1e-4f);
    EXPECT_GE(view.min.y, -0.5f - 1e-4f);
  }
}

TEST(CameraBoundsTest, ALevelSmallerThanTheViewKeepsItsLeftAndBottomEdges) {
  Follow f;
  f.follow->SetBounds({{-0.5f, -0.5f}, {9.5f, 4.5f}});  // 10 x 5: smaller than the view both ways
  for (Vec2 target : {Vec2{0, 0}, Vec2{9, 4}, Vec2{-5, 20}}) {
    Vec2 at = f.At(target);
    EXPECT_NEAR(at.x, 9.5f, 1e-4f);
    EXPECT_NEAR(at.y, 5.125f, 1e-4f);
  }
}

TEST(CameraBoundsTest, AShakeAtAnEdgeDoesNotShowPastIt) {
  Follow f;
  f.follow->SetBounds({{-0.5f, -0.5f}, {99.5f, 29.5f}});
  f.At({0, 0});
  engine::CameraImpulseShape big;
  big.amplitude = {1.0f, 1.0f};
  big.duration = 0.5f;
  engine::CameraImpulses::Of(f.e).Add(big);
  bool moved = false;
  for (int i = 0; i < 30; ++i) {
    Vec2 at = f.At({0, 0});
    moved = moved || at.x > 9.5f + 0.01f || at.y > 5.125f + 0.01f;
    EXPECT_GE(at.x, 9.5f - 1e-4f);
    EXPECT_GE(at.y, 5.125f - 1e-4f);
  }
  EXPECT_TRUE(moved);  // it still shakes inward
  Vec2 rest = f.At({0, 0});
  EXPECT_NEAR(rest.x, 9.5f, 1e-4f);
  EXPECT_NEAR(rest.y, 5.125f, 1e-4f);
}

}  // namespace
