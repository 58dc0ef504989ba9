#pragma once
// The logical screen every frame is drawn to: 640 x 360 pixels, scaled to the window with
// letter-boxing. Screen points have their origin at the bottom-left corner, y up.

namespace engine {

struct Screen {
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 360;
};

}  // namespace engine
