#pragma once
// The options of a headless session that plays `level` in a data folder of its own, under a
// script that only releases a key (the player stands still), for at most `maxSeconds`.
#include <fstream>
#include <string>

#include "app/Options.h"
#include "engine/platform/TestFolder.h"

namespace testing_support {

inline app::Options HeadlessLevel(const TestFolder& folder, int level, float maxSeconds) {
  app::Options options;
  options.headless = true;
  options.level = level;
  options.dataDir = folder / "data";
  options.inputFile = folder / "still.txt";
  std::ofstream(options.inputFile) << "0.10 release <Keyboard>/rightArrow\n";
  options.maxSeconds = maxSeconds;
  return options;
}

}  // namespace testing_support
