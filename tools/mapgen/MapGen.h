#pragma once
// The seeded generator of the level maps: one picture per level, one pixel per cell, longer and
// harder as the level number grows, every jump within what a ground jump plus an air jump
// surely manage.
#include <cstdint>
#include <string>

#include "tools/common/Png.h"
#include "tools/mapcheck/MapCheck.h"

namespace tools {

// The seed that reproduces the committed maps in assets/Levels.
inline constexpr uint64_t kDefaultMapSeed = 1907;

struct LevelShape {
  int width = 0, height = 0;
};
// About 60 x 20 cells on level 1 growing to about 400 x 30 on level 100.
LevelShape ShapeOfLevel(int level);

// Makes the map of `level` (1 or more) with the table's colours, found by template name. The
// result passes CheckMap for that level; the same level, seed and table always give the same map.
bool GenerateLevelMap(int level, uint64_t seed, const ColorTable& table, Image& out, std::string& error);

}  // namespace tools
