#pragma once
// A coloured rectangle, optionally showing a sprite stretched over it, filled to `fillAmount`
// (energy bars, cooldown overlays).
#include <memory>

#include "engine/render/Sprite.h"
#include "engine/ui/UIGraphic.h"

namespace engine {

enum class FillMethod { Horizontal, Vertical, Radial360 };

class UIImage : public UIGraphic {
  QM_BEHAVIOUR(UIImage)

 public:
  // Authored values.
  std::shared_ptr<Sprite> sprite;  // none: a plain rectangle of `color`
  FillMethod fillMethod = FillMethod::Horizontal;
  // Where the fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
  // Radial360: 0 bottom, 1 right, 2 top, 3 left.
  int fillOrigin = 0;
  bool fillClockwise = true;  // Radial360 only
  float fillAmount = 1.0f;    // 0..1 of the rect shown

  void Draw(DrawList& list, const Rect& rect, float alpha, const FrameView& view) const override;
};

}  // namespace engine
