// qm_soundgen: synthesises the sound effects and the music loops from their sources.
//   qm_soundgen [--sources FOLDER] [--out FOLDER] [--music-sources FOLDER] [--music-out FOLDER]
//               [--music-only]
// Effects: tools/soundgen/sounds into assets/sounds of the source tree, by default. Music,
// only when --music-out is given: tools/soundgen/music into that folder (the build makes it
// into its generated assets, so the large loops stay out of the repository).
#include <cstdio>
#include <string>
#include <vector>

#include "tools/soundgen/SoundGen.h"

int main(int argc, char** argv) {
  const std::string tree = std::string(QM_SOURCE_ASSETS) + "/../tools/soundgen";
  std::string sources = tree + "/sounds";
  std::string out = std::string(QM_SOURCE_ASSETS) + "/sounds";
  std::string musicSources = tree + "/music";
  std::string musicOut;
  bool effects = true;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--sources" && i + 1 < argc) sources = argv[++i];
    else if (arg == "--out" && i + 1 < argc) out = argv[++i];
    else if (arg == "--music-sources" && i + 1 < argc) musicSources = argv[++i];
    else if (arg == "--music-out" && i + 1 < argc) musicOut = argv[++i];
    else if (arg == "--music-only") effects = false;
    else {
      std::fprintf(stderr,
                   "usage: qm_soundgen [--sources FOLDER] [--out FOLDER] [--music-sources FOLDER] [--music-out FOLDER]\n"
                   "                   [--music-only]\n");
      return 2;
    }
  }
  std::vector<std::string> written;
  std::string error;
  if ((effects && !tools::MakeSounds(sources, out, written, error)) ||
      (!musicOut.empty() && !tools::MakeMusic(musicSources, musicOut, written, error))) {
    std::fprintf(stderr, "qm_soundgen: %s\n", error.c_str());
    return 1;
  }
  for (const std::string& path : written) std::printf("%s\n", path.c_str());
  return 0;
}
