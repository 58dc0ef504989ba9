// Reading an object of N members through the game's JSON reader, against the bare library
// reading the same text into its own sorted object. The time per member stays flat as N grows
// (the reported complexity is O(N)); a reader that searched the members read so far for each
// new one grew with N squared (5,000 members 0.9 s, 40,000 members 40 s).
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/platform/Json.h"

namespace {

std::string ObjectOf(int64_t members) {
  std::string text = "{";
  for (int64_t i = 0; i < members; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
  return text + "}";
}

void BM_JsonReadMembers(benchmark::State& state) {
  const std::string text = ObjectOf(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(engine::Json::Parse(text));
  state.SetComplexityN(state.range(0));
  state.counters["members"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_JsonReadMembers)->RangeMultiplier(4)->Range(5000, 320000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

void BM_BareLibraryReadMembers(benchmark::State& state) {
  const std::string text = ObjectOf(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_BareLibraryReadMembers)->RangeMultiplier(4)->Range(5000, 320000)->Complexity(benchmark::oNLogN)->Unit(benchmark::kMillisecond);

}  // namespace
