#pragma once
// Figures that hold still from run to run: a benchmark that reports a speed or a ratio first runs
// a fixed warm-up (caches, pools and the allocator settle), then times the same piece of work a
// fixed number of times and keeps the fastest of them, the one least disturbed by the rest of
// the machine. A ratio is taken between the fastest times of its two sides.
#include <algorithm>
#include <limits>

namespace bench {

struct Fastest {
  double least = std::numeric_limits<double>::infinity();  // in the unit the samples have
  void Add(double sample) { least = std::min(least, sample); }
};

}  // namespace bench
