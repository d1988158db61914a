// The network files of a group of n = 10 000 with 8 marks a person: the graph view of the test, and
// each format written to a file in $TMPDIR (or /tmp) through the atomic writer, synced to the disk
// (the DL file's full matrix alone is about 200 MB), then deleted.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "RandomTest.h"
#include "network/NetworkFile.h"
#include "network/NetworkGraph.h"

namespace fs = std::filesystem;

namespace {

const TestDocument& Group(int n) {
  static TestDocument test;
  static int filled = 0;
  if (filled != n) {
    test.Replace(RandomTestContents(n), "bench");
    filled = n;
  }
  return test;
}

void BM_NetworkGraph(benchmark::State& state) {
  const TestDocument& test = Group(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(BuildNetworkGraph(test));
}
BENCHMARK(BM_NetworkGraph)->Arg(10'000)->Unit(benchmark::kMillisecond);

void BM_NetworkFile(benchmark::State& state) {
  const NetworkGraph graph = BuildNetworkGraph(Group(static_cast<int>(state.range(1))));
  const NetworkFormatInfo& info = NetworkFormats()[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(info.description);
  const fs::path path =
      fs::temp_directory_path() / (std::string("hurtohraf-network-bench.") + info.extension);
  for (auto _ : state) SaveNetworkFile(path.string(), info.format, graph);
  state.counters["MB"] = static_cast<double>(fs::file_size(path)) / 1e6;
  fs::remove(path);
  if (const auto companion = CompanionPath(path.string(), info.format)) fs::remove(*companion);
}
BENCHMARK(BM_NetworkFile)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {10'000}})
    ->ArgNames({"format", "n"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
