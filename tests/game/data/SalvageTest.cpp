// A damaged save keeps every row that can still be read; a save held by another program, a
// journal of another file and copies left unfinished are dealt with at start.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>

#include "engine/platform/Files.h"
#include "tests/game/data/DataFixture.h"

namespace {

using engine::LogLevel;
using testing_support::FolderNames;
using testing_support::RawQuery;
using Bytes = std::vector<uint8_t>;

constexpr int kLevelRows = 600;  // several pages of GameLevel rows
constexpr size_t kPage = 4096;

class SalvageTest : public testing_support::DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    testing_support::WriteSampleProgress(*engine, kLevelRows);
    good = *engine::ReadAllBytes(dbPath);
    originalLevels = Levels(dbPath);
    for (const auto& row : RawQuery(dbPath, "SELECT pageno FROM dbstat WHERE name = 'GameLevel' AND pagetype = 'leaf'"))
      levelLeaves.push_back(std::stoul(row[0]));
    ASSERT_GE(levelLeaves.size(), 3u);
  }
  // Id → (Level, LastScore) of every GameLevel row in the file.
  static std::map<std::string, std::pair<std::string, std::string>> Levels(const std::string& path) {
    std::map<std::string, std::pair<std::string, std::string>> out;
    for (const auto& r : RawQuery(path, "SELECT Id, Level, LastScore FROM GameLevel")) out[r[0]] = {r[1], r[2]};
    return out;
  }
  std::vector<std::string> Aside() {
    std::vector<std::string> out;
    for (auto& n : FolderNames(dataDir))
      if (n != "SqlQuillmark.db") out.push_back(n);
    return out;
  }
  void Restart(const Bytes& content) {
    for (auto& n : FolderNames(dataDir)) std::filesystem::remove(dataDir + "/" + n);
    ASSERT_TRUE(engine::WriteAllBytes(dbPath, content));
    StartEngine();
    game::GameManager::Reset();
    game::RepositoryManager::StartUp(engine.get());
  }

  Bytes good;
  std::map<std::string, std::pair<std::string, std::string>> originalLevels;
  std::vector<size_t> levelLeaves;  // page numbers, from 1
};

TEST_F(SalvageTest, ADamagedSaveKeepsEveryRowThatStillReads) {
  enum class Kept { All, Some };
  struct Case {
    const char* name;
    std::function<void(Bytes&)> damage;
    Kept levels;
  };
  auto zeroPage = [&](size_t page, size_t from, size_t to) {
    return [=](Bytes& b) { std::fill(b.begin() + static_cast<long>((page - 1) * kPage + from),
                                     b.begin() + static_cast<long>((page - 1) * kPage + to), 0); };
  };
  std::vector<Case> cases = {
      {"freelist count changed", [](Bytes& b) { b[39] ^= 0x01; }, Kept::All},
      {"schema format byte 47", [](Bytes& b) { b[47] = 0x09; }, Kept::All},
      {"header string", [](Bytes& b) { b[3] = 'X'; }, Kept::All},
      {"page size field", [](Bytes& b) { b[16] = 0x00; b[17] = 0x03; }, Kept::All},
      {"write version 3", [](Bytes& b) { b[18] = 3; b[19] = 3; }, Kept::All},
      {"zeroed level page", zeroPage(levelLeaves[1], 0, kPage), Kept::Some},
      {"torn level page", zeroPage(levelLeaves[1], kPage / 2, kPage), Kept::Some},
      {"truncated in the levels", [&](Bytes& b) { b.resize((levelLeaves[1] - 1) * kPage + 100); }, Kept::Some},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes damaged = good;
    c.damage(damaged);
    Restart(damaged);

    // One error line, the tag and its detail together, naming the file and where it went.
    ASSERT_EQ(ErrorCount(), 1);
    const engine::LogLine& line = log->Lines().back();
    EXPECT_EQ(line.level, LogLevel::Error);
    EXPECT_EQ(line.text.find('\n'), std::string::npos) << line.text;
    auto aside = Aside();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(aside[0].rfind("SqlQuillmark.db.damaged-", 0), 0u);
    EXPECT_NE(line.text.find(dataDir + "/" + aside[0]), std::string::npos) << line.text;
    EXPECT_EQ(engine::ReadAllBytes(dataDir + "/" + aside[0]), damaged);  // kept byte for byte

    // The player's gold, score, powers and setting survive, and every level row that is
    // still there holds what was saved.
    EXPECT_EQ(Scalar("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(Query("SELECT Id, Gold, TotalScore FROM UserInfo"), (testing_support::Rows{{"1", "777", "123456789012"}}));
    EXPECT_EQ(game::GameManager::UserInfo->Gold, 777);
    EXPECT_EQ(Scalar("SELECT group_concat(PowerType || ':' || PowerLevel) FROM CharacterPowerLevel"), "1:2,2:3,3:4,4:5,5:6,6:7");
    EXPECT_EQ(Scalar("SELECT Value FROM ValueLabel WHERE Key = 5"), "1");
    auto levels = Levels(dbPath);
    for (const auto& [id, values] : levels) EXPECT_EQ(originalLevels.at(id), values) << "row " << id;
    if (c.levels == Kept::All) {
      EXPECT_EQ(levels.size(), originalLevels.size());
    } else {
      EXPECT_GT(levels.size(), originalLevels.size() / 4);
      EXPECT_LT(levels.size(), originalLevels.size());
      EXPECT_NE(line.text.find("rows could not be read in "), std::string::npos) << line.text;
    }
    // Rows after the damage are found too, not only those before it.
    if (std::string(c.name) != "truncated in the levels") {
      EXPECT_EQ(levels.count(std::to_string(kLevelRows)), 1u);
    }

    // The next start finds a sound file: no line, nothing moved, and new rows get new Ids.
    StartEngine();
    game::RepositoryManager::StartUp(engine.get());
    game::GameLevel next{0, game::EnumGameType::Standart, 0, 1, 0};
    ASSERT_EQ(game::GameLevelService(engine.get()).Create(next), 1);
    EXPECT_EQ(next.Id, kLevelRows + 1);
    EXPECT_TRUE(log->Lines().empty());
    EXPECT_EQ(Aside().size(), 1u);
  }
}

// Damage that sqlite3 still reads through: a flipped bit in a column's name, which once left
// every level without its game type (the file looked sound, the column was added empty), and a
// row whose key repeats another's, which was left out. Both keep every row and say so.
TEST_F(SalvageTest, ARenamedColumnOrARepeatedKeyKeepsEveryRowAndIsReported) {
  std::multiset<std::pair<std::string, std::string>> saved;
  for (const auto& [id, values] : originalLevels) saved.insert(values);
  auto levelsNow = [&] {
    std::multiset<std::pair<std::string, std::string>> out;
    for (const auto& [id, values] : Levels(dbPath)) out.insert(values);
    return out;
  };
  {
    SCOPED_TRACE("a column name");
    Bytes damaged = good;
    const std::string name = "\"GameTypeId\"";
    auto at = std::search(damaged.begin(), damaged.begin() + kPage, name.begin(), name.end());
    ASSERT_NE(at, damaged.begin() + kPage);
    at[10] ^= 0x08;  // d -> l
    Restart(damaged);
    ASSERT_EQ(ErrorCount(), 1);
    const std::string& line = log->Lines().back().text;
    EXPECT_NE(line.find("table GameLevel has no column GameTypeId but one the game does not know: GameTypeIl"),
              std::string::npos) << line;
    EXPECT_NE(line.find("columns: GameLevel.GameTypeIl read as GameTypeId"), std::string::npos) << line;
    EXPECT_EQ(Levels(dbPath), originalLevels);
    EXPECT_EQ(Scalar("SELECT count(*) FROM GameLevel WHERE GameTypeId = 1"), std::to_string(kLevelRows));
  }
  {
    SCOPED_TRACE("a repeated key");
    Bytes damaged = good;
    // The second cell of the first leaf of levels: its row id, 2, becomes 1.
    size_t page = (levelLeaves[0] - 1) * kPage;
    ASSERT_EQ(damaged[page], 0x0d);
    size_t cell = page + ((size_t{damaged[page + 10]} << 8) | damaged[page + 11]);
    ASSERT_LT(damaged[cell], 0x80) << "a one-byte payload size";
    ASSERT_EQ(damaged[cell + 1], 2);
    damaged[cell + 1] = 1;
    Restart(damaged);
    ASSERT_EQ(ErrorCount(), 1);
    const std::string& line = log->Lines().back().text;
    EXPECT_NE(line.find("1 rows repeating another row's Id were kept under new Ids"), std::string::npos) << line;
    EXPECT_EQ(levelsNow(), saved);
    EXPECT_EQ(Scalar("SELECT Level || ' ' || LastScore FROM GameLevel WHERE Id = " + std::to_string(kLevelRows + 1)), "2 7");
  }
}

TEST_F(SalvageTest, AJournalOfAnotherFileIsSetAsideInsteadOfPlayedBack) {
  // Another save's journal, taken while its write of 5 gold was under way and past its first
  // sync (its pages overflowed the cache): played back, it would put that save's pages into
  // this one.
  std::string other = folder / "other";
  std::filesystem::create_directories(other);
  Bytes journal;
  {
    engine::Engine e;
    e.Module<engine::Platform>().SetPersistentDataPath(other);
    testing_support::WriteSampleProgress(e, 20);
    std::string otherDb = other + "/SqlQuillmark.db";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(otherDb.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA cache_size=1; BEGIN; UPDATE UserInfo SET Gold = 5; UPDATE GameLevel SET LastScore = 0;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    journal = *engine::ReadAllBytes(otherDb + "-journal");
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ASSERT_GT(journal.size(), kPage);
    ASSERT_EQ(journal[0], 0xd9);  // synced: SQLite would play it back
  }
  ASSERT_TRUE(engine::WriteAllBytes(dbPath + "-journal", journal));
  StartEngine();
  game::RepositoryManager::StartUp(engine.get());

  EXPECT_EQ(game::GameManager::UserInfo->Gold, 777);
  EXPECT_EQ(Levels(dbPath), originalLevels);
  ASSERT_EQ(ErrorCount(), 1);
  EXPECT_TRUE(log->ContainsPart(LogLevel::Error, "is not the journal of " + dbPath));
  auto aside = Aside();
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(aside[0].rfind("SqlQuillmark.db-journal.stale-", 0), 0u);
}

TEST_F(SalvageTest, CopiesLeftUnfinishedByAStoppedGameAreRemovedAtStart) {
  // A game killed during its first-use copy leaves its temporary file; one written just now
  // may be another game's copy in progress.
  auto make = [&](const std::string& name, bool old) {
    std::string path = dataDir + "/" + name;
    ASSERT_TRUE(engine::WriteAllBytes(path, Bytes(3000, 1)));
    if (!old) return;
    timespec times[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  };
  make("SqlQuillmark.db.tmp-Ab12Cd", true);
  make("SqlQuillmark.db.tmp-Ab12Cd-journal", true);
  make("SqlQuillmark.db.tmp-Young1", false);
  make("SqlQuillmark.db.damaged-20240101-000000", true);  // kept: nothing else than copies goes
  StartEngine();
  game::RepositoryManager::StartUp(engine.get());
  EXPECT_EQ(Aside(), (std::vector<std::string>{"SqlQuillmark.db.damaged-20240101-000000", "SqlQuillmark.db.tmp-Young1"}));
  EXPECT_EQ(ErrorCount(), 0);
  EXPECT_TRUE(log->Contains(LogLevel::Info, "Removed the unfinished database copy " + dataDir + "/SqlQuillmark.db.tmp-Ab12Cd"));
  EXPECT_EQ(game::GameManager::UserInfo->Gold, 777);
}

// Holds the save locked from another process as `sql` leaves it, until the returned pipe end
// is closed.
struct LockHolder {
  pid_t pid = -1;
  int release = -1;
  LockHolder(const std::string& path, const char* sql) {
    int ready[2], hold[2];
    if (::pipe(ready) != 0 || ::pipe(hold) != 0) return;
    pid = ::fork();
    if (pid == 0) {
      ::close(ready[0]);
      ::close(hold[1]);
      sqlite3* db = nullptr;
      char ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK
                    ? 'y'
                    : 'n';
      if (::write(ready[1], &ok, 1) != 1) ::_exit(3);
      char c;
      while (::read(hold[0], &c, 1) > 0) {
      }
      ::_exit(0);  // the lock goes with the process
    }
    ::close(ready[1]);
    ::close(hold[0]);
    char ok = 0;
    if (::read(ready[0], &ok, 1) != 1 || ok != 'y') pid = -1;
    ::close(ready[0]);
    release = hold[1];
  }
  void Release() {
    if (release >= 0) ::close(release);
    release = -1;
    if (pid > 0) ::waitpid(pid, nullptr, 0);
    pid = -1;
  }
  ~LockHolder() { Release(); }
};

TEST_F(SalvageTest, ASaveLockedByAnotherProgramIsReportedOnceAndUsedOnceFree) {
  struct Case {
    const char* sql;
    bool readable;  // a write lock leaves the rows readable
  };
  for (const Case& c : {Case{"BEGIN EXCLUSIVE", false}, Case{"BEGIN IMMEDIATE", true}}) {
    SCOPED_TRACE(c.sql);
    StartEngine();
    LockHolder holder(dbPath, c.sql);
    ASSERT_GT(holder.pid, 0);
    game::GameManager::Reset();
    game::RepositoryManager::StartUp(engine.get());
    // The menu's reads meet the lock without a line each; under a write lock they read the rows.
    for (int i = 0; i < 10; ++i) game::GameLevelService(engine.get()).List({}).ToVector();
    std::optional<game::UserInfo> user = game::UserInfoService(engine.get()).Get(0);
    EXPECT_EQ(user.has_value(), c.readable);
    if (user) {
      EXPECT_EQ(user->Gold, 777);
    }
    EXPECT_TRUE(engine->Module<game::DatabaseFile>().HeldByAnotherProgram());
    // A level's write waits out the busy time and fails.
    game::GameLevel level{0, game::EnumGameType::Standart, 0, 1, 0};
    EXPECT_EQ(game::GameLevelService(engine.get()).Create(level), 0);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Database " + dbPath + " is locked by another program; progress is " +
                                                   (c.readable ? "read but not saved" : "neither read nor saved") +
                                                   " until it is released"));
    EXPECT_EQ(log->CountLevel(LogLevel::Error), c.readable ? 2 : 1) << "the lock, and the write that met it";
    EXPECT_EQ(Aside(), std::vector<std::string>{});  // a locked file is not a damaged one

    holder.Release();
    EXPECT_EQ(game::GameLevelService(engine.get()).Create(level), 1);
    EXPECT_TRUE(log->Contains(LogLevel::Info, "Database " + dbPath + " is no longer locked"));
    EXPECT_EQ(game::UserInfoService(engine.get()).Get(0)->Gold, 777);
    EXPECT_EQ(log->CountLevel(LogLevel::Error), c.readable ? 2 : 1);
  }
}

}  // namespace
