// qm_mapgen: writes the level maps.
//   qm_mapgen [--seed N] [--from A] [--to B] [--table ColorTable.json] [--out FOLDER]
//   qm_mapgen --book      prints the room book, chapter by chapter, as a Markdown table
// Defaults: the committed seed, levels 1 to 100, the source tree's table and assets/Levels.
// After writing, lists the table rows that appear in none of the written maps.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/mapgen/MapGen.h"

// Options are taken strictly left to right, so --book prints and leaves without reading the colour
// table, unless an unknown option before it has already ended in the usage message. The exit code
// is 2 for bad arguments, 1 when the table, a map or a save fails, and 0 otherwise.
int main(int argc, char** argv) {
  uint64_t seed = tools::kDefaultMapSeed;
  int from = 1, to = 100;
  std::string tablePath = std::string(QM_SOURCE_ASSETS) + "/ColorTable.json";
  std::string outDir = std::string(QM_SOURCE_ASSETS) + "/Levels";
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // A value option given last has no value to take, so its branch is skipped and it ends in the
    // usage message.
    bool hasValue = i + 1 < argc;
    if (arg == "--book") {
      std::printf("| chapter | first met on | room | what it is |\n|---|---|---|---|\n");
      std::vector<tools::RoomInfo> book = tools::RoomBook();
      // The stable sort keeps rooms of the same chapter and level in the order RoomBook gave them.
      std::stable_sort(book.begin(), book.end(),
                       [](auto& a, auto& b) { return std::pair(a.chapter, a.from) < std::pair(b.chapter, b.from); });
      // The book counts from 0 and the printout from 1: chapter 1 with from 4 prints as chapter 2,
      // level 1 * 20 + 4 + 1 = 25.
      for (const tools::RoomInfo& r : book)
        std::printf("| %d | level %d | %s | %s |\n", r.chapter + 1, r.chapter * tools::kLevelsPerChapter + r.from + 1,
                    r.name.c_str(), r.role.c_str());
      return 0;
    }
    if (arg == "--seed" && hasValue) seed = std::strtoull(argv[++i], nullptr, 10);
    else if (arg == "--from" && hasValue) from = std::atoi(argv[++i]);
    else if (arg == "--to" && hasValue) to = std::atoi(argv[++i]);
    else if (arg == "--table" && hasValue) tablePath = argv[++i];
    else if (arg == "--out" && hasValue) outDir = argv[++i];
    else {
      std::fprintf(stderr, "usage: qm_mapgen [--seed N] [--from A] [--to B] [--table ColorTable.json] [--out FOLDER]\n");
      return 2;
    }
  }
  // Text that is no number comes out of atoi as 0, so it is turned away here too, for either end
  // of the range.
  if (from < 1 || to < from) {
    std::fprintf(stderr, "qm_mapgen: the level range must start at 1 or above and not run backwards\n");
    return 2;
  }
  tools::ColorTable table;
  std::vector<std::string> errors;
  if (!content::ReadColorTableFile(tablePath, table, errors)) {
    for (const std::string& e : errors) std::fprintf(stderr, "qm_mapgen: %s\n", e.c_str());
    return 1;
  }
  std::string error;
  // One tally per table row, in the order of table.rows, summed over the maps written.
  std::vector<int> used(table.rows.size(), 0);
  for (int level = from; level <= to; ++level) {
    tools::Image map;
    // The first failure ends the run; maps already saved for lower levels stay in the folder.
    if (!tools::GenerateLevelMap(level, seed, table, map, error)) {
      std::fprintf(stderr, "qm_mapgen: %s\n", error.c_str());
      return 1;
    }
    std::string path = outDir + "/level_" + std::to_string(level) + ".png";
    if (!tools::SavePng(path, map, error)) {
      std::fprintf(stderr, "qm_mapgen: %s\n", error.c_str());
      return 1;
    }
    // Only the row counts of this report are used. The loop below needs one count for each table
    // row, at the same index.
    tools::MapReport report = tools::CheckMap(map, table, {.level = level, .testReach = false});
    for (size_t i = 0; i < used.size(); ++i) used[i] += report.rowCounts[i];
    std::printf("%s: %dx%d\n", path.c_str(), map.width, map.height);
  }
  // The note speaks for this run's range alone: with a narrow --from and --to it can name rows
  // that other levels use. Disabled rows are passed over.
  for (size_t i = 0; i < used.size(); ++i)
    if (used[i] == 0 && !table.rows[i].IsDisabled)
      std::printf("note: \"%s\" appears in none of these maps\n", table.rows[i].Description.c_str());
  return 0;
}
