// A corpus of damaged saves, each started through the real start-up: bit flips, truncations,
// zeroed and torn pages, changed header bytes, files of other layouts and journals that are not
// the file's own. Counted: crashes, files kept aside, rows salvaged, rows lost, and values that
// differ from the saved ones, with or without an error line telling of the damage.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>

#include "engine/platform/Files.h"
#include "tests/game/data/DataFixture.h"

namespace {

using Bytes = std::vector<uint8_t>;
using testing_support::RawQuery;

constexpr size_t kPage = 4096;
// Every column of the five tables, by name, so that values are compared whatever the layout.
const std::vector<std::pair<std::string, std::string>> kTables = {
    {"UserInfo", "Id, Gold, TotalScore, LastSelectedCharacterId"},
    {"Character", "Id, GUID"},
    {"GameLevel", "Id, GameTypeId, StarCount, Level, LastScore"},
    {"ValueLabel", "Id, Key, Value, Description"},
    {"CharacterPowerLevel", "Id, PowerType, CharacterId, PowerLevel"},
};

// "table id" → the row's values, as text.
using Snapshot = std::map<std::string, std::vector<std::string>>;

Snapshot Read(const std::string& path) {
  Snapshot out;
  for (const auto& [table, columns] : kTables)
    for (const auto& row : RawQuery(path, "SELECT " + columns + " FROM " + table)) out[table + " " + row[0]] = row;
  return out;
}

enum Kind { kFlip, kHeader, kTruncate, kZeroPage, kTornPage, kSchema, kJournal, kKinds };
const char* const kKindNames[] = {"bit flips", "header byte", "truncation", "zeroed page", "torn page", "other layout", "foreign journal"};

struct Sample {
  Kind kind;
  Bytes file;
  Bytes journal;         // written beside the file when not empty
  const Snapshot* saved; // the rows the file held before the damage; none for other layouts
};

// What one start-up of one sample did.
struct Outcome {
  bool reported = false;   // an error line was written
  bool keptAside = false;  // the damaged file is kept under a new name
  bool noPlayer = false;   // the start-up left no player record in play
  int nextStartErrors = 0; // error lines on a second start
  int64_t rows = 0, lost = 0, changed = 0;
  char nextStartError[256] = {};  // the first of them, for the report
};

// Writes the sample into a fresh data folder and starts the game on it twice, as a player
// would: the start-up, the menu's reads, then a restart.
Outcome Start(const std::string& dataDir, const Sample& s) {
  std::filesystem::remove_all(dataDir);
  std::filesystem::create_directories(dataDir);
  std::string db = dataDir + "/SqlQuillmark.db";
  auto put = [](const std::string& path, const Bytes& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  };
  put(db, s.file);
  if (!s.journal.empty()) put(db + "-journal", s.journal);
  Outcome o;
  {
    engine::Engine e;
    e.log.echoToStderr = false;
    e.Module<engine::Platform>().SetPersistentDataPath(dataDir);
    engine::LogCapture capture(e.log);
    game::GameManager::Reset();
    game::RepositoryManager::StartUp(&e);
    o.noPlayer = !game::GameManager::UserInfo;
    game::GameLevelService(&e).GetLevel(game::EnumGameType::Standart, 100);
    game::CharacterPowerLevelService(&e).List({}).ToVector();
    o.reported = capture.CountLevel(engine::LogLevel::Error) > 0;
  }
  {
    engine::Engine e;
    e.log.echoToStderr = false;
    e.Module<engine::Platform>().SetPersistentDataPath(dataDir);
    engine::LogCapture capture(e.log);
    game::GameManager::Reset();
    game::RepositoryManager::StartUp(&e);
    o.nextStartErrors = capture.CountLevel(engine::LogLevel::Error);
    for (const engine::LogLine& l : capture.Lines())
      if (l.level == engine::LogLevel::Error) {
        std::snprintf(o.nextStartError, sizeof o.nextStartError, "%s", l.text.c_str());
        break;
      }
  }
  for (const auto& entry : std::filesystem::directory_iterator(dataDir))
    if (entry.path().filename().string().rfind("SqlQuillmark.db.damaged-", 0) == 0) o.keptAside = true;
  if (s.saved) {
    Snapshot now = Read(db);
    for (const auto& [key, values] : *s.saved) {
      auto found = now.find(key);
      if (found == now.end()) {
        ++o.lost;
        continue;
      }
      ++o.rows;
      for (size_t i = 0; i < values.size(); ++i)
        if (found->second[i] != values[i]) ++o.changed;
    }
  }
  return o;
}

// A save as the game writes it, with `levels` completed levels, and its rows.
std::pair<Bytes, Snapshot> MakeSave(const std::string& dataDir, int levels, int gold) {
  std::filesystem::remove_all(dataDir);
  std::filesystem::create_directories(dataDir);
  engine::Engine e;
  e.log.echoToStderr = false;
  e.Module<engine::Platform>().SetPersistentDataPath(dataDir);
  testing_support::WriteSampleProgress(e, levels);
  game::UserInfo user = *game::UserInfoService(&e).Get(0);
  user.Gold = gold;
  game::UserInfoService(&e).Update(user);
  std::string db = dataDir + "/SqlQuillmark.db";
  return {*engine::ReadAllBytes(db), Read(db)};
}

// Files of other layouts: older or foreign tables, other column orders and kinds.
std::vector<Bytes> OtherLayouts(const std::string& folder) {
  const char* layouts[] = {
      "CREATE TABLE UserInfo (Id integer primary key autoincrement, TotalScore bigint, Gold integer);"
      "INSERT INTO UserInfo (TotalScore, Gold) VALUES (5, 321);",
      "CREATE TABLE userinfo (ID integer primary key autoincrement, gold integer, totalscore bigint, "
      "lastselectedcharacterid integer); INSERT INTO userinfo (gold, totalscore) VALUES (12, 34);",
      "CREATE TABLE UserInfo (Id integer, Gold integer, TotalScore bigint, LastSelectedCharacterId integer);"
      "INSERT INTO UserInfo VALUES (NULL, 50, 60, 0), (NULL, 70, 80, 0);",
      "CREATE TABLE UserInfo (Id integer primary key, Gold text, TotalScore text, LastSelectedCharacterId blob);"
      "INSERT INTO UserInfo VALUES (1, 'lots', '9e99', x'00ff');",
      "CREATE TABLE GameLevel (Id integer primary key autoincrement, Level text, Extra varchar);"
      "INSERT INTO GameLevel (Level, Extra) VALUES ('3', 'x'), ('2147483647', 'y'), ('-9', 'z');",
      "CREATE TABLE Base (Id integer primary key autoincrement, Gold integer);"
      "CREATE VIEW UserInfo AS SELECT Id, Gold, 0 AS TotalScore, 0 AS LastSelectedCharacterId FROM Base;",
      "CREATE TABLE Notes (Id integer primary key, Body text); INSERT INTO Notes (Body) VALUES ('another program');",
      "CREATE TABLE CharacterPowerLevel (Id integer primary key autoincrement, PowerType integer, CharacterId "
      "integer, PowerLevel integer); INSERT INTO CharacterPowerLevel (PowerType, CharacterId, PowerLevel) VALUES "
      "(99, 1, -4), (2, 1, 2147483647), (2, 1, 3);",
      "PRAGMA page_size=512; CREATE TABLE UserInfo (Id integer primary key autoincrement not null, Gold integer, "
      "TotalScore bigint, LastSelectedCharacterId integer); INSERT INTO UserInfo (Gold) VALUES (1);",
      "PRAGMA journal_mode=WAL; CREATE TABLE UserInfo (Id integer primary key autoincrement not null, Gold integer);"
      "INSERT INTO UserInfo (Gold) VALUES (2);",
  };
  std::vector<Bytes> out;
  int n = 0;
  for (const char* sql : layouts) {
    std::string path = folder + "/layout-" + std::to_string(n++) + ".db";
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) == SQLITE_OK) sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
    out.push_back(*engine::ReadAllBytes(path));
  }
  return out;
}

// The journal another save holds while a write is under way, past its first sync (its pages
// overflowed the cache), so that SQLite would play it back.
Bytes ForeignJournal(const std::string& dataDir) {
  std::string db = dataDir + "/SqlQuillmark.db";
  sqlite3* c = nullptr;
  Bytes journal;
  if (sqlite3_open(db.c_str(), &c) == SQLITE_OK &&
      sqlite3_exec(c, "PRAGMA cache_size=1; BEGIN; UPDATE UserInfo SET Gold = 1; UPDATE GameLevel SET LastScore = 1; DELETE FROM CharacterPowerLevel;",
                   nullptr, nullptr, nullptr) == SQLITE_OK)
    journal = engine::ReadAllBytes(db + "-journal").value_or(Bytes{});
  sqlite3_exec(c, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(c);
  return journal;
}

TEST(SaveCorpusTest, DamagedSavesStartWithoutCrashesAndKeepWhatStillReads) {
  testing_support::TestFolder folder;
  auto [small, smallRows] = MakeSave(folder / "base-small", 40, 777);
  auto [large, largeRows] = MakeSave(folder / "base-large", 400, 4242);
  auto [other, otherRows] = MakeSave(folder / "base-other", 60, 5);
  Bytes journal = ForeignJournal(folder / "base-other");
  ASSERT_GT(journal.size(), kPage);
  std::vector<Bytes> layouts = OtherLayouts(folder.Path());

  std::mt19937 random(16);
  auto below = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
  std::vector<Sample> samples;
  for (int i = 0; i < 1100; ++i) {
    bool useLarge = i % 3 == 0;
    Sample s{static_cast<Kind>(i % kKinds), useLarge ? large : small, {}, useLarge ? &largeRows : &smallRows};
    Bytes& b = s.file;
    size_t pages = b.size() / kPage;
    switch (s.kind) {
      case kFlip:
        for (size_t n = 1 + below(8); n > 0; --n) b[below(b.size())] ^= static_cast<uint8_t>(1u << below(8));
        break;
      case kHeader:
        b[below(100)] = static_cast<uint8_t>(below(256));
        break;
      case kTruncate:
        b.resize(below(b.size()));
        break;
      case kZeroPage:
        for (size_t n = 1 + below(2); n > 0; --n) {
          size_t page = below(pages);
          std::fill(b.begin() + static_cast<long>(page * kPage), b.begin() + static_cast<long>((page + 1) * kPage), 0);
        }
        break;
      case kTornPage: {
        size_t page = below(pages), from = below(kPage), to = from + below(kPage - from) + 1;
        for (size_t at = page * kPage + from; at < page * kPage + to; ++at) b[at] = static_cast<uint8_t>(below(256));
        break;
      }
      case kSchema:
        s.file = layouts[below(layouts.size())];
        s.saved = nullptr;
        break;
      case kJournal:
        s.journal = journal;
        if (i % 2) {  // a journal torn or of garbage
          for (size_t n = 1 + below(64); n > 0; --n) s.journal[8 + below(s.journal.size() - 8)] = static_cast<uint8_t>(below(256));
        }
        break;
      default:
        break;
    }
    samples.push_back(std::move(s));
  }

  // Each child starts samples one after another and reports each outcome; a child that dies
  // counts its sample as a crash, and the next child goes on after it.
  std::vector<std::optional<Outcome>> outcomes(samples.size());
  std::string dataDir = folder / "data";
  int crashes = 0;
  size_t next = 0;
  while (next < samples.size()) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      for (size_t i = next; i < samples.size(); ++i) {
        Outcome o = Start(dataDir, samples[i]);
        if (::write(fds[1], &o, sizeof o) != static_cast<ssize_t>(sizeof o)) ::_exit(3);
      }
      ::_exit(0);
    }
    ::close(fds[1]);
    Outcome o;
    while (::read(fds[0], &o, sizeof o) == static_cast<ssize_t>(sizeof o)) outcomes[next++] = o;
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (next < samples.size()) {
      ADD_FAILURE() << "sample " << next << " (" << kKindNames[samples[next].kind] << ") crashed the start-up, status "
                    << status;
      ++crashes;
      ++next;
    }
  }

  struct Tally {
    int files = 0, reported = 0, keptAside = 0, noPlayer = 0, unusable = 0;
    int64_t rows = 0, lost = 0, changedReported = 0, changedSilently = 0;
  };
  std::vector<Tally> tally(kKinds);
  Tally all;
  for (size_t i = 0; i < samples.size(); ++i) {
    if (!outcomes[i]) continue;
    const Outcome& o = *outcomes[i];
    if (o.nextStartErrors > 0)
      ADD_FAILURE() << "sample " << i << " (" << kKindNames[samples[i].kind] << ") fails again on the next start: "
                    << o.nextStartError;
    for (Tally* t : {&tally[samples[i].kind], &all}) {
      ++t->files;
      t->reported += o.reported;
      t->keptAside += o.keptAside;
      t->noPlayer += o.noPlayer;
      t->unusable += o.nextStartErrors > 0;
      t->rows += o.rows;
      t->lost += o.lost;
      (o.reported ? t->changedReported : t->changedSilently) += o.changed;
    }
  }
  std::ostringstream report;
  auto line = [&](const char* name, const Tally& t) {
    report << name << ": files " << t.files << ", reported " << t.reported << ", kept aside " << t.keptAside
           << ", rows kept " << t.rows << ", rows lost " << t.lost << ", values changed with an error line "
           << t.changedReported << ", values changed silently " << t.changedSilently << ", no player "
           << t.noPlayer << ", failing again on the next start " << t.unusable << "\n";
  };
  for (int k = 0; k < kKinds; ++k) line(kKindNames[k], tally[static_cast<size_t>(k)]);
  line("all", all);
  report << "crashes " << crashes << "\n";
  std::printf("%s", report.str().c_str());
  RecordProperty("report", report.str());

  EXPECT_GE(all.files, 1000);
  EXPECT_EQ(crashes, 0);
  EXPECT_EQ(all.noPlayer, 0) << report.str();
  EXPECT_EQ(all.unusable, 0) << report.str();
  // A file cut short, a page of zeros or another file's journal never changes a value without
  // a word; only a flipped or overwritten byte inside a stored value can, as the file keeps no
  // checksums of its values.
  for (Kind k : {kTruncate, kZeroPage, kJournal})
    EXPECT_EQ(tally[k].changedSilently, 0) << kKindNames[k] << "\n" << report.str();
  EXPECT_EQ(tally[kJournal].lost, 0) << report.str();
  EXPECT_GT(all.keptAside, 0);
  EXPECT_GT(all.rows, 0);
}

}  // namespace
