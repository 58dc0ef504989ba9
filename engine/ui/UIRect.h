#pragma once
// The rectangle of a UI object in logical screen pixels (origin bottom-left, y up), placed
// inside its parent's rectangle: the `pivot` point of the rect sits at the `anchor` point of
// the parent's rect, moved by `anchoredPosition`. The topmost rect's parent is the screen (or,
// for a world-space canvas, the point its object projects to).
#include "engine/render/Rect.h"
#include "engine/ui/UIComponent.h"

namespace engine {

// Anchor presets: the same point of the parent and of the rect.
enum class UIAnchor { BottomLeft, Bottom, BottomRight, Left, Center, Right, TopLeft, Top, TopRight };

class UIRect : public UIComponent {
  QM_BEHAVIOUR(UIRect)

 public:
  // Authored values.
  Vec2 anchor{0.5f, 0.5f};  // fraction of the parent rect
  Vec2 pivot{0.5f, 0.5f};   // fraction of this rect
  Vec2 anchoredPosition{};  // logical pixels
  Vec2 size{100.0f, 100.0f};

  // The object's rect, added if it has none.
  static UIRect& Of(GameObject& object);

  // Sets anchor and pivot to the preset point.
  void SetAnchor(UIAnchor preset);
  // This rect inside the given parent rect.
  Rect Place(const Rect& parent) const;
  // Where the rect is on the screen now.
  Rect ScreenRect() const;
  bool Contains(Vec2 screenPoint) const { return ScreenRect().Contains(screenPoint); }
};

}  // namespace engine
