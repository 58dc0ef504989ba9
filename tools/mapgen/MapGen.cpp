#include "tools/mapgen/MapGen.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>
#include <tuple>

#include "tools/mapcheck/Reach.h"
#include "tools/mapcheck/Route.h"
#include "tools/mapgen/Rooms.h"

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

// What a picture letter places, and whether a room without it (on a level before the piece's
// MinLevel) is still the room it was drawn as: optional things are left out, pieces the way
// depends on keep the room off such levels.
struct Letter {
  char c;
  std::string_view templateName;
  bool optional;
};
constexpr Letter kLetters[] = {
    {'#', content::templates::kGround, false},           {'W', content::templates::kWall, false},
    {'=', content::templates::kOneWayPlatform, false},   {'H', content::templates::kLadder, false},
    {'/', content::templates::kSlopeUpRight, false},     {'\\', content::templates::kSlopeDownRight, false},
    {'c', content::templates::kCrumblingPlatform, false}, {'m', content::templates::kMovingPlatform, false},
    {'w', content::templates::kPlatformWaypoint, false},  {'p', content::templates::kJumpPad, false},
    {'s', content::templates::kSwitch, false},           {'D', content::templates::kDoor, false},
    {'^', content::templates::kSpikes, false},           {'x', content::templates::kHazard, true},
    {'k', content::templates::kCheckpoint, true},        {'o', content::templates::kCoin, true},
    {'B', content::templates::kBarrel, true},            {'C', content::templates::kChest, true},
    {'M', content::templates::kMana, true},              {'h', content::templates::kHealth, true},
    {'u', content::templates::kPowerUp, true},           {'q', content::templates::kPickUp, true},
    {'r', content::templates::kCheckpointReturn, false}, {'S', content::templates::kPlayerStart, false},
    {'F', content::templates::kFinishPoint, false},
};

bool IsSolidLetter(char c) { return c == '#' || c == 'W' || c == '/' || c == '\\'; }
bool IsEnemySlot(char c) { return c == 'e' || c == 'g' || c == 'a' || c == 'b' || c == 'n' || c == 'N'; }

struct Palette {
  std::map<char, int> rows;  // letter to table row
  std::vector<int> enemies;  // enabled enemy rows
};

bool FindPalette(const ColorTable& table, Palette& palette, std::string& error) {
  for (const Letter& l : kLetters) {
    int row = table.FindTemplate(l.templateName);
    if (row < 0 || table.rows[row].IsDisabled) {
      error = "the colour table has no enabled row for the template \"" + std::string(l.templateName) + "\"";
      return false;
    }
    palette.rows[l.c] = row;
  }
  for (size_t i = 0; i < table.rows.size(); ++i)
    if (content::IsEnemyTemplate(table.rows[i].templateName) && !table.rows[i].IsDisabled)
      palette.enemies.push_back(static_cast<int>(i));
  if (palette.enemies.empty()) {
    error = "the colour table has no enemy rows (templates named " + std::string(content::templates::kEnemyPrefix) +
            "N)";
    return false;
  }
  return true;
}

// A room drawn out for one level: the widened picture bottom row first, with the pieces that
// level does not have yet left out.
struct Shaped {
  int room = -1, stretch = 0;
  int width = 0;
  std::vector<std::string> rows;  // rows[y][x], y from the bottom
  int entry = 0, exit = 0;        // standing rows at the left and right columns
};

int StandingRow(const std::vector<std::string>& rows, int x) {
  int y = 0;
  while (y < static_cast<int>(rows.size()) && IsSolidLetter(rows[static_cast<size_t>(y)][static_cast<size_t>(x)])) ++y;
  return y;
}

bool HasRuler(const Room& r) {
  return !r.picture.empty() && r.picture[0].find_first_not_of("-~") == std::string::npos;
}
int MaxStretch(const Room& r) { return HasRuler(r) ? 3 : 0; }

// Whether the room may stand on `level`: no piece the way needs comes later than the level.
bool RoomFitsLevel(const Room& r, const ColorTable& table, const Palette& palette, int level) {
  for (const std::string& line : r.picture)
    for (char c : line)
      for (const Letter& l : kLetters)
        if (l.c == c && !l.optional && table.rows[palette.rows.at(c)].MinLevel > level) return false;
  return true;
}

Shaped Shape(int index, int stretch, const ColorTable& table, const Palette& palette, int level) {
  const Room& r = Rooms()[static_cast<size_t>(index)];
  Shaped s;
  s.room = index;
  s.stretch = stretch;
  size_t first = HasRuler(r) ? 1 : 0;
  std::string ruler = first ? r.picture[0] : std::string(r.picture[0].size(), '-');
  for (size_t i = r.picture.size(); i-- > first;) {
    std::string row;
    for (size_t x = 0; x < r.picture[i].size(); ++x) {
      char c = r.picture[i][x];
      for (const Letter& l : kLetters)
        if (l.c == c && l.optional && table.rows[palette.rows.at(c)].MinLevel > level) c = '.';
      int copies = ruler[x] == '~' ? 1 + stretch : 1;
      for (int k = 0; k < copies; ++k) row += c;
    }
    s.rows.push_back(row);
  }
  s.width = static_cast<int>(s.rows[0].size());
  s.entry = StandingRow(s.rows, 0);
  s.exit = StandingRow(s.rows, s.width - 1);
  return s;
}

// The map being laid out: letters in a tall grid, the level's rows found afterwards.
class Layout {
 public:
  static constexpr int kTall = 256, kBase = 100;
  explicit Layout(int width) : width_(width), grid_(kTall, std::string(static_cast<size_t>(width), ' ')) {
    bottom_.assign(static_cast<size_t>(width), kTall);
  }
  int width() const { return width_; }
  char Get(int x, int y) const {
    if (x < 0 || x >= width_ || y < 0 || y >= kTall) return '#';
    return grid_[static_cast<size_t>(y)][static_cast<size_t>(x)];
  }
  void Set(int x, int y, char c) {
    if (x < 0 || x >= width_ || y < 0 || y >= kTall) return;
    grid_[static_cast<size_t>(y)][static_cast<size_t>(x)] = c;
    bottom_[static_cast<size_t>(x)] = std::min(bottom_[static_cast<size_t>(x)], y);
  }
  // Flat ground from x0 to x1 with its standing row at `floor`.
  void Flat(int x0, int x1, int floor) {
    for (int x = x0; x <= x1; ++x) {
      Set(x, floor - 1, '#');
      for (int y = floor; y < floor + 3; ++y) Set(x, y, '.');
    }
  }
  void Place(const Shaped& s, int x0, int floor) {
    int offset = floor - s.entry;
    for (int y = 0; y < static_cast<int>(s.rows.size()); ++y)
      for (int x = 0; x < s.width; ++x) Set(x0 + x, offset + y, s.rows[static_cast<size_t>(y)][static_cast<size_t>(x)]);
  }

  // The letters bottom row first, cut to the rows used: ground under every column down to the
  // bottom row, pits carried down to it with a checkpoint return at the bottom; side walls.
  std::vector<std::string> Finish(int minHeight) {
    int low = kTall, high = 0;
    for (int x = 0; x < width_; ++x) {
      low = std::min(low, bottom_[static_cast<size_t>(x)]);
      for (int y = kTall - 1; y >= 0; --y)
        if (Get(x, y) != ' ' && Get(x, y) != '.') {
          high = std::max(high, y);
          break;
        }
    }
    const int from = low - 1;  // the bottom row: under everything drawn
    // Head room: nothing the player stands on comes within reach of the top row.
    const int height = std::max(minHeight, high - from + 1 + 10);
    std::vector<std::string> out(static_cast<size_t>(height), std::string(static_cast<size_t>(width_), '.'));
    for (int x = 0; x < width_; ++x) {
      int b = bottom_[static_cast<size_t>(x)];
      bool pit = b >= kTall || !IsSolidLetter(Get(x, b));
      for (int y = 0; y < height; ++y) {
        int gy = from + y;
        char c = gy >= b && gy < kTall ? Get(x, gy) : (pit ? '.' : '#');
        if (c == ' ') c = '.';
        out[static_cast<size_t>(y)][static_cast<size_t>(x)] = c;
      }
      if (pit) out[0][static_cast<size_t>(x)] = 'r';
      // Rock from a 'Z' up to the top.
      for (int y = 0; y < height; ++y)
        if (out[static_cast<size_t>(y)][static_cast<size_t>(x)] == 'Z')
          for (int up = y; up < height; ++up) out[static_cast<size_t>(up)][static_cast<size_t>(x)] = '#';
    }
    // Side walls the full height: a climb up either of them ends at the level's top.
    for (int y = 0; y < height; ++y) {
      out[static_cast<size_t>(y)][0] = 'W';
      out[static_cast<size_t>(y)][static_cast<size_t>(width_ - 1)] = 'W';
    }
    return out;
  }

 private:
  int width_;
  std::vector<std::string> grid_;
  std::vector<int> bottom_;
};

Image ToImage(const std::vector<std::string>& rows, const ColorTable& table, const Palette& palette,
              const std::vector<std::pair<Cell, int>>& enemies) {
  const int height = static_cast<int>(rows.size()), width = static_cast<int>(rows[0].size());
  Image image(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      auto it = palette.rows.find(rows[static_cast<size_t>(y)][static_cast<size_t>(x)]);
      if (it != palette.rows.end()) image.At(x, height - 1 - y) = ToRgba(table.rows[it->second].color);
    }
  for (const auto& [at, row] : enemies) image.At(at.x, height - 1 - at.y) = ToRgba(table.rows[row].color);
  return image;
}

// The hardest move of a room on its own, between two stretches of flat ground; -1 when no
// trusted way crosses it.
float RoomDifficulty(const Shaped& s, const ColorTable& table, const Palette& palette, int level) {
  static std::map<std::tuple<int, int, int, bool, bool, bool>, float> known;
  auto key = std::make_tuple(s.room, s.stretch, level >= 3 ? 3 : level, DashOpenOn(level),
                             table.rows[palette.rows.at('^')].MinLevel <= level,
                             table.rows[palette.rows.at('x')].MinLevel <= level);
  if (auto it = known.find(key); it != known.end()) return it->second;
  Layout layout(s.width + 16);
  const int floor = Layout::kBase;
  layout.Flat(1, 7, floor);
  layout.Place(s, 8, floor);
  int out = floor - s.entry + s.exit;
  layout.Flat(8 + s.width, s.width + 14, out);
  layout.Set(3, floor, 'S');
  layout.Set(s.width + 12, out, 'F');
  std::vector<std::string> rows = layout.Finish(8);
  for (std::string& r : rows)
    for (char& c : r)
      if (IsEnemySlot(c)) c = '.';
  Image image = ToImage(rows, table, palette, {});
  Route route;
  MapCheckOptions options;
  options.level = level;
  options.testExits = false;
  MapReport report = CheckMap(image, table, options, &route);
  float d = route.found ? route.hardest : -1.0f;
  known[key] = d;
  return d;
}

// The level's rise through its chapter: the hardest move its main path may ask for grows from
// the chapter's first level to its last.
float CurveOf(int level) {
  static const float lo[5] = {16.0f, 22.0f, 24.0f, 26.0f, 28.0f};
  static const float hi[5] = {38.5f, 44.5f, 48.0f, 48.0f, 48.0f};
  int c = std::clamp(ChapterOf(level), 0, 4);
  float t = static_cast<float>((level - 1) % kLevelsPerChapter) / static_cast<float>(kLevelsPerChapter - 1);
  return lo[c] + (hi[c] - lo[c]) * t;
}

bool InChapter(const Room& r, int level) {
  int c = std::min(ChapterOf(level), 4), i = (level - 1) % kLevelsPerChapter;
  return r.chapter < c || (r.chapter == c && r.from <= i);
}

enum class EnemyUse { Ground, Shooter, Flyer };
EnemyUse UseOf(const ColorRow& row) {
  if (content::IsHoveringEnemyTemplate(row.templateName)) return EnemyUse::Flyer;
  if (row.Description.find("archer") != std::string::npos || row.Description.find("thrower") != std::string::npos)
    return EnemyUse::Shooter;
  return EnemyUse::Ground;
}

int EnemyLift(const ColorRow& row) {
  switch (row.Altitude) {
    case game::EnumAltitude::Middle: return 2;
    case game::EnumAltitude::High:
    case game::EnumAltitude::VeryHigh:
    case game::EnumAltitude::Extreme: return 3;
    default: return 0;
  }
}

class LevelBuilder {
 public:
  static constexpr int kMeetingEnd = 27;
  LevelBuilder(int level, uint64_t seed, const ColorTable& table, const Palette& palette)
      : level_(level), table_(table), palette_(palette), dice_(seed), width_(ShapeOfLevel(level).width),
        layout_(width_) {}

  bool Build(Image& image, float& expected, std::string& error) {
    const int chapter = std::min(ChapterOf(level_), 4);
    const int bosses = level_ / 10;
    // The rooms this level may use, each at every width it comes in.
    struct Option {
      Shaped shaped;
      float difficulty;
      bool intro;
    };
    std::vector<Option> options;
    float cap = CurveOf(level_);
    const int index = (level_ - 1) % kLevelsPerChapter;
    for (int r = 0; r < static_cast<int>(Rooms().size()); ++r) {
      const Room& room = Rooms()[static_cast<size_t>(r)];
      if (!InChapter(room, level_) || !RoomFitsLevel(room, table_, palette_, level_)) continue;
      for (int k = 0; k <= MaxStretch(room); ++k) {
        Shaped s = Shape(r, k, table_, palette_, level_);
        float d = RoomDifficulty(s, table_, palette_, level_);
        if (d < 0.0f) continue;
        bool intro = room.chapter == chapter && room.from <= index && room.role != RoomRole::Filler;
        // A piece the chapter brings raises the cap of its own level and every later one.
        if (intro && k == 0) cap = std::max(cap, d);
        options.push_back({std::move(s), d, intro && room.from == index && k == 0});
      }
    }
    // The test: the hardest room within the cap.
    float test = -1.0f;
    for (const Option& o : options)
      if (o.difficulty <= cap + 1e-3f) test = std::max(test, o.difficulty);
    std::vector<const Option*> tests, intros, others;
    for (const Option& o : options) {
      if (o.difficulty > test + 1e-3f) continue;
      if (o.difficulty >= test - 1e-3f) tests.push_back(&o);
      if (o.intro) intros.push_back(&o);
      others.push_back(&o);
    }
    if (tests.empty()) {
      error = "no room fits";
      return false;
    }
    expected = test;

    // The plan: the new pieces first, in their safe form; the test in the second half; the
    // rest from the book.
    // The bosses' ground: beyond the column the level generator promotes bosses from, and no
    // wider than they need (three cells each), before the cage's alcove.
    const int arenaStart =
        bosses > 0 ? std::max(((bosses + 1) * width_) / (bosses + 2) + 1, width_ - 12 - 3 * bosses) : width_ - 8;
    const int roomsEnd = bosses > 0 ? arenaStart - 6 : width_ - 9;
    int x = 7, floor = Layout::kBase;
    layout_.Flat(1, 6, floor);
    for (int px = 1; px <= 6; ++px)
      for (int y = floor - 3; y < floor - 1; ++y) layout_.Set(px, y, '#');
    layout_.Set(3, floor, 'S');
    int lastCheckpoint = 3;
    // From level 2 on the level opens on a meeting ground: two of its newest enemy kind, met
    // on open ground before anything else asks for a jump, and a step up at its end.
    if (level_ == 2) {
      // The first pit: run past a checkpoint post into it, and come back at the post.
      layout_.Flat(x, 17, floor);
      layout_.Set(17, floor, 'k');
      lastCheckpoint = 17;
      x = 18;
      for (const Option& o : options)
        if (std::string_view(Rooms()[static_cast<size_t>(o.shaped.room)].name) == "gap" && o.shaped.stretch == 0) {
          layout_.Place(o.shaped, x, floor);
          x += o.shaped.width;
          break;
        }
    } else if (level_ >= 3) {
      // Walkers and flyers wait on the ground itself; of two shooters the second stands
      // beyond the step, a cell higher, and shoots at whoever comes.
      layout_.Flat(x, kMeetingEnd, floor);
      const bool shooters = UseOf(table_.rows[Newest(false)]) == EnemyUse::Shooter;
      slots_.push_back({{kMeetingEnd - 10, floor}, 'n'});
      slots_.push_back({{shooters ? kMeetingEnd + 5 : kMeetingEnd - 4, shooters ? floor + 1 : floor}, 'N'});
      x = kMeetingEnd + 1;
      floor += 1;
      layout_.Flat(x, x + 7, floor);
      x += 8;
    }
    const Option* testRoom = tests[static_cast<size_t>(dice_.Range(0, static_cast<int>(tests.size()) - 1))];
    std::vector<const Option*> plan(intros.begin(), intros.end());
    if (level_ == 1)
      for (const Option* o : others)
        if (std::string_view(Rooms()[static_cast<size_t>(o->shaped.room)].name) == "lookout") plan.push_back(o);
    bool testPlaced = false;
    int lastRoom = -1;
    while (true) {
      const Option* next = nullptr;
      int join = dice_.Range(2, 4 + chapter / 2);
      int room = roomsEnd - x - join;
      auto fits = [&](const Option* o) {
        int after = floor - o->shaped.entry + o->shaped.exit;
        // The first levels keep above their start, so the ground the player starts on is the
        // level's lowest.
        const int lowest = level_ <= 2 ? Layout::kBase : Layout::kBase - 14;
        return o->shaped.width <= room && after >= lowest && after <= Layout::kBase + 26 &&
               (level_ > 2 || floor - o->shaped.entry >= lowest - 3) &&
               !(o->shaped.room == lastRoom && others.size() > 2);
      };
      // The new pieces first, as long as the test still fits after them; the test in the
      // second half, or when little room is left.
      const int reserve = testPlaced ? 0 : testRoom->shaped.width + 6;
      const bool planFits = !plan.empty() && fits(plan.front());
      if (planFits && (plan.front() == testRoom || plan.front()->shaped.width + 6 <= room - reserve)) {
        next = plan.front();
        plan.erase(plan.begin());
      } else if (!testPlaced && fits(testRoom) && (planFits || x > roomsEnd / 2 || room - reserve < 24)) {
        next = testRoom;
      } else if (planFits) {
        next = plan.front();
        plan.erase(plan.begin());
      } else {
        std::vector<const Option*> can;
        for (const Option* o : others)
          if (fits(o)) can.push_back(o);
        if (can.empty()) break;
        next = can[static_cast<size_t>(dice_.Range(0, static_cast<int>(can.size()) - 1))];
      }
      // The join: flat ground, a checkpoint before a hard room, coins or an enemy.
      layout_.Flat(x, x + join - 1, floor);
      if (next->difficulty >= 25.0f && x - lastCheckpoint >= 12) {
        layout_.Set(x + join / 2, floor, 'k');
        lastCheckpoint = x;
      } else if (dice_.Chance(0.2 + 0.08 * chapter)) {
        slots_.push_back({{x + join / 2, floor}, 'e'});
      } else if (dice_.Chance(0.3)) {
        layout_.Set(x + join / 2, floor + 1, 'o');
      }
      if (level_ >= 10 && dice_.Chance(0.15 + 0.08 * chapter)) slots_.push_back({{x + join / 2, floor}, 'a'});
      x += join;
      layout_.Place(next->shaped, x, floor);
      CollectSlots(next->shaped, x, floor);
      floor = floor - next->shaped.entry + next->shaped.exit;
      x += next->shaped.width;
      lastRoom = next->shaped.room;
      testPlaced = testPlaced || next->difficulty >= test - 1e-3f;
    }
    if (!testPlaced) {
      error = "the test room did not fit";
      return false;
    }
    // Flat ground to the end; the bosses' ground in the last part of the map.
    layout_.Flat(x, width_ - 2, floor);
    if (bosses > 0) {
      layout_.Set(arenaStart - 3, floor, 'k');
      int span = width_ - 9 - arenaStart;
      int step = std::clamp(span / bosses, 2, 4);
      for (int b = 0; b < bosses; ++b) slots_.push_back({{arenaStart + 1 + b * step, floor}, 'b'});
    }
    // The cage against the right wall, in an alcove under rock that reaches the top: nobody
    // jumps over it or past it.
    layout_.Set(width_ - 3, floor, 'F');
    for (int cx = width_ - 10; cx <= width_ - 2; ++cx) layout_.Set(cx, floor + 3, 'Z');

    std::vector<std::string> rows = layout_.Finish(ShapeOfLevel(level_).height);
    // Where the layout's rows went: the finish is the one 'F'.
    int shift = 0;
    for (int y = 0; y < static_cast<int>(rows.size()); ++y)
      if (rows[static_cast<size_t>(y)][static_cast<size_t>(width_ - 3)] == 'F') shift = y - floor;
    for (std::string& r : rows)
      for (size_t cx = 0; cx < r.size(); ++cx) {
        if (IsEnemySlot(r[cx])) r[cx] = '.';
        // The first level's first stretch is bare ground: nothing to pick up while learning
        // to run and jump.
        if (level_ == 1 && r[cx] == 'o' && cx < 34) r[cx] = '.';
      }
    std::vector<std::pair<Cell, int>> enemies = Enemies(rows, shift);
    image = ToImage(rows, table_, palette_, enemies);
    return true;
  }

 private:
  struct Slot {
    Cell at;  // in layout rows
    char kind;
  };

  void CollectSlots(const Shaped& s, int x0, int floor) {
    int offset = floor - s.entry;
    for (int y = 0; y < static_cast<int>(s.rows.size()); ++y)
      for (int x = 0; x < s.width; ++x) {
        char c = s.rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
        if (IsEnemySlot(c)) slots_.push_back({{x0 + x, offset + y}, c});
      }
  }

  bool Allowed(int row) const { return table_.rows[row].MinLevel <= level_; }

  // The enemy kind the level is the latest to have: the highest MinLevel not above it.
  // Of kinds that came on the same level, `latest` picks the last row, else the first.
  int Newest(bool latest = true) const {
    int best = -1;
    for (int row : palette_.enemies) {
      if (!Allowed(row)) continue;
      int m = table_.rows[row].MinLevel, b = best < 0 ? -1 : table_.rows[best].MinLevel;
      if (best < 0 || m > b || (m == b && latest)) best = row;
    }
    return best;
  }

  int Pick(EnemyUse use, bool boss) {
    std::vector<int> kinds;
    std::vector<double> weights;
    // The level that brings a kind has that kind alone, bosses aside.
    const int newest = Newest();
    const bool alone = newest >= 0 && table_.rows[newest].MinLevel == level_ && level_ > 1;
    for (int row : palette_.enemies) {
      const ColorRow& r = table_.rows[row];
      if (!Allowed(row) || (boss && !r.isBoss)) continue;
      if (!boss && alone) {
        if (row != newest) continue;
        kinds.push_back(row);
        weights.push_back(1.0);
        continue;
      }
      // Shooters and walkers share the ground; flyers keep to the air.
      const bool ground = use != EnemyUse::Flyer && UseOf(r) != EnemyUse::Flyer;
      if (!boss && UseOf(r) != use && !ground) continue;
      kinds.push_back(row);
      // Kinds met in the last few levels come more often, so each is met on several levels.
      double w = level_ - r.MinLevel < 6 ? 5.0 : 1.0;
      if (use == EnemyUse::Shooter && UseOf(r) == EnemyUse::Shooter) w *= 4.0;
      if (use == EnemyUse::Ground && UseOf(r) == EnemyUse::Shooter) w *= 0.5;
      weights.push_back(w);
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

  // Fills the enemy places: walkers and brutes on the ground, archers and throwers on ledges,
  // flyers over open ground, the boss-capable kinds on the bosses' ground. More of them in
  // later chapters.
  std::vector<std::pair<Cell, int>> Enemies(const std::vector<std::string>& rows, int shift) {
    std::vector<std::pair<Cell, int>> out;
    const int chapter = std::min(ChapterOf(level_), 4);
    const double fill = level_ == 1 ? 0.0 : 0.45 + 0.12 * chapter;
    auto free = [&](int x, int y) {
      return y >= 0 && y < static_cast<int>(rows.size()) && rows[static_cast<size_t>(y)][static_cast<size_t>(x)] == '.';
    };
    for (const Slot& s : slots_) {
      Cell at{s.at.x, s.at.y + shift};
      bool boss = s.kind == 'b', newest = s.kind == 'n' || s.kind == 'N';
      if (!boss && !newest && !dice_.Chance(fill)) continue;
      EnemyUse use = s.kind == 'a' ? EnemyUse::Flyer : s.kind == 'g' ? EnemyUse::Shooter : EnemyUse::Ground;
      int row = newest ? Newest(s.kind == 'N') : Pick(use, boss);
      if (row < 0) continue;
      Cell put{at.x, at.y + EnemyLift(table_.rows[row])};
      if (!free(put.x, put.y) || !free(put.x, put.y + 1)) continue;
      if (std::any_of(out.begin(), out.end(), [&](auto& e) { return e.first == put; })) continue;
      out.push_back({put, row});
    }
    return out;
  }

  int level_;
  const ColorTable& table_;
  const Palette& palette_;
  Dice dice_;
  int width_;
  Layout layout_;
  std::vector<Slot> slots_;
};

}  // namespace

LevelShape ShapeOfLevel(int level) {
  double t = std::clamp((level - 1) / 99.0, 0.0, 1.0);
  return {60 + static_cast<int>(std::lround(340 * t)), 20};
}

std::vector<RoomInfo> RoomBook() {
  std::vector<RoomInfo> out;
  static const char* roles[] = {"filler", "first use", "combination", "test"};
  for (const Room& r : Rooms())
    out.push_back({r.name, r.chapter, r.from, std::string(roles[static_cast<int>(r.role)]) + ": " + r.purpose});
  return out;
}

bool GenerateLevelMap(int level, uint64_t seed, const ColorTable& table, Image& out, std::string& error) {
  if (level < 1) {
    error = "level numbers start at 1";
    return false;
  }
  Palette palette;
  if (!FindPalette(table, palette, error)) return false;
  std::string last;
  for (int attempt = 0; attempt < 40; ++attempt) {
    uint64_t mixed = seed * 0x100000001b3ull + static_cast<uint64_t>(level) * 0x9e3779b9ull + static_cast<uint64_t>(attempt);
    LevelBuilder builder(level, mixed, table, palette);
    Image image;
    float expected = 0.0f;
    if (!builder.Build(image, expected, last)) continue;
    Route route;
    MapReport report = CheckMap(image, table, {.level = level}, &route);
    std::vector<std::string> problems = report.Problems();
    if (!problems.empty()) {
      last = problems.front();
      continue;
    }
    if (!report.heldBack.empty()) {
      last = report.Warnings().front();
      continue;
    }
    // The level asks for what its test room asks, no more and no less.
    if (std::abs(route.hardest - expected) > 1e-3f) {
      last = "the main path's hardest move is " + route.hardestText + ", not the test room's";
      continue;
    }
    out = std::move(image);
    return true;
  }
  error = "level " + std::to_string(level) + ": no valid map after 40 attempts (" + last + ")";
  return false;
}

}  // namespace tools
