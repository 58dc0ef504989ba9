// The short soak: a few levels on two seeds of random input, each run recorded and replayed.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/platform/TestFolder.h"
#include "tools/soak/Soak.h"

namespace {

// One test per level, so that the runner spreads them over its jobs.
struct SoakLevels : ::testing::TestWithParam<int> {};

TEST_P(SoakLevels, StaySoundOnRandomInputAndReplayByteForByte) {
  testing_support::TestFolder folder;
  {
    const int level = GetParam();
    for (uint64_t seed : {1u, 2u}) {
      soak::RunSpec spec;
      spec.level = level;
      spec.seed = seed;
      spec.steps = 1500;
      spec.folder = folder.Path();
      soak::RunReport r = soak::SoakLevel(spec);
      SCOPED_TRACE("level " + std::to_string(level) + " seed " + std::to_string(seed));
      EXPECT_GT(r.steps, 500u) << "the run ended before it was played";
      EXPECT_GT(r.watched, r.steps) << "the watch saw nothing";
      for (const std::string& f : r.faults) ADD_FAILURE() << f;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, SoakLevels, ::testing::Values(1, 25, 50, 100));

TEST(Soak, SpikeFramesKeepTheSameBounds) {
  // A run of 5 s, 0 s and 250 ms frames among ordinary ones: capped frames, the same watch.
  testing_support::TestFolder folder;
  std::ofstream(folder / "spikes.txt") << "5\n0\n0.25\n0.0166667\n";
  soak::RunSpec spec;
  spec.level = 25;
  spec.seed = 3;
  spec.steps = 1500;
  spec.folder = folder.Path();
  spec.frameTimesFile = folder / "spikes.txt";
  soak::RunReport r = soak::SoakLevel(spec);
  EXPECT_GT(r.steps, 500u);
  for (const std::string& f : r.faults) ADD_FAILURE() << f;
}

}  // namespace
