#pragma once
// The colour table of the level maps and a checker for map pictures: unknown colours, the start
// and the finish, cells without a template, and whether the finish can be reached on foot.
#include <string>
#include <string_view>
#include <vector>

#include "tools/common/Png.h"

namespace tools {

// One row of assets/ColorTable.json: the level generator's row fields plus the template name
// content registers for the row and whether that template is still a stand-in.
struct ColorRow {
  std::string Description;
  Rgba color;  // alpha is always 255 here and never compared
  bool IsDisabled = false;
  int MinLevel = 0;
  bool IsMapColor = false;
  bool IsDefaultObjectDiffrentLevel = false;
  bool IsDefaultObjectForEveryLevel = false;
  bool IsTest = false;
  int Count = 0;
  bool isBoss = false;
  std::string Altitude = "Default";
  std::string templateName;
  bool placeholder = false;
};

struct ColorTable {
  std::vector<ColorRow> rows;

  // Index of the first enabled row whose red, green and blue each lie within 2/255 of the pixel,
  // or -1. This is the level generator's own rule (a difference under 0.01 per channel).
  int Match(Rgba pixel) const;
  // Index of the first row naming this template, or -1.
  int FindTemplate(std::string_view templateName) const;
};

// Alpha 0, or green, blue and alpha all 255: the generator skips such a cell.
bool IsEmptyCell(Rgba pixel);

// "#RRGGBB" to a colour with alpha 255; false when the text is not of that form.
bool ParseHexColor(std::string_view text, Rgba& out);
std::string HexColor(Rgba color);

bool ParseColorTable(const std::string& jsonText, ColorTable& out, std::string& error);
bool LoadColorTable(const std::string& path, ColorTable& out, std::string& error);

// Faults of the table itself: empty or too close colours, not exactly one substitute row, no
// "Ground" row, not exactly one start row and one finish row.
std::vector<std::string> CheckColorTable(const ColorTable& table);

// How a cell's template behaves for the walk test.
enum class CellKind {
  Empty,     // air, and objects one passes through (coins, enemies, triggers, moving platforms)
  Solid,     // ground and walls: block and carry
  Slope,     // a 45-degree slope: walked on inside its own cell, blocks passing through
  OneWay,    // one-way platform: carries from above, passable from below
  Ladder,    // climbable, passable
  Obstacle,  // barrels and chests: block but are not counted on as footing (they break)
};
CellKind KindOfTemplate(std::string_view templateName);

inline constexpr const char* kStartTemplate = "PlayerStart";
inline constexpr const char* kFinishTemplate = "FinishPoint";

// A level cell: x from the left, y from the bottom row of the picture upwards.
struct Cell {
  int x = 0, y = 0;
  bool operator==(const Cell&) const = default;
};

struct MapCheckOptions {
  int level = 0;         // level number for the MinLevel test; 0 skips it
  int maxRise = 3;       // cells up that a ground jump plus an air jump is trusted to climb
  int maxAcross = 4;     // cells across that one such jump is trusted to cover
  bool testReach = true;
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
  int farthestColumn = -1;  // rightmost column the walk test reached
  std::vector<int> rowCounts;  // cells per table row

  std::vector<std::string> Problems() const;
  std::vector<std::string> Warnings() const;
  bool Ok() const { return Problems().empty(); }
};

MapReport CheckMap(const Image& map, const ColorTable& table, const MapCheckOptions& options = {});

// Level number from a file name "level_N.png" (any folder), or 0.
int LevelFromFileName(const std::string& path);

}  // namespace tools
