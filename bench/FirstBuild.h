#pragma once

namespace bench {

// The child side of the first-build benchmark: builds level 100 in this fresh process, prints
// "first-build MS LONGEST_FRAME_MS FRAMES" and returns the exit code.
int FirstBuildSample();

}  // namespace bench
