#include "tools/pilot/Pilot.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

#include "app/Options.h"
#include "content/menus/Menus.h"
#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "engine/platform/TestFolder.h"
#include "engine/render/Resources.h"
#include "game/data/CharacterPowerLevelService.h"
#include "game/data/DefaultSettings.h"
#include "game/data/GameManager.h"
#include "game/data/RepositoryManager.h"
#include "game/flow/LevelRunSetUp.h"
#include "tools/economy/Economy.h"

namespace {

struct PilotFixture : ::testing::Test {
  PilotFixture() { Reset(); }
  ~PilotFixture() override { Reset(); }
  static void Reset() {
    game::GameManager::Reset();
    game::DefaultSettings::Reset();
  }
};

}  // namespace

// The save a level's script is proved from: a player who reaches the level, with every level
// before it completed, that level open and the next one not, and the powers the economy's
// player owns by then (nothing bought before the first level).
TEST_F(PilotFixture, TheSeededSaveOpensTheLevelAndNoMoreWithThePowersOwnedByThen) {
  std::vector<std::string> errors;
  std::optional<economy::GameValues> values = economy::ReadGameValues(errors);
  ASSERT_TRUE(values) << (errors.empty() ? "" : errors.front());
  const economy::Simulation run =
      economy::Simulate(*values, economy::ReadLevels(std::string(QM_SOURCE_ASSETS) + "/Levels", *values, errors));
  const auto& shop = content::menus::ShopPowers();
  for (int level : {1, 2, 13}) {
    testing_support::TestFolder folder;
    std::string error;
    ASSERT_TRUE(pilot::SeedProgress(folder / "data", level, error)) << error;
    engine::Engine e;
    e.log.echoToStderr = false;
    e.Module<engine::Platform>().SetPersistentDataPath(folder / "data");
    game::RepositoryManager::StartUp(&e);
    EXPECT_TRUE(game::IsLevelOpen(e, level)) << level;
    EXPECT_FALSE(game::IsLevelOpen(e, level + 1)) << level;
    game::RefreshMaxLevel(e);
    EXPECT_EQ(game::DefaultSettings::MaxLevel, level - 1);
    int stored = 0;
    for (const game::CharacterPowerLevel& p : game::CharacterPowerLevelService(&e).List({})) {
      ++stored;
      int expected = 1;
      for (size_t i = 0; level > 1 && i < shop.size(); ++i)
        if (shop[i].type == p.PowerType) expected = run.steps[static_cast<size_t>(level - 2)].owned[i];
      EXPECT_EQ(p.PowerLevel, expected) << "power " << static_cast<int>(p.PowerType) << " on level " << level;
    }
    if (level == 13) {
      EXPECT_GT(stored, 0) << "by level 13 the shop has sold something";
    }
    Reset();
  }
}

// The harness replays a script on the seed its first line names; the pilot writes that line.
TEST(PilotScripts, TheFirstLineNamesTheSeedTheScriptIsReplayedWith) {
  struct Case {
    std::string text;
    uint64_t seed;
  };
  for (const Case& c : {Case{pilot::ScriptHeader(12, 7) + "\n0.50 press <Keyboard>/space\n", 7},
                        Case{"# replay with: quillmark --input x --seed 3 --level 2\n", 3},
                        Case{"0.50 press <Keyboard>/space\n# --seed 9\n", 1},  // not the first line
                        Case{"", 1}}) {
    EXPECT_EQ(pilot::ScriptSeed(c.text, 1), c.seed) << c.text;
  }
}

// The naive bot holds right and jumps when it is blocked (a wall met in the air is jumped off).
// The levels are meant to ask more of a player than that after the first chapter: there it
// fails most of them.
class NaiveBotChapter : public PilotFixture, public ::testing::WithParamInterface<int> {};

TEST_P(NaiveBotChapter, WinsFewLevelsAfterTheFirstChapter) {
  const int chapter = GetParam();
  const int highest = app::HighestLevel(engine::DefaultAssetsFolder());
  const int first = (chapter - 1) * 20 + 1, last = std::min(chapter * 20, highest);
  if (first > last) GTEST_SKIP() << "no levels in chapter " << chapter;
  testing_support::TestFolder folder;
  int wins = 0;
  std::string won;
  for (int level = first; level <= last; ++level) {
    if (pilot::NaiveWins(level, folder.Path())) {
      ++wins;
      won += " " + std::to_string(level);
    }
    Reset();
  }
  const int levels = last - first + 1;
  std::printf("chapter %d: the naive bot wins %d of %d levels%s%s\n", chapter, wins, levels, wins ? ":" : "",
              won.c_str());
  RecordProperty("naive_wins", wins);
  // Each chapter's curve starts low again, so its first levels may let the bot through; it
  // wins at most half of any chapter after the first (on the committed maps 10, 1, 0 and 0 of
  // 20, so 11 of the 80 levels after the first chapter).
  if (chapter > 1) {
    EXPECT_LE(2 * wins, levels) << "won:" << won;
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, NaiveBotChapter, ::testing::Values(1, 2, 3, 4, 5));

// Every level the game ships is proved by a committed winning run (each one replayed by its own
// LevelScript test): a map added or remade without a new run fails here.
TEST(PilotScripts, EveryShippedLevelHasAWinningScriptForItself) {
  const std::string folder = std::string(QM_SOURCE_ASSETS) + "/../tests/levels/";
  const int highest = app::HighestLevel(engine::DefaultAssetsFolder());
  ASSERT_GE(highest, 100);
  for (int level = 1; level <= highest; ++level) {
    const std::string path = folder + "level_" + std::to_string(level) + ".script";
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr) << "no winning script for level " << level << ": run make pilot LEVELS=" << level;
    char first[256] = {};
    const bool read = std::fgets(first, sizeof first, f) != nullptr;
    std::fclose(f);
    ASSERT_TRUE(read) << path;
    EXPECT_NE(std::string(first).find("--level " + std::to_string(level) + " "), std::string::npos) << path << ": " << first;
  }
}
