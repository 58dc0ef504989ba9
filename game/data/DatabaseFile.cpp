#include "game/data/DatabaseFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cstring>
#include <vector>

#include "engine/db/Mapper.h"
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
  std::string path = Path();
  auto size = engine::FileSize(path);
  if (!size || *size == 0) {
    if (!CopyPackaged(path)) return engine::db::Connection::Open(engine_.log, path, label);
    checked_.insert(path);  // just written from a checked copy
  } else if (!checked_.contains(path)) {
    std::string reason;
    bool retry = false;
    if (CheckFile(path, reason, retry)) {
      checked_.insert(path);
    } else if (!retry) {
      MoveAsideDamaged(path, reason);
      if (!engine::FileExists(path) && CopyPackaged(path)) checked_.insert(path);
    }
  }
  return engine::db::Connection::Open(engine_.log, path, label);
}

engine::db::Connection DatabaseFile::ConnectAt(engine::Engine& engine, const std::string& path,
                                               const std::string& label) {
  DatabaseFile& file = engine.Module<DatabaseFile>();
  if (file.Path() == path) return file.Connect(label);
  return engine::db::Connection::Open(engine.log, path, label);
}

bool DatabaseFile::CopyPackaged(const std::string& path) {
  engine_.log.Info("Database not in Persistent path");
  MoveCompanionsAside(engine_.log, path);
  std::string location = PackagedLocation();
  std::string error;
  auto bytes = engine_.Module<engine::Platform>().ReadPackagedFile(location, &error);
  bool written;
  if (bytes && HasSqliteHeader(*bytes)) {
    written = engine::WriteAllBytes(path, *bytes, &error);
  } else {
    if (bytes) error = "the packaged copy " + location + " is not a SQLite database";
    engine_.log.Error("Packaged database unreadable (" + error + "); starting with an empty database");
    written = WriteFreshDatabase(engine_.log, path, &error);
  }
  if (!written) {
    engine_.log.Error("Database not written to " + path + ": " + error);
    return false;
  }
  engine_.log.Info("Database written");
  return true;
}

bool DatabaseFile::CheckFile(const std::string& path, std::string& reason, bool& retry) {
  retry = false;
  // The header first: a file of another kind is told apart without SQLite's help.
  {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      engine_.log.Error("Database " + path + " cannot be read: " + std::strerror(errno));
      retry = true;
      return false;
    }
    char header[sizeof kSqliteHeader] = {};
    ssize_t n = ::read(fd, header, sizeof header);
    ::close(fd);
    if (n != static_cast<ssize_t>(sizeof header) || std::memcmp(header, kSqliteHeader, sizeof header) != 0) {
      reason = "not a SQLite database";
      return false;
    }
  }
  // A plain connection: the usual open already reads the schema, which is what is checked.
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  std::vector<std::string> findings;
  if (rc == SQLITE_OK) {
    sqlite3_busy_timeout(db, engine::db::Connection::kBusyTimeoutMs);
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr);
    if (rc == SQLITE_OK)
      while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        findings.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
      }
    sqlite3_finalize(stmt);
  }
  std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  sqlite3_close_v2(db);
  int primary = rc & 0xff;
  if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) {
    reason = message;
    return false;
  }
  if (rc != SQLITE_DONE) {
    // Locked, unreadable or out of memory: not a verdict on the file.
    engine_.log.Error("Database check of " + path + " could not run: " + message);
    retry = true;
    return false;
  }
  if (findings.size() == 1 && findings[0] == "ok") return true;
  reason = "quick_check: " + (findings.empty() ? std::string("no answer") : findings[0]);
  return false;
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
