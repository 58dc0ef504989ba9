/*
 * Turns a level's map picture into flat arrays with one entry per cell, which the queries in Grid
 * answer from, then has the route finder work on the same picture and table.
 */
#include "tools/pilot/Grid.h"

#include "engine/render/Resources.h"

namespace pilot {

bool Grid::Load(int lvl, std::string& error) {
  level = lvl;
  const std::string assets = engine::DefaultAssetsFolder().string();
  tools::ColorTable table;
  std::vector<std::string> errors;
  if (!content::ReadColorTableFile(assets + "/ColorTable.json", table, errors)) {
    error = errors.empty() ? "cannot read the colour table" : errors.front();
    return false;
  }
  tools::Image map;
  if (!tools::LoadMap(assets + "/Levels/level_" + std::to_string(lvl) + ".png", map, error)) return false;
  width = map.width;
  height = map.height;
  // The three arrays share the index y * width + x: in a map 60 wide, cell (3, 2) is entry 123.
  kinds.assign(static_cast<size_t>(width) * height, tools::CellKind::Empty);
  pads.assign(static_cast<size_t>(width) * height, false);
  hurts.assign(static_cast<size_t>(width) * height, false);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      tools::CellRead cell = tools::ReadCell(map, table, x, y, lvl);
      // A cell that spawns nothing keeps the defaults set above.
      if (cell.spawned < 0) continue;
      const std::string& name = table.rows[cell.spawned].templateName;
      kinds[static_cast<size_t>(y) * width + x] = tools::KindOfTemplate(name);
      pads[static_cast<size_t>(y) * width + x] = name == content::templates::kJumpPad;
      hurts[static_cast<size_t>(y) * width + x] = name == content::templates::kHazard || name == content::templates::kSpikes;
    }
  // Load succeeds even when no route exists, so callers must look at route.found.
  route = tools::FindRoute(map, table, {.level = lvl});
  return true;
}

}  // namespace pilot
