#pragma once
// The progress database file "SqlQuillmark.db" in the persistent data folder, and how a
// connection to it is obtained. The first connection copies the packaged database into
// place. A file that fails its check is salvaged: every row that can still be read goes into
// a fresh copy of the packaged database, which takes the file's place, and the damaged file is
// kept aside under a new name (never deleted). A file another program holds locked is reported
// once and left alone until it is free. One per engine: engine.Module<game::DatabaseFile>().
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/core/Engine.h"
#include "engine/db/Connection.h"

namespace game {

class DatabaseFile : public engine::EngineModule {
 public:
  static constexpr const char* kFileName = "SqlQuillmark.db";

  explicit DatabaseFile(engine::Engine& engine);

  // "{0}/{1}": the persistent data folder and the file name.
  std::string Path();
  // The packaged copy's location as the packaged-file reader takes it.
  std::string PackagedLocation();

  // Unfinished copies ("SqlQuillmark.db.tmp-...") older than this are left over from a game
  // that was stopped while writing one, and are removed at start.
  static constexpr int kStaleCopySeconds = 60;

  // A new read-write connection (READWRITE | CREATE). Copies the packaged database first if
  // no file (or an empty one) is at the path, and checks the file once per engine. `label`
  // names the operation in error lines. Closed (false) after an error line when the file
  // cannot be opened, and closed without one while another program holds the file locked
  // (that was reported once). Never call it inside a physics step: writes wait for the disk.
  engine::db::Connection Connect(const std::string& label);

  // Writes `line` as an error line the first time `key` is reported on this engine; later
  // reports of the same key are silent. For damaged data that every read would meet again.
  void ReportOnce(const std::string& key, const std::string& line);

  // Whether another program held the file locked in the last kHeldNoticeSeconds (or holds it
  // now, as last found): what the player is told on screen, since progress is then not saved
  // (and, under a lock that keeps readers out too, not read).
  static constexpr double kHeldNoticeSeconds = 5.0;
  bool HeldByAnotherProgram();
  static constexpr const char* kHeldNotice = "Another program holds the save: progress is not saved until it lets go";

  // A connection to the database at `path` for a live sequence of `engine`'s services: through
  // the engine's DatabaseFile while it still serves that path, else a plain open.
  static engine::db::Connection ConnectAt(engine::Engine& engine, const std::string& path, const std::string& label);

 private:
  friend class OneCommit;
  // The connection of the OneCommit under way, if any: Connect hands out handles on it.
  engine::db::Connection* shared_ = nullptr;

  // Locked: another program keeps even readers out; WriteLocked: it holds the write lock, so
  // the file reads but cannot be written.
  enum class Verdict { Sound, Damaged, Locked, WriteLocked, Unreadable };

  // Puts the packaged copy (or a fresh database built from the record descriptions) at the
  // path, through a temporary file. Logs the two first-use lines.
  bool CopyPackaged(const std::string& path);
  // The packaged copy's bytes, or a fresh database, written to `target`; false with `error`.
  bool WritePackagedCopy(const std::string& target, std::string& error);
  // Whether the file reads as a sound SQLite database that can be written; `reason` says what
  // is wrong with a damaged one. Waits up to `lockWaitMs` for another program's lock.
  Verdict CheckFile(const std::string& path, std::string& reason, int lockWaitMs);
  // Replaces the damaged file by a fresh copy holding every row that can still be read, and
  // keeps the damaged file aside. False when the file was left as it was.
  bool Salvage(const std::string& path, const std::string& reason);
  void MoveAsideDamaged(const std::string& path, const std::string& reason);
  void RemoveStaleCopies(const std::string& path);
  // Moves aside a rollback journal that is not this file's own, before SQLite plays it back.
  void SetAsideForeignJournal(const std::string& path);
  void ReportLocked(const std::string& path, bool readable);

  engine::Engine& engine_;
  std::set<std::string> checked_;   // paths found sound (or just written) on this engine
  std::set<std::string> locked_;    // paths last found held locked by another program
  std::set<std::string> tidied_;    // paths whose folder was cleared of unfinished copies
  std::set<std::string> reported_;  // keys of ReportOnce
  std::optional<double> heldAt_;     // unscaled time the file was last found held
};

// One player action whose steps write through several services (a purchase: the gold, the
// score and the power level; a video's gold): while it is open, every connection the engine's
// services open is a handle on its one connection, inside its one transaction, so the writes
// commit together or not at all. After a step has failed (its one error line written), the
// later steps get no connection and do nothing, and Commit undoes everything. Made while
// another is open, it joins that one.
class OneCommit {
 public:
  OneCommit(engine::Engine& engine, const std::string& what);
  ~OneCommit();
  OneCommit(const OneCommit&) = delete;
  OneCommit& operator=(const OneCommit&) = delete;

  // Whether the transaction began (false after an error line: nothing can be written).
  bool IsOpen() const { return joined_ || (transaction_ && transaction_->IsOpen()); }
  explicit operator bool() const { return IsOpen(); }
  // Commits every write of the action; false, with all of them undone, when a step failed or
  // the commit did.
  bool Commit();

 private:
  DatabaseFile& file_;
  bool joined_ = false;
  std::unique_ptr<engine::db::Connection> connection_;
  std::optional<engine::db::Transaction> transaction_;
};

// Writes a database holding the five saved tables, empty, to `path` through a temporary file
// renamed into place. Used for the packaged copy at build time and when that copy is missing;
// SQLite's failures go to `log`.
bool WriteFreshDatabase(engine::Log& log, const std::string& path, std::string* error = nullptr);

}  // namespace game
