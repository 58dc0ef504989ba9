#pragma once
// The colour table of the level maps (assets/ColorTable.json): its rows, the one reader of the
// file, the match and empty-cell rules on 8-bit pixels, lookups by template name and the checks
// the table must pass. The game's content, the map checker, the map generator and the fuzzer all
// read the table through this module, so none of them can see a map differently from the others.
// Plain C++ without the engine, so the map tools link it on their own (target qm_colortable).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/level/EnumAltitude.h"

namespace content {

// A row's map colour, "#RRGGBB" (the table holds no alpha; alpha is never compared).
struct MapColor {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const MapColor&) const = default;
};

// One row of the table: the level generator's row fields, in their order, then the name of the
// template content registers for the row and whether that template is still a stand-in.
struct ColorRow {
  std::string Description;
  MapColor color;
  bool IsDisabled = false;
  int MinLevel = 0;
  bool IsMapColor = false;
  bool IsDefaultObjectDiffrentLevel = false;
  bool IsDefaultObjectForEveryLevel = false;
  bool IsTest = false;
  int Count = 0;
  bool isBoss = false;
  game::EnumAltitude Altitude = game::EnumAltitude::Default;
  std::string templateName;  // empty when the row names none
  bool placeholder = false;
};

// The templates whose role the code knows: the walk test of the map checker tells solid from
// passable cells by them, and the map generator places them. Rows name them in "template".
namespace templates {
inline constexpr std::string_view kGround = "Ground";
inline constexpr std::string_view kWall = "Wall";
inline constexpr std::string_view kOneWayPlatform = "OWPlatform";
inline constexpr std::string_view kLadder = "Ladder";
inline constexpr std::string_view kSlopeUpRight = "SlopeUpRight";
inline constexpr std::string_view kSlopeDownRight = "SlopeDownRight";
inline constexpr std::string_view kCoin = "Coin";
inline constexpr std::string_view kFinishPoint = "FinishPoint";
inline constexpr std::string_view kPlayerStart = "PlayerStart";
inline constexpr std::string_view kBarrel = "Barrel";
inline constexpr std::string_view kChest = "Chest";
inline constexpr std::string_view kMana = "Mana";
inline constexpr std::string_view kHealth = "addheal50";  // named as the drop tables expect
inline constexpr std::string_view kCheckpoint = "Checkpoint";
inline constexpr std::string_view kCheckpointReturn = "CheckpointReturn";
inline constexpr std::string_view kHazard = "Hazard";
inline constexpr std::string_view kSpikes = "Spikes";
inline constexpr std::string_view kJumpPad = "JumpPad";
inline constexpr std::string_view kMovingPlatform = "MovingPlatform";
inline constexpr std::string_view kCrumblingPlatform = "CrumblingPlatform";
inline constexpr std::string_view kPowerUp = "PowerUp";
inline constexpr std::string_view kPickUp = "PickUp";
inline constexpr std::string_view kSwitch = "Switch";
// A moving platform's route marker: the platform shuttles between its cell and the nearest
// marker to its right in its row (or above it in its column).
inline constexpr std::string_view kPlatformWaypoint = "PlatformWaypoint";
// How many cells from its platform a route marker may stand.
inline constexpr int kPlatformRouteReach = 12;
// A door: a gate kDoorHeight cells tall standing on its cell's floor, shut until the switch
// that drives it is on. The switch that drives a door is the nearest switch to its left in the
// same row, at most kDoorReach cells away; such a switch stays on once on.
inline constexpr std::string_view kDoor = "Door";
inline constexpr int kDoorReach = 8;
inline constexpr int kDoorHeight = 6;
// Enemy kinds are "Enemy_N".
inline constexpr std::string_view kEnemyPrefix = "Enemy_";
}  // namespace templates

bool IsEnemyTemplate(std::string_view templateName);
// The hovering enemies (bats and wisps: "Enemy_10" to "Enemy_12") fly and need no ground.
bool IsHoveringEnemyTemplate(std::string_view templateName);

// The description that marks the row whose template takes the world's ground picture.
inline constexpr std::string_view kGroundDescription = "Ground";

struct ColorTable {
  std::vector<ColorRow> rows;

  // Index of the first enabled row whose colour the 8-bit pixel matches (game::ColorMatches:
  // within 2/255 in each of red, green and blue, alpha not compared), or -1.
  int Match(uint8_t r, uint8_t g, uint8_t b) const;
  // Index of the first row naming this template, or -1.
  int FindTemplate(std::string_view templateName) const;
  // Index of the first substitute row (IsDefaultObjectDiffrentLevel), or -1.
  int Substitute() const;
  // Index of the row whose template is spawned for row `row` on level `level`: the row itself
  // from its MinLevel on, the substitute below it (-1 when there is none).
  int SpawnedOn(int row, int level) const;
};

// The empty-cell rule (game::IsEmptyCell) on an 8-bit pixel: alpha 0, or green, blue and alpha
// all 255.
bool IsEmptyPixel(uint8_t g, uint8_t b, uint8_t a);

// "#RRGGBB" (either case) to a colour; false when the text is not of that form.
bool ParseHexColor(std::string_view text, MapColor& out);
std::string HexColor(MapColor color);

// Altitude names as the table writes them ("Default", "Ground", ... "Extreme").
const char* AltitudeName(game::EnumAltitude altitude);
bool ParseAltitude(std::string_view text, game::EnumAltitude& out);

// A table has at most this many rows (the shipped one has a few dozen); more is refused whole.
inline constexpr size_t kMaxColorTableRows = 1024;

// Reads a table from its JSON text. Every field of a row must be present with its type
// ("template" may be left out or null); on any fault the table is refused whole: `out` is left
// as it was and `errors` gets one line per fault, each naming `fileName` and, for a row, its
// index in "colorMappings" (from 0) and its description.
bool ParseColorTable(const std::string& text, const std::string& fileName, ColorTable& out,
                     std::vector<std::string>& errors);
// The same for a file; a file that cannot be read is one error naming its path.
bool ReadColorTableFile(const std::string& path, ColorTable& out, std::vector<std::string>& errors);

// Faults of the table itself: a colour that reads as an empty cell, two colours closer than
// kMinColourSpread, not exactly one substitute row, no row described "Ground", not exactly one
// row naming the player start and one the finish point.
std::vector<std::string> CheckColorTable(const ColorTable& table);

// Rows keep at least this much apart (out of 255) in some channel, so a pixel a little off its
// row's colour can never match another row.
inline constexpr int kMinColourSpread = 12;

}  // namespace content
