/*
 * Turns a map picture into a report of what the level would spawn and what is wrong with it.
 * CheckMap reads the picture cell by cell through ReadCell and keeps each cell's kind and spawned
 * template name in two arrays indexed y * width + x; the later checks work on those arrays, not on
 * the picture. The reach test has to come last, because it moves the kinds into the grid that
 * SearchRoute walks. Problems and Warnings then word the collected lists, and an empty Problems is
 * what makes a map pass.
 */
#include "tools/mapcheck/MapCheck.h"

#include "content/objects/MapPowerUps.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>

#include "engine/render/Resources.h"
#include "engine/sdl/SdlImageCodec.h"
#include "game/level/LevelMapLimits.h"
#include "tools/mapcheck/CellGrid.h"
#include "tools/mapcheck/Reach.h"

namespace tools {

namespace {

std::string CellText(Cell c) { return "(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")"; }

// Names at most five cells so that a message stays short: seven cells give the first five followed
// by ", ...", exactly five give no dots.
std::string CellList(const std::vector<Cell>& cells) {
  std::string out;
  for (size_t i = 0; i < cells.size() && i < 5; ++i) out += (i ? ", " : "") + CellText(cells[i]);
  if (cells.size() > 5) out += ", ...";
  return out;
}

}  // namespace

// On failure `out` is left as it was, so a caller may keep a default in it.
bool ParseHexColor(std::string_view text, Rgba& out) {
  content::MapColor c;
  if (!content::ParseHexColor(text, c)) return false;
  out = ToRgba(c);
  return true;
}

// Alpha is dropped, so colours that differ only in alpha give the same text.
std::string HexColor(Rgba c) { return content::HexColor({c.r, c.g, c.b}); }

// A name that no test matches falls through to Empty. A new template that blocks or carries the
// player must be added here, or the walk test treats it as air.
CellKind KindOfTemplate(std::string_view name) {
  namespace t = content::templates;
  if (name == t::kGround || name == t::kWall) return CellKind::Solid;
  if (name == t::kSlopeUpRight || name == t::kSlopeDownRight) return CellKind::Slope;
  // Crumbling platforms carry from above like one-way ones, long enough to jump on from them.
  if (name == t::kOneWayPlatform || name == t::kCrumblingPlatform) return CellKind::OneWay;
  if (name == t::kLadder) return CellKind::Ladder;
  if (name == t::kBarrel || name == t::kChest) return CellKind::Obstacle;
  if (name == t::kDoor) return CellKind::Door;
  if (name == t::kHazard || name == t::kSpikes) return CellKind::Hurt;
  return CellKind::Empty;
}

bool IsLevelObjectTemplate(std::string_view name) {
  namespace t = content::templates;
  for (std::string_view o : {t::kBarrel, t::kChest, t::kMana, t::kHealth, t::kCheckpoint, t::kHazard, t::kSpikes,
                             t::kJumpPad, t::kMovingPlatform, t::kPlatformWaypoint, t::kCrumblingPlatform, t::kPowerUp,
                             t::kPickUp, t::kSwitch, t::kDoor})
    if (name == o) return true;
  return false;
}

int PlatformRouteReach() { return content::templates::kPlatformRouteReach; }
int DoorHeight() { return content::templates::kDoorHeight; }
int DoorReach() { return content::templates::kDoorReach; }

namespace {

// The open cells on the map's border that a player standing anywhere reached gets into with
// the highest jump (as measured, with no margin) and the widest drift of one: the level's
// sides and top must hold the player in.
std::vector<Cell> ExitsFrom(const CellGrid& grid, const std::vector<uint8_t>& reached, const MapCheckOptions& options) {
  // Without a given reach the game's own player is measured; that runs once and is kept for later
  // calls.
  const Reach& reach = options.reach ? *options.reach : MeasuredReach();
  // Both distances are rounded up so that part of a cell counts as a whole one, and the height
  // gets one row more: an air-jump apex of 4.3 gives up = 6.
  const int up = static_cast<int>(std::ceil(reach.airApex)) + 1;
  const int across = static_cast<int>(std::ceil(reach.Across(MoveKind::AirJump, 0)));
  // Many standing cells lead to the same border cell, so exits are marked here first and listed
  // once each at the end.
  std::vector<uint8_t> exit(static_cast<size_t>(grid.width) * grid.height, 0);
  // Slopes, obstacles and doors count as closed, as solid cells do.
  auto open = [&](int x, int y) {
    CellKind k = grid.kinds[static_cast<size_t>(y) * grid.width + x];
    return k == CellKind::Empty || k == CellKind::OneWay || k == CellKind::Ladder || k == CellKind::Hurt;
  };
  for (int y = 0; y < grid.height; ++y)
    for (int x = 0; x < grid.width; ++x) {
      // From each reached cell a box is scanned, `across` columns to either side and `up` rows
      // above, clipped to the map. Only the border cell itself is tested, not what lies between.
      // The bottom row counts only in its two corner columns.
      if (!reached[static_cast<size_t>(y) * grid.width + x]) continue;
      for (int cy = y; cy <= std::min(grid.height - 1, y + up); ++cy)
        for (int cx = std::max(0, x - across); cx <= std::min(grid.width - 1, x + across); ++cx)
          if ((cx == 0 || cx == grid.width - 1 || cy == grid.height - 1) && open(cx, cy))
            exit[static_cast<size_t>(cy) * grid.width + cx] = 1;
    }
  std::vector<Cell> out;
  for (int x = 0; x < grid.width; ++x)
    for (int y = 0; y < grid.height; ++y)
      if (exit[static_cast<size_t>(y) * grid.width + x]) out.push_back({x, y});
  return out;
}

}  // namespace

// Expects x and y inside the map. An empty cell and an unmatched colour both leave `row` at -1, so
// callers must look at `empty` first to tell them apart.
CellRead ReadCell(const Image& map, const ColorTable& table, int x, int y, int level) {
  CellRead read;
  // Picture rows run from the top down and level rows from the bottom up: in a map 10 high, y = 0
  // reads picture row 9.
  Rgba p = map.At(x, map.height - 1 - y);
  if (IsEmptyCell(p)) {
    read.empty = true;
    return read;
  }
  read.row = MatchPixel(table, p);
  if (read.row >= 0) read.spawned = level > 0 ? table.SpawnedOn(read.row, level) : read.row;
  return read;
}

MapReport CheckMap(const Image& map, const ColorTable& table, const MapCheckOptions& options, Route* route) {
  MapReport report;
  report.width = map.width;
  report.height = map.height;
  report.rowCounts.assign(table.rows.size(), 0);

  std::vector<CellKind> kinds(static_cast<size_t>(map.width) * map.height, CellKind::Empty);
  // Maps a packed colour to its index in report.unknownColours, which keeps the colours in the
  // order they are first met.
  std::map<uint32_t, size_t> unknownIndex;
  std::vector<std::pair<Cell, int>> enemyCells;  // cell and the row spawned there
  std::vector<std::string> spawnedNames(static_cast<size_t>(map.width) * map.height);
  // Column by column, bottom to top: the order the level is built in.
  for (int x = 0; x < map.width; ++x) {
    for (int y = 0; y < map.height; ++y) {
      CellRead cell = ReadCell(map, table, x, y, options.level);
      if (cell.empty) continue;
      if (cell.row < 0) {
        Rgba p = map.At(x, map.height - 1 - y);
        // Packs the colour as 0xRRGGBB, so 255, 128, 0 becomes 0xFF8000. Alpha is left out, and
        // cells that differ only in alpha share one entry.
        uint32_t key = (uint32_t(p.r) << 16) | (uint32_t(p.g) << 8) | p.b;
        auto [it, added] = unknownIndex.emplace(key, report.unknownColours.size());
        if (added) report.unknownColours.push_back({Rgba{p.r, p.g, p.b, 255}, 0, {x, y}});
        // A new entry starts at 0 cells, so this one increment serves both the first cell and the
        // later ones.
        ++report.unknownColours[it->second].cells;
        continue;
      }
      // Counts the row the colour matched, even when a substitute is spawned in its place.
      ++report.rowCounts[cell.row];
      if (cell.spawned != cell.row) report.heldBack.push_back({x, y});
      const ColorRow* spawned = cell.spawned >= 0 ? &table.rows[cell.spawned] : nullptr;
      if (!spawned || spawned->templateName.empty()) {
        report.noTemplate.push_back({x, y});
        continue;
      }
      // Start and finish count as what is spawned: a start or finish held back for a later
      // level is replaced by the substitute and so is missing on this one.
      if (spawned->templateName == content::templates::kPlayerStart) report.starts.push_back({x, y});
      if (spawned->templateName == content::templates::kFinishPoint) report.finishes.push_back({x, y});
      kinds[static_cast<size_t>(y) * map.width + x] = KindOfTemplate(spawned->templateName);
      spawnedNames[static_cast<size_t>(y) * map.width + x] = spawned->templateName;
      if (IsLevelObjectTemplate(spawned->templateName)) {
        auto it = std::find_if(report.objects.begin(), report.objects.end(),
                               [&](auto& o) { return o.first == spawned->templateName; });
        if (it == report.objects.end())
          report.objects.push_back({spawned->templateName, 1});
        else
          ++it->second;
      }
      // Keeps the spawned row, not the matched one, so that a substitute enemy is counted and
      // checked under its own name.
      if (content::IsEnemyTemplate(spawned->templateName)) enemyCells.push_back({{x, y}, cell.spawned});
    }
  }

  {
    // Tallies each template name spawned, ground and walls included, and leaves the caps
    // themselves to the game's own function.
    std::vector<std::pair<std::string, int>> counts;
    for (const std::string& name : spawnedNames)
      if (!name.empty()) {
        auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == name; });
        if (it == counts.end()) counts.emplace_back(name, 1);
        else ++it->second;
      }
    report.overCaps = game::SpawnCapFaults(counts);
  }

  // Enemies stand on something (the hoverers fly) and fit under what is above them.
  auto kindAt = [&](int x, int y) {
    // Outside the map reads as air. An enemy in the bottom row therefore has no footing, and one
    // in the top row has nothing above it.
    if (x < 0 || y < 0 || x >= map.width || y >= map.height) return CellKind::Empty;
    return kinds[static_cast<size_t>(y) * map.width + x];
  };
  for (const auto& [at, row] : enemyCells) {
    const std::string& name = table.rows[static_cast<size_t>(row)].templateName;
    auto it = std::find_if(report.enemies.begin(), report.enemies.end(), [&](auto& e) { return e.first == name; });
    if (it == report.enemies.end())
      report.enemies.push_back({name, 1});
    else
      ++it->second;
    if (kindAt(at.x, at.y + 1) == CellKind::Solid) report.buriedEnemies.push_back(at);
    // Hoverers skip only the footing test; the test for solid ground above them has already run.
    if (content::IsHoveringEnemyTemplate(name)) continue;
    // Any kind but Empty and Ladder counts as footing here, barrels and spikes included. A moving
    // platform's cell is Empty, so an enemy placed right above one is reported.
    CellKind below = kindAt(at.x, at.y - 1);
    if (below == CellKind::Empty || below == CellKind::Ladder) report.floatingEnemies.push_back(at);
  }
  // Moving platforms need a marker to travel to; nothing that hurts stands where the player starts.
  namespace t = content::templates;
  // Returns a reference, so the empty name for cells outside the map has to be static to outlive
  // the call. The searches below rely on this when they step over the edge.
  auto nameAt = [&](int x, int y) -> const std::string& {
    static const std::string none;
    if (x < 0 || y < 0 || x >= map.width || y >= map.height) return none;
    return spawnedNames[static_cast<size_t>(y) * map.width + x];
  };
  CellGrid grid;
  for (int x = 0; x < map.width; ++x)
    for (int y = 0; y < map.height; ++y) {
      if (nameAt(x, y) == t::kJumpPad) grid.pads.push_back({x, y});
      // Which power-up a cell grants follows from its column alone, so shifting one sideways on
      // the map can change whether it counts as an air dash.
      if (nameAt(x, y) == t::kPowerUp && content::MapPowerUpAt(x) == content::MapPowerUp::AirDash)
        grid.airDashes.push_back({x, y});
      if (nameAt(x, y) != t::kMovingPlatform) continue;
      bool routed = false;
      // Tries both directions at each distance before going further, so the nearest marker wins
      // and the right one wins a tie: with markers 3 to the right and 2 above, the platform is
      // routed upwards.
      for (int d = 1; d <= PlatformRouteReach() && !routed; ++d) {
        if (nameAt(x + d, y) == t::kPlatformWaypoint) {
          grid.rides.push_back({{x, y}, {x + d, y}});
          routed = true;
        } else if (nameAt(x, y + d) == t::kPlatformWaypoint) {
          grid.rides.push_back({{x, y}, {x, y + d}});
          routed = true;
        }
      }
      if (!routed) report.unroutedPlatforms.push_back({x, y});
    }
  // A door's gate fills its cell and those above it; the nearest switch to its left in its row
  // drives it.
  for (int x = 0; x < map.width; ++x)
    for (int y = 0; y < map.height; ++y) {
      if (nameAt(x, y) != t::kDoor) continue;
      // The gate stops at the top of the map and takes over only Empty cells, so ground or a
      // ladder above the door keeps its kind. This runs before the hole test, which therefore
      // doesn't see gate cells as air.
      for (int k = 1; k < DoorHeight() && y + k < map.height; ++k) {
        size_t i = static_cast<size_t>(y + k) * map.width + x;
        if (kinds[i] == CellKind::Empty) kinds[i] = CellKind::Door;
      }
      kinds[static_cast<size_t>(y) * map.width + x] = CellKind::Door;
      // Walks left to the nearest switch: for a door at column 12 with switches at 9 and 5, d
      // stops at 3. When none is in reach, d ends at DoorReach() + 1, which the next test looks
      // for.
      int d = 1;
      while (d <= DoorReach() && nameAt(x - d, y) != t::kSwitch) ++d;
      if (d > DoorReach())
        report.doorsWithoutSwitch.push_back({x, y});
      else
        grid.doors.push_back({{x, y}, {x - d, y}});
    }
  // A hole one cell wide: air over nothing to stand on, with floor at the same height on both
  // sides.
  auto floorAt = [&](int x, int y) {
    // Rejecting y < 1 keeps the read of the row below inside the array. The upper bound of y isn't
    // tested, so callers must pass a row of the map.
    if (x < 0 || x >= map.width || y < 1) return false;
    CellKind here = kinds[static_cast<size_t>(y) * map.width + x], below = kinds[static_cast<size_t>(y - 1) * map.width + x];
    return here == CellKind::Empty && (below == CellKind::Solid || below == CellKind::OneWay);
  };
  // The edge columns are left out because a hole needs a neighbour on both sides. With ground up
  // to row 3 in columns 4 and 6 and air in column 5 at rows 3 and 4, y = 4 matches and the hole is
  // reported at (5, 3). In a gap two cells wide one neighbour has no floor, so nothing is
  // reported.
  for (int x = 1; x + 1 < map.width; ++x)
    for (int y = 1; y < map.height; ++y)
      if (kinds[static_cast<size_t>(y) * map.width + x] == CellKind::Empty &&
          kinds[static_cast<size_t>(y - 1) * map.width + x] == CellKind::Empty && floorAt(x - 1, y) && floorAt(x + 1, y))
        report.holes.push_back({x, y - 1});
  // Looks at the start cell, both sides and the three cells below; those outside the map have an
  // empty name and match nothing.
  for (const Cell& s : report.starts)
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 0; ++dy) {
        const std::string& n = nameAt(s.x + dx, s.y + dy);
        if (n == t::kHazard || n == t::kSpikes) report.hazardsAtStart.push_back({s.x + dx, s.y + dy});
      }
  // The lists were filled in the order the cells were scanned; sorting by table row makes the
  // order independent of the map's layout.
  std::sort(report.objects.begin(), report.objects.end(),
            [&](auto& a, auto& b) { return table.FindTemplate(a.first) < table.FindTemplate(b.first); });
  std::sort(report.enemies.begin(), report.enemies.end(),
            [&](auto& a, auto& b) { return table.FindTemplate(a.first) < table.FindTemplate(b.first); });

  // The search needs exactly one start and one finish. Otherwise reachTested stays false and
  // Problems reports the wrong number of starts or finishes instead of an unreachable finish.
  if (options.testReach && report.starts.size() == 1 && report.finishes.size() == 1) {
    grid.width = map.width;
    grid.height = map.height;
    // Leaves `kinds` moved from, so kindAt and floorAt, which refer to it, must not be called
    // after this.
    grid.kinds = std::move(kinds);
    grid.start = report.starts[0];
    grid.finish = report.finishes[0];
    std::vector<uint8_t> reached;
    Route found = SearchRoute(grid, options, report.farthestColumn, &reached);
    report.reachTested = true;
    report.reachable = found.found;
    report.hardest = found.hardest;
    report.hardestText = found.hardestText;
    // One flag per door, because one switch may drive several doors and a route may use a switch
    // more than once; each door on the main path is still counted once.
    std::vector<uint8_t> opened(grid.doors.size(), 0);
    for (const Move& m : found.moves)
      if (m.kind == MoveKind::Switch)
        for (size_t i = 0; i < grid.doors.size(); ++i)
          if (grid.doors[i].switchAt == m.to) opened[i] = 1;
    report.doorsOpened = static_cast<int>(std::count(opened.begin(), opened.end(), 1));
    if (options.testExits) report.exits = ExitsFrom(grid, reached, options);
    // Moved out last, since the lines above still read the route's moves and figures.
    if (route) *route = std::move(found);
  }
  return report;
}

// Each check adds at most one line, except unknown colours, with a line per colour, and the caps,
// with a line per fault. Ok() rests on this list being empty, so anything added here makes a map
// fail.
std::vector<std::string> MapReport::Problems() const {
  std::vector<std::string> out;
  for (const UnknownColour& u : unknownColours)
    out.push_back("unknown colour " + HexColor(u.color) + " in " + std::to_string(u.cells) + " cell(s), first at " +
                  CellText(u.first));
  if (starts.size() != 1)
    out.push_back(starts.empty() ? std::string("no player start") : "more than one player start: " + CellList(starts));
  if (finishes.size() != 1)
    out.push_back(finishes.empty() ? std::string("no finish point") : "more than one finish point: " + CellList(finishes));
  if (!noTemplate.empty())
    out.push_back(std::to_string(noTemplate.size()) + " cell(s) would hold no template: " + CellList(noTemplate));
  for (const std::string& fault : overCaps) out.push_back("too heavy to play: " + fault);
  if (!floatingEnemies.empty())
    out.push_back(std::to_string(floatingEnemies.size()) + " enemy cell(s) stand over no ground: " +
                  CellList(floatingEnemies));
  if (!buriedEnemies.empty())
    out.push_back(std::to_string(buriedEnemies.size()) + " enemy cell(s) stand inside a wall: " +
                  CellList(buriedEnemies));
  if (!unroutedPlatforms.empty())
    out.push_back(std::to_string(unroutedPlatforms.size()) +
                  " moving platform(s) have fewer than two waypoints (no route marker within " +
                  std::to_string(PlatformRouteReach()) + " cells to the right or above): " + CellList(unroutedPlatforms));
  if (!hazardsAtStart.empty())
    out.push_back(std::to_string(hazardsAtStart.size()) + " hazard or spike cell(s) at the player start: " +
                  CellList(hazardsAtStart));
  if (!doorsWithoutSwitch.empty())
    out.push_back(std::to_string(doorsWithoutSwitch.size()) + " door(s) that nothing opens (no switch within " +
                  std::to_string(DoorReach()) + " cells to the left in the row): " + CellList(doorsWithoutSwitch));
  if (!holes.empty())
    out.push_back(std::to_string(holes.size()) + " one-cell hole(s) in a floor that a running player drops into: " +
                  CellList(holes));
  if (!exits.empty())
    out.push_back(std::to_string(exits.size()) + " open border cell(s) the player can get into, a way out of the level: " +
                  CellList(exits));
  // A map whose reach was not tested gets no message here, so a missing line doesn't mean that the
  // finish was reached.
  if (reachTested && !reachable)
    out.push_back("the finish cannot be reached from the start (the walk got as far as column " +
                  std::to_string(farthestColumn) + ")");
  return out;
}

std::string MapReport::EnemySummary() const {
  std::string out;
  for (const auto& [name, count] : enemies) {
    if (!out.empty()) out += ", ";
    out += name + " x" + std::to_string(count);
  }
  return out.empty() ? "no enemies" : out;
}

std::string MapReport::ObjectSummary() const {
  std::string out;
  for (const auto& [name, count] : objects) {
    if (!out.empty()) out += ", ";
    out += name + " x" + std::to_string(count);
  }
  return out.empty() ? "no level objects" : out;
}

// Kept apart from Problems so that cells held back for later levels don't make a map fail.
std::vector<std::string> MapReport::Warnings() const {
  std::vector<std::string> out;
  if (!heldBack.empty())
    out.push_back(std::to_string(heldBack.size()) + " cell(s) belong to later levels and spawn the substitute: " +
                  CellList(heldBack));
  return out;
}

// `out` is replaced only once the file has been read, so a failed load leaves the caller's picture
// as it was. Rows are copied in picture order, top first; turning them over is left to ReadCell.
bool LoadMap(const std::string& path, Image& out, std::string& error) {
  engine::sdl::SdlImageCodec codec;
  engine::ImageResult read = engine::LoadPngFile(path, &codec, game::kLevelMapLimits);
  if (!read) {
    error = path + ": cannot read the map (" + read.error + ")";
    return false;
  }
  const engine::Image& picture = *read.image;
  out = Image(picture.width, picture.height);
  for (int row = 0; row < picture.height; ++row)
    for (int x = 0; x < picture.width; ++x) {
      // Each pixel is four bytes, taken as red, green, blue and alpha.
      const uint8_t* p = picture.At(x, row);
      out.At(x, row) = {p[0], p[1], p[2], p[3]};
    }
  return true;
}

// Takes the digits after "level_" in the name without folder and extension: "maps/level_12.png"
// gives 12. Any other character after the prefix, or no digits at all, gives 0, the same value
// that "level_0" gives.
int LevelFromFileName(const std::string& path) {
  std::string name = std::filesystem::path(path).stem().string();
  if (name.rfind("level_", 0) != 0 || name.size() == 6) return 0;
  int level = 0;
  for (size_t i = 6; i < name.size(); ++i) {
    // The size is tested before the next digit is added, so the number can grow to 1000009 at most
    // and never overflows an int; a digit after that returns 0.
    if (name[i] < '0' || name[i] > '9' || level > 100000) return 0;
    level = level * 10 + (name[i] - '0');
  }
  return level;
}

}  // namespace tools
