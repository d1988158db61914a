// Building the sociomatrix and counting its marks at growing group sizes, each person marking
// five others "+" and three "-". Peak memory is reported as a counter (maximum resident size).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "sociomatrix/Sociomatrix.h"

namespace {

CellTable RosterOf(int n) {
  CellTable roster;
  roster.SetColCount(2);
  roster.SetRowCount(n + 1);
  for (int k = 1; k <= n; ++k) roster.SetCells(1, k, "Surname " + std::to_string(k) + " I. P.");
  return roster;
}

void MarkChoices(CellTable& matrix, int n) {
  for (int r = 1; r <= n; ++r) {
    for (int i = 1; i <= 8; ++i) {
      const int c = (r - 1 + i * 7) % n + 1;
      matrix.SetCells(c, r, i <= 5 ? "+" : "-");
    }
  }
}

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The sociomatrix of n persons, built and marked.
CellTable MarkedSociomatrix(int n) {
  CellTable matrix;
  BuildSociomatrix(matrix, RosterOf(n), std::to_string(n));
  MarkChoices(matrix, n);
  return matrix;
}

void BM_Build(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const CellTable roster = RosterOf(n);
  const std::string size = std::to_string(n);
  for (auto _ : state) {
    CellTable matrix;
    BuildSociomatrix(matrix, roster, size);
    benchmark::DoNotOptimize(matrix.Cells(0, 1));
  }
}

void BM_Tallies(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  CellTable matrix = MarkedSociomatrix(n);
  const std::string size = std::to_string(n);
  for (auto _ : state) ComputeTallies(matrix, size);
  state.counters["peak_MB"] = PeakMegabytes();
}

// The check behind the main window's "counts out of date" label, at its slowest: tallies that agree
// with every mark, so that every line is read.
void BM_TalliesAreStale(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  CellTable matrix = MarkedSociomatrix(n);
  const std::string size = std::to_string(n);
  ComputeTallies(matrix, size);
  for (auto _ : state) benchmark::DoNotOptimize(TalliesAreStale(matrix, size));
}

void BM_Clear(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const CellTable roster = RosterOf(n);
  const std::string size = std::to_string(n);
  for (auto _ : state) {
    state.PauseTiming();
    CellTable matrix;
    BuildSociomatrix(matrix, roster, size);
    MarkChoices(matrix, n);
    ComputeTallies(matrix, size);
    state.ResumeTiming();
    ClearSociomatrix(matrix, size);
  }
}

// The whole life of a full-size table in one process, for its peak memory.
void BM_WholeTableAtLargestGroup(benchmark::State& state) {
  const int n = kMaxGroupSize;
  for (auto _ : state) {
    CellTable matrix = MarkedSociomatrix(n);
    ComputeTallies(matrix, std::to_string(n));
    benchmark::DoNotOptimize(matrix.Cells(1, n + 1));
  }
  state.counters["peak_MB"] = PeakMegabytes();
}

BENCHMARK(BM_Build)->Arg(100)->Arg(1000)->Arg(10000)->Arg(kMaxGroupSize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tallies)->Arg(100)->Arg(1000)->Arg(10000)->Arg(kMaxGroupSize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TalliesAreStale)->Arg(10000)->Arg(kMaxGroupSize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Clear)->Arg(10000)->Arg(kMaxGroupSize)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WholeTableAtLargestGroup)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
