// Prints the player's feel as the game's authored values give it (see Feel.h); with --check,
// exits with 1 when a figure misses its target.
#include <cstdio>
#include <cstring>

#include "tools/feel/Feel.h"

int main(int argc, char** argv) {
  bool check = argc > 1 && std::strcmp(argv[1], "--check") == 0;
  feel::Figures f = feel::Measure();
  std::fputs(feel::Report(f).c_str(), stdout);
  if (!check) return 0;
  for (const feel::Target& t : feel::Targets(f))
    if (!t.Met()) return 1;
  return 0;
}
