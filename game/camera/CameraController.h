#pragma once
// Fades the view to black and back, through the fader's animator: "black" says which way,
// "fadeOutSpeed" and "fadeInSpeed" how fast the one-second fade clips play. The player
// controller fades out and in around a soft respawn.
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"

namespace game {

class CameraController : public engine::Behaviour {
  QM_BEHAVIOUR(CameraController)
 public:
  static constexpr const char* ANIMATION_BLACK = "black";
  static constexpr const char* ANIMATION_IN_SPEED = "fadeInSpeed";
  static constexpr const char* ANIMATION_OUT_SPEED = "fadeOutSpeed";

  // Authored.
  float fadeOutDuration = 0.5f;
  float fadeInDuration = 0.5f;
  // The fader on the same object, taken on the first frame.
  engine::Ref<engine::Animator> animator;

  void FadeOut();
  void FadeIn();

  void OnFirstFrame() override;
  void VisitRefs(engine::RefVisitor& v) override { v(animator); }

 private:
  engine::Animator* Fader();
};

}  // namespace game
