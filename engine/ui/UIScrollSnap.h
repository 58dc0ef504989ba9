#pragma once
// A horizontal paged scroll container: the children of `content` are its pages, each one
// `pageWidth` logical pixels wide, laid side by side. A drag moves the pages with the
// pointer; on release it snaps, animated over `snapSeconds`, to the nearest page, or after a
// quick swipe to the next one in the swipe's direction. MoveToPage shows a page at once; a
// page number out of range goes to the nearest page that exists. Pages added later (a screen
// filling its pages over its first frame) take their places at the next frame step.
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
  // A release faster than this (logical pixels per second) is a swipe to the next page.
  float swipeSpeed = 400.0f;

  int PageCount() const;
  int CurrentPage() const { return currentPage_; }
  void MoveToPage(int page);

  // The pages' horizontal offset now: 0 shows page 0, -pageWidth page 1.
  float Offset() const { return offset_; }
  bool IsDragging() const { return dragging_; }
  bool IsSnapping() const { return snapping_; }

  // Driven by the pointer handling: a drag starts, moves the pages by `dx`, and ends with the
  // pointer's speed at release (pixels per second, + to the right).
  void BeginDrag();
  void DragBy(float dx);
  void EndDrag(float speed);

  void VisitRefs(RefVisitor& v) override { v(content); }
  void OnEnable() override;
  void OnFirstFrame() override;
  void OnFrameStep() override;

 private:
  void PlacePages(float offset);
  int ClampPage(int page) const;
  int currentPage_ = 0;
  float offset_ = 0.0f;
  bool dragging_ = false;
  int dragStartPage_ = 0;
  bool snapping_ = false;
  float snapFrom_ = 0.0f, snapTo_ = 0.0f, snapTime_ = 0.0f;
};

}  // namespace engine
