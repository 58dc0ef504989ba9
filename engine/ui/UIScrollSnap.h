#pragma once
// A horizontal paged scroll container: the children of `content` are its pages, each one
// `pageWidth` logical pixels wide, laid side by side. A drag moves the pages with the
// pointer; on release (or after a swipe) it snaps to the nearest page, or to the next one in
// the swipe's direction. MoveToPage shows a page; a page number out of range goes to the
// nearest page that exists.
#include "engine/core/Ref.h"
#include "engine/ui/UIComponent.h"

namespace engine {

class UIScrollSnap : public UIComponent {
  QM_BEHAVIOUR(UIScrollSnap)

 public:
  // Authored values.
  Ref<GameObject> content;   // parent of the pages
  float pageWidth = 640.0f;  // logical pixels
  float snapSeconds = 0.25f;  // time of the snap animation

  int PageCount() const;
  int CurrentPage() const { return currentPage_; }
  void MoveToPage(int page);

  void VisitRefs(RefVisitor& v) override { v(content); }

 private:
  void PlacePages(float offset);
  int currentPage_ = 0;
};

}  // namespace engine
