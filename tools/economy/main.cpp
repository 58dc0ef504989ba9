// Prints the economy of the committed levels (see Economy.h): one line per level, or with
// --markdown the README's section; with --check, exits with 1 when the rule fails on a level.
//
//   qm_economy [--check] [--markdown] [--table ColorTable.json] [LEVELS_FOLDER]
#include <cstdio>
#include <string>

#include "tools/economy/Economy.h"

int main(int argc, char** argv) {
  bool check = false, markdown = false;
  std::string folder = std::string(QM_SOURCE_ASSETS) + "/Levels", table;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--check") {
      check = true;
    } else if (arg == "--markdown") {
      markdown = true;
    } else if (arg == "--table" && i + 1 < argc) {
      table = argv[++i];
    } else if (!arg.empty() && arg[0] != '-') {
      folder = arg;
    } else {
      std::fprintf(stderr, "usage: qm_economy [--check] [--markdown] [--table ColorTable.json] [LEVELS_FOLDER]\n");
      return 2;
    }
  }
  std::vector<std::string> errors;
  std::optional<economy::GameValues> values = economy::ReadGameValues(errors, table);
  std::vector<economy::LevelContents> levels;
  if (values) levels = economy::ReadLevels(folder, *values, errors);
  for (const std::string& e : errors) std::fprintf(stderr, "qm_economy: %s\n", e.c_str());
  if (!values || levels.empty()) return 2;
  if (!values->dropTablesAgree)
    std::fprintf(stderr, "qm_economy: the attacks carry different drop tables; the first attack's is counted\n");
  economy::Simulation run = economy::Simulate(*values, levels);
  std::string text = markdown ? economy::Markdown(*values, levels, run) : economy::Table(*values, levels, run);
  std::fputs(text.c_str(), stdout);
  if (!check) return 0;
  for (int level : run.Failures()) std::fprintf(stderr, "qm_economy: level %d: the next upgrade costs more than the win and two replays\n", level);
  return run.Failures().empty() ? 0 : 1;
}
