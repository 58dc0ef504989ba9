// qm_mapcheck: checks level map pictures against the colour table.
//   qm_mapcheck [--table ColorTable.json] [--level N] [--coverage] [--route] MAP.png|FOLDER ...
// A folder stands for every level_N.png in it. The level number comes from the file name unless
// --level is given. Each level reachable gets the hardest move of its main path; --route lists
// the whole path, one move a line. Exits 1 when any map or the table has a problem.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/mapcheck/MapCheck.h"
#include "tools/mapcheck/Route.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: qm_mapcheck [--table ColorTable.json] [--level N] [--coverage] [--route] MAP.png|FOLDER ...\n");
  // Status 2 sets a bad command line apart from the 1 that main returns for a bad map or table.
  return 2;
}

}  // namespace

// All arguments are read before the table or a map is loaded, so an option holds for every map
// wherever it stands on the line. Problems found along the way only set `failed`, so one run
// reports on all the maps.
int main(int argc, char** argv) {
  std::string tablePath = std::string(QM_SOURCE_ASSETS) + "/ColorTable.json";
  // Negative means no --level was given, and each map then takes its number from its file name.
  int level = -1;
  bool coverage = false, listRoute = false;
  std::vector<std::string> maps;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // A --table or --level that comes last, with no value after it, falls through to the '-' test
    // below and prints the usage.
    if (arg == "--table" && i + 1 < argc) {
      tablePath = argv[++i];
    } else if (arg == "--level" && i + 1 < argc) {
      level = std::atoi(argv[++i]);
    } else if (arg == "--coverage") {
      coverage = true;
    } else if (arg == "--route") {
      listRoute = true;
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage();
    } else if (std::filesystem::is_directory(arg)) {
      std::vector<std::pair<int, std::string>> found;
      for (const auto& entry : std::filesystem::directory_iterator(arg))
        if (int n = tools::LevelFromFileName(entry.path().string()); n > 0 && entry.path().extension() == ".png")
          found.emplace_back(n, entry.path().string());
      // Directory order is unspecified. The pairs compare by number first, so level_2 comes before
      // level_10, which sorting by path alone would reverse.
      std::sort(found.begin(), found.end());
      for (auto& f : found) maps.push_back(f.second);
    } else {
      maps.push_back(arg);
    }
  }
  // A folder with no matching picture adds nothing, so naming only such folders also ends here.
  if (maps.empty()) return Usage();

  tools::ColorTable table;
  std::vector<std::string> errors;
  // Without a table no map can be checked, so this ends the run, while the problems
  // CheckColorTable finds let it go on.
  if (!content::ReadColorTableFile(tablePath, table, errors)) {
    for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    return 1;
  }
  std::string error;
  bool failed = false;
  for (const std::string& p : content::CheckColorTable(table)) {
    std::printf("%s: %s\n", tablePath.c_str(), p.c_str());
    failed = true;
  }

  // One count per table row, summed over the maps by the same index as rowCounts. A map that fails
  // to load adds nothing.
  std::vector<int> used(table.rows.size(), 0);
  for (const std::string& path : maps) {
    tools::Image image;
    if (!tools::LoadMap(path, image, error)) {
      std::printf("%s\n", error.c_str());
      failed = true;
      continue;
    }
    tools::MapCheckOptions options;
    options.level = level >= 0 ? level : tools::LevelFromFileName(path);
    tools::Route route;
    tools::MapReport report = tools::CheckMap(image, table, options, &route);
    for (size_t i = 0; i < used.size(); ++i) used[i] += report.rowCounts[i];
    std::vector<std::string> problems = report.Problems();
    // Warnings are printed but leave the exit status alone; only problems set `failed`.
    for (const std::string& w : report.Warnings()) std::printf("%s: warning: %s\n", path.c_str(), w.c_str());
    for (const std::string& p : problems) std::printf("%s: %s\n", path.c_str(), p.c_str());
    if (problems.empty())
      std::printf("%s: ok (%dx%d; %s; %s)\n", path.c_str(), report.width, report.height,
                  report.EnemySummary().c_str(), report.ObjectSummary().c_str());
    if (report.reachable)
      std::printf("%s: hardest move %.2f (%s)\n", path.c_str(), report.hardest, report.hardestText.c_str());
    if (listRoute)
      for (const tools::Move& m : route.moves)
        std::printf("  %-12s (%d, %d) -> (%d, %d)  %.2f\n", tools::MoveName(m.kind), m.from.x, m.from.y, m.to.x, m.to.y,
                    m.difficulty);
    failed = failed || !problems.empty();
  }
  // Disabled rows are passed over, and an unused row does not change the exit status.
  if (coverage)
    for (size_t i = 0; i < used.size(); ++i)
      if (used[i] == 0 && !table.rows[i].IsDisabled)
        std::printf("coverage: \"%s\" (%s) appears in no map\n", table.rows[i].Description.c_str(),
                    content::HexColor(table.rows[i].color).c_str());
  return failed ? 1 : 0;
}
