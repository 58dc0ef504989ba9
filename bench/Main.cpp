#include <benchmark/benchmark.h>

#include <cstring>

#include "bench/FirstBuild.h"

int main(int argc, char** argv) {
  // A sample of the first-build benchmark, run in a process of its own.
  if (argc == 2 && std::strcmp(argv[1], "--first-build-sample") == 0) return bench::FirstBuildSample();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
