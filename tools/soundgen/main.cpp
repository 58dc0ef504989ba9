// qm_soundgen: synthesises the sound effects from their parameter lists.
//   qm_soundgen [--sources FOLDER] [--out FOLDER]
// Defaults: tools/soundgen/sounds and assets/sounds of the source tree.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/soundgen/SoundGen.h"

int main(int argc, char** argv) {
  std::string sources = std::string(QM_SOURCE_ASSETS) + "/../tools/soundgen/sounds";
  std::string out = std::string(QM_SOURCE_ASSETS) + "/sounds";
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--sources" && i + 1 < argc) sources = argv[++i];
    else if (arg == "--out" && i + 1 < argc) out = argv[++i];
    else {
      std::fprintf(stderr, "usage: qm_soundgen [--sources FOLDER] [--out FOLDER]\n");
      return 2;
    }
  }
  std::vector<std::string> written;
  std::string error;
  if (!tools::MakeSounds(sources, out, written, error)) {
    std::fprintf(stderr, "qm_soundgen: %s\n", error.c_str());
    return 1;
  }
  for (const std::string& path : written) std::printf("%s\n", path.c_str());
  return 0;
}
