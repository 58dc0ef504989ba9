#include "engine/db/Mapper.h"

namespace engine::db {

std::optional<std::vector<std::string>> TableColumns(Connection& c, const std::string& table) {
  // The table name is bound as a value through the table-valued form of the pragma.
  Statement s(c, "SELECT name FROM pragma_table_info(?)", "read the columns of " + table);
  if (!s || !s.Bind(1, Value{table})) return std::nullopt;
  std::vector<std::string> names;
  int rc;
  while ((rc = s.Step()) == SQLITE_ROW) names.push_back(s.ColumnText(0));
  if (rc != SQLITE_DONE) return std::nullopt;
  return names;
}

}  // namespace engine::db
