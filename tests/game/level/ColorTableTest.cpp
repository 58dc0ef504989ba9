// The one colour table: its reader, its match and empty-cell rules against the game's own reading
// of pixels, and the game and the map checker reading every committed map alike.
#include "content/level/ColorTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/level/LevelTemplates.h"
#include "engine/core/Engine.h"
#include "engine/render/Image.h"
#include "engine/render/Resources.h"
#include "engine/render/Texture.h"
#include "engine/sdl/SdlBackends.h"
#include "game/data/GameManager.h"
#include "game/level/ColorMatch.h"
#include "game/level/LevelGenerator.h"
#include "tools/common/Png.h"
#include "tools/mapcheck/MapCheck.h"

namespace {

using content::ColorRow;
using content::ColorTable;

const std::string kAssets = QM_SOURCE_ASSETS;
const std::string kTablePath = kAssets + "/ColorTable.json";

const ColorTable& Committed() {
  static ColorTable table = [] {
    ColorTable t;
    std::vector<std::string> errors;
    EXPECT_TRUE(content::ReadColorTableFile(kTablePath, t, errors)) << testing::PrintToString(errors);
    return t;
  }();
  return table;
}

const char* kGoodRow = R"({"Description": "Ground", "color": "#000000", "IsDisabled": false, "MinLevel": 1,
  "IsMapColor": true, "IsDefaultObjectDiffrentLevel": true, "IsDefaultObjectForEveryLevel": false,
  "IsTest": false, "Count": 0, "isBoss": false, "Altitude": "Ground", "template": "Ground", "placeholder": false})";

std::string Table(const std::vector<std::string>& rows) {
  std::string out = R"({"about": ["a table"], "colorMappings": [)";
  for (size_t i = 0; i < rows.size(); ++i) out += (i ? ", " : "") + rows[i];
  return out + "]}";
}

// The good row with one piece of its text replaced.
std::string RowWith(const std::string& from, const std::string& to) {
  std::string r = kGoodRow;
  size_t at = r.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) r.replace(at, from.size(), to);
  return r;
}

}  // namespace

// The match rule accepts a difference of up to 2 of 255 in a channel and rejects 3, for every
// pair of 8-bit values and in each channel: through the table (what the map tools use) and
// through the level generator reading an engine texture (what the game does).
TEST(ColorMatch, EveryPairOfChannelValuesMatchesExactlyWithinTwo) {
  for (int a = 0; a < 256; ++a)
    for (int b = 0; b < 256; ++b)
      ASSERT_EQ(game::ChannelMatches(game::MapChannel(uint8_t(a)), game::MapChannel(uint8_t(b))), std::abs(a - b) <= 2)
          << a << " against " << b;

  engine::Engine e;
  e.log.echoToStderr = false;
  e.CreateScene("Match");
  auto& gen = e.CreateObject("Level Generator").AddBehaviour<game::LevelGenerator>();
  gen.colorMappings.resize(1);
  // One picture row per channel: pixel x holds the value x in that channel and 0x80 in the others.
  engine::Image image(256, 3, 0);
  for (int channel = 0; channel < 3; ++channel)
    for (int x = 0; x < 256; ++x) {
      uint8_t* p = image.At(x, channel);
      p[0] = p[1] = p[2] = 0x80;
      p[channel] = static_cast<uint8_t>(x);
      p[3] = 255;
    }
  auto texture = engine::Texture::Create(std::move(image));
  ColorTable table;
  table.rows.resize(1);
  for (int channel = 0; channel < 3; ++channel) {
    SCOPED_TRACE("channel " + std::to_string(channel));
    for (int a = 0; a < 256; ++a) {
      content::MapColor row{0x80, 0x80, 0x80};
      (channel == 0 ? row.r : channel == 1 ? row.g : row.b) = static_cast<uint8_t>(a);
      table.rows[0].color = row;
      gen.colorMappings[0].color = engine::Color::Hex((uint32_t(row.r) << 16) | (uint32_t(row.g) << 8) | row.b);
      for (int b = 0; b < 256; ++b) {
        const bool expected = std::abs(a - b) <= 2;
        uint8_t px[3] = {0x80, 0x80, 0x80};
        px[channel] = static_cast<uint8_t>(b);
        ASSERT_EQ(table.Match(px[0], px[1], px[2]) == 0, expected) << a << " against " << b;
        // The texture is read bottom row first: picture row `channel` is level row 2 - channel.
        ASSERT_EQ(gen.Match(texture->GetPixel(b, 2 - channel)) != nullptr, expected) << a << " against " << b;
      }
    }
  }
}

TEST(ColorMatch, EmptyCellsAlphaFirstRowsAndDisabledRows) {
  struct Case {
    uint8_t r, g, b, a;
    bool empty;
  } cases[] = {{0, 0, 0, 0, true},         {200, 10, 10, 0, true},     {255, 255, 255, 255, true},
               {77, 255, 255, 255, true},  {255, 255, 128, 255, false}, {0, 0, 0, 128, false},
               {0, 255, 255, 254, false},  {0, 254, 255, 255, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a));
    EXPECT_EQ(content::IsEmptyPixel(c.g, c.b, c.a), c.empty);
    // The generator reads the same pixel from a texture the same way.
    engine::Image one(1, 1, 0);
    uint8_t* p = one.At(0, 0);
    p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    EXPECT_EQ(game::LevelGenerator::IsEmpty(engine::Texture::Create(std::move(one))->GetPixel(0, 0)), c.empty);
  }

  // Alpha is not compared; the first enabled row wins; a disabled row never matches.
  ColorTable table;
  table.rows.resize(3);
  table.rows[0].color = {10, 10, 10};
  table.rows[1].color = {50, 60, 70};
  table.rows[2].color = {50, 60, 70};
  EXPECT_EQ(table.Match(52, 58, 72), 1);
  table.rows[1].IsDisabled = true;
  EXPECT_EQ(table.Match(50, 60, 70), 2);
  EXPECT_EQ(table.Match(13, 10, 10), -1);
}

TEST(ColorTableReader, BadTablesNameTheFileAndTheRow) {
  const std::string file = "levels/Colours.json";
  ColorTable out;
  std::vector<std::string> errors;
  ASSERT_TRUE(content::ParseColorTable(Table({kGoodRow}), file, out, errors)) << testing::PrintToString(errors);
  ASSERT_EQ(out.rows.size(), 1u);
  EXPECT_EQ(out.rows[0].Altitude, game::EnumAltitude::Ground);
  EXPECT_EQ(out.rows[0].templateName, "Ground");
  // "template" may be null or left out.
  EXPECT_TRUE(content::ParseColorTable(Table({RowWith(R"("Ground", "placeholder")", R"(null, "placeholder")")}), file,
                                       out, errors));
  EXPECT_TRUE(content::ParseColorTable(Table({RowWith(R"("template": "Ground", )", "")}), file, out, errors));
  EXPECT_EQ(out.rows[0].templateName, "");
  EXPECT_TRUE(errors.empty());

  struct Case {
    std::string text, where, why;
  } cases[] = {
      {"{\"colorMappings\": [\n  {\"Description\": }]}", "", "not valid JSON: parse error at line 2, column 19"},
      {R"({"rows": []})", "", "no \"colorMappings\" array"},
      {R"({"colorMappings": {}})", "", "no \"colorMappings\" array"},
      {R"([1, 2])", "", "no \"colorMappings\" array"},
      {Table({kGoodRow, "7"}), "row 1", "is not an object"},
      {Table(std::vector<std::string>(content::kMaxColorTableRows + 1, kGoodRow)), "",
       "1025 rows in \"colorMappings\", more than the allowed 1024"},
      {Table({RowWith(R"("#000000")", R"("000000")")}), "row 0 (\"Ground\")", "\"color\" must be written \"#RRGGBB\""},
      {Table({RowWith(R"("#000000")", R"("#00zz00")")}), "row 0 (\"Ground\")", "not \"#00zz00\""},
      {Table({RowWith(R"("#000000")", R"("#0000000")")}), "row 0 (\"Ground\")", "#RRGGBB"},
      {Table({RowWith(R"("#000000")", R"(0)")}), "row 0 (\"Ground\")", "\"color\" must be a string"},
      {Table({RowWith(R"("Altitude": "Ground")", R"("Altitude": "Sky")")}), "row 0", "unknown Altitude \"Sky\""},
      {Table({RowWith(R"("MinLevel": 1)", R"("MinLevel": "1")")}), "row 0", "\"MinLevel\" must be a whole number"},
      {Table({RowWith(R"("MinLevel": 1)", R"("MinLevel": 1.5)")}), "row 0", "\"MinLevel\" must be a whole number"},
      {Table({RowWith(R"("Count": 0)", R"("Count": 3000000000)")}), "row 0", "\"Count\" must be a whole number"},
      {Table({RowWith(R"("isBoss": false,)", "")}), "row 0 (\"Ground\")", "\"isBoss\" is missing"},
      {Table({RowWith(R"("IsDisabled": false)", R"("IsDisabled": 0)")}), "row 0", "\"IsDisabled\" must be true or false"},
      {Table({RowWith(R"("placeholder": false)", R"("placeholder": "no")")}), "row 0", "\"placeholder\" must be true or false"},
      {Table({RowWith(R"("template": "Ground")", R"("template": 3)")}), "row 0", "\"template\" must be a string"},
      {Table({RowWith(R"("Description": "Ground")", R"("Description": 5)")}), "row 0: ", "\"Description\" must be a string"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ColorTable kept;
    kept.rows.resize(2);
    errors.clear();
    EXPECT_FALSE(content::ParseColorTable(c.text, file, kept, errors));
    ASSERT_EQ(errors.size(), 1u) << testing::PrintToString(errors);
    EXPECT_EQ(errors[0].rfind(file + ": " + c.where, 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find(c.why), std::string::npos) << errors[0];
    EXPECT_EQ(kept.rows.size(), 2u) << "a refused table leaves the old one alone";
  }

  // Every fault is listed, each with its row: a clear report of a hand-edited file in one go.
  errors.clear();
  std::string twoFaults = RowWith(R"("MinLevel": 1)", R"("MinLevel": true)");
  twoFaults.replace(twoFaults.find(R"("#000000")"), 9, R"("black")");
  EXPECT_FALSE(content::ParseColorTable(Table({kGoodRow, twoFaults, RowWith(R"("Count": 0, )", "")}), file, out, errors));
  ASSERT_EQ(errors.size(), 3u) << testing::PrintToString(errors);
  EXPECT_NE(errors[0].find("row 1 (\"Ground\"): \"MinLevel\""), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("row 1 (\"Ground\"): \"color\""), std::string::npos) << errors[1];
  EXPECT_NE(errors[2].find("row 2 (\"Ground\"): \"Count\" is missing"), std::string::npos) << errors[2];

  errors.clear();
  EXPECT_FALSE(content::ReadColorTableFile("/nonexistent/ColorTable.json", out, errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("/nonexistent/ColorTable.json"), std::string::npos);
}

TEST(ColorTableReader, TableFaultsAreReported) {
  ColorTable t;
  std::vector<std::string> errors;
  ASSERT_TRUE(content::ParseColorTable(Table({kGoodRow}), "t.json", t, errors));
  t.rows[0].IsDefaultObjectDiffrentLevel = false;
  t.rows[0].Description = "Earth";
  ColorRow near = t.rows[0], farEnough = t.rows[0], white = t.rows[0];
  near.color = {11, 11, 11};
  farEnough.color = {12, 0, 0};
  white.color = {10, 255, 255};
  t.rows.push_back(near);
  t.rows.push_back(farEnough);
  t.rows.push_back(white);
  std::vector<std::string> problems = content::CheckColorTable(t);
  auto count = [&](const std::string& text) {
    return std::count_if(problems.begin(), problems.end(), [&](auto& p) { return p.find(text) != std::string::npos; });
  };
  EXPECT_EQ(count("too close"), 2) << testing::PrintToString(problems);  // #000000 with #0b0b0b, #0b0b0b with #0c0000
  EXPECT_EQ(count("#0affff, which reads as an empty cell"), 1);
  EXPECT_EQ(count("substitute (IsDefaultObjectDiffrentLevel), found 0"), 1);
  EXPECT_EQ(count("no row is described exactly \"Ground\""), 1);
  EXPECT_EQ(count("\"PlayerStart\", found 0"), 1);
  EXPECT_EQ(count("\"FinishPoint\", found 0"), 1);
}

namespace {

struct GameTable {
  engine::Engine engine;
  content::LevelTemplates templates;
  GameTable() {
    game::GameManager::Reset();
    engine.log.echoToStderr = false;
    engine::sdl::InstallBackends(engine);
    engine.Module<engine::Resources>().SetAssetsFolder(kAssets);
    templates = content::MakeLevelTemplates(engine);
  }
  ~GameTable() { game::GameManager::Reset(); }
};

// The name of the template the game spawns for a table row: its own, or its stand-in.
std::string SpawnedName(const ColorRow& row, const content::LevelTemplates& templates) {
  std::string name = row.templateName.empty() ? row.Description : row.templateName;
  return row.placeholder || !templates.byName.count(name) ? name + " (stand-in)" : name;
}

}  // namespace

// Every row names a template of its own, and a row is marked "placeholder" exactly while content
// builds no template of that name.
TEST(ColorTableReader, CommittedTableIsSoundAndNamesATemplateForEveryRow) {
  const ColorTable& table = Committed();
  EXPECT_TRUE(content::CheckColorTable(table).empty()) << testing::PrintToString(content::CheckColorTable(table));
  namespace t = content::templates;
  GameTable g;
  int enemies = 0;
  std::set<std::string> names;
  for (const ColorRow& row : table.rows) {
    SCOPED_TRACE(row.Description);
    EXPECT_FALSE(row.templateName.empty());
    EXPECT_TRUE(names.insert(row.templateName).second) << "template named twice";
    EXPECT_EQ(row.placeholder, g.templates.byName.count(row.templateName) == 0);
    EXPECT_GE(row.MinLevel, 1);
    if (content::IsEnemyTemplate(row.templateName)) ++enemies;
    else EXPECT_FALSE(row.isBoss);
  }
  EXPECT_EQ(enemies, 20);
  EXPECT_EQ(table.rows[table.FindTemplate(t::kGround)].Description, content::kGroundDescription);
  EXPECT_EQ(table.Substitute(), table.FindTemplate(t::kCoin));
  // Bosses start on level 10: a boss-capable kind must be out by then.
  EXPECT_TRUE(std::any_of(table.rows.begin(), table.rows.end(), [](auto& r) { return r.isBoss && r.MinLevel <= 10; }));
}

// The game's table is the file's rows, in order, with the colours the map pixels are read as.
TEST(ColorTableReader, GameReadsTheSameRowsAndRefusesABrokenTable) {
  GameTable g;
  engine::LogCapture log(g.engine.log);
  std::vector<game::ColorToPrefab> rows = content::LoadColorTableFile(g.engine, g.templates);
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error) + log.CountLevel(engine::LogLevel::Warning), 0);
  const ColorTable& table = Committed();
  ASSERT_EQ(rows.size(), table.rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    const ColorRow& want = table.rows[i];
    SCOPED_TRACE(want.Description);
    EXPECT_EQ(rows[i].Description, want.Description);
    EXPECT_EQ(rows[i].color, engine::Color::Hex((uint32_t(want.color.r) << 16) | (uint32_t(want.color.g) << 8) | want.color.b));
    EXPECT_EQ(rows[i].MinLevel, want.MinLevel);
    EXPECT_EQ(rows[i].IsDefaultObjectDiffrentLevel, want.IsDefaultObjectDiffrentLevel);
    EXPECT_EQ(rows[i].isBoss, want.isBoss);
    EXPECT_EQ(rows[i].Altitude, want.Altitude);
    ASSERT_TRUE(rows[i].prefab);
    EXPECT_EQ(rows[i].prefab->name, SpawnedName(want, g.templates));
  }

  // One broken row refuses the whole table, with an error line naming the file and the row.
  log.Clear();
  std::string broken = Table({kGoodRow, RowWith(R"("MinLevel": 1)", R"("MinLevel": "one")")});
  EXPECT_TRUE(content::LoadColorTable(g.engine, g.templates, broken, "mine.json").empty());
  EXPECT_TRUE(log.ContainsPart(engine::LogLevel::Error, "mine.json: row 1 (\"Ground\"): \"MinLevel\" must be a whole number"));
  // Faults of the table as a whole are warnings; the rows are still used.
  log.Clear();
  EXPECT_EQ(content::LoadColorTable(g.engine, g.templates, Table({kGoodRow, kGoodRow}), "twice.json").size(), 2u);
  EXPECT_TRUE(log.ContainsPart(engine::LogLevel::Warning, "twice.json: \"Ground\" #000000 and \"Ground\" #000000 are too close"));
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
}

// The map checker and the game read every committed map the same: for each cell the checker
// expects exactly the template the level generator spawns there, on the map's own level.
TEST(CommittedMaps, CheckerAndGameSpawnTheSameTemplateInEveryCell) {
  GameTable g;
  const ColorTable& table = Committed();
  std::vector<game::ColorToPrefab> rows = content::LoadColorTableFile(g.engine, g.templates);
  ASSERT_EQ(rows.size(), table.rows.size());
  for (int level = 1; level <= 100; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    // The checker's reading: the picture file through the tools' PNG reader and the table.
    tools::Image picture;
    std::string error;
    ASSERT_TRUE(tools::LoadPng(kAssets + "/Levels/level_" + std::to_string(level) + ".png", picture, error)) << error;
    std::map<std::pair<int, int>, std::string> expected;
    for (int x = 0; x < picture.width; ++x)
      for (int y = 0; y < picture.height; ++y) {
        tools::CellRead cell = tools::ReadCell(picture, table, x, y, level);
        if (cell.spawned >= 0) expected[{x, y}] = SpawnedName(table.rows[cell.spawned], g.templates);
      }

    // The game's reading: the map resource loaded by the engine and built by the generator.
    engine::Scene& scene = g.engine.CreateScene("Level " + std::to_string(level));
    auto& gen = scene.CreateObject("Level Generator").AddBehaviour<game::LevelGenerator>();
    gen.colorMappings = rows;
    gen.map = g.engine.Module<engine::Resources>().LoadTexture(game::LevelGenerator::MapPath(level),
                                                               game::LevelGenerator::MapLimits());
    ASSERT_TRUE(gen.map);
    ASSERT_EQ(gen.map->Width(), picture.width);
    ASSERT_EQ(gen.map->Height(), picture.height);
    ASSERT_TRUE(gen.Build(level));
    std::map<std::pair<int, int>, std::string> spawned;
    for (engine::Transform* child : gen.transform().Children()) {
      engine::Vec2 at = child->Position();
      auto [it, added] = spawned.emplace(std::pair{static_cast<int>(std::lround(at.x)), static_cast<int>(std::lround(at.y))},
                                         child->gameObject().name);
      EXPECT_TRUE(added) << "two objects in one cell: " << it->second << " and " << child->gameObject().name;
    }
    EXPECT_EQ(spawned.size(), expected.size());
    int shown = 0;
    for (const auto& [cell, name] : expected) {
      auto it = spawned.find(cell);
      std::string got = it == spawned.end() ? "nothing" : it->second;
      if (got != name && shown++ < 5)
        ADD_FAILURE() << "cell (" << cell.first << ", " << cell.second << "): the checker expects " << name
                      << ", the game spawns " << got;
    }
    g.engine.UnloadScene(&scene);
    g.engine.RunFrame(0.02f);
  }
}
