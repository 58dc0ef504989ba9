#include "tools/mapcheck/MapCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "engine/platform/TestFolder.h"
#include "tools/common/Png.h"
#include "tools/mapgen/MapGen.h"

namespace {

using testing_support::TestFolder;
using tools::ColorTable;
using tools::Image;
using tools::MapReport;
using tools::Rgba;

const std::string kAssets = QM_SOURCE_ASSETS;

const ColorTable& Table() {
  static ColorTable table = [] {
    ColorTable t;
    std::string error;
    EXPECT_TRUE(tools::LoadColorTable(kAssets + "/ColorTable.json", t, error)) << error;
    return t;
  }();
  return table;
}

Rgba ColourOf(const std::string& templateName) {
  int row = Table().FindTemplate(templateName);
  EXPECT_GE(row, 0) << templateName;
  return row < 0 ? Rgba{} : Table().rows[row].color;
}

// A small map drawn as text, top line = top row of the picture.
Image Draw(const std::vector<std::string>& lines) {
  static const std::pair<char, const char*> legend[] = {
      {'#', "Ground"},       {'W', "Wall"},           {'=', "OWPlatform"}, {'H', "Ladder"},
      {'/', "SlopeUpRight"}, {'\\', "SlopeDownRight"}, {'S', "PlayerStart"}, {'F', "FinishPoint"},
      {'o', "Coin"},         {'B', "Barrel"},         {'e', "Enemy_1"},    {'m', "MovingPlatform"}};
  Image image(static_cast<int>(lines[0].size()), static_cast<int>(lines.size()));
  for (int row = 0; row < image.height; ++row)
    for (int x = 0; x < image.width; ++x) {
      char c = lines[row][x];
      if (c == '.') continue;
      if (c == '?') {
        image.At(x, row) = {0x12, 0x34, 0x56, 255};
        continue;
      }
      auto it = std::find_if(std::begin(legend), std::end(legend), [&](auto& p) { return p.first == c; });
      EXPECT_NE(it, std::end(legend)) << c;
      if (it != std::end(legend)) image.At(x, row) = ColourOf(it->second);
    }
  return image;
}

TEST(ColorTableFile, IsSoundAndNamesATemplateForEveryRow) {
  const ColorTable& table = Table();
  EXPECT_TRUE(tools::CheckColorTable(table).empty());
  std::set<std::string> real = {"Ground", "Wall",  "OWPlatform",  "Ladder",     "SlopeUpRight",
                                "SlopeDownRight", "Coin", "FinishPoint", "PlayerStart", "Checkpoint", "CheckpointReturn"};
  int enemies = 0;
  std::set<std::string> templates;
  for (const tools::ColorRow& row : table.rows) {
    SCOPED_TRACE(row.Description);
    EXPECT_FALSE(row.templateName.empty());
    EXPECT_TRUE(templates.insert(row.templateName).second) << "template named twice";
    EXPECT_EQ(row.placeholder, real.count(row.templateName) == 0);
    EXPECT_GE(row.MinLevel, 1);
    if (row.templateName.rfind("Enemy_", 0) == 0) ++enemies;
    else EXPECT_FALSE(row.isBoss);
  }
  EXPECT_EQ(enemies, 20);
  EXPECT_EQ(table.rows[table.FindTemplate("Ground")].Description, "Ground");
  EXPECT_TRUE(table.rows[table.FindTemplate("Coin")].IsDefaultObjectDiffrentLevel);
  // Bosses start on level 10: a boss-capable kind must be out by then.
  EXPECT_TRUE(std::any_of(table.rows.begin(), table.rows.end(),
                          [](auto& r) { return r.isBoss && r.MinLevel <= 10; }));
}

TEST(ColorTableFile, MatchesAndEmptyCellsFollowTheGeneratorsRules) {
  const ColorTable& table = Table();
  Rgba coin = ColourOf("Coin");
  int coinRow = table.FindTemplate("Coin");
  auto nudge = [](Rgba c, int d) {
    auto ch = [&](uint8_t v) { return static_cast<uint8_t>(std::clamp(v + d, 0, 255)); };
    return Rgba{ch(c.r), ch(c.g), ch(c.b), c.a};
  };
  EXPECT_EQ(table.Match(nudge(coin, 2)), coinRow);
  EXPECT_EQ(table.Match(nudge(coin, -2)), coinRow);
  EXPECT_EQ(table.Match({coin.r, static_cast<uint8_t>(coin.g + 3), coin.b, 255}), -1);
  EXPECT_EQ(table.Match({coin.r, coin.g, coin.b, 128}), coinRow) << "alpha is not compared";

  struct Case {
    Rgba pixel;
    bool empty;
  } cases[] = {{{0, 0, 0, 0}, true},          {{255, 255, 255, 255}, true}, {{77, 255, 255, 255}, true},
               {{255, 255, 128, 255}, false}, {{0, 0, 0, 128}, false},       {{0, 255, 255, 254}, false}};
  for (const Case& c : cases) EXPECT_EQ(tools::IsEmptyCell(c.pixel), c.empty) << tools::HexColor(c.pixel);

  // A disabled row no longer matches; the next row with the same colour does.
  ColorTable twin = table;
  tools::ColorRow copy = twin.rows[coinRow];
  copy.templateName = "Other";
  twin.rows.push_back(copy);
  EXPECT_EQ(twin.Match(coin), coinRow);
  twin.rows[coinRow].IsDisabled = true;
  EXPECT_EQ(twin.Match(coin), static_cast<int>(twin.rows.size()) - 1);
}

TEST(ColorTableFile, BrokenTablesAreReportedWithTheRow) {
  std::string good = R"({"Description": "Ground", "color": "#000000", "IsDisabled": false, "MinLevel": 1,
    "IsMapColor": true, "IsDefaultObjectDiffrentLevel": true, "IsDefaultObjectForEveryLevel": false,
    "IsTest": false, "Count": 0, "isBoss": false, "Altitude": "Ground", "template": "Ground", "placeholder": false})";
  auto table = [](const std::string& row) { return R"({"colorMappings": [)" + row + "]}"; };
  auto with = [&](const std::string& from, const std::string& to) {
    std::string r = good;
    r.replace(r.find(from), from.size(), to);
    return table(r);
  };
  ColorTable out;
  std::string error;
  ASSERT_TRUE(tools::ParseColorTable(table(good), out, error)) << error;
  EXPECT_EQ(out.rows.size(), 1u);
  struct Case {
    std::string text, mentions;
  } cases[] = {
      {"not json", "not valid JSON"},
      {R"({"rows": []})", "colorMappings"},
      {with(R"("#000000")", R"("000000")"), "#RRGGBB"},
      {with(R"("#000000")", R"("#00zz00")"), "#RRGGBB"},
      {with(R"("Altitude": "Ground")", R"("Altitude": "Sky")"), "Altitude"},
      {with(R"("MinLevel": 1)", R"("MinLevel": "1")"), "MinLevel"},
      {with(R"("isBoss": false,)", ""), "isBoss"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    error.clear();
    EXPECT_FALSE(tools::ParseColorTable(c.text, out, error));
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
  }

  // Table faults: colours too close or empty, no substitute, no Ground row.
  ColorTable t;
  ASSERT_TRUE(tools::ParseColorTable(table(good), t, error));
  t.rows[0].IsDefaultObjectDiffrentLevel = false;
  t.rows[0].Description = "Earth";
  tools::ColorRow near = t.rows[0];
  near.color = {11, 11, 11, 255};
  tools::ColorRow white = t.rows[0];
  white.color = {10, 255, 255, 255};
  t.rows.push_back(near);
  t.rows.push_back(white);
  std::vector<std::string> problems = tools::CheckColorTable(t);
  auto has = [&](const std::string& text) {
    return std::any_of(problems.begin(), problems.end(), [&](auto& p) { return p.find(text) != std::string::npos; });
  };
  EXPECT_TRUE(has("too close"));
  EXPECT_TRUE(has("reads as an empty cell"));
  EXPECT_TRUE(has("substitute"));
  EXPECT_TRUE(has("\"Ground\""));
  EXPECT_TRUE(has("PlayerStart"));
}

TEST(MapCheck, WalkTestTrustsOnlyWhatTwoJumpsSurelyDo) {
  struct Case {
    const char* name;
    std::vector<std::string> map;
    bool reachable;
  } cases[] = {
      {"flat", {"..........", ".S......F.", "##########"}, true},
      {"gap three wide", {"..........", ".S.....F..", "####...###"}, true},
      {"gap four wide", {"...........", ".S......F..", "####....###"}, false},
      {"step up three", {"..........", "..........", "......F...", ".S...#####", ".....#####", ".....#####", "##########"}, true},
      {"step up four",
       {"..........", "..........", "......F...", ".....#####", ".S...#####", ".....#####", ".....#####", "##########"},
       false},
      {"ladder up to the floor it leads to",
       {"..........", ".....HF...", ".....H####", ".....H####", ".....H####", ".....H####", ".S...H####", "##########"},
       true},
      {"jump off a ladder's top trusted one cell up",
       {"..........", "..........", ".......F..", ".....H####", ".....H####", ".....H####", ".S...H####", "##########"},
       true},
      {"but not two",
       {"..........", "..........", ".......F..", "......####", ".....H####", ".....H####", ".S...H####", "##########"},
       false},
      {"one-way shelf passed from below",
       {"..........", "....F.....", "==========", "..........", ".S........", "##########"}, true},
      {"solid shelf blocks the way up",
       {"..........", "....F.....", "##########", "..........", ".S........", "##########"}, false},
      {"barrel jumped over", {"..........", ".S..B...F.", "##########"}, true},
      {"barrel under a low ceiling", {"##########", ".S..B...F.", "##########"}, false},
      {"slopes up and down", {"..........", "..../#\\...", ".S./###\\F.", "##########"}, true},
      {"moving platform is not counted on",
       {"............", ".S........F.", "###mmmmm####"}, false},
      {"deep fall is fine", {".S........", "###.......", "###.......", "###.......", "###.....F.", "##########"}, true},
      {"coins and enemies do not block", {"..........", ".S.oeoe.F.", "##########"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MapReport report = tools::CheckMap(Draw(c.map), Table());
    EXPECT_TRUE(report.reachTested);
    EXPECT_EQ(report.reachable, c.reachable);
    EXPECT_EQ(report.Ok(), c.reachable);
  }
}

TEST(MapCheck, ReportsBadMapsReadBackFromDisk) {
  TestFolder folder;
  struct Case {
    const char* name;
    std::vector<std::string> map;
    std::string problem;
  } cases[] = {
      {"unknown colour", {"..........", ".S..?...F.", "##########"}, "unknown colour #123456 in 1 cell(s), first at (4, 1)"},
      {"two starts", {"..........", ".S..S...F.", "##########"}, "more than one player start: (1, 1), (4, 1)"},
      {"no finish", {"..........", ".S........", "##########"}, "no finish point"},
      {"no start", {"..........", "........F.", "##########"}, "no player start"},
      {"unreachable", {"..........", ".S......F.", "###....###"}, "cannot be reached"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = folder / (std::string(c.name) + ".png");
    std::string error;
    ASSERT_TRUE(tools::SavePng(path, Draw(c.map), error)) << error;
    Image back;
    ASSERT_TRUE(tools::LoadPng(path, back, error)) << error;
    std::vector<std::string> problems = tools::CheckMap(back, Table()).Problems();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
  }
  Image image;
  std::string error;
  EXPECT_FALSE(tools::LoadPng(folder / "missing.png", image, error));
  EXPECT_NE(error.find("missing.png"), std::string::npos);
}

TEST(MapCheck, RowsWithoutTemplateAndLaterLevelRows) {
  ColorTable table = Table();
  table.rows[table.FindTemplate("Coin")].templateName.clear();
  Image map = Draw({"..........", ".S.o....F.", "##########"});
  MapReport report = tools::CheckMap(map, table);
  ASSERT_EQ(report.noTemplate.size(), 1u);
  EXPECT_EQ(report.noTemplate[0], (tools::Cell{3, 1}));
  EXPECT_FALSE(report.Ok());

  // A kind from a later level spawns the substitute: a warning, not a fault.
  Image later = Draw({"..........", ".S.e....F.", "##########"});
  int enemy = Table().FindTemplate("Enemy_1");
  ColorTable raised = Table();
  raised.rows[enemy].MinLevel = 5;
  MapReport early = tools::CheckMap(later, raised, {.level = 4});
  EXPECT_TRUE(early.Ok());
  EXPECT_EQ(early.heldBack.size(), 1u);
  EXPECT_EQ(early.Warnings().size(), 1u);
  EXPECT_TRUE(tools::CheckMap(later, raised, {.level = 5}).heldBack.empty());

  // A finish held back for a later level is missing on this one.
  ColorTable lateFinish = Table();
  lateFinish.rows[lateFinish.FindTemplate("FinishPoint")].MinLevel = 3;
  MapReport noFinish = tools::CheckMap(Draw({"..........", ".S......F.", "##########"}), lateFinish, {.level = 2});
  EXPECT_TRUE(noFinish.finishes.empty());
  EXPECT_FALSE(noFinish.Ok());

  EXPECT_EQ(tools::LevelFromFileName("a/b/level_37.png"), 37);
  EXPECT_EQ(tools::LevelFromFileName("level_.png"), 0);
  EXPECT_EQ(tools::LevelFromFileName("level_3x.png"), 0);
}

// Every committed map: one start, one finish, known colours, templates, reachable, no rows held
// back; the set grows in size and uses every row of the table.
TEST(CommittedMaps, AllHundredPassTheChecker) {
  const ColorTable& table = Table();
  std::vector<int> used(table.rows.size(), 0);
  int lastWidth = 0;
  for (int level = 1; level <= 100; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    Image map;
    std::string error;
    ASSERT_TRUE(tools::LoadPng(kAssets + "/Levels/level_" + std::to_string(level) + ".png", map, error)) << error;
    MapReport report = tools::CheckMap(map, table, {.level = level});
    for (const std::string& p : report.Problems()) ADD_FAILURE() << p;
    EXPECT_TRUE(report.heldBack.empty());
    EXPECT_TRUE(report.reachable);
    for (size_t i = 0; i < used.size(); ++i) used[i] += report.rowCounts[i];

    EXPECT_GE(map.width, lastWidth);
    lastWidth = map.width;
    EXPECT_GE(map.height, 20);
    EXPECT_LE(map.height, 30);
    for (int row = 0; row < 4; ++row)
      for (int x = 0; x < map.width; ++x) EXPECT_TRUE(tools::IsEmptyCell(map.At(x, row))) << "head room at " << x;

    // Levels from 10 on have enough boss-capable enemies where the generator promotes them.
    int m = level / 10, threshold = ((m + 1) * map.width) / (m + 2), bosses = 0;
    for (int x = threshold + 1; x < map.width; ++x)
      for (int y = 0; y < map.height; ++y) {
        int row = table.Match(map.At(x, map.height - 1 - y));
        if (row >= 0 && table.rows[row].isBoss) ++bosses;
      }
    EXPECT_GE(bosses, m);
  }
  EXPECT_LE(std::abs(tools::ShapeOfLevel(1).width - 60), 5);
  EXPECT_LE(std::abs(lastWidth - 400), 10);
  for (size_t i = 0; i < used.size(); ++i) EXPECT_GT(used[i], 0) << table.rows[i].Description << " is in no map";
}

TEST(CommittedMaps, DefaultSeedReproducesThem) {
  for (int level : {1, 10, 57, 100}) {
    SCOPED_TRACE("level " + std::to_string(level));
    Image made, committed;
    std::string error;
    ASSERT_TRUE(tools::GenerateLevelMap(level, tools::kDefaultMapSeed, Table(), made, error)) << error;
    ASSERT_TRUE(tools::LoadPng(kAssets + "/Levels/level_" + std::to_string(level) + ".png", committed, error)) << error;
    EXPECT_TRUE(made == committed) << "run qm_mapgen and commit assets/Levels";
  }
  Image a, b;
  std::string error;
  ASSERT_TRUE(tools::GenerateLevelMap(20, 99, Table(), a, error)) << error;
  ASSERT_TRUE(tools::GenerateLevelMap(20, 99, Table(), b, error)) << error;
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(tools::GenerateLevelMap(0, 99, Table(), a, error));
}

}  // namespace
