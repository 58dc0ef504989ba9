// Builds the packaged progress database: the five saved tables, empty, made from the record
// descriptions. Run by the build: qm_make_packaged_db OUTPUT.db
#include <cstdio>
#include <string>

#include "engine/platform/Files.h"
#include "game/data/DatabaseFile.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.db\n", argv[0]);
    return 2;
  }
  std::string out = argv[1];
  auto slash = out.find_last_of('/');
  std::string error;
  if (slash != std::string::npos && slash > 0 && !engine::MakeFolders(out.substr(0, slash), &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  engine::Log log;  // no engine runs here: SQLite's failures go to stderr
  if (!game::WriteFreshDatabase(log, out, &error)) {
    std::fprintf(stderr, "cannot write %s: %s\n", out.c_str(), error.c_str());
    return 1;
  }
  return 0;
}
