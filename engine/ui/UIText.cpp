/*
 * Adds the text to the draw list as a single entry, skipping empty or fully transparent text.
 */
#include "engine/ui/UIText.h"

#include "engine/render/Graphics.h"

namespace engine {

void UIText::Draw(DrawList& list, const Rect& rect, float alpha, const FrameView& view) const {
  Color c = DrawColor(alpha);
  if (text.empty() || c.a <= 0.0f) return;
  // Screen y grows upwards, so the top edge is y plus height.
  Vec2 topLeft = view.ScreenToTarget({rect.x, rect.y + rect.height});
  list.AddText({text, fontSize, c, topLeft.x, topLeft.y, rect.width, rect.height, alignment});
}

}  // namespace engine
