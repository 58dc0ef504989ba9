#pragma once
// Lays the children of a level-select page out in rows, left to right and top to bottom,
// each in a cell of `cell` logical pixels; the grid is centred in the page.
#include "engine/core/Engine.h"

namespace content::menus {

class LevelPageGrid : public engine::Behaviour {
  QM_BEHAVIOUR(LevelPageGrid)
 public:
  // Authored.
  int columns = 5;
  engine::Vec2 cell{120, 104};

  // Children arrive after the page (the level select fills it): placed every late step.
  void OnLateStep() override;
};

}  // namespace content::menus
