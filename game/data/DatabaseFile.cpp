#include "game/data/DatabaseFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cassert>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string_view>
#include <vector>

#include "engine/db/Mapper.h"
#include "engine/db/Salvage.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "game/data/Records.h"

namespace game {

namespace {

constexpr char kSqliteHeader[] = "SQLite format 3";  // 16 bytes with its terminating zero
// Files SQLite keeps beside a database; they belong to that file only.
constexpr const char* kCompanionSuffixes[] = {"-journal", "-wal", "-shm"};

bool HasSqliteHeader(const std::vector<uint8_t>& bytes) {
  return bytes.size() >= 512 && std::memcmp(bytes.data(), kSqliteHeader, sizeof kSqliteHeader) == 0;
}

// Leftover journals would be played back onto a file they do not belong to.
void MoveCompanionsAside(engine::Log& log, const std::string& path) {
  for (const char* suffix : kCompanionSuffixes) {
    std::string companion = path + suffix;
    if (!engine::FileExists(companion)) continue;
    std::string error;
    auto aside = engine::MoveAside(companion, "stale", &error);
    if (aside) log.Error("Database companion file " + companion + " moved aside to " + *aside);
    else log.Error("Database companion file " + companion + " could not be moved aside: " + error);
  }
}

// The check's first finding, on one line: SQLite puts a line of its own before it and may
// give many findings in one answer, one per line.
std::string FirstFinding(std::string text) {
  constexpr std::string_view kPrefix = "*** in database main ***";
  if (text.rfind(kPrefix, 0) == 0) text.erase(0, kPrefix.size());
  auto first = text.find_first_not_of(" \r\n");
  if (first == std::string::npos) return "no answer";
  text.erase(0, first);
  auto end = text.find_first_of("\r\n");
  if (end == std::string::npos) return text;
  size_t more = static_cast<size_t>(std::count(text.begin() + static_cast<long>(end), text.end(), '\n'));
  return text.substr(0, end) + " (and " + std::to_string(more) + " more findings)";
}

// What keeps a sound file from holding the saved tables: a saved table's name taken by a view
// or an index, or a table whose Id is no integer key (its rows could never be updated by Id).
std::string SchemaFault(sqlite3* db) {
  const char* sql =
      "SELECT m.name, m.type, (SELECT count(*) FROM pragma_table_info(m.name) WHERE name = 'Id' COLLATE NOCASE "
      "AND pk = 1 AND type = 'integer' COLLATE NOCASE) FROM sqlite_master m WHERE m.name COLLATE NOCASE IN "
      "('UserInfo', 'Character', 'GameLevel', 'ValueLabel', 'CharacterPowerLevel')";
  sqlite3_stmt* stmt = nullptr;
  std::string fault;
  if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK)
    while (fault.empty() && sqlite3_step(stmt) == SQLITE_ROW) {
      std::string name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      std::string type = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
      if (type != "table") fault = name + " is a " + type + ", not a table";
      else if (sqlite3_column_int(stmt, 2) == 0) fault = "table " + name + " has no integer key Id";
    }
  sqlite3_finalize(stmt);
  return fault;
}

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// A saved table that lacks a column the game knows while it has one the game does not: a
// damaged name. Left alone, the missing column would be added empty and every row would read
// as its default (a level of no game type, never shown as completed).
template <class T>
std::string ColumnFault(sqlite3* db) {
  const engine::db::Table<T>& t = engine::db::TableOf<T>();
  std::vector<std::string> have;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info(?1)", -1, &stmt, nullptr) == SQLITE_OK &&
      sqlite3_bind_text(stmt, 1, t.Name().c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK)
    while (sqlite3_step(stmt) == SQLITE_ROW)
      if (const unsigned char* name = sqlite3_column_text(stmt, 0)) have.emplace_back(reinterpret_cast<const char*>(name));
  sqlite3_finalize(stmt);
  if (have.empty()) return {};
  std::string missing, unknown;
  for (const auto& c : t.Columns())
    if (std::none_of(have.begin(), have.end(), [&](const std::string& n) { return SameName(n, c.name); }))
      missing += (missing.empty() ? "" : ", ") + std::string(c.name);
  for (const std::string& n : have)
    if (std::none_of(t.Columns().begin(), t.Columns().end(), [&](const auto& c) { return SameName(n, c.name); }))
      unknown += (unknown.empty() ? "" : ", ") + n;
  if (missing.empty() || unknown.empty()) return {};
  return "table " + t.Name() + " has no column " + missing + " but one the game does not know: " + unknown;
}

std::string ColumnFaults(sqlite3* db) {
  for (const std::string& fault : {ColumnFault<UserInfo>(db), ColumnFault<Character>(db), ColumnFault<GameLevel>(db),
                                   ColumnFault<ValueLabel>(db), ColumnFault<CharacterPowerLevel>(db)})
    if (!fault.empty()) return fault;
  return {};
}

uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
  return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
}

// Whether another process holds a lock on the file: its journal is then in use, not left over.
bool HeldByAnother(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  probe.l_start = 0x40000000;  // where SQLite takes its locks
  probe.l_len = 512;
  bool held = ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
  ::close(fd);
  return held;
}

// Whether a rollback journal was left by an interrupted write of this file, so that playing it
// back restores the file as it was before that write. Such a journal starts at the file's size
// when the write began, and holds page 1 as it was then: the file's page 1 is still that image,
// or the write's own, whose change counter is one higher. Before its pages are counted in, no
// page of the file has been written yet. A journal that SQLite would not play back at all is
// left to it.
bool JournalBelongsTo(const std::vector<uint8_t>& journal, const std::vector<uint8_t>& file) {
  static constexpr uint8_t kMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
  if (journal.size() < 28 || std::memcmp(journal.data(), kMagic, sizeof kMagic) != 0) return true;
  if (file.size() < 100) return false;
  uint32_t records = Get32(journal, 8), startPages = Get32(journal, 16), sector = Get32(journal, 20),
           pageSize = Get32(journal, 24);
  uint32_t filePageSize = (uint32_t{file[16]} << 8) | file[17];
  if (filePageSize == 1) filePageSize = 65536;
  if (pageSize != filePageSize || pageSize < 512 || sector < 32 || sector > 65536) return false;
  uint64_t filePages = file.size() / pageSize;
  if (startPages > filePages) return false;
  if (records == 0) return startPages == filePages;
  uint64_t recordSize = uint64_t{pageSize} + 8;
  for (uint64_t i = 0; i < records; ++i) {
    uint64_t at = sector + i * recordSize;
    if (at + recordSize > journal.size()) break;
    if (Get32(journal, at) != 1) continue;
    const uint8_t* image = journal.data() + at + 4;
    if (file.size() >= pageSize && std::memcmp(image, file.data(), pageSize) == 0) return true;
    uint32_t before = (uint32_t{image[24]} << 24) | (uint32_t{image[25]} << 16) | (uint32_t{image[26]} << 8) | image[27];
    return Get32(file, 24) == before + 1;
  }
  return false;
}

}  // namespace

DatabaseFile::DatabaseFile(engine::Engine& engine) : engine_(engine) {}

std::string DatabaseFile::Path() {
  return engine_.Module<engine::Platform>().PersistentDataPath() + "/" + kFileName;
}

std::string DatabaseFile::PackagedLocation() {
  return "jar:file://" + engine_.Module<engine::Platform>().DataPath() + "!/assets/" + kFileName;
}

engine::db::Connection DatabaseFile::Connect(const std::string& label) {
  assert(!engine_.time.inPhysicsStep && "database access inside a physics step");
  if (shared_) {
    // Inside one player action: its connection, unless a step has already failed (that
    // step's error line stands for the whole action, and the rest does nothing).
    if (shared_->Failures() > 0) return engine::db::Connection();
    return shared_->Borrow(label);
  }
  std::string path = Path();
  if (tidied_.insert(path).second) RemoveStaleCopies(path);
  auto size = engine::FileSize(path);
  if (!size || *size == 0) {
    if (!CopyPackaged(path)) return engine::db::Connection::Open(engine_.log, path, label);
    checked_.insert(path);  // just written from a checked copy
  } else if (!checked_.contains(path)) {
    bool wasLocked = locked_.contains(path);
    if (!HeldByAnother(path)) SetAsideForeignJournal(path);
    std::string reason;
    // Once the file was found locked, later connections look without waiting.
    switch (CheckFile(path, reason, wasLocked ? 0 : engine::db::Connection::kBusyTimeoutMs)) {
      case Verdict::Sound:
        checked_.insert(path);
        if (locked_.erase(path) > 0) engine_.log.Info("Database " + path + " is no longer locked");
        break;
      case Verdict::Damaged:
        if (Salvage(path, reason)) {
          checked_.insert(path);
        } else if (engine::FileExists(path)) {
          MoveAsideDamaged(path, reason);
          if (!engine::FileExists(path) && CopyPackaged(path)) checked_.insert(path);
        }
        break;
      case Verdict::Locked:
        ReportLocked(path, false);
        return engine::db::Connection();
      case Verdict::WriteLocked:
        // The rows read as they are; writes wait out the busy time and fail, as reported.
        ReportLocked(path, true);
        break;
      case Verdict::Unreadable:
        break;  // reported; the open below writes its own line if it fails too
    }
  }
  engine::db::Connection c = engine::db::Connection::Open(engine_.log, path, label);
  // A lock taken by another program later in the game: report it once, and look again
  // (without waiting) on the next connection instead of waiting on every statement.
  c.OnBusy([this, path] {
    checked_.erase(path);
    ReportLocked(path, false);
  });
  // Values brought into range are reported once a run, however often they are read.
  c.OnReport([this](const std::string& key, const std::string& line) { ReportOnce(key, line); });
  return c;
}

engine::db::Connection DatabaseFile::ConnectAt(engine::Engine& engine, const std::string& path,
                                               const std::string& label) {
  DatabaseFile& file = engine.Module<DatabaseFile>();
  if (file.Path() == path) return file.Connect(label);
  return engine::db::Connection::Open(engine.log, path, label);
}

OneCommit::OneCommit(engine::Engine& engine, const std::string& what) : file_(engine.Module<DatabaseFile>()) {
  if (file_.shared_) {
    joined_ = true;
    return;
  }
  connection_ = std::make_unique<engine::db::Connection>(file_.Connect(what));
  if (!*connection_) return;
  transaction_.emplace(*connection_, what);
  if (transaction_->IsOpen()) file_.shared_ = connection_.get();
}

OneCommit::~OneCommit() {
  if (joined_) return;
  if (file_.shared_ == connection_.get()) file_.shared_ = nullptr;
  transaction_.reset();  // rolls back unless committed
}

bool OneCommit::Commit() {
  if (joined_) return file_.shared_ && file_.shared_->Failures() == 0;
  if (!transaction_ || !transaction_->IsOpen()) return false;
  file_.shared_ = nullptr;
  if (connection_->Failures() > 0) {
    transaction_->Rollback();
    return false;
  }
  return transaction_->Commit();
}

void DatabaseFile::ReportOnce(const std::string& key, const std::string& line) {
  if (reported_.insert(key).second) engine_.log.Error(line);
}

void DatabaseFile::ReportLocked(const std::string& path, bool readable) {
  heldAt_ = engine_.time.unscaledTime;
  if (!locked_.insert(path).second) return;
  engine_.log.Error("Database " + path + " is locked by another program; progress is " +
                    (readable ? "read but not saved" : "neither read nor saved") + " until it is released");
}

bool DatabaseFile::HeldByAnotherProgram() {
  if (locked_.contains(Path())) return true;
  return heldAt_ && engine_.time.unscaledTime - *heldAt_ < kHeldNoticeSeconds;
}

bool DatabaseFile::WritePackagedCopy(const std::string& target, std::string& error) {
  std::string location = PackagedLocation();
  auto bytes = engine_.Module<engine::Platform>().ReadPackagedFile(location, &error);
  if (bytes && HasSqliteHeader(*bytes)) return engine::WriteAllBytes(target, *bytes, &error);
  if (bytes) error = "the packaged copy " + location + " is not a SQLite database";
  engine_.log.Error("Packaged database unreadable (" + error + "); starting with an empty database");
  return WriteFreshDatabase(engine_.log, target, &error);
}

bool DatabaseFile::CopyPackaged(const std::string& path) {
  engine_.log.Info("Database not in Persistent path");
  MoveCompanionsAside(engine_.log, path);
  std::string error;
  if (!WritePackagedCopy(path, error)) {
    engine_.log.Error("Database not written to " + path + ": " + error);
    return false;
  }
  engine_.log.Info("Database written");
  return true;
}

DatabaseFile::Verdict DatabaseFile::CheckFile(const std::string& path, std::string& reason, int lockWaitMs) {
  // The header first: a file of another kind is told apart without SQLite's help.
  {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      ReportOnce("unreadable " + path, "Database " + path + " cannot be read: " + std::strerror(errno));
      return Verdict::Unreadable;
    }
    char header[sizeof kSqliteHeader] = {};
    ssize_t n = ::read(fd, header, sizeof header);
    ::close(fd);
    if (n != static_cast<ssize_t>(sizeof header) || std::memcmp(header, kSqliteHeader, sizeof header) != 0) {
      reason = "not a SQLite database";
      return Verdict::Damaged;
    }
  }
  // A plain connection: the usual open already reads the schema, which is what is checked.
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  std::vector<std::string> findings;
  if (rc == SQLITE_OK) {
    sqlite3_busy_timeout(db, lockWaitMs);
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr);
    if (rc == SQLITE_OK)
      while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        findings.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
      }
    sqlite3_finalize(stmt);
    if (rc == SQLITE_DONE && findings.size() == 1 && findings[0] == "ok") {
      std::string fault = SchemaFault(db);
      if (fault.empty()) fault = ColumnFaults(db);
      if (!fault.empty()) {
        sqlite3_close_v2(db);
        reason = fault;
        return Verdict::Damaged;
      }
    }
    // Another program may hold the write lock without keeping readers out.
    if (rc == SQLITE_DONE && sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_BUSY) {
      if (findings.size() == 1 && findings[0] == "ok") {
        sqlite3_close_v2(db);
        return Verdict::WriteLocked;
      }
      rc = SQLITE_BUSY;  // a verdict on the file waits until the lock is gone
    } else if (rc == SQLITE_DONE) {
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
  }
  std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  sqlite3_close_v2(db);
  switch (rc & 0xff) {
    case SQLITE_DONE:
      break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return Verdict::Locked;
    case SQLITE_NOMEM:
    case SQLITE_READONLY:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_INTERRUPT:
    case SQLITE_PROTOCOL:
      // Not a verdict on the file: it is looked at again on the next connection.
      ReportOnce("unreadable " + path, "Database check of " + path + " could not run: " + message);
      return Verdict::Unreadable;
    default:
      // Corrupt, not a database, an unsupported format, a schema that does not parse.
      reason = message;
      return Verdict::Damaged;
  }
  if (findings.size() == 1 && findings[0] == "ok") return Verdict::Sound;
  reason = "quick_check: " + (findings.empty() ? std::string("no answer") : FirstFinding(findings[0]));
  if (findings.size() > 1) reason += " (" + std::to_string(findings.size() - 1) + " more findings)";
  return Verdict::Damaged;
}

bool DatabaseFile::Salvage(const std::string& path, const std::string& reason) {
  auto bytes = engine::ReadAllBytes(path);
  if (!bytes) {
    ReportOnce("unreadable " + path, "Database " + path + " is damaged (" + reason + ") and cannot be read");
    return false;
  }
  std::string temp = path + ".tmp-XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    engine_.log.Error("Database " + path + " is damaged (" + reason + ") and cannot be salvaged: cannot create " +
                      temp + ": " + std::strerror(errno));
    return false;
  }
  ::close(fd);
  auto discard = [&] {
    ::unlink(temp.c_str());
    ::unlink((temp + "-journal").c_str());
  };
  std::string error;
  if (!WritePackagedCopy(temp, error)) {
    discard();
    engine_.log.Error("Database " + path + " is damaged (" + reason + ") and cannot be salvaged: " + error);
    return false;
  }

  struct Count {
    const char* table;
    engine::db::DamagedFile::TableResult result;
  };
  std::vector<Count> counts;
  bool written;
  {
    engine::db::Connection c = engine::db::Connection::Open(engine_.log, temp, "Database salvage");
    written = c && engine::db::CreateTable<UserInfo>(c) && engine::db::CreateTable<Character>(c) &&
              engine::db::CreateTable<GameLevel>(c) && engine::db::CreateTable<ValueLabel>(c) &&
              engine::db::CreateTable<CharacterPowerLevel>(c);
    if (written) {
      engine::db::Transaction transaction(c, "salvage");
      auto damaged = engine::db::DamagedFile::Load(*bytes);
      if (damaged) {
        counts.push_back({"UserInfo", engine::db::CopyTableOf<UserInfo>(*damaged, c)});
        counts.push_back({"Character", engine::db::CopyTableOf<Character>(*damaged, c)});
        counts.push_back({"GameLevel", engine::db::CopyTableOf<GameLevel>(*damaged, c)});
        counts.push_back({"ValueLabel", engine::db::CopyTableOf<ValueLabel>(*damaged, c)});
        counts.push_back({"CharacterPowerLevel", engine::db::CopyTableOf<CharacterPowerLevel>(*damaged, c)});
      }
      written = transaction.Commit();
    }
  }
  if (!written) {
    discard();
    engine_.log.Error("Database " + path + " is damaged (" + reason + ") and cannot be salvaged: the fresh copy " +
                      temp + " could not be written");
    return false;
  }

  // The damaged file gets its second name before the fresh copy takes the first, so one of
  // the two always holds the player's rows.
  auto aside = engine::KeepAside(path, "damaged", &error);
  if (!aside) {
    discard();
    engine_.log.Error("Database " + path + " is damaged (" + reason + ") and could not be kept aside: " + error);
    return false;
  }
  MoveCompanionsAside(engine_.log, path);  // they belong to the damaged file
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::string why = std::strerror(errno);
    discard();
    engine_.log.Error("Database " + path + " is damaged (" + reason + "); it is kept aside as " + *aside +
                      " but the salvaged copy could not take its place: " + why);
    return false;
  }

  int64_t rows = 0;
  int unreadable = 0, odd = 0, duplicates = 0;
  std::string perTable, lost, columnNotes;
  for (const Count& n : counts) {
    rows += n.result.rows;
    unreadable += n.result.unreadable;
    odd += n.result.oddValues;
    duplicates += n.result.duplicateKeys;
    if (n.result.rows > 0) perTable += std::string(perTable.empty() ? "" : ", ") + n.table + " " + std::to_string(n.result.rows);
    if (!n.result.found) lost += std::string(lost.empty() ? "" : ", ") + n.table;
    for (const std::string& note : n.result.columnNotes) columnNotes += (columnNotes.empty() ? "" : ", ") + note;
  }
  std::string line = "Database " + path + " is damaged (" + reason + "); kept it aside as " + *aside;
  // Every value is carried as it was stored; those of another kind read as the game reads them.
  if (rows > 0) line += " and carried " + std::to_string(rows) + " rows (" + perTable + ") into a fresh copy";
  else line += " and replaced it with the packaged copy: no rows could be read";
  if (rows > 0 && !lost.empty()) line += "; no rows of " + lost + " could be read";
  if (unreadable > 0) line += "; rows could not be read in " + std::to_string(unreadable) + " places";
  if (odd > 0) line += "; " + std::to_string(odd) + " stored values are not of their column's kind";
  if (duplicates > 0) line += "; " + std::to_string(duplicates) + " rows repeating another row's Id were kept under new Ids";
  if (!columnNotes.empty()) line += "; columns: " + columnNotes;
  engine_.log.Error(line);
  return true;
}

void DatabaseFile::MoveAsideDamaged(const std::string& path, const std::string& reason) {
  std::string error;
  auto aside = engine::MoveAside(path, "damaged", &error);
  if (!aside) {
    engine_.log.Error("Database " + path + " is damaged (" + reason + ") and could not be moved aside: " + error);
    return;
  }
  engine_.log.Error("Database " + path + " is damaged (" + reason + "); moved it aside to " + *aside +
                    " and replaced it with the packaged copy");
  MoveCompanionsAside(engine_.log, path);
}

void DatabaseFile::RemoveStaleCopies(const std::string& path) {
  for (const std::string& file : engine::StaleTemporaries(path, kStaleCopySeconds)) {
    if (::unlink(file.c_str()) == 0) engine_.log.Info("Removed the unfinished database copy " + file);
    else engine_.log.Error("The unfinished database copy " + file + " could not be removed: " + std::strerror(errno));
  }
}

void DatabaseFile::SetAsideForeignJournal(const std::string& path) {
  std::string journal = path + "-journal";
  auto size = engine::FileSize(journal);
  if (!size || *size == 0) return;
  auto bytes = engine::ReadAllBytes(journal);
  auto file = engine::ReadAllBytes(path);
  if (!bytes || !file || JournalBelongsTo(*bytes, *file)) return;
  std::string error;
  auto aside = engine::MoveAside(journal, "stale", &error);
  if (aside)
    engine_.log.Error("Database journal " + journal + " is not the journal of " + path +
                      "; moved it aside to " + *aside + " instead of playing it back");
  else
    engine_.log.Error("Database journal " + journal + " is not the journal of " + path +
                      " and could not be moved aside: " + error);
}

bool WriteFreshDatabase(engine::Log& log, const std::string& path, std::string* error) {
  std::string temp = path + ".tmp-XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    if (error) *error = "cannot create " + temp + ": " + std::strerror(errno);
    return false;
  }
  ::fchmod(fd, 0644);
  ::close(fd);
  bool ok;
  {
    engine::db::Connection c = engine::db::Connection::Open(log, temp, "Fresh database");
    ok = c && engine::db::CreateTable<UserInfo>(c) && engine::db::CreateTable<Character>(c) &&
         engine::db::CreateTable<GameLevel>(c) && engine::db::CreateTable<ValueLabel>(c) &&
         engine::db::CreateTable<CharacterPowerLevel>(c);
  }
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
    if (error) *error = "cannot rename " + temp + " to " + path + ": " + std::strerror(errno);
    ok = false;
  } else if (!ok && error) {
    *error = "cannot build a database in " + temp;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    ::unlink((temp + "-journal").c_str());
  }
  return ok;
}

}  // namespace game
