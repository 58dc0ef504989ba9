/*
 * Finds or adds an object's rect and places it inside a parent's.
 */
#include "engine/ui/UIRect.h"

#include "engine/ui/UISystem.h"

namespace engine {

UIRect& UIRect::Of(GameObject& object) {
  if (auto* r = object.GetBehaviour<UIRect>()) return *r;
  return object.AddBehaviour<UIRect>();
}

void UIRect::SetAnchor(UIAnchor preset) {
  int i = static_cast<int>(preset);
  // Relies on the enum's order, rows of three from the bottom: Right is 5, giving x 1 and y 0.5.
  Vec2 p{(i % 3) * 0.5f, (i / 3) * 0.5f};
  anchor = p;
  pivot = p;
}

Rect UIRect::Place(const Rect& parent) const {
  return {parent.x + anchor.x * parent.width + anchoredPosition.x - pivot.x * size.x,
          parent.y + anchor.y * parent.height + anchoredPosition.y - pivot.y * size.y, size.x, size.y};
}

Rect UIRect::ScreenRect() const { return UISystem::RectOf(gameObject()); }

}  // namespace engine
