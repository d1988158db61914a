// Tests of several criteria: switching the shown criterion at n = 1 000 (each person giving 8
// marks on each of two criteria; one switch is one iteration), and saving and opening a test of
// one and of three criteria at n = 10 000 (the test file's bytes written and read back, as the
// program's save and open do it in memory).
#include <benchmark/benchmark.h>

#include <string>

#include "RandomTest.h"
#include "testdocument/TestDocument.h"
#include "testdocument/TestDocumentFile.h"

namespace {

// A random test with `criteria` criteria, each marked as RandomTestContents marks one.
TestDocument::Contents CriteriaContents(int n, int criteria) {
  TestDocument::Contents test = RandomTestContents(n);
  const CriterionKind kinds[] = {CriterionKind::Personal, CriterionKind::Leadership};
  for (int k = 1; k < criteria; ++k) {
    TestDocument::Contents other = RandomTestContents(n);
    CriterionTerms terms;
    terms.question = Ansi("Питання ") + IntToStr(k + 1);
    terms.kind = kinds[(k - 1) % 2];
    // Other marks than the first criterion's: the rows shifted by one person.
    CellTable shifted = test.sociomatrix.Detached();
    for (int giver = 1; giver <= n; ++giver) {
      shifted.ClearRow(giver);
      shifted.SetCells(0, giver, test.sociomatrix.Cells(0, giver));
      other.sociomatrix.ForEachInRow(giver % n + 1, [&](int col, const std::string& text) {
        if (col >= 1 && col <= n && col != giver) shifted.SetCells(col, giver, text);
      });
    }
    test.moreCriteria.push_back(Criterion{terms, std::move(shifted), {}});
  }
  return test;
}

void BM_SwitchCriterion(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  TestDocument test;
  test.Replace(CriteriaContents(n, 2), "відкриття");
  int next = 1;
  for (auto _ : state) {
    test.ChooseCriterion(next);
    next = 1 - next;
    benchmark::DoNotOptimize(test.Sociomatrix().Cells(2, 1));
  }
  state.counters["steps_kept"] = static_cast<double>(test.History().StepCount());
}
BENCHMARK(BM_SwitchCriterion)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_SaveAndOpenCriteria(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const TestDocument::Contents contents = CriteriaContents(n, static_cast<int>(state.range(1)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string file = TestFileBytes(contents);
    bytes = file.size();
    TestDocument::Contents opened = ReadTestDocumentBytes(file, "bench.hurtohraf");
    if (opened.moreCriteria.size() != contents.moreCriteria.size()) state.SkipWithError("criteria lost");
    benchmark::DoNotOptimize(opened);
  }
  state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_SaveAndOpenCriteria)->Args({10000, 1})->Args({10000, 3})->Unit(benchmark::kMillisecond);

void BM_OpenCriteria(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string file = TestFileBytes(CriteriaContents(n, static_cast<int>(state.range(1))));
  for (auto _ : state) benchmark::DoNotOptimize(ReadTestDocumentBytes(file, "bench.hurtohraf"));
}
BENCHMARK(BM_OpenCriteria)->Args({10000, 1})->Args({10000, 3})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
