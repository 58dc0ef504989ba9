/*
 * Checks how the save database is created, upgraded or replaced at start-up, and what becomes of
 * it when writes fail. Most tests prepare the data folder, run RepositoryManager::StartUp, then
 * compare the rows read through a separate SQLite connection, the captured log lines and the names
 * left in the folder. StartEngine stands for a restart: it gives a new engine and an empty log on
 * the same folder, while the static game state lasts until GameManager::Reset. Cases with failing
 * writes run in a child process, which sends back a text report for the parent to search.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "engine/platform/Files.h"
#include "engine/platform/Unprivileged.h"
#include "game/data/CharacterPowerLevelService.h"
#include "game/data/GameLevelService.h"
#include "game/data/RepositoryManager.h"
#include "game/data/UserInfoService.h"
#include "tests/game/data/DataFixture.h"

namespace {

using engine::LogLevel;
using testing_support::FolderNames;
using testing_support::Rows;

// In name order, as kTables sorts its result; the comparison depends on the order.
const Rows kFiveTables = {{"Character"}, {"CharacterPowerLevel"}, {"GameLevel"}, {"UserInfo"}, {"ValueLabel"}};
// Leaves out sqlite_sequence, which SQLite itself adds once a table uses autoincrement.
constexpr const char* kTables = "SELECT name FROM sqlite_master WHERE type = 'table' AND name <> 'sqlite_sequence' ORDER BY name";

class DatabaseFileTest : public testing_support::DataFixture {
 protected:
  // Names in the data folder other than the database itself.
  std::vector<std::string> SetAside() {
    // A journal or a temporary file counts as well, so an empty result means that the database is
    // alone in the folder.
    std::vector<std::string> out;
    for (auto& n : FolderNames(dataDir))
      if (n != "SqlQuillmark.db") out.push_back(n);
    return out;
  }
  std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }
};

TEST_F(DatabaseFileTest, FirstStartCopiesThePackagedFileAndCreatesThePlayerOnce) {
  game::RepositoryManager::StartUp(engine.get());
  // Compares the whole log, so one extra captured line fails the test.
  EXPECT_EQ(log->Lines(), (std::vector<engine::LogLine>{{LogLevel::Info, "Database not in Persistent path"},
                                                       {LogLevel::Info, "Database written"}}));
  EXPECT_EQ(Query(kTables), kFiveTables);
  EXPECT_EQ(Query("SELECT Id, Gold, TotalScore, LastSelectedCharacterId FROM UserInfo"), (Rows{{"1", "100", "0", "0"}}));
  ASSERT_TRUE(game::GameManager::UserInfo);
  EXPECT_EQ(game::GameManager::UserInfo->Id, 1);
  EXPECT_EQ(game::GameManager::UserInfo->Gold, 100);
  EXPECT_EQ(SetAside(), std::vector<std::string>{});  // no temporary files left

  // The same engine, then a restart: nothing is copied or added again.
  game::RepositoryManager::StartUp(engine.get());
  // The log starts empty again here, so the check for no lines below covers the restart only. With
  // the reset that follows, the player found afterwards has to come from the file.
  StartEngine();
  game::GameManager::Reset();
  // Nothing calls StartUp this time: adding the behaviour must be enough to load the player.
  auto& manager = engine->CreateObject("Repository").AddBehaviour<game::RepositoryManager>();
  (void)manager;
  EXPECT_TRUE(log->Lines().empty());
  EXPECT_EQ(Scalar("SELECT count(*) FROM UserInfo"), "1");
  ASSERT_TRUE(game::GameManager::UserInfo);
  EXPECT_EQ(game::GameManager::UserInfo->Id, 1);
}

TEST_F(DatabaseFileTest, AnExistingFileIsNeverReplacedByThePackagedCopy) {
  game::RepositoryManager::StartUp(engine.get());
  game::UserInfo user = *game::UserInfoService(engine.get()).Get(0);
  // Any amount but a new player's 100 would do; a replaced file would show 100 again.
  user.Gold = 555;
  ASSERT_EQ(game::UserInfoService(engine.get()).Update(user), 1);
  StartEngine();
  game::RepositoryManager::StartUp(engine.get());
  EXPECT_EQ(Scalar("SELECT Gold FROM UserInfo"), "555");
  EXPECT_EQ(log->Count(LogLevel::Info, "Database not in Persistent path"), 0);
}

TEST_F(DatabaseFileTest, CreatingTablesTwiceChangesNothing) {
  game::RepositoryManager::StartUp(engine.get());
  // Keeps the SQL text of each entry, so a table remade with other columns would show up as well
  // as an added one.
  Rows schema = Query("SELECT type, name, sql FROM sqlite_master ORDER BY name");
  game::RepositoryManager::StartUp(engine.get());
  game::UserInfoService(engine.get()).CreateDB();
  game::GameLevelService(engine.get()).CreateDB();
  EXPECT_EQ(Query("SELECT type, name, sql FROM sqlite_master ORDER BY name"), schema);
  EXPECT_EQ(Scalar("SELECT count(*) FROM UserInfo"), "1");
}

TEST_F(DatabaseFileTest, AnOlderUserInfoTableGainsTheMissingColumnAndKeepsItsRows) {
  {
    // Builds the old file by hand: UserInfo is its only table and lacks LastSelectedCharacterId.
    // The score does not fit in 32 bits, so a narrowing on the way would show.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dbPath.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE UserInfo (Id integer primary key autoincrement not null, Gold integer, "
                           "TotalScore bigint); INSERT INTO UserInfo (Gold, TotalScore) VALUES (321, 9876543210);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  game::RepositoryManager::StartUp(engine.get());
  EXPECT_EQ(ErrorCount(), 0);
  // The order counts too: SQLite appends an added column after the existing ones.
  EXPECT_EQ(Query("SELECT name FROM pragma_table_info('UserInfo')"),
            (Rows{{"Id"}, {"Gold"}, {"TotalScore"}, {"LastSelectedCharacterId"}}));
  EXPECT_EQ(Query("SELECT Id, Gold, TotalScore FROM UserInfo"), (Rows{{"1", "321", "9876543210"}}));
  EXPECT_EQ(game::GameManager::UserInfo->TotalScore, 9876543210);
  // The four tables the old file lacked are created by the same start.
  EXPECT_EQ(Query(kTables), kFiveTables);
}

TEST_F(DatabaseFileTest, FilesWithNothingToSalvageAreKeptAsideAndReplacedNeverDeleted) {
  // `setAside` tells whether the old content must survive under another name. A file of zero bytes
  // has nothing to keep, so it is replaced without a copy or an error line.
  struct Case {
    const char* name;
    std::vector<uint8_t> content;
    bool setAside;
  };
  std::vector<Case> cases = {
      {"garbage", Bytes(std::string(5000, 'x')), true},
      {"short garbage", Bytes("hello"), true},
      {"zero bytes", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes what the previous case left, so that the count of files set aside below belongs to
    // this case alone.
    for (auto& n : SetAside()) std::filesystem::remove(dataDir + "/" + n);
    ASSERT_TRUE(engine::WriteAllBytes(dbPath, c.content));
    // A new engine also means a new log, which keeps the error count to this case.
    StartEngine();
    game::GameManager::Reset();
    game::RepositoryManager::StartUp(engine.get());

    // The packaged copy took its place and the game started on it.
    EXPECT_EQ(Query(kTables), kFiveTables);
    EXPECT_EQ(Scalar("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(Scalar("SELECT count(*) FROM UserInfo"), "1");
    EXPECT_EQ(Scalar("SELECT count(*) FROM GameLevel"), "0");
    ASSERT_TRUE(game::GameManager::UserInfo);
    auto aside = SetAside();
    if (c.setAside) {
      ASSERT_EQ(aside.size(), 1u);
      // Searching backwards from position 0 can match only at the start, so this is a prefix test;
      // the rest of the name is left open.
      EXPECT_EQ(aside[0].rfind("SqlQuillmark.db.damaged-", 0), 0u) << aside[0];
      EXPECT_EQ(engine::ReadAllBytes(dataDir + "/" + aside[0]), c.content);  // kept byte for byte
      ASSERT_EQ(ErrorCount(), 1);
      // The error line has to name both the database and the kept copy, so that the old file can
      // be found from the log.
      const std::string& line = log->Lines()[0].text;
      EXPECT_NE(line.find(dbPath), std::string::npos) << line;
      EXPECT_NE(line.find(dataDir + "/" + aside[0]), std::string::npos) << line;
      EXPECT_NE(line.find("no rows could be read"), std::string::npos) << line;
    } else {
      EXPECT_EQ(aside, std::vector<std::string>{});
      EXPECT_EQ(ErrorCount(), 0);
      EXPECT_EQ(log->Count(LogLevel::Info, "Database written"), 1);
    }
  }
}

TEST_F(DatabaseFileTest, AStaleJournalIsNotPlayedBackOntoTheCopy) {
  // SQLite takes a file of this name beside a database for its rollback journal. This one has no
  // database to belong to, so the start has to move it out of the way of the new copy.
  ASSERT_TRUE(engine::WriteAllBytes(dbPath + "-journal", Bytes(std::string(2048, 'j'))));
  game::RepositoryManager::StartUp(engine.get());
  EXPECT_EQ(Scalar("PRAGMA integrity_check"), "ok");
  EXPECT_EQ(Query(kTables), kFiveTables);
  auto aside = SetAside();
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(aside[0].rfind("SqlQuillmark.db-journal.stale-", 0), 0u);
}

TEST_F(DatabaseFileTest, AnUnreadablePackagedCopyGivesAFreshDatabaseAndAnErrorLine) {
  auto& platform = engine->Module<engine::Platform>();
  // This folder is not created, and with no packaged folders either there is nothing to copy from.
  platform.SetDataPath(folder / "empty-assets");
  platform.SetPackagedFolders({});
  game::RepositoryManager::StartUp(engine.get());
  EXPECT_TRUE(log->Contains(LogLevel::Info, "Database not in Persistent path"));
  EXPECT_TRUE(log->Contains(LogLevel::Info, "Database written"));
  // One error line, yet the start goes on: the tables are created from nothing and the player gets
  // the usual 100 gold.
  EXPECT_EQ(ErrorCount(), 1);
  EXPECT_TRUE(log->ContainsPart(LogLevel::Error, "Packaged database unreadable"));
  EXPECT_EQ(Query(kTables), kFiveTables);
  EXPECT_EQ(Scalar("SELECT Gold FROM UserInfo"), "100");
}

// Runs `body` in a child process that cannot write to the data folder: as an unprivileged
// user when the tests run as root (where permission bits do not stop writes), the folders
// staying root's. Returns the child's report, or nullopt when writes cannot be made to fail here.
std::optional<std::string> RunWithoutWriteAccess(const std::string& root, const std::string& dataDir,
                                                 const std::function<std::string()>& body) {
  ::chmod(root.c_str(), 0755);
  ::chmod(dataDir.c_str(), 0555);
  // The folder modes are set before the child starts, and the owner's write permission returns
  // once it has ended, because the test goes on to write there itself.
  std::optional<std::string> report = testing_support::RunUnprivileged("", [&]() -> std::optional<std::string> {
    // Tries a real write rather than relying on the permission bits, which may not bind the user
    // the child runs as.
    std::string probe = dataDir + "/probe";
    if (FILE* f = std::fopen(probe.c_str(), "w")) {  // still writable: cannot provoke the case
      std::fclose(f);
      return std::nullopt;
    }
    return body();
  });
  ::chmod(dataDir.c_str(), 0755);
  return report;
}

// The count comes first, then the text of each error on its own line. The tests search for pieces
// such as "errors=2", so a change of format has to be made there too.
std::string Report(const engine::LogCapture& log) {
  std::string r = "errors=" + std::to_string(log.CountLevel(LogLevel::Error));
  for (auto& l : log.Lines())
    if (l.level == LogLevel::Error) r += "\n" + l.text;
  return r;
}

TEST_F(DatabaseFileTest, AReadOnlyDataFolderGivesErrorLinesNotACrash) {
  // No database yet, and the folder cannot take one.
  auto fresh = RunWithoutWriteAccess(folder.Path(), dataDir, [&] {
    engine::Engine e;
    e.Module<engine::Platform>().SetPersistentDataPath(dataDir);
    engine::LogCapture capture(e.log);
    // The child begins with a copy of the parent's static state; after the reset, the player
    // reported below is one that this start provided.
    game::GameManager::Reset();
    game::RepositoryManager::StartUp(&e);
    std::string r = Report(capture);
    // Reports a missing player as "none" instead of reading through a null pointer.
    r += "\nuser=" + std::string(game::GameManager::UserInfo ? std::to_string(game::GameManager::UserInfo->Gold) : "none");
    r += "\nlevels=" + std::to_string(game::GameLevelService(&e).List({}).ToVector().size());
    return r;
  });
  if (!fresh) GTEST_SKIP() << "writes to a read-only folder cannot be made to fail on this machine";
  EXPECT_EQ(fresh->rfind("errors=", 0), 0u) << *fresh;
  // At least one error is required, but the number is left open.
  EXPECT_EQ(fresh->find("errors=0"), std::string::npos) << *fresh;
  EXPECT_NE(fresh->find("Database not written"), std::string::npos) << *fresh;
  EXPECT_NE(fresh->find("user=100"), std::string::npos) << *fresh;  // plays on an unsaved player
  EXPECT_NE(fresh->find("levels=0"), std::string::npos) << *fresh;

  // An existing database that cannot be written: reads work, writes fail and change nothing.
  game::RepositoryManager::StartUp(engine.get());
  // The database was made just above with full access, so this start has nothing to add and must
  // log no error even though it cannot write.
  auto existing = RunWithoutWriteAccess(folder.Path(), dataDir, [&] {
    engine::Engine e;
    e.Module<engine::Platform>().SetPersistentDataPath(dataDir);
    engine::LogCapture capture(e.log);
    game::RepositoryManager::StartUp(&e);
    std::string r = "start " + Report(capture);
    // Drops the lines of the start, so that the second report counts the errors of the two writes
    // alone.
    capture.Clear();
    game::UserInfo user = *game::GameManager::UserInfo;
    user.Gold = 999;
    int updated = game::UserInfoService(&e).Update(user);
    game::GameLevel level{0, game::EnumGameType::Standart, 0, 1, 50};
    int created = game::GameLevelService(&e).Create(level);
    r += "\nwrites " + std::to_string(updated) + " " + std::to_string(created) + " " + Report(capture);
    return r;
  });
  // Not a skip this time: the first run has shown that writes can be made to fail here, so a
  // missing report is a failure.
  ASSERT_TRUE(existing);
  EXPECT_NE(existing->find("start errors=0"), std::string::npos) << *existing;
  // Each refused write returns 0 rows and logs one error.
  EXPECT_NE(existing->find("writes 0 0 errors=2"), std::string::npos) << *existing;
  EXPECT_NE(existing->find("UserInfoService.Update: "), std::string::npos) << *existing;
  EXPECT_NE(existing->find("GameLevelService.Create: "), std::string::npos) << *existing;
  EXPECT_EQ(Scalar("SELECT Gold FROM UserInfo"), "100");
  EXPECT_EQ(Scalar("SELECT count(*) FROM GameLevel"), "0");
}

TEST_F(DatabaseFileTest, AFullDiskFailsTheWriteWithAnErrorLineAndKeepsEveryCommittedRow) {
  game::RepositoryManager::StartUp(engine.get());
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  // The size limit set below would hold for the rest of the test process too, so only a child
  // takes it on. The pipe brings its report back.
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(fds[0]);
    // No file may grow past its present size: the disk is full.
    ::signal(SIGXFSZ, SIG_IGN);
    // A write past this limit would end the process by SIGXFSZ; with the signal ignored it returns
    // an error that SQLite can report. The limit applies to each file by itself, so rows that fit
    // into pages the database already has are still saved.
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(*engine::FileSize(dbPath));
    // 77 is the code the parent turns into a skip; 3, further down, means that the report could
    // not be sent.
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(77);
    engine::Engine e;
    e.log.echoToStderr = false;
    e.Module<engine::Platform>().SetPersistentDataPath(dataDir);
    engine::LogCapture capture(e.log);
    int created = 0;
    // Stops at the first failed insert, which is why exactly one error is expected. Reaching 5000
    // would mean that the limit never took hold.
    for (int i = 1; i <= 5000; ++i) {
      game::GameLevel level{0, game::EnumGameType::Standart, 0, i, 0};
      if (game::GameLevelService(&e).Create(level) != 1) break;
      ++created;
    }
    // The count leads the report, so std::stoi can read it and stop at the space: "40 errors=1"
    // gives 40.
    std::string report = std::to_string(created) + " " + Report(capture);
    if (::write(fds[1], report.data(), report.size()) < 0) ::_exit(3);
    ::_exit(0);
  }
  ::close(fds[1]);
  // The parent has closed its own writing end, without which the read would never see the end of
  // the pipe. Reading everything before waiting keeps the child from blocking on a full pipe.
  std::string report;
  char buf[512];
  ssize_t n;
  while ((n = ::read(fds[0], buf, sizeof buf)) > 0) report.append(buf, static_cast<size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot limit file sizes here";
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << ": " << report;
  int created = std::stoi(report);
  EXPECT_LT(created, 5000) << report;
  EXPECT_NE(report.find("errors=1\nGameLevelService.Create: insert into GameLevel failed: "), std::string::npos) << report;
  EXPECT_EQ(Scalar("PRAGMA integrity_check"), "ok");
  // The rows in the file equal the inserts that reported success: none of those was lost, and the
  // failed one left nothing behind.
  EXPECT_EQ(Scalar("SELECT count(*) FROM GameLevel"), std::to_string(created));
}

TEST_F(DatabaseFileTest, TheFileIsAtTheDataFolderPathAndThePackagedUrl) {
  // No start-up is run: both locations follow from the platform's paths alone, whether or not a
  // database exists.
  auto& file = engine->Module<game::DatabaseFile>();
  EXPECT_EQ(file.Path(), dataDir + "/SqlQuillmark.db");
  EXPECT_EQ(file.PackagedLocation(), "jar:file://" + engine->Module<engine::Platform>().DataPath() + "!/assets/SqlQuillmark.db");
}

}  // namespace
