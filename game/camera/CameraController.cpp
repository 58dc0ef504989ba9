/*
 * Turns fade durations into animator parameters: a flag for the direction and a playback speed
 * that is the inverse of the duration.
 */
#include "game/camera/CameraController.h"

namespace game {

void CameraController::OnFirstFrame() { animator = engine::MakeRef(GetBehaviour<engine::Animator>()); }

engine::Animator* CameraController::Fader() {
  // A fade asked for before the first frame still finds the fader.
  if (!animator) animator = engine::MakeRef(GetBehaviour<engine::Animator>());
  return animator.Get();
}

void CameraController::FadeOut() {
  engine::Animator* a = Fader();
  if (!a) return;
  a->SetBool(ANIMATION_BLACK, true);
  // A duration of 0.5 gives speed 2, which plays the one-second clip in half a second. Zero or
  // less falls back to speed 1 instead of dividing by it.
  a->SetFloat(ANIMATION_OUT_SPEED, fadeOutDuration > 0.0f ? 1.0f / fadeOutDuration : 1.0f);
}

void CameraController::FadeIn() {
  engine::Animator* a = Fader();
  if (!a) return;
  a->SetBool(ANIMATION_BLACK, false);
  a->SetFloat(ANIMATION_IN_SPEED, fadeInDuration > 0.0f ? 1.0f / fadeInDuration : 1.0f);
}

}  // namespace game
