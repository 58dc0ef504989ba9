// Feeds mutated colour tables through the table reader and its checks: a broken table must be
// refused with error lines, never crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "content/level/ColorTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  content::ColorTable table;
  std::vector<std::string> errors;
  if (!content::ParseColorTable(text, "fuzz.json", table, errors)) return 0;
  content::CheckColorTable(table);
  // The lookups the game and the checker make on every cell.
  for (int level : {0, 1, 30, 100})
    for (int row = 0; row < static_cast<int>(table.rows.size()); ++row) table.SpawnedOn(row, level);
  for (unsigned c = 0; c < 256; c += 15) table.Match(static_cast<uint8_t>(c), static_cast<uint8_t>(255 - c), 0);
  return 0;
}
