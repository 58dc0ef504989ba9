/*
 * Moves a blackness value toward 1 or 0 on each update and copies it to the alpha of an image
 * under the animator's object.
 */
#include "game/camera/ScreenFader.h"

#include <algorithm>

#include "game/camera/CameraController.h"

namespace game {

void ScreenFader::Update(engine::Animator& animator, float dt) {
  bool black = animator.GetBool(CameraController::ANIMATION_BLACK);
  float speed = animator.GetFloat(black ? CameraController::ANIMATION_OUT_SPEED : CameraController::ANIMATION_IN_SPEED);
  // A speed of zero would freeze the fade and a negative one would reverse it.
  if (speed <= 0.0f) speed = 1.0f;
  float step = dt * speed / kClipLength;
  blackness_ = std::clamp(blackness_ + (black ? step : -step), 0.0f, 1.0f);
  if (engine::UIImage* image = animator.gameObject().GetBehaviourInChildren<engine::UIImage>(true))
    image->color.a = blackness_;
}

}  // namespace game
