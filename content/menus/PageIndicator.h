#pragma once
// Shows which page of a scroll-snap control is on screen: one dot per page, the current one
// highlighted (the dots are the children of `dots`), and the arrows hidden at either end.
#include "engine/core/Engine.h"
#include "engine/ui/UIScrollSnap.h"

namespace content::menus {

class PageIndicator : public engine::Behaviour {
  QM_BEHAVIOUR(PageIndicator)
 public:
  // Authored.
  engine::Ref<engine::UIScrollSnap> scrollSnap;
  engine::Template dot;                    // one page's dot, with an image
  engine::Ref<engine::GameObject> dots;    // parent of the dots
  engine::Ref<engine::GameObject> previous;  // the arrow to the page before
  engine::Ref<engine::GameObject> next;      // the arrow to the page after

  void OnLateStep() override;
  void VisitRefs(engine::RefVisitor& v) override { v(scrollSnap, dots, previous, next); }
};

}  // namespace content::menus
