/*
 * Wraps SQLite connections, transactions and prepared statements so that each error becomes a log
 * line and a return value rather than an exception. A Connection opens and closes the handle or
 * borrows one; Transaction and Statement keep a reference to a Connection and so must not outlive
 * it. Failures from all three end in Connection::Fail, which counts them in a counter shared by an
 * owner and its borrowers. The usual order is Open, then a Transaction, then Statements that bind,
 * step and read columns, then Commit.
 */
#include "engine/db/Connection.h"

#include <cstdio>

namespace engine::db {

Connection::~Connection() { Close(); }

Connection::Connection(Connection&& other) noexcept
    : db_(other.db_),
      log_(other.log_),
      path_(std::move(other.path_)),
      label_(std::move(other.label_)),
      onBusy_(std::move(other.onBusy_)),
      borrowed_(other.borrowed_),
      failures_(std::move(other.failures_)),
      onReport_(std::move(other.onReport_)) {
  // Both objects would otherwise close the same handle.
  other.db_ = nullptr;
}

Connection& Connection::operator=(Connection&& other) noexcept {
  if (this != &other) {
    // Ends the old connection first, rolling back its open transaction if it owned the handle.
    Close();
    db_ = other.db_;
    log_ = other.log_;
    path_ = std::move(other.path_);
    label_ = std::move(other.label_);
    onBusy_ = std::move(other.onBusy_);
    borrowed_ = other.borrowed_;
    failures_ = std::move(other.failures_);
    onReport_ = std::move(other.onReport_);
    other.db_ = nullptr;
  }
  return *this;
}

void Connection::Close() {
  if (!db_) return;
  // A borrower only forgets the handle: closing it or rolling back is up to the owner.
  if (borrowed_) {
    db_ = nullptr;
    return;
  }
  if (InTransaction()) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  // Every statement is finalised by its owner, so the close cannot be refused.
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

Connection Connection::Open(Log& log, const std::string& path, std::string label, int flags) {
  Connection c;
  c.log_ = &log;
  c.path_ = path;
  c.label_ = std::move(label);
  c.failures_ = std::make_shared<int>(0);
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    c.Fail("open", db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    // SQLite usually hands back a handle even when opening fails, and it must still be closed, but
    // only after its message has been read.
    if (db) sqlite3_close_v2(db);
    return c;
  }
  c.db_ = db;
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  // A connection that can't set this is returned closed, so callers need to check IsOpen.
  if (!c.Exec("PRAGMA synchronous=FULL", "open")) c.Close();
  return c;
}

// Copies the raw handle, so the owner must stay open while the borrower is in use. Failures on
// either side raise the same count.
Connection Connection::Borrow(std::string label) const {
  Connection c;
  c.db_ = db_;
  c.log_ = log_;
  c.path_ = path_;
  c.label_ = std::move(label);
  c.onBusy_ = onBusy_;
  c.onReport_ = onReport_;
  c.borrowed_ = true;
  c.failures_ = failures_;
  return c;
}

bool Connection::Exec(std::string_view sql, std::string_view what) {
  if (!db_) return false;
  char* message = nullptr;
  // sqlite3_exec needs a terminating zero, which a string_view doesn't promise.
  std::string text(sql);
  int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    Fail(what, message ? message : sqlite3_errstr(rc));
    sqlite3_free(message);
    return false;
  }
  return true;
}

void Connection::Fail(std::string_view what) const {
  Fail(what, db_ ? sqlite3_errmsg(db_) : "database not open");
}

void Connection::Fail(std::string_view what, std::string_view message) const {
  std::string line = label_ + ": " + std::string(what) + " failed: " + std::string(message) + " (" + path_ + ")";
  if (failures_) ++*failures_;
  if (log_) log_->Error(line);
  else std::fprintf(stderr, "[error] %s\n", line.c_str());  // a connection that was never opened
  // The mask strips the extended part of the code: SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff
  // gives 5, SQLITE_BUSY.
  if (onBusy_ && db_ && (sqlite3_errcode(db_) & 0xff) == SQLITE_BUSY) onBusy_();
}

void Connection::Report(const std::string& key, const std::string& line) const {
  if (onReport_) onReport_(key, line);
  else if (log_) log_->Error(line);
  else std::fprintf(stderr, "[error] %s\n", line.c_str());
}

// IMMEDIATE takes the write lock now, so a competing writer shows up here and not halfway through
// the work.
bool Connection::Begin(std::string_view what) { return Exec("BEGIN IMMEDIATE", what); }

bool Connection::Commit(std::string_view what) {
  if (Exec("COMMIT", what)) return true;
  // A COMMIT refused as busy leaves the transaction open, which would make the next Begin fail.
  Rollback();
  return false;
}

void Connection::Rollback() {
  if (InTransaction()) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

// SQLite doesn't nest BEGIN, so inside a running transaction this one joins it. Its Commit then
// returns true with nothing yet permanent; the outer COMMIT decides.
Transaction::Transaction(Connection& connection, std::string_view what) : connection_(connection), what_(what) {
  // A connection that failed to open has written its error line already.
  if (connection_.InTransaction()) {
    joined_ = true;
    open_ = true;
    return;
  }
  open_ = connection_.IsOpen() && connection_.Begin(what_);
}

Transaction::~Transaction() { Rollback(); }

bool Transaction::Commit() {
  if (!open_) return false;
  // Cleared first, so the destructor won't roll back afterwards.
  open_ = false;
  if (joined_) return true;
  return connection_.Commit(what_);
}

void Transaction::Rollback() {
  if (!open_) return;
  open_ = false;
  // A joined step leaves the outcome to the outer transaction; a step that failed has counted
  // its error line on the connection, which the outer one reads before it commits.
  if (joined_) return;
  connection_.Rollback();
}

Statement::Statement(Connection& connection, std::string_view sql, std::string_view what)
    : connection_(connection), what_(what) {
  if (!connection_.Handle()) {
    connection_.Fail(what_);
    return;
  }
  int rc = sqlite3_prepare_v2(connection_.Handle(), sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr);
  if (rc != SQLITE_OK) {
    connection_.Fail(what_);
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
  }
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

bool Statement::Bind(int index, const Value& value) {
  if (!stmt_) return false;
  int rc = SQLITE_OK;
  if (std::holds_alternative<std::monostate>(value)) {
    rc = sqlite3_bind_null(stmt_, index);
  } else if (auto* i = std::get_if<int64_t>(&value)) {
    rc = sqlite3_bind_int64(stmt_, index, *i);
  } else {
    const std::string& s = std::get<std::string>(value);
    // SQLITE_TRANSIENT makes SQLite copy the text, so the value may die before Step.
    rc = sqlite3_bind_text(stmt_, index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
  }
  if (rc != SQLITE_OK) {
    connection_.Fail(what_);
    return false;
  }
  return true;
}

int Statement::Step() {
  // No new error line here: the constructor has already reported a failed prepare.
  if (!stmt_) return SQLITE_MISUSE;
  int rc = sqlite3_step(stmt_);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) connection_.Fail(what_);
  return rc;
}

// Steps to the end and discards any rows; true only if SQLITE_DONE was reached.
bool Statement::Run() {
  int rc;
  while ((rc = Step()) == SQLITE_ROW) {
  }
  return rc == SQLITE_DONE;
}

int Statement::ColumnCount() const { return stmt_ ? sqlite3_column_count(stmt_) : 0; }

Value Statement::Column(int index) const {
  switch (sqlite3_column_type(stmt_, index)) {
    case SQLITE_NULL:
      return std::monostate{};
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
      // Floats lose their fraction: 2.7 reads as 2.
      return static_cast<int64_t>(sqlite3_column_int64(stmt_, index));
    default:
      return ColumnText(index);
  }
}

std::string Statement::ColumnText(int index) const {
  const unsigned char* text = sqlite3_column_text(stmt_, index);
  if (!text) return {};
  // The byte count is asked for after the text, since fetching the text may convert the value;
  // using it also keeps embedded zeros.
  return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(stmt_, index)));
}

}  // namespace engine::db
