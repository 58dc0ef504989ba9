/*
 * Keeps a single horizontal offset and derives the x position of each page from it. Dragging
 * shifts the offset directly, a release picks a target page and starts an eased move, and the
 * frame step advances that move. DragBy and EndDrag do nothing until BeginDrag has run, and
 * dragging and snapping are never both on.
 */
#include "engine/ui/UIScrollSnap.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/UIEventSystem.h"
#include "engine/ui/UIRect.h"

namespace engine {

int UIScrollSnap::PageCount() const {
  GameObject* c = content.Get();
  return c ? c->transform().ChildCount() : 0;
}

int UIScrollSnap::ClampPage(int page) const {
  int count = PageCount();
  return count > 0 ? std::clamp(page, 0, count - 1) : 0;
}

void UIScrollSnap::MoveToPage(int page) {
  currentPage_ = ClampPage(page);
  dragging_ = false;
  snapping_ = false;
  offset_ = -currentPage_ * pageWidth;
  PlacePages(offset_);
}

void UIScrollSnap::BeginDrag() {
  dragging_ = true;
  snapping_ = false;
  dragStartPage_ = currentPage_;
}

void UIScrollSnap::DragBy(float dx) {
  if (!dragging_) return;
  offset_ += dx;
  PlacePages(offset_);
}

void UIScrollSnap::EndDrag(float speed) {
  if (!dragging_) return;
  dragging_ = false;
  // With pageWidth 640 and offset_ -900, 900 / 640 is about 1.41, which rounds to page 1. A width
  // of zero or less gives page 0 instead of dividing.
  int target = pageWidth > 0 ? static_cast<int>(std::lround(-offset_ / pageWidth)) : 0;
  // A quick swipe turns one page from where the drag started, in its direction (a swipe to
  // the left shows the next page), unless the drag already went that far.
  if (std::fabs(speed) >= swipeSpeed) {
    int swiped = dragStartPage_ + (speed < 0 ? 1 : -1);
    // A fast left swipe begun on page 1 goes to at least page 2, even if page 1 is still nearest;
    // a drag that already reached page 3 stays there.
    if (speed < 0) target = std::max(target, swiped);
    else target = std::min(target, swiped);
  }
  // The current page changes at release, so CurrentPage reports the target while the pages are
  // still moving.
  currentPage_ = ClampPage(target);
  snapFrom_ = offset_;
  snapTo_ = -currentPage_ * pageWidth;
  snapTime_ = 0.0f;
  snapping_ = true;
  // Has to finish here, because OnFrameStep divides by snapSeconds while snapping.
  if (snapSeconds <= 0.0f) {
    snapping_ = false;
    offset_ = snapTo_;
  }
  PlacePages(offset_);
}

void UIScrollSnap::OnEnable() { engine().Module<UIEventSystem>(); }

void UIScrollSnap::OnFirstFrame() { PlacePages(offset_); }

void UIScrollSnap::OnFrameStep() {
  if (snapping_) {
    // Real time: the menus may run with the game paused.
    snapTime_ += engine().time.unscaledDeltaTime;
    float t = std::clamp(snapTime_ / snapSeconds, 0.0f, 1.0f);
    float eased = 1.0f - (1.0f - t) * (1.0f - t);  // eases out
    offset_ = snapFrom_ + (snapTo_ - snapFrom_) * eased;
    if (t >= 1.0f) {
      offset_ = snapTo_;
      snapping_ = false;
    }
  }
  PlacePages(offset_);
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
