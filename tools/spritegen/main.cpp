// qm_spritegen: turns the text pixel art into PNG strips.
//   qm_spritegen [--sources FOLDER] [--out FOLDER]
// Defaults: tools/spritegen/sprites and assets/sprites of the source tree.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/spritegen/SpriteGen.h"

int main(int argc, char** argv) {
  std::string sources = std::string(QM_SOURCE_ASSETS) + "/../tools/spritegen/sprites";
  std::string out = std::string(QM_SOURCE_ASSETS) + "/sprites";
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--sources" && i + 1 < argc) sources = argv[++i];
    else if (arg == "--out" && i + 1 < argc) out = argv[++i];
    else {
      std::fprintf(stderr, "usage: qm_spritegen [--sources FOLDER] [--out FOLDER]\n");
      return 2;
    }
  }
  std::vector<std::string> written;
  std::string error;
  if (!tools::MakeSprites(sources, out, written, error)) {
    std::fprintf(stderr, "qm_spritegen: %s\n", error.c_str());
    return 1;
  }
  for (const std::string& path : written) std::printf("%s\n", path.c_str());
  return 0;
}
