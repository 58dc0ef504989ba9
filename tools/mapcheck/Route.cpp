#include "tools/mapcheck/Route.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <queue>
#include <unordered_map>

#include "tools/mapcheck/CellGrid.h"
#include "tools/mapcheck/Reach.h"

namespace tools {

const char* MoveName(MoveKind kind) {
  switch (kind) {
    case MoveKind::Walk: return "walk";
    case MoveKind::Fall: return "fall";
    case MoveKind::StepJump: return "step jump";
    case MoveKind::RunJump: return "run jump";
    case MoveKind::AirJump: return "air jump";
    case MoveKind::WallJump: return "wall jump";
    case MoveKind::DashJump: return "dash jump";
    case MoveKind::AirDash: return "air dash";
    case MoveKind::Ladder: return "ladder";
    case MoveKind::DropThrough: return "drop through";
    case MoveKind::JumpPad: return "jump pad";
    case MoveKind::Ride: return "ride";
    case MoveKind::Switch: return "switch";
  }
  return "?";
}

namespace {

// How hard a kind of move is, before the share of the reach it uses: a move of a higher rank
// is harder than any of a lower one.
int Rank(MoveKind kind) {
  switch (kind) {
    case MoveKind::Walk:
    case MoveKind::Fall:
    case MoveKind::Switch: return 0;
    case MoveKind::Ladder:
    case MoveKind::DropThrough:
    case MoveKind::StepJump: return 1;
    case MoveKind::RunJump:
    case MoveKind::JumpPad: return 2;
    case MoveKind::AirJump:
    case MoveKind::Ride: return 3;
    case MoveKind::WallJump: return 4;
    case MoveKind::DashJump: return 5;
    case MoveKind::AirDash: return 6;
  }
  return 0;
}

// The rank gives the tens and the share of the reach the rest, so the order by rank holds while
// `use` stays below 1. A run jump using 0.5 scores 25, an air jump using 0.1 scores 31.
float Difficulty(MoveKind kind, float use) { return 10.0f * static_cast<float>(Rank(kind)) + 10.0f * use; }

// The bit of a search state that says the air dash is open (an air-dash power-up was taken);
// the bits below it are the doors opened.
constexpr uint32_t kAirDashBit = 1u << 31;
constexpr size_t kMaxDoors = 31;

struct Edge {
  int to = 0;
  MoveKind kind = MoveKind::Walk;
  float difficulty = 0.0f;
  // Bit i stands for door i of the grid; all the bits set here must be in the search's mask before
  // the move may be taken.
  uint32_t doors = 0;  // the doors whose gates the move passes through
};

// The standing places of a level and the moves between them.
class Graph {
 public:
  Graph(const CellGrid& grid, const Reach& reach, bool dash)
      : g_(grid), reach_(reach), dash_(dash), edges_(static_cast<size_t>(grid.width) * grid.height),
        built_(edges_.size(), 0), doorOf_(edges_.size(), -1), switchOf_(edges_.size(), 0), pad_(edges_.size(), 0),
        rideFoot_(edges_.size(), 0), rideTo_(edges_.size(), -1) {
    for (size_t i = 0; i < g_.doors.size() && i < kMaxDoors; ++i) {
      const GridDoor& d = g_.doors[i];
      for (int y = d.at.y; y < d.at.y + DoorHeight() && y < g_.height; ++y)
        if (Kind(d.at.x, y) == CellKind::Door) doorOf_[Index(d.at.x, y)] = static_cast<int>(i);
      switchOf_[Index(d.switchAt.x, d.switchAt.y)] |= 1u << i;
    }
    for (const Cell& p : g_.pads) pad_[Index(p.x, p.y)] = 1;
    // A power-up is taken by the body passing its cell: standing in it or just under it.
    for (const Cell& p : g_.airDashes) {
      switchOf_[Index(p.x, p.y)] |= kAirDashBit;
      if (p.y > 0) switchOf_[Index(p.x, p.y - 1)] |= kAirDashBit;
    }
    airDash_ = !g_.airDashes.empty();
    for (const GridRide& r : g_.rides) {
      rideFoot_[Index(r.a.x, r.a.y)] = rideFoot_[Index(r.b.x, r.b.y)] = 1;
      if (r.a.y + 1 < g_.height && r.b.y + 1 < g_.height) {
        rideTo_[Index(r.a.x, r.a.y + 1)] = Index(r.b.x, r.b.y + 1);
        rideTo_[Index(r.b.x, r.b.y + 1)] = Index(r.a.x, r.a.y + 1);
      }
    }
  }

  int Index(int x, int y) const { return y * g_.width + x; }
  Cell At(int i) const { return {i % g_.width, i / g_.width}; }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < g_.width && y < g_.height; }
  // Outside the map everything reads as solid, so path tests stop at the border without checks of
  // their own.
  CellKind Kind(int x, int y) const {
    return Inside(x, y) ? g_.kinds[static_cast<size_t>(Index(x, y))] : CellKind::Solid;
  }
  uint32_t SwitchesAt(int i) const { return switchOf_[static_cast<size_t>(i)]; }
  // Slopes and ladders hold the player in their own cell; other cells need footing in the cell
  // below. Obstacles give no footing and hurting cells are refused. The bottom row is refused
  // explicitly, because Kind would report solid ground beneath it.
  bool Standable(int x, int y) const {
    if (!Inside(x, y)) return false;
    CellKind k = Kind(x, y);
    if (k == CellKind::Slope || k == CellKind::Ladder) return true;
    if (!(k == CellKind::Empty || k == CellKind::OneWay || k == CellKind::Door) || y == 0) return false;
    CellKind below = Kind(x, y - 1);
    return below == CellKind::Solid || below == CellKind::OneWay || rideFoot_[static_cast<size_t>(Index(x, y - 1))];
  }

  // Built once per cell and kept, so the second search reuses the edges of the first. The outer
  // vector is never resized, which keeps the returned reference valid.
  const std::vector<Edge>& EdgesOf(int i) {
    if (!built_[static_cast<size_t>(i)]) {
      built_[static_cast<size_t>(i)] = 1;
      Build(At(i), edges_[static_cast<size_t>(i)]);
    }
    return edges_[static_cast<size_t>(i)];
  }

 private:
  // Whether the body passes through the cell: air, ladders, a one-way platform from below or
  // the side (`down` false), a door's gate once open (its bit goes into `doors`).
  bool Pass(int x, int y, bool down, uint32_t& doors) const {
    CellKind k = Kind(x, y);
    if (k == CellKind::Empty || k == CellKind::Ladder || k == CellKind::Hurt) return true;
    if (k == CellKind::OneWay) return !down;
    if (k == CellKind::Door) {
      int d = doorOf_[static_cast<size_t>(Index(x, y))];
      // A door cell without a bit could never be opened by the mask, so it blocks like a wall.
      if (d < 0) return false;
      doors |= 1u << d;
      return true;
    }
    return false;
  }

  // The box path of a jump: straight up from (x0, y0) to a top row no higher than y0 + rise,
  // across, straight down to (x1, y1). The lowest top whose path is clear, preferring one
  // through no door.
  bool Arc(int x0, int y0, int x1, int y1, int rise, uint32_t& doors) const {
    // From (3, 1) to (6, 2) with `rise` 2, the top row 2 is tried first: up to (3, 2), then across
    // to (6, 2). If that is blocked, top row 3 goes over it and comes down in column 6.
    int step = x1 > x0 ? 1 : -1;
    bool found = false;
    for (int top = std::max(y0, y1); top <= y0 + rise && top < g_.height; ++top) {
      // Collected afresh for each top row, so doors met on a blocked path do not leak into the
      // result.
      uint32_t need = 0;
      bool clear = true;
      for (int y = y0 + 1; y <= top && clear; ++y) clear = Pass(x0, y, false, need);
      for (int x = x0 + step; x0 != x1 && clear; x += step) {
        // Pass refuses slopes, so a slope is let through only as the landing cell, here and on the
        // way down.
        clear = (x == x1 && top == y1 && Kind(x1, y1) == CellKind::Slope) || Pass(x, top, false, need);
        if (x == x1) break;
      }
      for (int y = top - 1; y >= y1 && clear; --y)
        clear = (y == y1 && Kind(x1, y1) == CellKind::Slope) || Pass(x1, y, true, need);
      if (!clear) continue;
      // Keeps the doors of the lowest clear path until a path without doors replaces them. `doors`
      // is left untouched when no path is found.
      if (!found || need == 0) doors = need;
      found = true;
      if (need == 0) break;
    }
    return found;
  }

  void Add(std::vector<Edge>& out, int x, int y, MoveKind kind, float use, uint32_t doors) {
    out.push_back({Index(x, y), kind, Difficulty(kind, use), doors});
  }

  void Build(Cell c, std::vector<Edge>& out) {
    const int x0 = c.x, y0 = c.y;
    const bool onLadder = Kind(x0, y0) == CellKind::Ladder;
    uint32_t doors = 0;
    // Up and down a ladder.
    if (onLadder && Kind(x0, y0 + 1) == CellKind::Ladder) Add(out, x0, y0 + 1, MoveKind::Ladder, 0.0f, 0);
    if (onLadder && Kind(x0, y0 - 1) == CellKind::Ladder) Add(out, x0, y0 - 1, MoveKind::Ladder, 0.0f, 0);
    // A moving platform from one end of its route to the other.
    if (int to = rideTo_[static_cast<size_t>(Index(x0, y0))]; to >= 0) out.push_back({to, MoveKind::Ride, Difficulty(MoveKind::Ride, 0.0f), 0});
    // Down through the one-way platform underfoot to the first floor below.
    if (!onLadder && Kind(x0, y0 - 1) == CellKind::OneWay) {
      doors = 0;
      for (int y = y0 - 2; y >= 0; --y) {
        if (Standable(x0, y) && y < y0 - 1) {
          Add(out, x0, y, MoveKind::DropThrough, 0.0f, doors);
          break;
        }
        if (!Pass(x0, y, true, doors)) break;
      }
    }
    // Launched by a jump pad standing in this cell.
    if (pad_[static_cast<size_t>(Index(x0, y0))]) {
      float rise = std::max(reach_.padRise, 1.0f);
      for (int y = y0 + 1; y <= y0 + reach_.PadRise() && y < g_.height; ++y)
        for (int x = x0 - 3; x <= x0 + 3; ++x)
          if (Standable(x, y) && Arc(x0, y0, x, y, y - y0, doors = 0))
            Add(out, x, y, MoveKind::JumpPad, static_cast<float>(y - y0) / rise, doors);
    }

    // Walks, walk-offs and jumps to every standing place within reach.
    const int wide = (airDash_ ? std::max(reach_.MaxGap(), reach_.AirDashGap()) : reach_.MaxGap()) + 1;
    const int up = onLadder ? reach_.LadderJumpRise() : reach_.AirJumpRise();
    for (int x1 = std::max(0, x0 - wide); x1 <= std::min(g_.width - 1, x0 + wide); ++x1) {
      for (int y1 = std::min(g_.height - 1, y0 + up); y1 >= 0; --y1) {
        if ((x1 == x0 && y1 == y0) || !Standable(x1, y1)) continue;
        const int dx = std::abs(x1 - x0), rise = y1 - y0, gap = std::max(0, dx - 1);
        if (x1 == x0 && rise < 0) continue;  // straight down only through a one-way platform
        bool slope = Kind(x0, y0) == CellKind::Slope || Kind(x1, y1) == CellKind::Slope;
        if (dx == 1 && (rise == 0 || (slope && std::abs(rise) == 1))) {
          doors = 0;
          if (rise != 0 || Kind(x1, y1) == CellKind::Slope || Pass(x1, y1, false, doors)) {
            Add(out, x1, y1, MoveKind::Walk, 0.0f, doors);
            continue;
          }
        }
        if (onLadder) {
          // Let go downwards, or the ladder's own short jump off it.
          if (rise < 0 && dx <= 1 && Arc(x0, y0, x1, y1, 0, doors = 0))
            Add(out, x1, y1, MoveKind::Fall, 0.0f, doors);
          else if (rise >= 0 && dx <= 2 && rise <= reach_.LadderJumpRise() && Arc(x0, y0, x1, y1, rise, doors = 0))
            Add(out, x1, y1, MoveKind::Ladder, reach_.ladderJumpRise > 0 ? rise / reach_.ladderJumpRise : 1.0f, doors);
          continue;
        }
        struct Try {
          MoveKind kind;
          int rise;
        } tries[] = {{MoveKind::Fall, 0},
                     {dx <= 1 ? MoveKind::StepJump : MoveKind::RunJump, reach_.JumpRise()},
                     {MoveKind::AirJump, reach_.AirJumpRise()},
                     {MoveKind::DashJump, reach_.JumpRise()},
                     {MoveKind::AirDash, reach_.AirJumpRise()}};
        for (const Try& t : tries) {
          if (t.kind == MoveKind::DashJump && !dash_) continue;
          if (t.kind == MoveKind::AirDash && !airDash_) continue;
          if (t.kind == MoveKind::Fall && rise >= 0) continue;
          if (rise > t.rise) continue;
          float use = reach_.Use(t.kind == MoveKind::StepJump ? MoveKind::RunJump : t.kind, rise, gap);
          if (use > reach_.margin) continue;
          if (!Arc(x0, y0, x1, y1, t.rise, doors = 0)) continue;
          Add(out, x1, y1, t.kind, use, doors);
          break;
        }
      }
    }
    WallClimbs(x0, y0, out);
  }

  // Up a wall face (or a shaft) beside the standing column by jumps off it, and onto a floor
  // at most one full jump above the face's top.
  void WallClimbs(int x0, int y0, std::vector<Edge>& out) {
    if (Kind(x0, y0) == CellKind::Ladder) return;
    for (int side : {-1, 1}) {
      // The Inside test matters because cells beyond the border read as solid; without it the
      // map's edge would serve as a wall to climb.
      if (Kind(x0 + side, y0 + 1) != CellKind::Solid || !Inside(x0 + side, y0 + 1)) continue;
      int faceTop = y0 + 1;
      while (Inside(x0 + side, faceTop + 1) && Kind(x0 + side, faceTop + 1) == CellKind::Solid) ++faceTop;
      // These doors only help to find how far up the column is clear; each landing place collects
      // its own set below.
      uint32_t column = 0;
      int clearTo = y0;
      while (clearTo + 1 < g_.height && Pass(x0, clearTo + 1, false, column)) ++clearTo;
      const int above = reach_.JumpRise() + 1;
      // Starts above what one plain jump climbs. With a jump rise of 2, feet in row 1 and a face
      // up to row 6, rows 4 to 9 are tried, as far as the column is clear.
      for (int ty = y0 + reach_.JumpRise() + 1; ty <= std::min(clearTo, faceTop + above); ++ty) {
        for (int tx = x0 - 2; tx <= x0 + 2; ++tx) {
          if (!Standable(tx, ty)) continue;
          uint32_t doors = 0;
          bool clear = true;
          for (int y = y0 + 1; y <= ty && clear; ++y) clear = Pass(x0, y, false, doors);
          int step = tx > x0 ? 1 : -1;
          for (int x = x0 + step; tx != x0 && clear; x += step) {
            clear = Pass(x, ty, false, doors);
            if (x == tx) break;
          }
          if (!clear) continue;
          // Only the part above the face counts as a jump: the floor on top of the face, one row
          // above `faceTop`, needs 0.1, and places level with the face or lower need nothing.
          float hop = std::max(0.0f, static_cast<float>(ty - faceTop) - 0.9f);
          float use = reach_.wallJumpRise > 0.0f ? hop / reach_.wallJumpRise : 1.0f;
          if (use > reach_.margin) continue;
          Add(out, tx, ty, MoveKind::WallJump, use, doors);
        }
      }
    }
  }

  const CellGrid& g_;
  const Reach& reach_;
  bool dash_;
  bool airDash_ = false;  // the level has an air-dash power-up
  // Must stay declared before the vectors below, whose sizes the constructor takes from it.
  std::vector<std::vector<Edge>> edges_;
  std::vector<uint8_t> built_;
  std::vector<int> doorOf_;
  std::vector<uint32_t> switchOf_;
  std::vector<uint8_t> pad_, rideFoot_;
  // Index of the standing place at the ride's other end, or -1.
  std::vector<int> rideTo_;
};

// Cell in the low 32 bits, door mask in the high 32. Cell indices are not negative, so no real key
// equals the all-ones value used for "none".
uint64_t Key(int cell, uint32_t mask) { return (static_cast<uint64_t>(mask) << 32) | static_cast<uint32_t>(cell); }
int CellOf(uint64_t key) { return static_cast<int>(key & 0xffffffffu); }
uint32_t MaskOf(uint64_t key) { return static_cast<uint32_t>(key >> 32); }

// The best way found so far to a search node: its cost, the node before it and the edge between
// them. `from` stays all ones for the first node, which ends the walk back.
struct Reached {
  float cost = 0.0f;
  uint64_t from = ~0ull;
  Edge by;
};

// A run jump from (4, 2) to (10, 3) reads "run jump, 5 cells across, 1 up at x 4".
std::string MoveText(const Move& m) {
  int dx = std::abs(m.to.x - m.from.x), dy = m.to.y - m.from.y;
  std::string out = MoveName(m.kind);
  if (dx > 1) out += ", " + std::to_string(dx - 1) + (dx == 2 ? " cell across" : " cells across");
  if (dy > 0) out += ", " + std::to_string(dy) + " up";
  if (dy < 0) out += ", " + std::to_string(-dy) + " down";
  return out + " at x " + std::to_string(m.from.x);
}

}  // namespace

Route SearchRoute(const CellGrid& grid, const MapCheckOptions& options, int& farthest, std::vector<uint8_t>* reached) {
  farthest = -1;
  if (reached) reached->assign(static_cast<size_t>(grid.width) * grid.height, 0);
  Route route;
  const Reach& reach = options.reach ? *options.reach : MeasuredReach();
  Graph graph(grid, reach, DashOpenOn(options.level));
  // Where a player set down at the start comes to rest.
  Cell start = grid.start;
  while (start.y > 0 && !graph.Standable(start.x, start.y)) {
    CellKind k = graph.Kind(start.x, start.y);
    if (k != CellKind::Empty && k != CellKind::OneWay) return route;
    --start.y;
  }
  if (!graph.Standable(start.x, start.y)) return route;
  auto atGoal = [&](int cell) {
    Cell c = graph.At(cell);
    return std::abs(c.x - grid.finish.x) <= 1 && std::abs(c.y - grid.finish.y) <= 1;
  };
  const uint64_t first = Key(graph.Index(start.x, start.y), graph.SwitchesAt(graph.Index(start.x, start.y)));

  // Two searches: the least possible hardest move, then the shortest way using no harder move.
  auto search = [&](bool bottleneck, float limit, std::unordered_map<uint64_t, Reached>& best) -> uint64_t {
    using Item = std::pair<float, uint64_t>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
    best.clear();
    best[first] = {};
    open.push({0.0f, first});
    uint64_t goal = ~0ull;
    while (!open.empty()) {
      auto [cost, key] = open.top();
      open.pop();
      if (cost > best[key].cost) continue;
      const int cell = CellOf(key);
      if (bottleneck) {
        // The first search goes everywhere, for the report; the first time it meets the goal
        // is along the least hardest way.
        farthest = std::max(farthest, graph.At(cell).x);
        if (reached) (*reached)[static_cast<size_t>(cell)] = 1;
        if (atGoal(cell) && goal == ~0ull) goal = key;
        if (goal != ~0ull && cost > best[goal].cost && !reached) break;
      } else if (atGoal(cell)) {
        goal = key;
        break;
      }
      const uint32_t mask = MaskOf(key);
      const Cell here = graph.At(cell);
      for (const Edge& e : graph.EdgesOf(cell)) {
        if ((e.doors & ~mask) != 0 || e.difficulty > limit) continue;
        // An air dash only once the power-up is taken: it lasts the rest of the level (every
        // landing gives the dash back).
        if (e.kind == MoveKind::AirDash && !(mask & kAirDashBit)) continue;
        Cell there = graph.At(e.to);
        // The length is the cells travelled; among equally long ways the easier moves win
        // (two steps rather than a hop over a floor cell).
        float next = bottleneck ? std::max(cost, e.difficulty)
                                : cost + static_cast<float>(std::abs(there.x - here.x) + std::abs(there.y - here.y)) +
                                      0.001f * (1.0f + e.difficulty);
        uint64_t to = Key(e.to, mask | graph.SwitchesAt(e.to));
        auto it = best.find(to);
        if (it != best.end() && it->second.cost <= next) continue;
        best[to] = {next, key, e};
        open.push({next, to});
      }
    }
    return goal;
  };
  std::unordered_map<uint64_t, Reached> best;
  uint64_t goal = search(true, 1e9f, best);
  if (goal == ~0ull) return route;
  const float hardest = best[goal].cost;
  goal = search(false, hardest + 1e-4f, best);
  if (goal == ~0ull) return route;
  std::vector<Move> moves;
  for (uint64_t key = goal; best[key].from != ~0ull; key = best[key].from) {
    const Reached& r = best[key];
    Move m;
    m.kind = r.by.kind;
    m.from = graph.At(CellOf(r.from));
    m.to = graph.At(CellOf(key));
    m.dir = m.to.x > m.from.x ? 1 : m.to.x < m.from.x ? -1 : 0;
    m.difficulty = r.by.difficulty;
    // A door opened on arriving (a power-up taken is no switch).
    if ((MaskOf(key) & ~kAirDashBit & ~MaskOf(r.from)) != 0) moves.push_back({MoveKind::Switch, m.to, m.to, 0, 0.0f});
    moves.push_back(m);
  }
  std::reverse(moves.begin(), moves.end());
  route.found = true;
  route.moves = std::move(moves);
  for (const Move& m : route.moves)
    if (route.hardestText.empty() || m.difficulty > route.hardest) {
      route.hardest = m.difficulty;
      route.hardestKind = m.kind;
      route.hardestText = MoveText(m);
    }
  return route;
}

// Works on a copy of the options with the reach test forced on, since the route comes out of that
// test; the report CheckMap returns is dropped.
Route FindRoute(const Image& map, const ColorTable& table, const MapCheckOptions& options) {
  MapCheckOptions o = options;
  o.testReach = true;
  Route route;
  CheckMap(map, table, o, &route);
  return route;
}

}  // namespace tools
