// A game killed at any moment while it banks a level or buys an upgrade leaves a sound
// database holding either the state before or after the write it was in.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "engine/platform/Files.h"
#include "game/data/CharacterPowerLevelService.h"
#include "game/data/GameLevelService.h"
#include "game/data/RepositoryManager.h"
#include "game/data/UserInfoService.h"
#include "tests/game/data/DataFixture.h"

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

[[noreturn]] void WriteForever(const std::string& dataDir, int pipeOut) {
  engine::Engine e;
  e.log.echoToStderr = false;
  e.Module<engine::Platform>().SetPersistentDataPath(dataDir);
  game::UserInfoService users(&e);
  game::GameLevelService levels(&e);
  game::CharacterPowerLevelService powers(&e);
  game::UserInfo user = *users.Get(0);
  game::CharacterPowerLevel power = powers.List({}).ToVector().at(0);
  auto rows = static_cast<int64_t>(levels.List({}).ToVector().size());
  char mark = 'r';
  if (::write(pipeOut, &mark, 1) != 1) ::_exit(3);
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
    mark = 'w';
    if (::write(pipeOut, &mark, 1) != 1) ::_exit(3);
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

  constexpr int kKills = 300;
  std::mt19937 random(20240601);
  std::uniform_int_distribution<int> delayUs(0, 12000);
  Progress state = Read();
  int totalWrites = 0;
  int journals = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      WriteForever(dataDir, fds[1]);
    }
    ::close(fds[1]);
    char mark = 0;
    ASSERT_EQ(::read(fds[0], &mark, 1), 1) << "writer did not start";
    ASSERT_EQ(mark, 'r');
    // Where the kill lands is what varies; nothing waits on the writer's progress.
    ::usleep(static_cast<useconds_t>(delayUs(random)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer stopped by itself, status " << status;
    int confirmed = 0;
    ssize_t n;
    char buf[256];
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0) confirmed += static_cast<int>(n);
    ::close(fds[0]);
    totalWrites += confirmed;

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
  }
  // Nothing was found damaged, so nothing was set aside.
  for (const std::string& name : testing_support::FolderNames(dataDir))
    EXPECT_TRUE(name == "SqlQuillmark.db" || name == "SqlQuillmark.db-journal") << name;
  RecordProperty("writes", totalWrites);
  RecordProperty("journals", journals);  // kills that left a journal to play back  // how many writes the kills fell among, for the record
}

}  // namespace
