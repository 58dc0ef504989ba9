#pragma once
// The record mapper: creates and extends a record type's table, inserts, updates and deletes
// by primary key, and selects with equality filters, storage order and a row limit. Every
// function takes an open Connection; a failure writes one error line (through the
// connection) and is reported by the return value. Writes are single statements or one
// transaction, so a failed or interrupted call leaves the stored rows as they were.
#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/db/Connection.h"
#include "engine/db/Table.h"

namespace engine::db {

// A select: equality filters joined by AND, optionally in storage order (ascending primary
// key, the order rows were inserted in) and limited to a number of rows.
template <class T>
class Query {
 public:
  template <auto M>
  Query& Where(const FieldOf<M>& value) {
    static_assert(std::is_same_v<ClassOf<M>, T>, "filter on a member of another record type");
    int index = TableOf<T>().IndexOf(&detail::MemberTag<M>::tag);
    if (index < 0) detail::BadDescription("filter on a member that is no column of", TableOf<T>().Name());
    filters_.push_back({index, detail::ToValue(value)});
    return *this;
  }
  Query& InStorageOrder(bool on = true) {
    storageOrder_ = on;
    return *this;
  }
  Query& Limit(int rows) {
    limit_ = rows;
    return *this;
  }

  struct Filter {
    int column;
    Value value;
  };
  const std::vector<Filter>& Filters() const { return filters_; }
  bool StorageOrder() const { return storageOrder_; }
  int RowLimit() const { return limit_; }

 private:
  std::vector<Filter> filters_;
  bool storageOrder_ = true;
  int limit_ = -1;
};

// The column names of a table as the file has them, in order; nullopt when they cannot be
// read. A missing table gives an empty list.
std::optional<std::vector<std::string>> TableColumns(Connection& c, const std::string& table);

// Creates T's table if the file lacks it; if it exists, adds each column of T it lacks
// (existing columns and rows stay). A table already complete is only read, never locked for
// writing; otherwise one transaction: all of it happens or none.
template <class T>
bool CreateTable(Connection& c) {
  const Table<T>& t = TableOf<T>();
  auto missing = [&](const std::vector<std::string>& existing) {
    std::vector<const Column<T>*> out;
    for (const Column<T>& col : t.Columns()) {
      // SQLite compares identifiers without regard to ASCII case.
      bool present = std::any_of(existing.begin(), existing.end(), [&](const std::string& name) {
        return name.size() == col.name.size() &&
               std::equal(name.begin(), name.end(), col.name.begin(), [](char a, char b) {
                 return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
               });
      });
      if (!present) out.push_back(&col);
    }
    return out;
  };
  auto before = TableColumns(c, t.Name());
  if (!before) return false;
  if (!before->empty() && missing(*before).empty()) return true;

  std::string what = "create table " + t.Name();
  if (!c.Begin(what)) return false;
  if (!c.Exec(t.CreateSql(), what)) {
    c.Rollback();
    return false;
  }
  auto existing = TableColumns(c, t.Name());
  if (!existing) {
    c.Rollback();
    return false;
  }
  for (const Column<T>* col : missing(*existing)) {
    if (col->primaryKey) continue;  // a key cannot be added to an existing table
    std::string add = "ALTER TABLE " + Quoted(t.Name()) + " ADD COLUMN " + t.ColumnDefinition(*col);
    if (!c.Exec(add, "add column " + std::string(col->name) + " to " + t.Name())) {
      c.Rollback();
      return false;
    }
  }
  return c.Commit(what);
}

// Inserts every column of the record except the key; the database assigns the key, which is
// then written into the record. False (record unchanged) on failure.
template <class T>
bool Insert(Connection& c, T& record) {
  const Table<T>& t = TableOf<T>();
  Statement s(c, t.InsertSql(), "insert into " + t.Name());
  if (!s) return false;
  int p = 1;
  for (const Column<T>& col : t.Columns())
    if (!col.primaryKey && !s.Bind(p++, col.get(record))) return false;
  if (s.Step() != SQLITE_DONE) return false;
  if (const Column<T>* key = t.Key()) key->set(record, Value{c.LastInsertRowId()});
  return true;
}

// Writes every non-key column into the row whose key equals the record's. Returns the rows
// changed (0 or 1), or -1 on failure.
template <class T>
int Update(Connection& c, const T& record) {
  const Table<T>& t = TableOf<T>();
  const Column<T>* key = t.Key();
  if (!key) {
    c.Fail("update of " + t.Name(), "the table has no primary key");
    return -1;
  }
  Statement s(c, t.UpdateSql(), "update of " + t.Name());
  if (!s) return -1;
  int p = 1;
  for (const Column<T>& col : t.Columns())
    if (!col.primaryKey && !s.Bind(p++, col.get(record))) return -1;
  if (!s.Bind(p, key->get(record)) || s.Step() != SQLITE_DONE) return -1;
  return c.Changes();
}

// Deletes the row with this key. Returns the rows deleted (0 or 1), or -1 on failure.
template <class T>
int Delete(Connection& c, int64_t keyValue) {
  const Table<T>& t = TableOf<T>();
  if (!t.Key()) {
    c.Fail("delete from " + t.Name(), "the table has no primary key");
    return -1;
  }
  Statement s(c, t.DeleteSql(), "delete from " + t.Name());
  if (!s || !s.Bind(1, Value{keyValue}) || s.Step() != SQLITE_DONE) return -1;
  return c.Changes();
}

// The rows matching the query; nullopt on failure.
template <class T>
std::optional<std::vector<T>> Select(Connection& c, const Query<T>& q = {}) {
  const Table<T>& t = TableOf<T>();
  std::string sql = t.SelectSql();
  const auto& filters = q.Filters();
  for (size_t i = 0; i < filters.size(); ++i)
    sql += (i == 0 ? " WHERE " : " AND ") + Quoted(t.Columns()[static_cast<size_t>(filters[i].column)].name) + " = ?";
  if (q.StorageOrder() && t.Key()) sql += " ORDER BY " + Quoted(t.Key()->name);
  if (q.RowLimit() >= 0) sql += " LIMIT ?";
  Statement s(c, sql, "select from " + t.Name());
  if (!s) return std::nullopt;
  int p = 1;
  for (const auto& f : filters)
    if (!s.Bind(p++, f.value)) return std::nullopt;
  if (q.RowLimit() >= 0 && !s.Bind(p, Value{static_cast<int64_t>(q.RowLimit())})) return std::nullopt;
  std::vector<T> rows;
  int rc;
  const auto& cols = t.Columns();
  std::vector<Value> stored(cols.size());
  std::string outside;  // the values brought into their ranges, for one report
  while ((rc = s.Step()) == SQLITE_ROW) {
    T row{};
    for (size_t i = 0; i < cols.size(); ++i) {
      stored[i] = s.Column(static_cast<int>(i));
      cols[i].set(row, stored[i]);
    }
    // Every value is brought into its column's range here, once, as the row is read: the code
    // that uses a record never meets a count it could overflow or a level past its end.
    for (size_t i = 0; i < cols.size(); ++i) {
      if (cols[i].type == SqlType::Varchar) continue;
      ValueRange range = cols[i].range;
      if (cols[i].rowRange) range = cols[i].rowRange(row);
      int64_t v = 0;
      if (auto* n = std::get_if<int64_t>(&stored[i])) v = *n;
      else if (auto* text = std::get_if<std::string>(&stored[i])) v = std::strtoll(text->c_str(), nullptr, 10);
      else continue;  // a null reads as the member's zero, as it always has
      if (v >= range.min && v <= range.max) continue;
      int64_t read = std::clamp(v, range.min, range.max);
      cols[i].set(row, Value{read});
      outside += (outside.empty() ? "" : "; ") + std::string(cols[i].name);
      if (const Column<T>* key = t.Key()) outside += " of row " + std::to_string(std::get<int64_t>(key->get(row)));
      outside += " holds " + std::to_string(v) + ", read as " + std::to_string(read) + " (its range is " +
                 std::to_string(range.min) + " to " + std::to_string(range.max) + ")";
    }
    rows.push_back(std::move(row));
  }
  if (rc != SQLITE_DONE) return std::nullopt;
  if (!outside.empty()) c.Report("range " + t.Name() + ": " + outside, "Saved " + t.Name() + " values out of range: " + outside);
  return rows;
}

// The first row matching the query (at most one row is read): a row, none, or nullopt on
// failure.
template <class T>
std::optional<std::optional<T>> SelectFirst(Connection& c, Query<T> q = {}) {
  auto rows = Select(c, q.Limit(1));
  if (!rows) return std::nullopt;
  if (rows->empty()) return std::optional<T>{};
  return std::optional<T>{std::move(rows->front())};
}

// A sequence of records. A live one runs its query again on every traversal (each begin()),
// so it always shows the rows stored at that moment; a fixed one holds rows read once. A
// traversal whose query fails is empty (the failure was logged). Copies share the source.
template <class T>
class RecordSequence {
 public:
  using Source = std::function<std::optional<std::vector<T>>()>;

  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = const T*;
    using reference = const T&;

    Iterator() = default;
    Iterator(std::shared_ptr<const std::vector<T>> rows, size_t index) : rows_(std::move(rows)), index_(index) {}
    reference operator*() const { return (*rows_)[index_]; }
    pointer operator->() const { return &(*rows_)[index_]; }
    Iterator& operator++() {
      ++index_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator old = *this;
      ++index_;
      return old;
    }
    bool operator==(const Iterator& o) const {
      bool atEnd = AtEnd(), otherAtEnd = o.AtEnd();
      if (atEnd || otherAtEnd) return atEnd == otherAtEnd;
      return rows_ == o.rows_ && index_ == o.index_;
    }

   private:
    bool AtEnd() const { return !rows_ || index_ >= rows_->size(); }
    std::shared_ptr<const std::vector<T>> rows_;
    size_t index_ = 0;
  };

  // An empty sequence.
  RecordSequence() = default;
  static RecordSequence Live(Source source) {
    RecordSequence s;
    s.source_ = std::make_shared<Source>(std::move(source));
    return s;
  }
  static RecordSequence Of(std::vector<T> rows) {
    RecordSequence s;
    s.fixed_ = std::make_shared<const std::vector<T>>(std::move(rows));
    return s;
  }

  bool IsLive() const { return source_ != nullptr; }
  // A live traversal reads the table here.
  Iterator begin() const { return Iterator(Read(), 0); }
  Iterator end() const { return Iterator(); }
  // One traversal into a vector.
  std::vector<T> ToVector() const {
    auto rows = Read();
    return rows ? *rows : std::vector<T>{};
  }

 private:
  std::shared_ptr<const std::vector<T>> Read() const {
    if (source_) {
      auto rows = (*source_)();
      return rows ? std::make_shared<const std::vector<T>>(std::move(*rows)) : nullptr;
    }
    return fixed_;
  }

  std::shared_ptr<Source> source_;
  std::shared_ptr<const std::vector<T>> fixed_;
};

// A live sequence of the query's rows; every traversal opens its own connection with `open`
// and closes it before the rows are handed out.
template <class T>
RecordSequence<T> LiveSelect(std::function<Connection()> open, Query<T> q = {}) {
  return RecordSequence<T>::Live([open = std::move(open), q = std::move(q)]() -> std::optional<std::vector<T>> {
    Connection c = open();
    if (!c) return std::nullopt;
    return Select(c, q);
  });
}

}  // namespace engine::db
