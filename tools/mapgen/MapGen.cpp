#include "tools/mapgen/MapGen.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

namespace tools {

namespace {

// splitmix64: a tiny generator whose sequence is fixed by its definition, so maps do not change
// with the standard library.
class Dice {
 public:
  explicit Dice(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  // Whole number from a to b, both included.
  int Range(int a, int b) { return b <= a ? a : a + static_cast<int>(Next() % static_cast<uint64_t>(b - a + 1)); }
  double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
  bool Chance(double p) { return Unit() < p; }

 private:
  uint64_t state_;
};

constexpr int kMaxRise = 3;    // a step or jump never climbs more than this
constexpr int kMaxAcross = 4;  // nor spans more columns than this
constexpr int kMinGround = 2;  // lowest standing row outside pits

// The rows the generator places, by template name.
struct Rows {
  int ground = -1, wall = -1, platform = -1, ladder = -1, slopeUp = -1, slopeDown = -1, coin = -1, finish = -1,
      start = -1, barrel = -1, chest = -1, mana = -1, heal = -1, checkpoint = -1, checkpointReturn = -1,
      hazard = -1, spikes = -1, jumpPad = -1, moving = -1, crumbling = -1, powerUp = -1, pickUp = -1, toggle = -1, waypoint = -1,
      door = -1;
  std::vector<int> enemies;
};

bool FindRows(const ColorTable& table, Rows& rows, std::string& error) {
  namespace t = content::templates;
  struct Need {
    std::string_view name;
    int* index;
  } needs[] = {{t::kGround, &rows.ground},
               {t::kWall, &rows.wall},
               {t::kOneWayPlatform, &rows.platform},
               {t::kLadder, &rows.ladder},
               {t::kSlopeUpRight, &rows.slopeUp},
               {t::kSlopeDownRight, &rows.slopeDown},
               {t::kCoin, &rows.coin},
               {t::kFinishPoint, &rows.finish},
               {t::kPlayerStart, &rows.start},
               {t::kBarrel, &rows.barrel},
               {t::kChest, &rows.chest},
               {t::kMana, &rows.mana},
               {t::kHealth, &rows.heal},
               {t::kCheckpoint, &rows.checkpoint},
               {t::kCheckpointReturn, &rows.checkpointReturn},
               {t::kHazard, &rows.hazard},
               {t::kSpikes, &rows.spikes},
               {t::kJumpPad, &rows.jumpPad},
               {t::kMovingPlatform, &rows.moving},
               {t::kCrumblingPlatform, &rows.crumbling},
               {t::kPowerUp, &rows.powerUp},
               {t::kPickUp, &rows.pickUp},
               {t::kSwitch, &rows.toggle},
               {t::kPlatformWaypoint, &rows.waypoint},
               {t::kDoor, &rows.door}};
  for (const Need& n : needs) {
    *n.index = table.FindTemplate(n.name);
    if (*n.index < 0 || table.rows[*n.index].IsDisabled) {
      error = "the colour table has no enabled row for the template \"" + std::string(n.name) + "\"";
      return false;
    }
  }
  for (size_t i = 0; i < table.rows.size(); ++i)
    if (content::IsEnemyTemplate(table.rows[i].templateName) && !table.rows[i].IsDisabled)
      rows.enemies.push_back(static_cast<int>(i));
  if (rows.enemies.empty()) {
    error = "the colour table has no enemy rows (templates named " + std::string(content::templates::kEnemyPrefix) +
            "N)";
    return false;
  }
  return true;
}

// A stretch of plain ground where objects may stand: columns x0..x1 at standing row y.
struct Run {
  int x0, x1, y;
};

class LevelBuilder {
 public:
  LevelBuilder(int level, uint64_t seed, const ColorTable& table, const Rows& rows)
      : level_(level), table_(table), rows_(rows), dice_(seed) {
    LevelShape shape = ShapeOfLevel(level);
    width_ = shape.width;
    height_ = shape.height;
    cells_.assign(static_cast<size_t>(width_) * height_, -1);
    difficulty_ = std::clamp((level - 1) / 99.0, 0.0, 1.0);
    maxTop_ = height_ - 9;
    bossCount_ = level / 10;
  }

  // False when the level could not get all its bosses; the caller then tries another seed.
  // Doors come last, from dice of their own, so that a level without them is the same map.
  bool Build(Image& image, bool withDoors, uint64_t doorSeed) {
    Terrain();
    Objects();
    if (!Bosses()) return false;
    if (withDoors) Doors(doorSeed);
    image = Image(width_, height_);
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) {
        int row = Get(x, y);
        if (row >= 0) image.At(x, height_ - 1 - y) = ToRgba(table_.rows[row].color);
      }
    return true;
  }

 private:
  int Get(int x, int y) const {
    if (x < 0 || x >= width_ || y < 0 || y >= height_) return -2;
    return cells_[static_cast<size_t>(y) * width_ + x];
  }
  void Set(int x, int y, int row) {
    if (x >= 0 && x < width_ && y >= 0 && y < height_) cells_[static_cast<size_t>(y) * width_ + x] = row;
  }
  bool Free(int x, int y) const { return Get(x, y) == -1; }
  bool Allowed(int row) const { return !table_.rows[row].IsDisabled && table_.rows[row].MinLevel <= level_; }
  bool NewHere(int row) const { return table_.rows[row].MinLevel == level_ || (level_ == 1 && table_.rows[row].MinLevel < 1); }

  void Column(int x, int groundCells) {
    for (int y = 0; y < groundCells; ++y) Set(x, y, rows_.ground);
    ground_[x] = groundCells;
  }
  void Pit(int x) {
    ground_[x] = 0;
    Set(x, 0, rows_.checkpointReturn);  // falling in sends the player back to the last checkpoint
  }
  void Flat(int& x, int len, int h, bool plain = true) {
    int x0 = x;
    for (int i = 0; i < len && x < width_ - 1; ++i) Column(x++, h);
    if (plain && x - 1 >= x0) runs_.push_back({x0, x - 1, h});
  }

  // The ground profile, left to right, one feature at a time.
  void Terrain() {
    ground_.assign(width_, 0);
    int finishLength = 12 + 2 * bossCount_;
    int end = width_ - 1 - finishLength;
    int h = 3 + dice_.Range(0, 1);
    int x = 1;
    Flat(x, 8, h, false);
    startX_ = 3;
    int maxUp = level_ < 10 ? 2 : kMaxRise;
    int maxGap = level_ < 6 ? 2 : kMaxAcross - 1;
    double d = difficulty_;
    while (x < end) {
      int room = end - x;
      // Every feature with its run-out takes at most 14 columns: the last few go to flat ground.
      if (room < 16) {
        Flat(x, room, h);
        break;
      }
      double roll = dice_.Unit();
      // Feature weights move from flat runs and small steps towards gaps, bridges and cliffs.
      double wFlat = 0.30 - 0.12 * d, wUp = 0.14, wDown = 0.12, wGap = 0.12 + 0.10 * d, wSlope = 0.10,
             wBridge = level_ >= 3 ? 0.05 + 0.05 * d : 0.0, wPillar = 0.07, wLadder = level_ >= 4 ? 0.04 + 0.04 * d : 0.0,
             wShelf = 0.06;
      double total = wFlat + wUp + wDown + wGap + wSlope + wBridge + wPillar + wLadder + wShelf;
      roll *= total;
      auto pick = [&](double w) {
        if (roll < w) return true;
        roll -= w;
        return false;
      };
      if (pick(wFlat)) {
        Flat(x, std::min(room, dice_.Range(5, 12)), h);
      } else if (pick(wUp)) {
        int k = dice_.Range(1, maxUp);
        if (h + k > maxTop_) k = -dice_.Range(1, 3);
        h = std::max(kMinGround, h + k);
        Flat(x, std::min(room, dice_.Range(3, 7)), h);
      } else if (pick(wDown)) {
        int k = dice_.Range(1, 4);
        if (h - k < kMinGround) k = -dice_.Range(1, maxUp);
        h = std::min(maxTop_, h - k);
        Flat(x, std::min(room, dice_.Range(3, 7)), h);
      } else if (pick(wGap)) {
        Gap(x, h, maxGap, maxUp);
        Flat(x, std::min(room, dice_.Range(3, 6)), h);
      } else if (pick(wSlope)) {
        Slope(x, h);
        Flat(x, std::min(room, dice_.Range(3, 6)), h);
      } else if (pick(wBridge)) {
        Bridge(x, h);
        Flat(x, std::min(room, dice_.Range(3, 6)), h);
      } else if (pick(wPillar)) {
        Pillar(x, h, maxUp);
        Flat(x, std::min(room, dice_.Range(3, 6)), h);
      } else if (pick(wLadder)) {
        Cliff(x, h);
        Flat(x, std::min(room, dice_.Range(4, 8)), h);
      } else {
        Shelf(x, h, std::min(room, dice_.Range(8, 12)));
      }
    }
    // The finish area: flat ground, the cage near the right wall.
    finishY_ = h;
    finishRun_ = {x, width_ - 2, h};
    while (x < width_ - 1) Column(x++, h);
    runs_.push_back({finishRun_.x0, width_ - 6, h});
    for (int y = 0; y < height_ - 4; ++y) {
      Set(0, y, rows_.wall);
      Set(width_ - 1, y, rows_.wall);
    }
    Set(startX_, ground_[startX_], rows_.start);
    Set(width_ - 4, finishY_, rows_.finish);
  }

  void Gap(int& x, int& h, int maxGap, int maxUp) {
    int g = dice_.Range(1, maxGap);
    int delta = dice_.Range(-2, 1);
    if (delta > 0 && g + 1 > kMaxAcross - 1) delta = 0;  // a rising landing gets a shorter gap
    delta = std::min(delta, maxUp);
    int landing = std::clamp(h + delta, kMinGround, maxTop_);
    int x0 = x;
    for (int i = 0; i < g; ++i) Pit(x++);
    gaps_.push_back({x0, x - 1, std::max(h, landing)});
    h = landing;
  }

  void Bridge(int& x, int h) {
    int len = dice_.Range(5, 8);
    int x0 = x;
    for (int i = 0; i < len; ++i) {
      Pit(x);
      Set(x, h - 1, rows_.platform);
      ++x;
    }
    bridges_.push_back({x0, x - 1, h});
  }

  void Slope(int& x, int& h) {
    int k = dice_.Range(1, 3);
    bool up = dice_.Chance(0.5);
    if (up && h + k > maxTop_) up = false;
    if (!up && h - k < kMinGround) up = true;
    if (up && h + k > maxTop_) return;
    for (int i = 0; i < k; ++i) {
      if (up) {
        Column(x, h + i);
        Set(x, h + i, rows_.slopeUp);
      } else {
        Column(x, h - 1 - i);
        Set(x, h - 1 - i, rows_.slopeDown);
      }
      ++x;
    }
    h += up ? k : -k;
  }

  void Pillar(int& x, int h, int maxUp) {
    int tall = std::min(dice_.Range(1, maxUp), maxTop_ - h);
    int wide = dice_.Range(1, 2);
    Flat(x, 2, h);
    for (int i = 0; i < wide; ++i) {
      Column(x, h);
      for (int y = h; y < h + tall; ++y) Set(x, y, rows_.wall);
      ++x;
    }
  }

  // A cliff too high to jump, climbed by a ladder beside it.
  void Cliff(int& x, int& h) {
    int rise = dice_.Range(4, 6);
    if (h + rise > maxTop_) {
      Flat(x, 4, h);
      return;
    }
    Flat(x, 2, h);
    Column(x, h);
    for (int y = h; y <= h + rise; ++y) Set(x, y, rows_.ladder);
    ladders_.push_back({x, x, h});
    ++x;
    h += rise;
  }

  // Flat ground under a one-way shelf that holds coins; the shelf is jumped onto from below.
  void Shelf(int& x, int h, int len) {
    int x0 = x;
    Flat(x, len, h);
    if (len < 8) return;
    int s0 = x0 + 2, s1 = std::min(x - 3, s0 + dice_.Range(2, 4));
    for (int sx = s0; sx <= s1; ++sx) {
      Set(sx, h + 2, rows_.platform);
      Set(sx, h + 3, rows_.coin);
    }
  }

  // Places a row at a free cell of a random run; the cell and `clear` neighbours each side must
  // be free at the run's row. Returns the x or -1.
  int PlaceOnRun(int row, int dy, int clear, int minX, int maxX) {
    for (int attempt = 0; attempt < 60; ++attempt) {
      if (runs_.empty()) return -1;
      const Run& run = runs_[dice_.Range(0, static_cast<int>(runs_.size()) - 1)];
      int lo = std::max(run.x0 + clear, minX), hi = std::min(run.x1 - clear, maxX);
      if (lo > hi) continue;
      int x = dice_.Range(lo, hi);
      bool ok = true;
      for (int cx = x - clear; cx <= x + clear && ok; ++cx)
        for (int y = run.y; y <= run.y + dy; ++y)
          if (!Free(cx, y)) ok = false;
      if (!ok) continue;
      Set(x, run.y + dy, row);
      return x;
    }
    return -1;
  }

  int EnemyHeight(int row) const {
    switch (table_.rows[row].Altitude) {
      case game::EnumAltitude::Middle: return 2;
      case game::EnumAltitude::High:
      case game::EnumAltitude::VeryHigh:
      case game::EnumAltitude::Extreme: return 3;
      default: return 0;
    }
  }

  int PickEnemy(bool bossOnly) {
    std::vector<int> kinds;
    std::vector<double> weights;
    for (int row : rows_.enemies) {
      if (!Allowed(row) || (bossOnly && !table_.rows[row].isBoss)) continue;
      kinds.push_back(row);
      // Kinds met in the last ten levels show up more often.
      weights.push_back(level_ - table_.rows[row].MinLevel < 10 ? 3.0 : 1.0);
    }
    if (kinds.empty()) return -1;
    double total = 0;
    for (double w : weights) total += w;
    double roll = dice_.Unit() * total;
    for (size_t i = 0; i < kinds.size(); ++i) {
      if (roll < weights[i]) return kinds[i];
      roll -= weights[i];
    }
    return kinds.back();
  }

  void Objects() {
    int safe = 12;  // nothing that hurts near the start
    int last = width_ - 6;
    // Coins: short rows above runs, arcs over gaps, a trail up each ladder.
    for (const Run& run : runs_) {
      if (run.x1 - run.x0 >= 4 && dice_.Chance(0.45)) {
        int n = std::min(run.x1 - run.x0 - 1, dice_.Range(2, 4));
        int x0 = dice_.Range(run.x0 + 1, run.x1 - n);
        for (int i = 0; i < n; ++i)
          if (Free(x0 + i, run.y + 1)) Set(x0 + i, run.y + 1, rows_.coin);
      }
    }
    for (const Run& gap : gaps_)
      for (int x = gap.x0; x <= gap.x1; ++x)
        if (Free(x, gap.y + 2)) Set(x, gap.y + 2, rows_.coin);
    for (const Run& ladder : ladders_)
      if (Free(ladder.x0 - 1, ladder.y + 2)) Set(ladder.x0 - 1, ladder.y + 2, rows_.coin);

    // Pits: hazards above the return trigger, and platforms that help but are never needed.
    for (const Run& gap : gaps_) {
      if (Allowed(rows_.hazard) && (NewHere(rows_.hazard) || dice_.Chance(0.3)))
        for (int x = gap.x0; x <= gap.x1; ++x)
          if (Free(x, 1)) Set(x, 1, rows_.hazard);
      if (gap.x1 - gap.x0 >= 1) {
        int mid = (gap.x0 + gap.x1) / 2;
        if (!Free(mid, gap.y - 1)) continue;
        // A moving platform shuttles across the pit: from its first column to the route
        // marker over its last one.
        if (Allowed(rows_.moving) && (NewHere(rows_.moving) || dice_.Chance(0.25)) && Free(gap.x0, gap.y - 1) &&
            Free(gap.x1, gap.y - 1)) {
          Set(gap.x0, gap.y - 1, rows_.moving);
          Set(gap.x1, gap.y - 1, rows_.waypoint);
        }
        else if (Allowed(rows_.crumbling) && (NewHere(rows_.crumbling) || dice_.Chance(0.25)))
          Set(mid, gap.y - 1, rows_.crumbling);
      }
    }
    for (const Run& bridge : bridges_)
      if (Allowed(rows_.hazard) && dice_.Chance(0.3))
        for (int x = bridge.x0; x <= bridge.x1; ++x)
          if (Free(x, 1)) Set(x, 1, rows_.hazard);

    // Checkpoints about every 50 columns.
    for (int from = 10; from < width_ - 20; from += 50) {
      int x = PlaceOnRun(rows_.checkpoint, 0, 0, from, from + 40);
      (void)x;
    }

    // Level objects, each with a chance per level and surely on the level that introduces it.
    struct Scatter {
      int row, dy, clear;
      double perColumn;
    } scatter[] = {
        {rows_.barrel, 0, 1, 0.012},   {rows_.chest, 0, 1, 0.006},  {rows_.mana, 1, 0, 0.008},
        {rows_.heal, 1, 0, 0.006},     {rows_.spikes, 0, 1, 0.010}, {rows_.jumpPad, 0, 0, 0.006},
        {rows_.powerUp, 1, 0, 0.004},  {rows_.pickUp, 0, 1, 0.004}, {rows_.toggle, 0, 0, 0.004},
    };
    for (const Scatter& s : scatter) {
      if (!Allowed(s.row)) continue;
      int n = static_cast<int>(std::floor(s.perColumn * width_ + dice_.Unit()));
      if (NewHere(s.row)) n = std::max(n, 2);
      int minX = (s.row == rows_.spikes) ? safe : 6;
      for (int i = 0; i < n; ++i) PlaceOnRun(s.row, s.dy, s.clear, minX, last);
    }

    // Enemies, more of them on later levels; a kind is surely met on the level that brings it.
    int count = static_cast<int>(std::lround(width_ * (0.03 + 0.05 * difficulty_)));
    std::vector<int> wanted;
    for (int row : rows_.enemies)
      if (Allowed(row) && NewHere(row)) wanted.push_back(row);
    while (static_cast<int>(wanted.size()) < count) {
      int row = PickEnemy(false);
      if (row < 0) break;
      wanted.push_back(row);
    }
    for (int row : wanted) PlaceOnRun(row, EnemyHeight(row), 1, safe, last);
  }

  // Levels from 10 on get their bosses from the boss-capable enemies in the last part of the
  // map: make sure enough of them stand there.
  bool Bosses() {
    int m = bossCount_;
    if (m == 0) return true;
    int threshold = ((m + 1) * width_) / (m + 2);
    int have = 0;
    for (int x = threshold + 1; x < width_; ++x)
      for (int y = 0; y < height_; ++y) {
        int row = Get(x, y);
        if (row >= 0 && table_.rows[row].isBoss && content::IsEnemyTemplate(table_.rows[row].templateName)) ++have;
      }
    for (int attempt = 0; have < m && attempt < 40 * m; ++attempt) {
      int row = PickEnemy(true);
      if (row < 0) return false;
      if (PlaceOnRun(row, EnemyHeight(row), 1, threshold + 1, width_ - 6) >= 0) ++have;
    }
    return have >= m;
  }

  // Switch and door pairs across the ground: the door stands a few cells to the right of its
  // switch on the same run, so it shuts the way until the player has walked over the switch.
  // Surely on the level that brings doors, on some later ones.
  void Doors(uint64_t seed) {
    if (!Allowed(rows_.door) || !Allowed(rows_.toggle)) return;
    Dice dice(seed);
    if (!NewHere(rows_.door) && !dice.Chance(0.35)) return;
    int pairs = 1 + (width_ >= 200 && dice.Chance(0.5) ? 1 : 0);
    const int tall = DoorHeight();
    for (int attempt = 0; attempt < 80 && pairs > 0; ++attempt) {
      const Run& run = runs_[dice.Range(0, static_cast<int>(runs_.size()) - 1)];
      int gap = dice.Range(3, std::min(5, DoorReach()));
      if (run.x1 - run.x0 < gap + 2) continue;
      int sx = dice.Range(std::max(run.x0 + 1, 14), std::min(run.x1 - 1 - gap, width_ - 10));
      int dx = sx + gap;
      if (sx < run.x0 + 1 || dx > run.x1 - 1) continue;
      bool ok = run.y + tall < height_ - 4;
      for (int x = sx - 1; x <= dx + 1 && ok; ++x)
        for (int y = run.y; y < run.y + tall && ok; ++y)
          if (!Free(x, y)) ok = false;
      // No other switch between them or just left of the switch: the door's nearest is its own.
      for (int x = dx - DoorReach(); x < sx && ok; ++x)
        if (Get(x, run.y) == rows_.toggle) ok = false;
      if (!ok) continue;
      Set(sx, run.y, rows_.toggle);
      Set(dx, run.y, rows_.door);
      --pairs;
    }
  }

  int level_;
  const ColorTable& table_;
  const Rows& rows_;
  Dice dice_;
  int width_ = 0, height_ = 0;
  double difficulty_ = 0;
  int maxTop_ = 0;
  int bossCount_ = 0;
  int startX_ = 0, finishY_ = 0;
  Run finishRun_{0, 0, 0};
  std::vector<int> cells_;
  std::vector<int> ground_;
  std::vector<Run> runs_, gaps_, bridges_, ladders_;
};

}  // namespace

LevelShape ShapeOfLevel(int level) {
  double t = std::clamp((level - 1) / 99.0, 0.0, 1.0);
  return {60 + static_cast<int>(std::lround(340 * t)), 20 + static_cast<int>(std::lround(10 * t))};
}

bool GenerateLevelMap(int level, uint64_t seed, const ColorTable& table, Image& out, std::string& error) {
  if (level < 1) {
    error = "level numbers start at 1";
    return false;
  }
  Rows rows;
  if (!FindRows(table, rows, error)) return false;
  std::string last;
  for (int attempt = 0; attempt < 50; ++attempt) {
    uint64_t mixed = seed * 0x100000001b3ull + static_cast<uint64_t>(level) * 0x9e3779b9ull + static_cast<uint64_t>(attempt);
    MapCheckOptions options;
    options.level = level;
    // With its doors if they keep the level sound, else the same map without them.
    for (bool withDoors : {true, false}) {
      LevelBuilder builder(level, mixed, table, rows);
      Image image;
      if (!builder.Build(image, withDoors, mixed ^ 0xd00257a7c4e5ull)) {
        last = "too few places for the bosses";
        break;
      }
      MapReport report = CheckMap(image, table, options);
      std::vector<std::string> problems = report.Problems();
      if (problems.empty() && report.heldBack.empty()) {
        out = std::move(image);
        return true;
      }
      last = problems.empty() ? report.Warnings().front() : problems.front();
    }
  }
  error = "level " + std::to_string(level) + ": no valid map after 50 attempts (" + last + ")";
  return false;
}

}  // namespace tools
