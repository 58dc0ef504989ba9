// A game killed at any moment during a service's single-row write leaves a sound database
// holding either the state before or after that write. (Actions of several rows commit
// together: tests/game/flow/LevelResultSaveTest.cpp and tests/game/screens/PurchaseKillTest.cpp.)
#include <gtest/gtest.h>

#include "engine/platform/Files.h"
#include "engine/platform/Preferences.h"
#include "game/data/CharacterPowerLevelService.h"
#include "game/data/GameLevelService.h"
#include "game/data/RepositoryManager.h"
#include "game/data/UserInfoService.h"
#include "tests/game/data/DataFixture.h"
#include "tests/game/data/KillHarness.h"

namespace {

// What the writes change, as the test reads it back.
struct Progress {
  int64_t gold = 0, score = 0, levels = 0, lastLevel = 0, power = 0;
  bool operator==(const Progress&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Progress& p) {
  return os << "{gold " << p.gold << ", score " << p.score << ", levels " << p.levels << ", last " << p.lastLevel
            << ", power " << p.power << "}";
}

// The level of the next completion after `rows` saved ones: 1 to 100 over and over.
int64_t NextLevel(int64_t rows) { return rows % 100 + 1; }

// The power raised by the next purchase from `level`: 1 to 20 over and over, within the range
// a power's level is read in.
int64_t NextPower(int64_t level) { return level % 20 + 1; }

// Write number j of the sequence the child performs: a level completion banks coins and
// score, then appends its level row; a purchase spends gold, then raises a power.
Progress Apply(Progress p, int j) {
  switch (j % 4) {
    case 0: p.gold += 10; p.score += 100; break;
    case 1: p.lastLevel = NextLevel(p.levels); p.levels += 1; break;
    case 2: p.gold -= 5; p.score += 5; break;
    default: p.power = NextPower(p.power); break;
  }
  return p;
}

[[noreturn]] void WriteForever(const std::string& dataDir, testing_support::KillWriter& out) {
  engine::Engine e;
  e.log.echoToStderr = false;
  e.Module<engine::Platform>().SetPersistentDataPath(dataDir);
  game::UserInfoService users(&e);
  game::GameLevelService levels(&e);
  game::CharacterPowerLevelService powers(&e);
  game::UserInfo user = *users.Get(0);
  game::CharacterPowerLevel power = powers.List({}).ToVector().at(0);
  auto rows = static_cast<int64_t>(levels.List({}).ToVector().size());
  out.Ready();
  for (int j = 0;; ++j) {
    int done = 0;
    switch (j % 4) {
      case 0:
        user.Gold += 10;
        user.TotalScore += 100;
        done = users.Update(user);
        break;
      case 1: {
        game::GameLevel g{0, game::EnumGameType::Standart, 0, static_cast<int>(NextLevel(rows++)), 100};
        done = levels.Create(g);
        break;
      }
      case 2:
        user.Gold -= 5;
        user.TotalScore += 5;
        done = users.Update(user);
        break;
      default:
        power.PowerLevel = static_cast<int>(NextPower(power.PowerLevel));
        done = powers.Update(power);
        break;
    }
    if (done != 1) ::_exit(4);
    out.Done();
  }
}

class CrashSafetyTest : public testing_support::DataFixture {
 protected:
  Progress Read() {
    Progress p;
    p.gold = std::stoll(Scalar("SELECT Gold FROM UserInfo"));
    p.score = std::stoll(Scalar("SELECT TotalScore FROM UserInfo"));
    p.levels = std::stoll(Scalar("SELECT count(*) FROM GameLevel"));
    p.lastLevel = std::stoll(Scalar("SELECT coalesce((SELECT Level FROM GameLevel ORDER BY Id DESC LIMIT 1), 0)"));
    p.power = std::stoll(Scalar("SELECT PowerLevel FROM CharacterPowerLevel"));
    return p;
  }
};

TEST_F(CrashSafetyTest, KilledDuringWritesLeavesTheOldOrTheNewState) {
  game::RepositoryManager::StartUp(engine.get());
  game::CharacterPowerLevel heal{0, game::EnumPowerType::Heal, 1, 1};
  ASSERT_EQ(game::CharacterPowerLevelService(engine.get()).Create(heal), 1);

  Progress state = Read();
  int journals = 0;
  testing_support::KillRuns runs{300, 20240601, 12000};
  int totalWrites = testing_support::KillRepeatedly(
      runs, [&](testing_support::KillWriter& out) { WriteForever(dataDir, out); },
      [&](int kill, int confirmed) {
        // The next start plays back the journal the kill left, as the game's own.
        if (engine::FileSize(dbPath + "-journal").value_or(0) > 0) ++journals;
        {
          engine::Engine e;
          e.log.echoToStderr = false;
          e.Module<engine::Platform>().SetPersistentDataPath(dataDir);
          engine::LogCapture capture(e.log);
          game::RepositoryManager::StartUp(&e);
          ASSERT_EQ(capture.CountLevel(engine::LogLevel::Error), 0)
              << "after kill " << kill << ": " << capture.Lines().front().text;
        }
        ASSERT_EQ(Scalar("PRAGMA integrity_check"), "ok") << "after kill " << kill;
        Progress before = state;
        for (int j = 0; j < confirmed; ++j) before = Apply(before, j);
        Progress after = Apply(before, confirmed);
        Progress now = Read();
        ASSERT_TRUE(now == before || now == after)
            << "after kill " << kill << " with " << confirmed << " writes done: " << now << " is neither " << before
            << " nor " << after;
        state = now;
      });
  // Nothing was found damaged, so nothing was set aside.
  for (const std::string& name : testing_support::FolderNames(dataDir))
    EXPECT_TRUE(name == "SqlQuillmark.db" || name == "SqlQuillmark.db-journal") << name;
  RecordProperty("writes", totalWrites);
  RecordProperty("journals", journals);  // kills that left a journal to play back
}

TEST_F(CrashSafetyTest, KilledWhileSavingPreferencesLeavesTheOldFileOrTheNew) {
  // Each save writes two keys that go together (the rank panel's answer and the options'
  // transparency, numbered by the save): the file always holds a pair of one save.
  auto read = [&](int& number, float& alpha) {
    engine::Engine e;
    e.log.echoToStderr = false;
    e.Module<engine::Platform>().SetPersistentDataPath(dataDir);
    engine::LogCapture capture(e.log);
    auto& prefs = e.Module<engine::Preferences>();
    number = prefs.GetInt("IsShowRankPanel", 0);
    alpha = prefs.GetFloat("GameButtonAlpha", 0.0f);
    return capture.CountLevel(engine::LogLevel::Error) + capture.CountLevel(engine::LogLevel::Warning);
  };
  int saved = 0;
  testing_support::KillRuns runs{150, 20270103, 6000};
  testing_support::KillRepeatedly(
      runs,
      [&](testing_support::KillWriter& out) {
        engine::Engine e;
        e.log.echoToStderr = false;
        e.Module<engine::Platform>().SetPersistentDataPath(dataDir);
        auto& prefs = e.Module<engine::Preferences>();
        int n = prefs.GetInt("IsShowRankPanel", 0);
        out.Ready();
        for (;;) {
          ++n;
          prefs.SetInt("IsShowRankPanel", n);
          prefs.SetFloat("GameButtonAlpha", static_cast<float>(n % 1000) / 1000.0f);
          if (!prefs.Save()) ::_exit(4);
          out.Done();
        }
      },
      [&](int kill, int confirmed) {
        int number = -1;
        float alpha = -1;
        ASSERT_EQ(read(number, alpha), 0) << "after kill " << kill << ": the file was not read cleanly";
        ASSERT_TRUE(number == saved + confirmed || number == saved + confirmed + 1)
            << "after kill " << kill << ": save " << number << " after " << saved << " + " << confirmed;
        ASSERT_FLOAT_EQ(alpha, static_cast<float>(number % 1000) / 1000.0f) << "after kill " << kill;
        saved = number;
      });
  // Only the file itself: no unfinished temporary copy was left to be read, none moved aside.
  for (const std::string& name : testing_support::FolderNames(dataDir))
    EXPECT_TRUE(name == "preferences.json" || name.rfind("preferences.json.tmp-", 0) == 0 ||
                name.rfind("SqlQuillmark.db", 0) == 0)
        << name;
}

}  // namespace
