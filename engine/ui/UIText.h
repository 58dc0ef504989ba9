#pragma once
// A text in DejaVu Sans, aligned inside its rect. The interface uses the sizes 8, 12, 16 and
// 24 logical pixels.
#include <string>

#include "engine/ui/UIGraphic.h"

namespace engine {

class UIText : public UIGraphic {
  QM_BEHAVIOUR(UIText)

 public:
  // Authored values.
  std::string text;
  int fontSize = 12;
  TextAlign alignment = TextAlign::UpperLeft;

  void Draw(DrawList& list, const Rect& rect, float alpha, const FrameView& view) const override;
};

}  // namespace engine
