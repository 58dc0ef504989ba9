#pragma once
// A connection to one SQLite database file and its prepared statements. Every failure is
// written to the log the connection was opened with (its engine's) as one error line naming
// the operation, and reported to the caller; nothing throws.
#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/Log.h"

namespace engine::db {

// A value bound to a statement or read from a row: null, an integer or a text.
using Value = std::variant<std::monostate, int64_t, std::string>;

class Connection {
 public:
  // Read-write, created when missing (SQLite's READWRITE | CREATE, value 6).
  static constexpr int kOpenFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  // How long a statement waits for another connection's lock before it fails as busy: long
  // enough for another program's write to end, short enough that a file held locked is
  // reported within a few seconds.
  static constexpr int kBusyTimeoutMs = 2000;

  Connection() = default;
  ~Connection();
  Connection(Connection&& other) noexcept;
  Connection& operator=(Connection&& other) noexcept;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Opens the file with `flags`, waits up to kBusyTimeoutMs on locks and syncs every commit
  // to disk (synchronous=FULL). `label` names the operation in the error lines written to
  // `log`. On failure the connection is closed (false) and an error line was written.
  static Connection Open(Log& log, const std::string& path, std::string label, int flags = kOpenFlags);

  bool IsOpen() const { return db_ != nullptr; }
  explicit operator bool() const { return IsOpen(); }
  // Ends this handle: an owning connection rolls back what it left open and closes the file; a
  // borrowed one only lets go of it.
  void Close();

  // A second handle on this open connection, for the steps of one player action that go
  // through several services: it reads and writes inside this connection's transaction,
  // writes its error lines under `label`, and never closes the file or ends the transaction.
  // It must not outlive this connection.
  Connection Borrow(std::string label) const;
  bool IsBorrowed() const { return borrowed_; }
  // Error lines written through this connection and every handle borrowed from it.
  int Failures() const { return failures_ ? *failures_ : 0; }

  sqlite3* Handle() const { return db_; }
  const std::string& Path() const { return path_; }
  const std::string& Label() const { return label_; }

  // Runs SQL without parameters or results (schema and pragma statements only; values are
  // always bound through Statement). `what` names the step in the error line.
  bool Exec(std::string_view sql, std::string_view what);
  // Writes "<label>: <what> failed: <SQLite's message> (<path>)" as an error line.
  void Fail(std::string_view what) const;
  void Fail(std::string_view what, std::string_view message) const;
  // Called after the error line of a statement that failed because another connection held
  // the file locked past the busy wait.
  void OnBusy(std::function<void()> handler) { onBusy_ = std::move(handler); }
  // A finding about the stored data (not a failure): written as an error line, or handed to
  // the handler, which may keep a `key` it has reported before from being written again.
  void Report(const std::string& key, const std::string& line) const;
  void OnReport(std::function<void(const std::string& key, const std::string& line)> handler) {
    onReport_ = std::move(handler);
  }

  // A transaction that takes the write lock at once; commit or roll back ends it.
  bool Begin(std::string_view what);
  bool Commit(std::string_view what);
  void Rollback();
  bool InTransaction() const { return db_ && !sqlite3_get_autocommit(db_); }

  // Rows changed by the last insert, update or delete.
  int Changes() const { return db_ ? sqlite3_changes(db_) : 0; }
  int64_t LastInsertRowId() const { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }

 private:
  sqlite3* db_ = nullptr;
  Log* log_ = nullptr;  // none only for a connection that was never opened
  std::string path_;
  std::string label_;
  std::function<void()> onBusy_;
  bool borrowed_ = false;
  std::shared_ptr<int> failures_;
  std::function<void(const std::string&, const std::string&)> onReport_;
};

// One transaction on a connection: begun when made (taking the write lock at once), rolled
// back when it ends without Commit, so that an early return or a failed step leaves the stored
// rows as they were. Several writes made under one commit together or not at all. Made on a
// connection already in a transaction (a borrowed one), it joins that transaction: its Commit
// leaves the commit to the outer one, which also sees the error lines of its failed steps.
class Transaction {
 public:
  Transaction(Connection& connection, std::string_view what);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  // Whether the transaction began (false after an error line).
  bool IsOpen() const { return open_; }
  explicit operator bool() const { return IsOpen(); }
  // Commits the writes made since it began; false (all of them undone) after an error line.
  bool Commit();
  // Undoes the writes made since it began.
  void Rollback();

 private:
  Connection& connection_;
  std::string what_;
  bool open_ = false;
  bool joined_ = false;
};

// A prepared statement of one connection.
class Statement {
 public:
  Statement(Connection& connection, std::string_view sql, std::string_view what);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool IsValid() const { return stmt_ != nullptr; }
  explicit operator bool() const { return IsValid(); }

  // Parameters count from 1.
  bool Bind(int index, const Value& value);
  // SQLITE_ROW, SQLITE_DONE, or an error code after an error line.
  int Step();
  // Runs to completion; false after an error line.
  bool Run();

  sqlite3_stmt* Handle() const { return stmt_; }
  int ColumnCount() const;
  Value Column(int index) const;
  int64_t ColumnInt(int index) const { return sqlite3_column_int64(stmt_, index); }
  std::string ColumnText(int index) const;

 private:
  Connection& connection_;
  std::string what_;
  sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace engine::db
