#pragma once
// The seedable random source. One per engine (one per run). Integer ranges exclude the top,
// float ranges include both ends.
#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed) { gen_.seed(static_cast<std::mt19937::result_type>(seed ^ (seed >> 32))); }

  // Integer in [a, b); returns a when b <= a.
  int Range(int a, int b) {
    if (b <= a) return a;
    uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(b) - a);
    return static_cast<int>(static_cast<int64_t>(a) + Next() % span);  // in 64 bits: a span may pass INT_MAX
  }
  // Float in [a, b], both ends included.
  float Range(float a, float b) { return a + (b - a) * Value(); }
  // Float in [0, 1].
  float Value() { return static_cast<float>(static_cast<double>(Next()) / 4294967295.0); }

 private:
  uint32_t Next() { return static_cast<uint32_t>(gen_()); }
  std::mt19937 gen_;
};

}  // namespace engine
