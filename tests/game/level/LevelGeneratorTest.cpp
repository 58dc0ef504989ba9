/*
 * Builds small maps pixel by pixel, lets a LevelGenerator spawn from them, and compares the
 * children under it with what the map asked for. Most tests fill a colour table and a texture in
 * memory through GenScene, then call Build directly. FirstFrameTest instead writes map PNGs to a
 * temporary folder, sets the static level record and runs one engine frame, so that the generator
 * finds and loads its own map. The last test runs the game binary on an unplayable map and reads
 * its exit code and output. The static GameManager state outlives an engine, so the fixtures reset
 * it before and after use.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/Engine.h"
#include "engine/platform/TestFolder.h"
#include "engine/render/Image.h"
#include "engine/render/Resources.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/sdl/SdlBackends.h"
#include "game/data/GameManager.h"
#include "game/enemies/BaseEnemyController.h"
#include "game/level/LevelGenerator.h"

using engine::Color;
using game::ColorToPrefab;
using game::LevelGenerator;

namespace {

// The least an enemy needs to be spawned by the generator: attacking does nothing, and the
// inherited enemyLevel shows whether it was made a boss.
class TestEnemy : public game::BaseEnemyController {
  QM_BEHAVIOUR(TestEnemy)
 public:
  void Attack() override {}
};

// The red channels of these three colours (0x40, 0xff, 0xb1) lie far more than 2 apart, so no
// pixel of one can match the row of another.
constexpr Color kGround = Color::Hex(0x404040);
constexpr Color kCoin = Color::Hex(0xffcd00);
constexpr Color kEnemy = Color::Hex(0xb13e53);

// An engine with one scene and a generator whose table and map start out unset; a test adds rows,
// then a map, then pixels, then calls Build. It is kept apart from the gtest fixture so that a
// test can make further, fresh instances of it.
struct GenScene {
  engine::Engine engine;
  // Declared after engine because its initialiser uses engine; members are initialised in the
  // order they are declared.
  engine::Scene& scene = engine.CreateScene("Loading");
  LevelGenerator* gen = nullptr;

  GenScene() {
    game::GameManager::Reset();
    engine.log.echoToStderr = false;
    auto& holder = engine.CreateObject("Level Generator");
    gen = &holder.AddBehaviourWith<LevelGenerator>([](LevelGenerator&) {});
  }
  ~GenScene() { game::GameManager::Reset(); }

  // Makes a template to spawn from. The tag "Enemy" also attaches a TestEnemy, which lets Bosses
  // use GetBehaviour<TestEnemy>() on each spawned object without a null check.
  engine::Template Named(const std::string& name, const std::string& tag = "Untagged") {
    engine::Template t = engine.CreateTemplate(name);
    t->tag = tag;
    if (tag == "Enemy") t->AddBehaviour<TestEnemy>();
    return t;
  }
  // Appends a row and returns a reference into the colorMappings vector, so that a caller can set
  // one more field on it. The reference is good only until the next Row call, which may move the
  // vector's storage. The order of calls matters too: the first enabled row with a matching colour
  // wins.
  ColorToPrefab& Row(const std::string& description, Color c, engine::Template prefab) {
    ColorToPrefab row;
    row.Description = description;
    row.color = c;
    row.prefab = std::move(prefab);
    gen->colorMappings.push_back(row);
    return gen->colorMappings.back();
  }
  // A map of `w` x `h` empty (transparent) cells.
  void Map(int w, int h) { gen->map = engine::Texture::Create(engine::Image(w, h, 0)); }
  // Needs a Map call first, as it writes into the texture that Map creates. Cells count from the
  // bottom left: y = 0 is the lowest row of the level.
  void Put(int x, int y, Color c) { gen->map->SetPixel(x, y, c); }
  // Names of the spawned objects, column by column.
  std::vector<std::string> Spawned() const {
    std::vector<std::string> out;
    for (engine::Transform* c : gen->transform().Children()) out.push_back(c->gameObject().name);
    return out;
  }
};

// Gives each TEST_F a GenScene of its own, with its members usable directly in the test body.
struct GeneratorTest : GenScene, ::testing::Test {};

}  // namespace

TEST_F(GeneratorTest, EmptyPixelsAndLookedUpPixels) {
  Row("Anything", Color{1, 1, 0.5f, 1}, Named("Looked up"));
  // This row has exactly the colour of the third pixel below, yet its template must not appear: a
  // pixel is judged empty before the table is searched.
  Row("Ground", Color{0.3f, 1, 1, 1}, Named("Never"));
  struct Case {
    Color pixel;
    bool spawns;
  };
  const Case cases[] = {
      {Color{0.2f, 0.4f, 0.6f, 0.0f}, false},  // fully transparent
      {Color{1, 1, 1, 1}, false},              // white
      {Color{0.3f, 1, 1, 1}, false},           // full green, blue and alpha: empty whatever red is
      {Color{1, 1, 0.5f, 1}, true},            // looked up
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LevelGenerator::IsEmpty(c.pixel), !c.spawns)
        << c.pixel.r << "," << c.pixel.g << "," << c.pixel.b << "," << c.pixel.a;
  }
  Map(4, 1);
  // Cell i holds the pixel of case i, so the single expected name shows that only the fourth case
  // spawned.
  for (int i = 0; i < 4; ++i) Put(i, 0, cases[i].pixel);
  ASSERT_TRUE(gen->Build(1));
  EXPECT_EQ(Spawned(), std::vector<std::string>{"Looked up"});
}

TEST_F(GeneratorTest, MatchingRules) {
  // Both coin rows match the same pixel, so the name that spawns tells which row was chosen.
  auto first = Named("First"), second = Named("Second");
  Row("A", kCoin, first);
  Row("B", kCoin, second);
  auto near = Named("Near");
  Row("C", Color::Hex(0x102030), near);
  // The sixth cell is left transparent and spawns nothing, just like the two cells whose colour
  // matches no row; unknown colours do not make the build fail here.
  Map(6, 1);
  Put(0, 0, Color{kCoin.r, kCoin.g, kCoin.b, 0.5f});                                   // alpha ignored
  Put(1, 0, Color::Hex(0x122232));                                                      // 2/255 away: match
  Put(2, 0, Color::Hex(0x132030));                                                      // 3/255 in red: none
  Put(3, 0, Color::Hex(0x102330));                                                      // 3/255 in green: none
  Put(4, 0, Color::Hex(0x0e1e2e));                                                      // 2/255 below: match
  ASSERT_TRUE(gen->Build(1));
  EXPECT_EQ(Spawned(), (std::vector<std::string>{"First", "Near", "Near"}));
  // Disabling the first row lets the next one with the same colour win.
  gen->colorMappings[0].IsDisabled = true;
  EXPECT_EQ(gen->Match(kCoin)->prefab, second);
}

TEST_F(GeneratorTest, SpawnsUnderTheGeneratorAtTheCell) {
  Row("Ground", kGround, Named("Tile"));
  // Moves the generator away from the origin to show that its own position is not added: the tile
  // from cell (2, 3) must stand at (2, 3), not at (102, 53).
  gen->transform().SetPosition({100, 50});
  Map(3, 4);
  Put(2, 3, kGround);
  ASSERT_TRUE(gen->Build(1));
  ASSERT_EQ(gen->transform().ChildCount(), 1);
  engine::Transform* t = gen->transform().GetChild(0);
  EXPECT_EQ(t->Position(), (engine::Vec2{2, 3}));
  EXPECT_EQ(&t->gameObject().scene()->engine(), &engine);
}

TEST_F(GeneratorTest, RowsAboveTheLevelSpawnTheSubstitute) {
  Row("Coin", kCoin, Named("Coin")).IsDefaultObjectDiffrentLevel = true;
  Row("Late", kEnemy, Named("Late")).MinLevel = 5;
  Map(1, 1);
  Put(0, 0, kEnemy);
  // MinLevel is inclusive: a row with MinLevel 5 spawns its own template on level 5, and on level
  // 4 the substitute row's template takes its place.
  ASSERT_TRUE(gen->Build(5));
  EXPECT_EQ(Spawned(), std::vector<std::string>{"Late"});
  // Removes the object of the first build at once, so that Spawned lists only what the second
  // build adds.
  engine.RemoveNow(gen->transform().GetChild(0)->gameObject());
  ASSERT_TRUE(gen->Build(4));
  EXPECT_EQ(Spawned(), std::vector<std::string>{"Coin"});
}

TEST_F(GeneratorTest, MissingSubstituteStopsWithAnErrorLine) {
  // No row is marked IsDefaultObjectDiffrentLevel, so on level 3 there is nothing to put in place
  // of this one and Build returns false.
  Row("Late", kEnemy, Named("Late")).MinLevel = 5;
  Map(1, 1);
  Put(0, 0, kEnemy);
  engine::LogCapture log(engine.log);
  EXPECT_FALSE(gen->Build(3));
  EXPECT_TRUE(log.ContainsPart(engine::LogLevel::Error, "Level 3"));
  EXPECT_TRUE(log.ContainsPart(engine::LogLevel::Error, "Levels/level_3"));
  EXPECT_TRUE(Spawned().empty());
}

TEST_F(GeneratorTest, AMapThatCannotBePlayedIsRefusedWithWhatItLacks) {
  constexpr Color kStart = Color::Hex(0x38b764), kFinish = Color::Hex(0x3b5dc9), kUnknown = Color::Hex(0x123456);
  Row("Ground", kGround, Named("Tile"));
  Row("Start", kStart, Named("PlayerStart")).MinLevel = 1;
  Row("Finish", kFinish, Named("FinishPoint"));
  // Has the same template name as the ordinary start but MinLevel 9. On level 3 its cell turns
  // into the substitute coin, so it must not count as a player start.
  Row("Late start", Color::Hex(0x73eff7), Named("PlayerStart")).MinLevel = 9;
  Row("Coin", kCoin, Named("Coin")).IsDefaultObjectDiffrentLevel = true;
  // Each pair holds the wording used in the error line and the name of the template that must come
  // out of at least one cell.
  gen->requiredTemplates = {{"player start", "PlayerStart"}, {"finish point", "FinishPoint"}};
  struct Case {
    const char* name;
    int w, h;
    std::vector<std::pair<engine::Vec2, Color>> cells;
    std::vector<std::string> missing;  // empty: it builds
  } cases[] = {
      {"start, finish and ground", 3, 2, {{{0, 1}, kStart}, {{2, 1}, kFinish}, {{0, 0}, kGround}}, {}},
      {"fully transparent", 4, 3, {}, {"every cell is empty (transparent or white)"}},
      {"only white", 2, 1, {{{0, 0}, Color{1, 1, 1, 1}}, {{1, 0}, Color{0.3f, 1, 1, 1}}}, {"every cell is empty (transparent or white)"}},
      {"one cell of ground", 1, 1, {{{0, 0}, kGround}}, {"no player start", "no finish point"}},
      {"only unknown colours", 2, 1, {{{0, 0}, kUnknown}, {{1, 0}, kUnknown}},
       {"no cell has a colour of the colour table", "no player start", "no finish point"}},
      {"no start", 2, 1, {{{0, 0}, kFinish}, {{1, 0}, kGround}}, {"no player start"}},
      {"no finish", 2, 1, {{{0, 0}, kStart}, {{1, 0}, kGround}}, {"no finish point"}},
      {"the start belongs to a later level", 2, 1, {{{0, 0}, Color::Hex(0x73eff7)}, {{1, 0}, kFinish}},
       {"no player start"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Map(c.w, c.h);
    for (const auto& [at, colour] : c.cells) Put(static_cast<int>(at.x), static_cast<int>(at.y), colour);
    engine::LogCapture log(engine.log);
    // MissingFromMap only reports, while Build refuses the map for the same reasons; both are
    // asked about the same level, as the level decides which rows are replaced.
    EXPECT_EQ(gen->MissingFromMap(3), c.missing);
    EXPECT_EQ(gen->Build(3), c.missing.empty());
    if (c.missing.empty()) {
      // In the playable case each painted cell has a row open on level 3, so three cells give
      // three objects.
      EXPECT_EQ(Spawned().size(), c.cells.size());
      while (gen->transform().ChildCount() > 0) engine.RemoveNow(gen->transform().GetChild(0)->gameObject());
      continue;
    }
    EXPECT_TRUE(Spawned().empty()) << "nothing is spawned from a map that cannot be played";
    for (const std::string& m : c.missing) EXPECT_TRUE(log.ContainsPart(engine::LogLevel::Error, m)) << m;
    EXPECT_TRUE(log.ContainsPart(engine::LogLevel::Error, "Levels/level_3"));
  }
}

// A map of 1024 x 128 walkers once took half a minute of wall time for half a second of play:
// over the caps, it is refused before anything is spawned, and its error line says why.
TEST_F(GeneratorTest, AMapOverTheSpawnCapsIsRefusedBeforeAnythingIsSpawned) {
  constexpr Color kStart = Color::Hex(0x38b764), kFinish = Color::Hex(0x3b5dc9);
  Row("Ground", kGround, Named("Ground"));
  Row("Start", kStart, Named("PlayerStart"));
  Row("Finish", kFinish, Named("FinishPoint"));
  Row("Walker", kEnemy, Named("Enemy_1", "Enemy"));
  gen->requiredTemplates = {{"player start", "PlayerStart"}, {"finish point", "FinishPoint"}};
  // 1024 x 128 makes 131072 cells. Two walkers are then painted over by the start and the finish,
  // which leaves 131070 of one kind.
  Map(1024, 128);
  for (int x = 0; x < 1024; ++x)
    for (int y = 0; y < 128; ++y) Put(x, y, kEnemy);
  Put(0, 1, kStart);
  Put(5, 1, kFinish);
  engine::LogCapture log(engine.log);
  // All three caps are reported together, not just the first one passed. Start and finish count as
  // objects besides ground and walls, which is why the second figure is the full 131072.
  EXPECT_EQ(gen->MissingFromMap(3), (std::vector<std::string>{
                                         "131070 Enemy_1 cells, more than the 500 allowed of one kind",
                                         "131072 objects besides the ground and walls, more than the 2000 allowed",
                                         "131072 cells that spawn something, more than the 50000 allowed"}));
  EXPECT_FALSE(gen->Build(3));
  EXPECT_TRUE(Spawned().empty());
  EXPECT_TRUE(log.ContainsPart(engine::LogLevel::Error, "cannot be played: 131070 Enemy_1 cells"));
}

namespace {

// Enemies on every column of one row; returns the columns that became bosses.
std::vector<int> Bosses(GenScene& t, int level, int width, bool isBoss = true) {
  // Holding this reference is fine because no other row is added before it is used.
  auto& row = t.Row("Enemy", kEnemy, t.Named("Walker", "Enemy"));
  row.isBoss = isBoss;
  t.Map(width, 1);
  for (int x = 0; x < width; ++x) t.Put(x, 0, kEnemy);
  // Build is called directly here, so the boss limit that the first frame would work out is set by
  // hand: level 9 gives 0, level 10 gives 1 and level 35 gives 3.
  t.gen->maxBossCount = level / 10;
  EXPECT_TRUE(t.gen->Build(level));
  std::vector<int> out;
  for (engine::Transform* c : t.gen->transform().Children())
    if (c->gameObject().GetBehaviour<TestEnemy>()->enemyLevel > 0) out.push_back(static_cast<int>(c->Position().x));
  return out;
}

}  // namespace

TEST_F(GeneratorTest, BossCountsByLevel) {
  struct Case {
    int level;
    size_t bosses;
  };
  for (Case c : {Case{9, 0}, Case{10, 1}, Case{35, 3}}) {
    // Each case needs a new scene, because Bosses adds a row and leaves its spawned enemies under
    // the generator.
    GenScene t;
    EXPECT_EQ(Bosses(t, c.level, 100).size(), c.bosses) << "level " << c.level;
  }
}

TEST_F(GeneratorTest, BossThresholdColumn) {
  // M = 1, W = 90: the threshold is (2 x 90) div 3 = 60; column 61 is the first boss.
  EXPECT_EQ(Bosses(*this, 10, 90), std::vector<int>{61});
  // A second scene, so that the enemies and the isBoss row of the first call cannot affect this
  // one.
  GenScene other;
  EXPECT_TRUE(Bosses(other, 10, 90, false).empty()) << "rows without isBoss are never promoted";
}

// BossLevelFor takes the level, the number of this boss counted from 1, and the boss limit. On
// level 25 the first of two bosses gets 1 and the last gets 2; on level 50 the first of five gets
// 2 and the fifth 3. Levels 9 and 101 give 0, which means no boss.
TEST(BossLevels, LastBossIsStronger) {
  using game::BaseEnemyController;
  struct Case {
    int level, count, max, expected;
  };
  for (Case c : {Case{9, 1, 1, 0}, Case{10, 1, 1, 1}, Case{25, 1, 2, 1}, Case{25, 2, 2, 2}, Case{50, 5, 5, 3},
                 Case{50, 1, 5, 2}, Case{99, 1, 9, 5}, Case{101, 1, 10, 0}})
    EXPECT_EQ(BaseEnemyController::BossLevelFor(c.level, c.count, c.max), c.expected) << c.level << "/" << c.count;
}

// The full first-frame path with map files on disk.
struct FirstFrameTest : ::testing::Test {
  // The process id keeps test runs in parallel processes apart. Tests within one process share the
  // name, so the destructor deletes the folder to stop one test from finding another's maps.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("qm-levels-" + std::to_string(::getpid()));
  engine::Engine engine;

  FirstFrameTest() {
    game::GameManager::Reset();
    engine.log.echoToStderr = false;
    engine::sdl::InstallBackends(engine);
    std::filesystem::create_directories(dir / "Levels");
    engine.Module<engine::Resources>().SetAssetsFolder(dir);
  }
  ~FirstFrameTest() override {
    game::GameManager::Reset();
    std::filesystem::remove_all(dir);
  }
  // Writes a map two cells wide with the left one transparent and the right one in the given
  // colour, so a successful build with the matching row spawns exactly one object. EncodePng hands
  // back an error text, empty on success.
  void WriteMap(int level, Color c) {
    engine::Image img(2, 1, 0);
    uint8_t* p = img.At(1, 0);
    p[0] = engine::ToByte(c.r), p[1] = engine::ToByte(c.g), p[2] = engine::ToByte(c.b), p[3] = 255;
    ASSERT_EQ(engine.Module<engine::ImageIO>().EncodePng(img, (dir / "Levels" / ("level_" + std::to_string(level) + ".png")).string()), "");
  }
  // Sets up a new scene with five background sets, a ground template and a generator that knows
  // only the ground row. The scene name matters, since the generator builds only in "Loading". No
  // level record is set here; the test does that before running the frame.
  LevelGenerator& Generator(const char* sceneName, game::BackgroundImagesController** bgOut = nullptr) {
    engine.CreateScene(sceneName);
    auto& bgObj = engine.CreateObject("Backgrounds");
    auto& bg = bgObj.AddBehaviour<game::BackgroundImagesController>();
    for (int i = 0; i < 5; ++i) {
      game::BackgroundImagesDto set;
      // Each set gets a sprite of its own, so comparing the sprite on the ground template tells
      // which set was chosen.
      set.Ground = engine::Sprite::Create(engine::Texture::Create(engine::Image(1, 1, 0xffffffff)), {0, 0, 1, 1});
      set.BackgroundColor = Color{i / 10.0f, 0, 0, 1};
      bg.BackGoundImages.push_back(set);
    }
    if (bgOut) *bgOut = &bg;
    engine::Template ground = engine.CreateTemplate("Tile");
    // The template needs a renderer, because the chosen set's ground picture is put on the
    // template itself and not on the spawned tiles one by one.
    ground->AddBehaviour<engine::SpriteRenderer>();
    auto& holder = engine.CreateObject("Level Generator");
    return holder.AddBehaviourWith<LevelGenerator>([&](LevelGenerator& g) {
      g.backgroundImagesController = engine::MakeRef(&bg);
      ColorToPrefab row;
      row.Description = "Ground";
      row.color = kGround;
      row.prefab = ground;
      g.colorMappings.push_back(row);
    });
  }
};

TEST_F(FirstFrameTest, BuildsTheLevelOfTheRecordAndResetsItsScore) {
  WriteMap(24, kGround);
  game::BackgroundImagesController* bg = nullptr;
  LevelGenerator& gen = Generator("Loading", &bg);
  game::GameLevel level;
  level.Level = 24;
  level.LastScore = 77;
  // The record is stored after the generator is created but before the first frame, which is when
  // it is read.
  game::GameManager::GameLevel = level;
  engine::LogCapture log(engine.log);
  engine.RunFrame(0.02f);
  EXPECT_TRUE(gen.built);
  EXPECT_EQ(gen.transform().ChildCount(), 1);
  EXPECT_EQ(game::GameManager::GameLevel->LastScore, 0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Oluşturuluyor"));
  // Level 24 uses background set 4: its ground picture went onto the ground template.
  auto* r = gen.colorMappings[0].prefab->GetBehaviour<engine::SpriteRenderer>();
  EXPECT_EQ(r->sprite, bg->BackGoundImages[4].Ground);
  // The first frame derives the limit from the level: 24 div 10 = 2.
  EXPECT_EQ(gen.maxBossCount, 2);
}

// The set is (level div 5) mod 5: level 4 gives 0, level 24 gives 4, level 25 gives 5 mod 5 = 0
// and level 30 gives 6 mod 5 = 1. The cases sit on both sides of each step.
TEST_F(FirstFrameTest, TheBackgroundSetCyclesEveryTwentyFiveLevels) {
  struct Case {
    int level;
    size_t set;
  } cases[] = {{1, 0}, {4, 0},  {5, 1},  {9, 1},  {10, 2}, {14, 2}, {15, 3},
               {19, 3}, {20, 4}, {24, 4}, {25, 0}, {29, 0}, {30, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level);
    WriteMap(c.level, kGround);
    game::BackgroundImagesController* bg = nullptr;
    LevelGenerator& gen = Generator("Loading", &bg);
    game::GameLevel record;
    record.Level = c.level;
    game::GameManager::GameLevel = record;
    engine.RunFrame(0.02f);
    ASSERT_TRUE(gen.built);
    // The set's ground picture went onto the ground template.
    EXPECT_EQ(gen.colorMappings[0].prefab->GetBehaviour<engine::SpriteRenderer>()->sprite, bg->BackGoundImages[c.set].Ground);
  }
}

TEST_F(FirstFrameTest, ExitsWithoutRecordOrOutsideTheLoadingScene) {
  // The map for level 1 exists, so a missing file cannot be the reason that nothing is built
  // below.
  WriteMap(1, kGround);
  {
    LevelGenerator& gen = Generator("Level");
    game::GameLevel level;
    level.Level = 1;
    level.LastScore = 5;
    game::GameManager::GameLevel = level;
    engine.RunFrame(0.02f);
    EXPECT_FALSE(gen.built) << "only builds while the loading scene is active";
    // The score is reset only when a level is really built, so the 5 must survive.
    EXPECT_EQ(game::GameManager::GameLevel->LastScore, 5);
  }
  // Without a record the generator goes back to the menu (scene 0) and builds nothing.
  game::GameManager::GameLevel.reset();
  // Held as a Ref and not as a plain reference, because going back to the menu destroys the
  // generator during the frame; the Ref then tests false, where a reference would dangle.
  engine::Ref<LevelGenerator> gen = engine::MakeRef(&Generator("Loading"));
  engine.RunFrame(0.02f);
  EXPECT_FALSE(gen);
  ASSERT_NE(engine.ActiveScene(), nullptr);
  EXPECT_EQ(engine.ActiveScene()->BuildIndex(), 0);
  // Spawned objects carry the name of their template, so finding no "Tile" shows that nothing was
  // built.
  EXPECT_EQ(engine.Find("Tile"), nullptr);
}

TEST_F(FirstFrameTest, MissingOrBrokenMapIsAnErrorLine) {
  // Level 7 has no file at all, while level 8 has one that is not a PNG; both must end in the menu
  // with an error line naming the level and its map.
  std::ofstream(dir / "Levels" / "level_8.png") << "not a picture";
  for (int level : {7, 8}) {
    engine::LogCapture log(engine.log);
    Generator("Loading");
    game::GameLevel record;
    record.Level = level;
    game::GameManager::GameLevel = record;
    engine.RunFrame(0.02f);
    EXPECT_EQ(engine.ActiveScene()->BuildIndex(), 0) << "back to the menu";
    EXPECT_TRUE(log.ContainsPart(engine::LogLevel::Error, "Level " + std::to_string(level)));
    EXPECT_TRUE(log.ContainsPart(engine::LogLevel::Error, "Levels/level_" + std::to_string(level)));
  }
}

// The game binary with a data folder of its own beside it: the real maps, except level 1.
TEST(LevelBinary, AMapThatCannotBePlayedFailsTheRunNamingWhatItLacks) {
  namespace fs = std::filesystem;
  testing_support::TestFolder folder;
  const fs::path root(folder.Path()), assets = root / "assets";
  // Levels is made as a real folder with one link per map, not linked as a whole, because a change
  // inside a linked folder would reach the source assets.
  fs::create_directories(assets / "Levels");
  for (const fs::directory_entry& entry : fs::directory_iterator(QM_SOURCE_ASSETS))
    if (entry.path().filename() != "Levels") fs::create_directory_symlink(entry.path(), assets / entry.path().filename());
  for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(QM_SOURCE_ASSETS) / "Levels"))
    fs::create_symlink(entry.path(), assets / "Levels" / entry.path().filename());
  // The game finds its data folder beside the executable it runs as: link it in (or copy it).
  std::error_code ec;
  // A hard link cannot cross file systems, so a temporary folder on another one falls back to a
  // copy.
  fs::create_hard_link(QM_BINARY, root / "quillmark", ec);
  if (ec) fs::copy_file(QM_BINARY, root / "quillmark");
  engine::Engine engine;
  engine::sdl::InstallBackends(engine);
  // The link has to go before the new picture is written under the same name; otherwise the write
  // would follow it and overwrite the source map.
  fs::remove(assets / "Levels" / "level_1.png");
  engine::Image ground(8, 2, 0);
  // Picture row 1 is the bottom row of the level; the row above stays transparent. The length 4 is
  // given explicitly because the literal contains zero bytes, at which a string function would
  // stop.
  for (int x = 0; x < 8; ++x) std::memcpy(ground.At(x, 1), "\x00\x00\x00\xff", 4);  // ground
  ASSERT_EQ(engine.Module<engine::ImageIO>().EncodePng(ground, (assets / "Levels" / "level_1.png").string()), "");

  // SDL's dummy drivers let the binary run without a display or sound device. Changing into the
  // folder first puts the relative data and output paths inside it, and the two streams go to
  // separate files to be checked on their own.
  const std::string cmd = "cd \"" + root.string() + "\" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ./quillmark --headless "
                          "--level 1 --data-dir data >out.txt 2>err.txt";
  int status = std::system(cmd.c_str());
  // WEXITSTATUS has a meaning only after a normal exit, so that is asserted first.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  std::ifstream out(root / "out.txt"), err(root / "err.txt");
  // The empty braces stand for a default-made iterator, which marks the end of the stream, so each
  // string takes in its whole file.
  std::string outcome((std::istreambuf_iterator<char>(out)), {}), log((std::istreambuf_iterator<char>(err)), {});
  EXPECT_NE(outcome.find("\"result\":\"failed\""), std::string::npos) << outcome;
  EXPECT_NE(log.find("Levels/level_1\" (8 x 2) cannot be played: no player start, no finish point"), std::string::npos)
      << log;
}

