#pragma once
// The level maps, built from a design: five chapters of twenty levels, each level a row of
// hand-drawn rooms from the chapter's room book (tools/mapgen/Rooms.cpp), joined left to right
// on flat ground. A chapter brings its rooms in order, each first met in a safe form; every
// level carries one test room, the hardest room whose hardest move is within the level's
// place on the chapter's curve, and easier rooms around it. One picture per level, one pixel
// per cell; the same level, seed and table always give the same map.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/common/Png.h"
#include "tools/mapcheck/MapCheck.h"

namespace tools {

// The seed that reproduces the committed maps in assets/Levels.
inline constexpr uint64_t kDefaultMapSeed = 1907;

// Twenty levels a chapter.
inline constexpr int kLevelsPerChapter = 20;
inline int ChapterOf(int level) { return (level - 1) / kLevelsPerChapter; }

struct LevelShape {
  int width = 0, height = 0;  // the height is the least; rooms that climb make a level taller
};
// About 60 cells wide on level 1 growing to about 400 on level 100.
LevelShape ShapeOfLevel(int level);

// Makes the map of `level` (1 or more) with the table's colours, found by template name. The
// result passes CheckMap for that level.
bool GenerateLevelMap(int level, uint64_t seed, const ColorTable& table, Image& out, std::string& error);

// A room of the book, for the design notes: its name, the chapter and level it is first met
// on, and what it asks of the player.
struct RoomInfo {
  std::string name;
  int chapter = 0;  // 0 to 4
  int from = 0;     // the level within the chapter (0 to 19) it is first met on
  std::string role;
};
std::vector<RoomInfo> RoomBook();

}  // namespace tools
