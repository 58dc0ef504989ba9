// Fades: the fader's parameters and the black screen image they move.
#include <gtest/gtest.h>

#include "content/player/PlayerBuilder.h"
#include "engine/core/Engine.h"
#include "engine/ui/UIImage.h"
#include "game/camera/CameraController.h"
#include "game/camera/ScreenFader.h"

namespace {

using game::CameraController;

// The speed is one over the duration, so 0.25 s gives 4. Zero and negative durations have no
// usable inverse and give 1.
TEST(CameraControllerTest, FadeSpeedsFollowTheDurations) {
  struct Case {
    float duration, speed;
  } cases[] = {{0.25f, 4.0f}, {0.5f, 2.0f}, {0.0f, 1.0f}, {-1.0f, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.duration);
    engine::Engine e;
    e.CreateScene("Level");
    auto& o = e.CreateObject("Fader");
    auto& anim = o.AddBehaviour<engine::Animator>();
    auto& cam = o.AddBehaviourWith<CameraController>([&](CameraController& cc) {
      cc.fadeOutDuration = c.duration;
      cc.fadeInDuration = c.duration;
    });
    // Lets the fader set itself up before the first fade is asked for.
    e.RunFrame(0.02f);
    cam.FadeOut();
    EXPECT_TRUE(anim.GetBool(CameraController::ANIMATION_BLACK));
    EXPECT_FLOAT_EQ(anim.GetFloat(CameraController::ANIMATION_OUT_SPEED), c.speed);
    cam.FadeIn();
    EXPECT_FALSE(anim.GetBool(CameraController::ANIMATION_BLACK));
    EXPECT_FLOAT_EQ(anim.GetFloat(CameraController::ANIMATION_IN_SPEED), c.speed);
  }
}

TEST(CameraControllerTest, TheFaderBlackensTheScreenOverTheFadeDuration) {
  engine::Engine e;
  auto& scene = e.CreateScene("Level");
  CameraController& cam = content::AddCameraFader(scene);
  auto* image = cam.gameObject().GetBehaviour<engine::UIImage>();
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) e.RunFrame(0.02f);
  };
  frames(1);
  EXPECT_EQ(image->color.a, 0.0f);
  cam.FadeOut();  // 0.5 s
  // 12 frames are 0.24 s of 0.5 s, so alpha is 0.48. The tolerance is under one frame's step of
  // 0.04, so being a whole frame off fails.
  frames(12);
  EXPECT_NEAR(image->color.a, 0.48f, 0.03f);
  // 26 frames in all are 0.52 s, just past the end of the fade.
  frames(14);
  EXPECT_EQ(image->color.a, 1.0f);
  frames(10);
  EXPECT_EQ(image->color.a, 1.0f);  // stays black
  // Changed between fades, so the new duration must be picked up by the next FadeIn.
  cam.fadeInDuration = 0.25f;
  cam.FadeIn();
  // 0.12 s of 0.25 s takes away 0.48 and leaves 0.52; the 8 frames below reach 0.28 s, past the
  // end.
  frames(6);
  EXPECT_NEAR(image->color.a, 0.52f, 0.05f);
  frames(8);
  EXPECT_EQ(image->color.a, 0.0f);
}

}  // namespace
