#pragma once
// The fader's state machine: two one-second clips, to black and back, that move the alpha of
// the black screen image on the animator's object. "black" picks the clip; "fadeOutSpeed" and
// "fadeInSpeed" are their playback speeds. A clip starts from wherever the other left off.
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/ui/UIImage.h"

namespace game {

class ScreenFader : public engine::AnimatorController {
 public:
  static constexpr float kClipLength = 1.0f;

  std::unique_ptr<engine::AnimatorController> Clone() const override { return std::make_unique<ScreenFader>(*this); }
  void Update(engine::Animator& animator, float dt) override;

  // How black the screen is, 0 to 1.
  float Blackness() const { return blackness_; }

 private:
  float blackness_ = 0.0f;
};

}  // namespace game
