#include "engine/db/Salvage.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>

namespace engine::db {

namespace {

constexpr char kMagic[] = "SQLite format 3";  // 16 bytes with its terminating zero

uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
  return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
}

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v >> 24);
  b[at + 1] = static_cast<uint8_t>(v >> 16);
  b[at + 2] = static_cast<uint8_t>(v >> 8);
  b[at + 3] = static_cast<uint8_t>(v);
}

bool IsPageSize(uint32_t size) { return size >= 512 && size <= 65536 && (size & (size - 1)) == 0; }

bool IsBtreePageType(uint8_t type) { return type == 0x02 || type == 0x05 || type == 0x0a || type == 0x0d; }

// The page size the file was written with. A damaged size field is told from the pages: the
// first size at which the second page starts like a b-tree page (or the file is one page).
uint32_t PageSizeOf(const std::vector<uint8_t>& b) {
  uint32_t stored = (uint32_t{b[16]} << 8) | b[17];
  if (stored == 1) stored = 65536;
  if (IsPageSize(stored)) return stored;
  for (uint32_t size : {4096u, 1024u, 512u, 2048u, 8192u, 16384u, 32768u, 65536u}) {
    if (b.size() <= size) return size;
    if (IsBtreePageType(b[size])) return size;
  }
  return 4096;
}

// Sets the header fields SQLite checks before it reads a page back to the values every file of
// this game holds: a changed byte there would otherwise hide every row of the file.
void RepairHeader(std::vector<uint8_t>& b) {
  std::memcpy(b.data(), kMagic, sizeof kMagic);
  uint32_t pageSize = PageSizeOf(b);
  b[16] = static_cast<uint8_t>(pageSize == 65536 ? 0 : pageSize >> 8);
  b[17] = static_cast<uint8_t>(pageSize == 65536 ? 1 : pageSize & 0xff);
  b[18] = 1;  // rollback journal, not a write-ahead log
  b[19] = 1;
  b[20] = 0;  // no reserved bytes per page
  b[21] = 64;
  b[22] = 32;
  b[23] = 32;
  uint32_t format = Get32(b, 44);
  if (format < 1 || format > 4) Put32(b, 44, 4);
  uint32_t encoding = Get32(b, 56);
  if (encoding < 1 || encoding > 3) Put32(b, 56, 1);
  Put32(b, 52, 0);  // not auto-vacuumed
  Put32(b, 64, 0);
  // A truncated last page reads as zeros; the page count follows the bytes that are there.
  size_t pages = (b.size() + pageSize - 1) / pageSize;
  b.resize(pages * pageSize, 0);
  Put32(b, 28, static_cast<uint32_t>(pages));
  Put32(b, 92, Get32(b, 24));  // the page count above is the one to trust
}

std::string Quote(const std::string& name) {
  std::string q = "\"";
  for (char c : name) {
    if (c == '"') q += '"';
    q += c;
  }
  return q + "\"";
}

bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Whether a stored value is of the kind the game writes into a column of this type.
bool IsOdd(sqlite3_stmt* s, int index, SqlType type) {
  int kind = sqlite3_column_type(s, index);
  if (type == SqlType::Varchar) return kind != SQLITE_TEXT;
  if (kind != SQLITE_INTEGER) return true;
  if (type == SqlType::BigInt) return false;
  int64_t v = sqlite3_column_int64(s, index);
  return v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max();
}

}  // namespace

std::unique_ptr<DamagedFile> DamagedFile::Load(std::vector<uint8_t> bytes, std::string* error) {
  if (bytes.size() < 512) {
    if (error) *error = "shorter than one page";
    return nullptr;
  }
  std::unique_ptr<DamagedFile> file(new DamagedFile());
  file->bytes_ = std::move(bytes);
  RepairHeader(file->bytes_);
  if (sqlite3_open_v2(":memory:", &file->db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    if (error) *error = file->db_ ? sqlite3_errmsg(file->db_) : "cannot open a memory database";
    return nullptr;
  }
  auto size = static_cast<sqlite3_int64>(file->bytes_.size());
  int rc = sqlite3_deserialize(file->db_, "main", file->bytes_.data(), size, size, SQLITE_DESERIALIZE_READONLY);
  if (rc != SQLITE_OK) {
    if (error) *error = sqlite3_errmsg(file->db_);
    return nullptr;
  }
  // Schema entries that do not parse are skipped instead of failing every statement.
  sqlite3_exec(file->db_, "PRAGMA writable_schema=ON", nullptr, nullptr, nullptr);
  return file;
}

DamagedFile::~DamagedFile() { sqlite3_close_v2(db_); }

std::vector<std::string> DamagedFile::Columns(const std::string& table) {
  std::vector<std::string> names;
  sqlite3_stmt* s = nullptr;
  const char* sql =
      "SELECT name FROM pragma_table_info(?1) WHERE EXISTS "
      "(SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE)";
  if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) == SQLITE_OK &&
      sqlite3_bind_text(s, 1, table.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK) {
    while (sqlite3_step(s) == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(s, 0);
      if (text) names.emplace_back(reinterpret_cast<const char*>(text));
    }
  }
  sqlite3_finalize(s);
  return names;
}

std::optional<int64_t> DamagedFile::Sequence(const std::string& table) {
  std::optional<int64_t> seq;
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT seq FROM sqlite_sequence WHERE name = ?1", -1, &s, nullptr) == SQLITE_OK &&
      sqlite3_bind_text(s, 1, table.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW &&
      sqlite3_column_type(s, 0) == SQLITE_INTEGER)
    seq = sqlite3_column_int64(s, 0);
  sqlite3_finalize(s);
  return seq;
}

bool DamagedFile::ReadsFrom(const std::string& sql, int64_t from) {
  sqlite3_stmt* s = nullptr;
  bool ok = sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_bind_int64(s, 1, from) == SQLITE_OK;
  if (ok) {
    int rc = sqlite3_step(s);
    ok = rc == SQLITE_ROW || rc == SQLITE_DONE;
  }
  sqlite3_finalize(s);
  return ok;
}

DamagedFile::TableResult DamagedFile::CopyTable(Connection& into, const std::string& table,
                                                const std::vector<std::pair<std::string, SqlType>>& columns) {
  TableResult result;
  std::vector<std::string> have = Columns(table);
  if (have.empty() || columns.empty()) return result;
  result.found = true;

  // The key is the row id; the other known columns are read where the damaged table has them,
  // by name, or else from the column in the same place whose name the game does not know.
  auto known = [&](const std::string& name) {
    return std::any_of(columns.begin(), columns.end(), [&](const auto& c) { return SameName(c.first, name); });
  };
  std::vector<bool> used(have.size(), false);
  std::vector<int> source(columns.size(), -1);
  for (size_t i = 1; i < columns.size(); ++i)
    for (size_t j = 0; j < have.size(); ++j)
      if (SameName(have[j], columns[i].first)) {
        source[i] = static_cast<int>(j);
        used[j] = true;
      }
  for (size_t j = 0; j < have.size(); ++j)
    if (SameName(have[j], columns[0].first)) used[j] = true;  // the key, read as the row id
  for (size_t i = 1; i < columns.size(); ++i) {
    if (source[i] >= 0) continue;
    if (i < have.size() && !used[i] && !known(have[i])) {
      source[i] = static_cast<int>(i);
      used[i] = true;
      result.columnNotes.push_back(table + "." + have[i] + " read as " + columns[i].first);
    } else {
      result.columnNotes.push_back(table + "." + columns[i].first + " not found (left to its default)");
    }
  }
  for (size_t j = 0; j < have.size(); ++j)
    if (!used[j]) result.columnNotes.push_back(table + "." + have[j] + " unknown to the game (not carried)");

  std::string select = "SELECT rowid";
  std::string insert = "INSERT OR IGNORE INTO " + Quote(table) + " (" + Quote(columns[0].first);
  std::string params = "?";
  std::vector<SqlType> types;
  for (size_t i = 1; i < columns.size(); ++i) {
    if (source[i] < 0) continue;
    select += ", " + Quote(have[static_cast<size_t>(source[i])]);
    insert += ", " + Quote(columns[i].first);
    params += ", ?";
    types.push_back(columns[i].second);
  }
  select += " FROM " + Quote(table) + " WHERE rowid >= ?1 ORDER BY rowid";
  insert += ") VALUES (" + params + ")";

  std::string what = "salvage of " + table;
  if (!into.Exec("DELETE FROM " + Quote(table), what)) return result;
  Statement write(into, insert, what);
  if (!write) return result;

  std::vector<std::vector<Value>> repeated;  // the values of rows whose key was taken
  int64_t from = std::numeric_limits<int64_t>::min();
  while (true) {
    sqlite3_stmt* read = nullptr;
    int rc = sqlite3_prepare_v2(db_, select.c_str(), -1, &read, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int64(read, 1, from);
    // The highest key read: a damaged page may give keys out of order.
    int64_t last = from;
    if (rc == SQLITE_OK) {
      while ((rc = sqlite3_step(read)) == SQLITE_ROW) {
        last = std::max<int64_t>(last, sqlite3_column_int64(read, 0));
        // A cell of zeros reads as a row with nothing in it: no row the game wrote.
        bool empty = !types.empty();
        for (size_t i = 0; i < types.size(); ++i)
          if (sqlite3_column_type(read, static_cast<int>(i) + 1) != SQLITE_NULL) empty = false;
        if (empty) {
          ++result.unreadable;
          continue;
        }
        sqlite3_reset(write.Handle());
        sqlite3_bind_int64(write.Handle(), 1, sqlite3_column_int64(read, 0));
        for (size_t i = 0; i < types.size(); ++i) {
          int column = static_cast<int>(i) + 1;
          if (IsOdd(read, column, types[i])) ++result.oddValues;
          sqlite3_bind_value(write.Handle(), column + 1, sqlite3_column_value(read, column));
        }
        if (write.Step() != SQLITE_DONE) {
          sqlite3_finalize(read);
          return result;
        }
        if (into.Changes() == 0) {
          // Kept for a new key once every stored key is in: a key given now could be one a
          // later row holds.
          ++result.duplicateKeys;
          std::vector<Value> values;
          for (size_t i = 0; i < types.size(); ++i) {
            int column = static_cast<int>(i) + 1;
            switch (sqlite3_column_type(read, column)) {
              case SQLITE_NULL: values.emplace_back(std::monostate{}); break;
              case SQLITE_INTEGER: values.emplace_back(static_cast<int64_t>(sqlite3_column_int64(read, column))); break;
              default: {
                const unsigned char* text = sqlite3_column_text(read, column);
                values.emplace_back(std::string(text ? reinterpret_cast<const char*>(text) : "",
                                                static_cast<size_t>(sqlite3_column_bytes(read, column))));
              }
            }
          }
          repeated.push_back(std::move(values));
        } else {
          ++result.rows;
        }
      }
    }
    sqlite3_finalize(read);
    if (rc == SQLITE_DONE) break;

    // Rows up to `base` are handled; find the smallest key past it from which a read gets going:
    // steps that double until one does, then halves back to the first such key.
    ++result.unreadable;
    int64_t base = last;  // at least `from`: every pass starts past the one before
    int64_t bad = base, good = 0;
    bool found = false;
    constexpr int64_t kLargest = std::numeric_limits<int64_t>::max();
    for (int64_t step = 1; base <= kLargest - step; step *= 2) {
      if (ReadsFrom(select, base + step)) {
        good = base + step;
        found = true;
        break;
      }
      bad = base + step;
      if (step > kLargest / 2) break;
    }
    if (!found) break;
    while (good - bad > 1) {
      int64_t mid = bad + (good - bad) / 2;
      if (ReadsFrom(select, mid)) good = mid;
      else bad = mid;
    }
    from = good;
  }

  // Rows that repeated a key, under new keys past every key read.
  if (!repeated.empty()) {
    std::string again = "INSERT INTO " + Quote(table) + " (";
    std::string marks;
    bool first = true;
    for (size_t i = 1; i < columns.size(); ++i) {
      if (source[i] < 0) continue;
      again += std::string(first ? "" : ", ") + Quote(columns[i].first);
      marks += first ? "?" : ", ?";
      first = false;
    }
    again = first ? "INSERT INTO " + Quote(table) + " DEFAULT VALUES" : again + ") VALUES (" + marks + ")";
    Statement add(into, again, what);
    for (const std::vector<Value>& values : repeated) {
      if (!add) break;
      sqlite3_reset(add.Handle());
      for (size_t i = 0; i < values.size(); ++i) add.Bind(static_cast<int>(i) + 1, values[i]);
      if (add.Step() != SQLITE_DONE) break;
      ++result.rows;
    }
  }

  // Keys are never given out twice: the counter goes on from the highest the file knew.
  int64_t seq = Sequence(table).value_or(0);
  Statement update(into, "UPDATE sqlite_sequence SET seq = max(seq, ?1) WHERE name = ?2", what);
  if (update && update.Bind(1, Value{seq}) && update.Bind(2, Value{table}) && update.Run() && into.Changes() == 0 &&
      seq > 0) {
    Statement add(into, "INSERT INTO sqlite_sequence (name, seq) VALUES (?2, ?1)", what);
    if (add && add.Bind(1, Value{seq}) && add.Bind(2, Value{table})) add.Run();
  }
  return result;
}

}  // namespace engine::db
