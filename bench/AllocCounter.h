#pragma once
// Counts the heap allocations of the benchmark binary: the global operator new is replaced in
// bench/AllocCounter.cpp, and every allocation through it adds one.
#include <cstdint>

namespace bench {

// Allocations made through operator new since the program started.
uint64_t AllocationCount();

}  // namespace bench
