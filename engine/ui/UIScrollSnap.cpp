#include "engine/ui/UIScrollSnap.h"

#include <algorithm>

#include "engine/ui/UIRect.h"

namespace engine {

int UIScrollSnap::PageCount() const {
  GameObject* c = content.Get();
  return c ? c->transform().ChildCount() : 0;
}

void UIScrollSnap::MoveToPage(int page) {
  int count = PageCount();
  currentPage_ = count > 0 ? std::clamp(page, 0, count - 1) : 0;
  PlacePages(-currentPage_ * pageWidth);
}

void UIScrollSnap::PlacePages(float offset) {
  GameObject* c = content.Get();
  if (!c) return;
  for (int i = 0; i < c->transform().ChildCount(); ++i) {
    UIRect& rect = UIRect::Of(c->transform().GetChild(i)->gameObject());
    rect.anchoredPosition.x = offset + i * pageWidth;
  }
}

}  // namespace engine
