#pragma once
// A checker for level map pictures against the colour table: unknown colours, the start and the
// finish, cells without a template, and whether the finish can be reached on foot. The table,
// its reader and its match and empty-cell rules are the game's own (content/level/ColorTable.h).
#include <string>
#include <string_view>
#include <vector>

#include "content/level/ColorTable.h"
#include "tools/common/Png.h"

namespace tools {

// The one colour table of the game, read through the same code as the game reads it.
using content::ColorRow;
using content::ColorTable;

// A table colour as an opaque picture pixel; a pixel looked up and tested by the game's rules.
inline Rgba ToRgba(content::MapColor c) { return {c.r, c.g, c.b, 255}; }
inline int MatchPixel(const ColorTable& table, Rgba p) { return table.Match(p.r, p.g, p.b); }
// Alpha 0, or green, blue and alpha all 255: the generator skips such a cell.
inline bool IsEmptyCell(Rgba p) { return content::IsEmptyPixel(p.g, p.b, p.a); }

// "#RRGGBB" to a colour with alpha 255; false when the text is not of that form.
bool ParseHexColor(std::string_view text, Rgba& out);
std::string HexColor(Rgba color);

// How a cell's template behaves for the walk test.
enum class CellKind {
  Empty,     // air, and objects one passes through (coins, enemies, triggers, moving platforms)
  Solid,     // ground and walls: block and carry
  Slope,     // a 45-degree slope: walked on inside its own cell, blocks passing through
  OneWay,    // one-way platform: carries from above, passable from below
  Ladder,    // climbable, passable
  Obstacle,  // barrels and chests: block but are not counted on as footing (they break)
  Door,      // a door's cells: solid until the walk has reached the switch that drives it
  Hurt,      // fire and spikes: passed through in a jump, never stood in
};
CellKind KindOfTemplate(std::string_view templateName);
// Whether the template is a level object the per-level report lists.
bool IsLevelObjectTemplate(std::string_view templateName);
// How far from a moving platform's cell its route marker may stand (the game's own reach).
int PlatformRouteReach();
// A door's cell and the cells above it that its gate fills; how far to the left of a door the
// switch that drives it may stand, in the door's row (the game's own rule).
int DoorHeight();
int DoorReach();

// A level cell: x from the left, y from the bottom row of the picture upwards.
struct Cell {
  int x = 0, y = 0;
  bool operator==(const Cell&) const = default;
};

struct Reach;
struct Route;

struct MapCheckOptions {
  int level = 0;  // level number for the MinLevel test and the skills open there; 0: every skill
  const Reach* reach = nullptr;  // what the player can do; none: the game's own player, measured
  bool testReach = true;
  bool testExits = true;  // refuse a level that can be left through the top or the sides
};

struct UnknownColour {
  Rgba color;
  int cells = 0;
  Cell first;
};

struct MapReport {
  int width = 0, height = 0;
  std::vector<UnknownColour> unknownColours;
  std::vector<Cell> starts, finishes;
  std::vector<Cell> noTemplate;  // cells whose row names no template
  std::vector<Cell> heldBack;    // cells whose row's MinLevel lies above the level: the substitute spawns
  bool reachTested = false;
  bool reachable = false;
  // Open cells on the map's border (the sides or the top row) that the player can get into:
  // the way out of the level.
  std::vector<Cell> exits;
  // The hardest move of the main path and how hard it is (see Route).
  float hardest = 0.0f;
  std::string hardestText;
  int farthestColumn = -1;  // rightmost column the walk test reached
  std::vector<int> rowCounts;  // cells per table row
  // Enemies the level spawns, by template name, in table order.
  std::vector<std::pair<std::string, int>> enemies;
  // Level objects the level spawns (pick-ups, breakables, hazards, pads, platforms, switches,
  // checkpoints), by template name, in table order.
  std::vector<std::pair<std::string, int>> objects;
  // Moving platforms without a route marker within reach (to the right in their row, or above
  // in their column): a route needs the platform's own cell and one marker.
  std::vector<Cell> unroutedPlatforms;
  // Hazards and spikes in the start cell or next to it (either side, or the row below).
  std::vector<Cell> hazardsAtStart;
  // One-cell holes in a floor, between two standing places at one height, that a running
  // player drops into (a gap is two cells wide or more, and so a jump by design).
  std::vector<Cell> holes;
  // Doors with no switch within reach to their left in their row: nothing can open them.
  std::vector<Cell> doorsWithoutSwitch;
  // Doors whose switch the walk test reached (they open for the rest of the walk).
  int doorsOpened = 0;
  // Spawned objects over the game's caps (of one kind, besides the ground and walls, in all):
  // the game refuses such a map.
  std::vector<std::string> overCaps;
  // Enemies (hoverers excepted) with no footing in the cell below them, and enemies whose
  // head (the cell above) is inside solid ground.
  std::vector<Cell> floatingEnemies, buriedEnemies;

  // "Enemy_1 x3, Enemy_7 x1": the enemies the level spawns.
  std::string EnemySummary() const;
  // "Barrel x2, Spikes x4": the level objects it places.
  std::string ObjectSummary() const;
  std::vector<std::string> Problems() const;
  std::vector<std::string> Warnings() const;
  bool Ok() const { return Problems().empty(); }
};

// What the level generator makes of the cell (x, y) (y counted from the bottom row) on level
// `level` (0: every row's own template, whatever its MinLevel).
struct CellRead {
  bool empty = false;  // an empty cell, skipped unread
  int row = -1;        // the matched row, -1 for an empty cell or a colour no row matches
  int spawned = -1;    // the row whose template is spawned: `row`, or the substitute (-1 when none)
};
CellRead ReadCell(const Image& map, const ColorTable& table, int x, int y, int level);

// With `route`, the main path found by the reach test goes there as well.
MapReport CheckMap(const Image& map, const ColorTable& table, const MapCheckOptions& options = {},
                   Route* route = nullptr);

// Reads a level map the way the game does (the same file checks, size caps, decoding budget
// and PNG decoder), so the checker passes exactly the files the game accepts. Returns false
// and fills `error` (naming the path) otherwise.
bool LoadMap(const std::string& path, Image& out, std::string& error);

// Level number from a file name "level_N.png" (any folder), or 0.
int LevelFromFileName(const std::string& path);

}  // namespace tools
