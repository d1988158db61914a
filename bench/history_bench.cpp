// The undo history: a mark step recorded as an undo step, undoing "Очистити таблицю", and what the
// history holds after clearing the largest table and after 10 000 mark steps. Each person marks
// five others "+" and three "-" (8 n marks). Memory is reported as counters: the history's own
// estimate and the heap it takes (malloc's count of bytes in use).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>
#include <string>

#include "BenchSupport.h"
#include "history/TableHistory.h"
#include "sociomatrix/Sociomatrix.h"

namespace {

// A built sociomatrix of n marked persons and its roster, with a history over both.
struct Test {
  explicit Test(int n) : groupSize(std::to_string(n)) {
    roster.SetColCount(2);
    roster.SetRowCount(n + 1);
    for (int k = 1; k <= n; ++k) roster.SetCells(1, k, "Surname " + std::to_string(k) + " I. P.");
    BuildSociomatrix(matrix, roster, groupSize);
    Mark(n);
    history = std::make_unique<TableHistory>(TableHistory::Subjects{
        [this] {
          return std::vector<CellTable*>{&matrix, &roster};
        },
        {[this] { return groupSize; }, [this](const std::string& text) { groupSize = text; }},
        {[] { return std::string(); }, [](const std::string&) {}},
        {}});
  }

  void Mark(int n) {
    for (int r = 1; r <= n; ++r) {
      for (int i = 1; i <= 8; ++i) matrix.SetCells((r - 1 + i * 7) % n + 1, r, i <= 5 ? "+" : "-");
    }
  }

  std::string groupSize;
  CellTable roster;
  CellTable matrix;
  std::unique_ptr<TableHistory> history;
};

std::size_t HeapInUse() { return mallinfo2().uordblks; }

// The history's estimate of its size, and the heap it gives back when it goes.
void ReportMemory(benchmark::State& state, std::unique_ptr<TableHistory>& history) {
  state.counters["history_MB"] = static_cast<double>(history->MemoryBytes()) / (1 << 20);
  state.counters["steps"] = static_cast<double>(history->StepCount());
  const std::size_t withHistory = HeapInUse();
  history.reset();
  state.counters["heap_MB"] = static_cast<double>(withHistory - HeapInUse()) / (1 << 20);
}

void BM_MarkStepRecorded(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Test test(n);
  int k = 0;
  for (auto _ : state) {
    const int row = k % n + 1;
    test.matrix.SetCurrent((row + k / n) % n + 1, row);
    test.history->Record("mark", [&] { StepVisibleMark(test.matrix, test.groupSize); });
    ++k;
  }
}
BENCHMARK(BM_MarkStepRecorded)->Arg(150)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_UndoClear(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Test test(n);
  for (auto _ : state) {
    state.PauseTiming();
    test.history->Record("clear", [&] { ClearSociomatrix(test.matrix, test.groupSize); });
    state.ResumeTiming();
    test.history->Undo();
  }
  benchmark::DoNotOptimize(test.matrix.Cells(2, 1));
}
BENCHMARK(BM_UndoClear)->Arg(10000)->Arg(46341)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_HistoryAfterClearingTheLargestTable(benchmark::State& state) {
  for (auto _ : state) {
    Test test(46341);
    test.history->Record("clear", [&] { ClearSociomatrix(test.matrix, test.groupSize); });
    ReportMemory(state, test.history);
  }
}
BENCHMARK(BM_HistoryAfterClearingTheLargestTable)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_HistoryAfter10000MarkSteps(benchmark::State& state) {
  for (auto _ : state) {
    Test test(10000);
    for (int k = 0; k < 10000; ++k) {
      test.matrix.SetCurrent(k % 9999 + 2, k / 9999 + 1);
      test.history->Record("mark", [&] { StepVisibleMark(test.matrix, test.groupSize); });
    }
    ReportMemory(state, test.history);
  }
}
BENCHMARK(BM_HistoryAfter10000MarkSteps)->Unit(benchmark::kMillisecond)->Iterations(1);

// "Очистити таблицю" of a dense test, n = 6 000 with 1 400 marks a person (8.4 million marks), and
// its undo: the step must be kept, in a few megabytes, not empty the history.
void BM_ClearDenseTestAndUndo(benchmark::State& state) {
  constexpr int n = 6000;
  Test test(n);
  for (int r = 1; r <= n; ++r)
    for (int i = 1; i <= 1400; ++i) test.matrix.SetCells((r - 1 + i) % n + 1, r, i % 3 ? "+" : "-");
  for (auto _ : state) {
    test.history->Record("clear", [&] { ClearSociomatrix(test.matrix, test.groupSize); });
    state.counters["history_MB"] = static_cast<double>(test.history->MemoryBytes()) / (1 << 20);
    state.counters["steps"] = static_cast<double>(test.history->StepCount());
    test.history->Undo();
  }
  benchmark::DoNotOptimize(test.matrix.Cells(2, 1));
}
BENCHMARK(BM_ClearDenseTestAndUndo)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
