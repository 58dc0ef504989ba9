/*
 * Each late step matches the row of dots and the two arrows to the scroll control's page count and
 * current page, spawning dots from the template while there are fewer than pages.
 */
#include "content/menus/PageIndicator.h"

#include "content/menus/MenuLook.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRect.h"

namespace content::menus {

void PageIndicator::OnLateStep() {
  engine::UIScrollSnap* snap = scrollSnap.Get();
  engine::GameObject* row = dots.Get();
  if (!snap || !row) return;
  const int pages = snap->PageCount();
  const int current = snap->CurrentPage();
  while (dot && row->transform().ChildCount() < pages) engine().Spawn(dot, &row->transform());
  constexpr float kSpacing = 14.0f;
  for (int i = 0; i < row->transform().ChildCount(); ++i) {
    engine::GameObject& d = row->transform().GetChild(i)->gameObject();
    // Centres the row on its parent: three pages put the dots at x = -14, 0 and 14.
    engine::UIRect::Of(d).anchoredPosition = {(i - (pages - 1) * 0.5f) * kSpacing, 0};
    if (auto* image = d.GetBehaviour<engine::UIImage>()) image->color = i == current ? kHighlight : kMuted;
  }
  if (engine::GameObject* p = previous.Get()) p->SetActive(current > 0);
  if (engine::GameObject* n = next.Get()) n->SetActive(current + 1 < pages);
}

}  // namespace content::menus
