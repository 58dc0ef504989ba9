/*
 * Centres a page's children in rows, working out each position afresh from child index and count.
 */
#include "content/menus/LevelPageGrid.h"

#include <algorithm>

#include "engine/ui/UIRect.h"

namespace content::menus {

void LevelPageGrid::OnLateStep() {
  engine::Transform& page = transform();
  const int count = page.ChildCount();
  // At least 1, because the count is divided by it.
  const int cols = std::max(columns, 1);
  // Rounds up: 7 children in 5 columns give 2 rows, half a cell above and below the centre.
  const int rows = (count + cols - 1) / cols;
  for (int i = 0; i < count; ++i) {
    int row = i / cols, col = i % cols;
    auto& rect = engine::UIRect::Of(page.GetChild(i)->gameObject());
    rect.anchoredPosition = {(col - (cols - 1) * 0.5f) * cell.x, ((rows - 1) * 0.5f - row) * cell.y};
  }
}

}  // namespace content::menus
