// The benchmark binary's global operator new and delete: malloc and free, both counted.
#include "bench/AllocCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Both counters are constant-initialized, so allocations made by other static constructors before
// main are counted too. Relaxed order suffices because no other data is published through them.
std::atomic<uint64_t> allocations{0};
std::atomic<uint64_t> frees{0};

void Free(void* p) noexcept {
  // Deleting null is legal and matches no allocation, so counting it would pull the live figure
  // down.
  if (!p) return;
  frees.fetch_add(1, std::memory_order_relaxed);
  std::free(p);
}

void* Allocate(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would look like exhaustion here; asking for one byte avoids
  // that.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  std::size_t a = static_cast<std::size_t>(align);
  // aligned_alloc traditionally wants a multiple of the alignment: 100 bytes at 64 become 163 / 64
  // * 64 = 128. Size zero stays zero and is replaced by one full alignment unit below.
  std::size_t rounded = (size + a - 1) / a * a;
  if (void* p = std::aligned_alloc(a, rounded ? rounded : a)) return p;
  throw std::bad_alloc();
}
}  // namespace

uint64_t bench::AllocationCount() { return allocations.load(std::memory_order_relaxed); }
// The two loads are separate, so the difference is exact only while no other thread allocates or
// frees.
int64_t bench::LiveAllocations() {
  return static_cast<int64_t>(allocations.load(std::memory_order_relaxed)) -
         static_cast<int64_t>(frees.load(std::memory_order_relaxed));
}

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
// Goes to malloc directly because this form must return null on failure, not throw.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void operator delete(void* p) noexcept { Free(p); }
void operator delete[](void* p) noexcept { Free(p); }
void operator delete(void* p, std::size_t) noexcept { Free(p); }
void operator delete[](void* p, std::size_t) noexcept { Free(p); }
// Aligned blocks come from aligned_alloc, which std::free releases, so the alignment can be
// ignored.
void operator delete(void* p, std::align_val_t) noexcept { Free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { Free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { Free(p); }
