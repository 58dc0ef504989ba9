// The one-transaction bank of a level result, killed at any moment: the save holds either
// the whole result or none of it.
#include <gtest/gtest.h>

#include "game/data/LevelResultSave.h"
#include "game/data/RepositoryManager.h"
#include "tests/game/data/DataFixture.h"
#include "tests/game/data/KillHarness.h"

namespace {

// Checks that a level result reaches the save as a unit: the level row, the gold and the total
// score. One test lets a writer bank the same result in a loop, kills it again and again, and
// after each kill compares the three through SQL. The other two call the save directly, for levels
// not yet open and for gold near the top of its range.
constexpr int kCoins = 7, kScore = 350;

[[noreturn]] void SaveForever(const std::string& dataDir, testing_support::KillWriter& out) {
  engine::Engine e;
  e.log.echoToStderr = false;
  e.Module<engine::Platform>().SetPersistentDataPath(dataDir);
  out.Ready();
  for (;;) {
    game::LevelResult result{kCoins, kScore, true, game::GameLevel{0, game::EnumGameType::Standart, 0, 1, kScore}};
    // Level 1 is open on a fresh save, so any other answer is a failure and ends the writer at
    // once. Done comes only after a successful save, so a confirmed save must be found in the
    // database.
    if (game::SaveLevelResult(e, result) != game::LevelResultSave::Saved) ::_exit(4);
    out.Done();
  }
}

class LevelResultSaveTest : public testing_support::DataFixture {};

TEST_F(LevelResultSaveTest, KilledDuringTheSaveLeavesWholeResultsOnly) {
  game::RepositoryManager::StartUp(engine.get());
  const int startGold = std::stoi(Scalar("SELECT Gold FROM UserInfo"));
  int saves = 0;
  testing_support::KillRuns runs{120, 20240612, 15000};
  testing_support::KillRepeatedly(
      runs, [&](testing_support::KillWriter& out) { SaveForever(dataDir, out); },
      [&](int kill, int confirmed) {
        saves += confirmed;
        ASSERT_EQ(Scalar("PRAGMA integrity_check"), "ok") << "after kill " << kill;
        // Every stored level row came with its gold and score, and no gold without its row.
        const int rows = std::stoi(Scalar("SELECT count(*) FROM GameLevel"));
        // A kill can land after the commit but before Done, which leaves one row more than was
        // confirmed.
        ASSERT_TRUE(rows == saves || rows == saves + 1)
            << "after kill " << kill << ": " << rows << " rows, " << saves << " saves";
        // Counts that unconfirmed row from here on. With 50 confirmed and 51 rows, the next round
        // starts at 51; otherwise a second such kill would show two extra rows and fail.
        saves = rows;
        ASSERT_EQ(std::stoi(Scalar("SELECT Gold FROM UserInfo")), startGold + kCoins * rows) << "after kill " << kill;
        ASSERT_EQ(std::stoll(Scalar("SELECT TotalScore FROM UserInfo")), 1LL * kScore * rows) << "after kill " << kill;
      });
  RecordProperty("saves", saves);
}

TEST_F(LevelResultSaveTest, OnlyUnlockedLevelsAreRecorded) {
  game::RepositoryManager::StartUp(engine.get());
  // The order matters, as the cases share one save: level 2 is practice until level 1 is stored,
  // and 4 stays practice because 3 never was.
  struct Case {
    int level;
    game::LevelResultSave expected;
  } cases[] = {{0, game::LevelResultSave::Practice}, {2, game::LevelResultSave::Practice},
               {1, game::LevelResultSave::Saved},    {2, game::LevelResultSave::Saved},
               {1, game::LevelResultSave::Saved},    {4, game::LevelResultSave::Practice}};
  int rows = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    game::LevelResult result{5, 10, true, game::GameLevel{0, game::EnumGameType::Standart, 0, c.level, 10}};
    EXPECT_EQ(game::SaveLevelResult(*engine, result), c.expected);
    if (c.expected == game::LevelResultSave::Saved) ++rows;
    EXPECT_EQ(std::stoi(Scalar("SELECT count(*) FROM GameLevel")), rows);
    EXPECT_EQ(std::stoi(Scalar("SELECT Gold FROM UserInfo")), 100 + 5 * rows);
  }
}

TEST_F(LevelResultSaveTest, GoldPastItsRangeStaysAtTheLargestValue) {
  game::RepositoryManager::StartUp(engine.get());
  // Seven below the largest 32-bit int, so adding 50 would pass it by 43.
  Query("UPDATE UserInfo SET Gold = 2147483640");
  game::LevelResult result{50, 0, false, game::GameLevel{0, game::EnumGameType::Standart, 0, 1, 0}};
  EXPECT_EQ(game::SaveLevelResult(*engine, result), game::LevelResultSave::Saved);
  EXPECT_EQ(Scalar("SELECT Gold FROM UserInfo"), "2147483647");
}

}  // namespace
