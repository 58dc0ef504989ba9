// qm_spritegen: turns the text pixel art into PNG strips.
//   qm_spritegen [--sources FOLDER] [--out FOLDER]
//   qm_spritegen --icon STRIP.png SIZE OUT.png
// Defaults: tools/spritegen/sprites and assets/sprites of the source tree. --icon makes a square
// icon of SIZE pixels from a strip's first frame (the browser build's favicon and app icons).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/spritegen/SpriteGen.h"

int main(int argc, char** argv) {
  std::string sources = std::string(QM_SOURCE_ASSETS) + "/../tools/spritegen/sprites";
  std::string out = std::string(QM_SOURCE_ASSETS) + "/sprites";
  if (argc == 5 && std::string(argv[1]) == "--icon") {
    const int size = std::atoi(argv[3]);
    tools::Image strip;
    std::string error;
    if (size < 16 || size > 1024) {
      std::fprintf(stderr, "qm_spritegen: an icon is 16 to 1024 pixels, not %s\n", argv[3]);
      return 2;
    }
    // The meadow's sky behind the art.
    if (!tools::LoadPng(argv[2], strip, error) ||
        !tools::SavePng(argv[4], tools::IconOf(strip, size, {0x5a, 0x9c, 0xe6, 0xff}), error)) {
      std::fprintf(stderr, "qm_spritegen: %s\n", error.c_str());
      return 1;
    }
    std::printf("%s\n", argv[4]);
    return 0;
  }
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--sources" && i + 1 < argc) sources = argv[++i];
    else if (arg == "--out" && i + 1 < argc) out = argv[++i];
    else {
      std::fprintf(stderr, "usage: qm_spritegen [--sources FOLDER] [--out FOLDER]\n"
                           "       qm_spritegen --icon STRIP.png SIZE OUT.png\n");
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
