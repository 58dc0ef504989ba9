#pragma once
// Counts the heap allocations of the benchmark binary: the global operator new is replaced in
// bench/AllocCounter.cpp, and every allocation through it adds one (every delete of one takes
// it off the live count).
#include <cstdint>

namespace bench {

// Allocations made through operator new since the program started.
uint64_t AllocationCount();
// Allocations made through operator new and not yet given back through operator delete.
int64_t LiveAllocations();

}  // namespace bench
