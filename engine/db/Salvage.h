#pragma once
// Reading what is left of a damaged database file. The file's bytes are loaded into memory,
// the header fields that make SQLite refuse a file outright are set back to the only values
// our files ever hold, and the copy is opened read-only: the file on disk is never written.
// Tables are then read row by row in key order, stepping past the stretches of pages that no
// longer read, so every row that can still be read is found.
#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/db/Connection.h"
#include "engine/db/Table.h"

namespace engine::db {

class DamagedFile {
 public:
  // Opens a copy of the bytes; null (with `error`) when not even a page is left.
  static std::unique_ptr<DamagedFile> Load(std::vector<uint8_t> bytes, std::string* error = nullptr);
  ~DamagedFile();
  DamagedFile(const DamagedFile&) = delete;
  DamagedFile& operator=(const DamagedFile&) = delete;

  sqlite3* Handle() const { return db_; }
  // The column names of a table as its schema entry has them; empty when no table of that
  // name is there (a view is none) or its entry cannot be read.
  std::vector<std::string> Columns(const std::string& table);
  // The autoincrement counter the file holds for a table, when it can be read.
  std::optional<int64_t> Sequence(const std::string& table);

  struct TableResult {
    int64_t rows = 0;        // rows read and written
    int unreadable = 0;      // places where rows could not be read: stretches of pages, empty cells
    int oddValues = 0;       // values of another type than their column's, or past a 32-bit column's range
    int duplicateKeys = 0;   // rows whose key another row read earlier already had: kept under new keys
    bool found = false;      // the table's schema entry could be read
    // How the damaged table's columns were matched where a name differs ("GameTypeIl read as
    // GameTypeId"), and the columns left without a match on either side: never silently.
    std::vector<std::string> columnNotes;
  };
  // Copies the readable rows of `table` into the same table of `into`, keys and values as they
  // are stored. `columns` are the columns the game knows with their types, the key first. A
  // column the damaged table lacks by name is read from the column in its place when that one's
  // name is unknown to the game (a damaged name); one still missing is left to the target's
  // defaults, and both are noted. A row whose key a row read earlier had is kept under a new
  // key. The target table's rows are replaced only when this table is found. Runs inside the
  // caller's transaction.
  TableResult CopyTable(Connection& into, const std::string& table,
                        const std::vector<std::pair<std::string, SqlType>>& columns);

 private:
  DamagedFile() = default;
  // Whether a read of `table` from key `from` on gets past its first row.
  bool ReadsFrom(const std::string& sql, int64_t from);

  sqlite3* db_ = nullptr;
  std::vector<uint8_t> bytes_;  // the pages SQLite reads; they live as long as the handle
};

// CopyTable for a record type, with the columns of its description.
template <class T>
DamagedFile::TableResult CopyTableOf(DamagedFile& from, Connection& into) {
  const Table<T>& t = TableOf<T>();
  std::vector<std::pair<std::string, SqlType>> columns;
  if (const Column<T>* key = t.Key()) columns.emplace_back(std::string(key->name), key->type);
  for (const Column<T>& c : t.Columns())
    if (!c.primaryKey) columns.emplace_back(std::string(c.name), c.type);
  return from.CopyTable(into, t.Name(), columns);
}

}  // namespace engine::db
