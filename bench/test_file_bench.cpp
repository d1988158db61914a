// Saving and opening the test file, and putting an opened test in place (TestDocument::Replace, one
// undo step): n = 10 000 with 80 000 marks and n = 46 341 with 370 728 marks, every person named and
// ranked. The counter "longest_report_gap_ms" is the longest stretch between two progress reports,
// what the progress dialog needs to keep the window alive.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>

#include "BenchSupport.h"
#include "RandomTest.h"
#include "platform/core/Convert.h"
#include "platform/core/Text.h"
#include "roster/Roster.h"
#include "sociomatrix/Sociomatrix.h"
#include "testdocument/TestDocument.h"
#include "testdocument/TestDocumentFile.h"

namespace {

// Measures the longest time between two progress reports of one run.
class GapMeter {
 public:
  ProgressCallback Callback() {
    m_last = Clock::now();
    return [this](long long, long long) { Note(); };
  }
  void Note() {
    const auto now = Clock::now();
    m_longest = std::max(m_longest, std::chrono::duration<double, std::milli>(now - m_last).count());
    m_last = now;
  }
  double Longest() const { return m_longest; }

 private:
  using Clock = std::chrono::steady_clock;
  Clock::time_point m_last;
  double m_longest = 0;
};

std::string FilePath() { return (std::filesystem::temp_directory_path() / "bench.hurtohraf").string(); }

void BM_SaveTestFile(benchmark::State& state) {
  const TestDocument::Contents test = RandomTestContents(static_cast<int>(state.range(0)));
  const std::string path = FilePath();
  GapMeter gaps;
  for (auto _ : state) {
    SaveTestDocumentFile(path, test, gaps.Callback());
    gaps.Note();
  }
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
  state.counters["longest_report_gap_ms"] = gaps.Longest();
  std::filesystem::remove(path);
}

void BM_OpenTestFile(benchmark::State& state) {
  const std::string path = FilePath();
  SaveTestDocumentFile(path, RandomTestContents(static_cast<int>(state.range(0))));
  GapMeter gaps;
  for (auto _ : state) {
    benchmark::DoNotOptimize(LoadAnyTest(path, gaps.Callback()));
    gaps.Note();
  }
  state.counters["longest_report_gap_ms"] = gaps.Longest();
  std::filesystem::remove(path);
}

// Two different tests in turn, so that every replacement changes the whole test.
void BM_PutOpenedTestInPlace(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const TestDocument::Contents tests[] = {RandomTestContents(n), RandomTestContents(n - 1)};
  TestDocument document;
  int next = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TestDocument::Contents copy = tests[next];
    next = 1 - next;
    state.ResumeTiming();
    document.Replace(std::move(copy), "відкриття тесту");
  }
}

}  // namespace

BENCHMARK(BM_SaveTestFile)->Arg(10000)->Arg(46341)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_OpenTestFile)->Arg(10000)->Arg(46341)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_PutOpenedTestInPlace)
    ->Arg(10000)
    ->Arg(46341)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
