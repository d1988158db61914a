// Tests of several criteria: switching the shown criterion at n = 1 000 (each person giving 8
// marks on each of two criteria; one switch is one iteration), and saving and opening a test of
// one and of three criteria at n = 10 000 (the test file's bytes written and read back, as the
// program's save and open do it in memory). The last argument, 1, gives every respondent a record on
// every criterion: the order of their marks and three persons they expect to choose them and one to
// reject them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "RandomTest.h"
#include "testdocument/TestDocument.h"
#include "testdocument/TestDocumentFile.h"

namespace {

// Each respondent's record on a criterion of n persons: their marks in a random order, and
// expected answers of persons drawn with a fixed seed.
std::vector<RespondentRecord> RecordsOf(const CellTable& sociomatrix, int n) {
  std::mt19937 random(20270103);
  std::uniform_int_distribution<int> person(1, n);
  std::vector<RespondentRecord> records(static_cast<std::size_t>(n));
  for (int respondent = 1; respondent <= n; ++respondent) {
    RespondentRecord& record = records[static_cast<std::size_t>(respondent) - 1];
    sociomatrix.ForEachInRow(respondent, [&](int col, const std::string& text) {
      if (col < 1 || col > n) return;
      if (text == "+") record.choiceOrder.push_back(col);
      if (text == "-") record.rejectionOrder.push_back(col);
    });
    std::shuffle(record.choiceOrder.begin(), record.choiceOrder.end(), random);
    std::shuffle(record.rejectionOrder.begin(), record.rejectionOrder.end(), random);
    for (std::vector<int>* expected : {&record.expectedChoosers, &record.expectedRejecters})
      for (std::size_t wanted = expected == &record.expectedChoosers ? 3 : 1; expected->size() < wanted;) {
        const int other = person(random);
        if (other != respondent && std::find(expected->begin(), expected->end(), other) == expected->end())
          expected->push_back(other);
      }
  }
  return records;
}

// A random test with `criteria` criteria, each marked as RandomTestContents marks one, with every
// respondent's record on each when `withRecords`.
TestDocument::Contents CriteriaContents(int n, int criteria, bool withRecords = false) {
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
    test.moreCriteria.push_back(Criterion{terms, std::move(shifted), {}, {}});
  }
  if (withRecords) {
    test.records = RecordsOf(test.sociomatrix, n);
    for (Criterion& criterion : test.moreCriteria) criterion.records = RecordsOf(criterion.sociomatrix, n);
  }
  return test;
}

void BM_SwitchCriterion(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  TestDocument test;
  test.Replace(CriteriaContents(n, 2, state.range(1) != 0), "відкриття");
  int next = 1;
  for (auto _ : state) {
    test.ChooseCriterion(next);
    next = 1 - next;
    benchmark::DoNotOptimize(test.Sociomatrix().Cells(2, 1));
  }
  state.counters["steps_kept"] = static_cast<double>(test.History().StepCount());
}
BENCHMARK(BM_SwitchCriterion)->Args({1000, 0})->Args({1000, 1})->Unit(benchmark::kMillisecond);

void BM_SaveAndOpenCriteria(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const TestDocument::Contents contents =
      CriteriaContents(n, static_cast<int>(state.range(1)), state.range(2) != 0);
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string file = TestFileBytes(contents);
    bytes = file.size();
    TestDocument::Contents opened = ReadTestDocumentBytes(file, "bench.hurtohraf");
    if (opened.moreCriteria.size() != contents.moreCriteria.size() || opened.records != contents.records)
      state.SkipWithError("criteria or records lost");
    benchmark::DoNotOptimize(opened);
  }
  state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_SaveAndOpenCriteria)
    ->Args({10000, 1, 0})
    ->Args({10000, 1, 1})
    ->Args({10000, 3, 0})
    ->Args({10000, 3, 1})
    ->Unit(benchmark::kMillisecond);

void BM_OpenCriteria(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string file =
      TestFileBytes(CriteriaContents(n, static_cast<int>(state.range(1)), state.range(2) != 0));
  for (auto _ : state) benchmark::DoNotOptimize(ReadTestDocumentBytes(file, "bench.hurtohraf"));
}
BENCHMARK(BM_OpenCriteria)
    ->Args({10000, 1, 0})
    ->Args({10000, 3, 0})
    ->Args({10000, 3, 1})
    ->Unit(benchmark::kMillisecond);

void BM_SaveCriteria(benchmark::State& state) {
  const TestDocument::Contents contents = CriteriaContents(
      static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), state.range(2) != 0);
  for (auto _ : state) benchmark::DoNotOptimize(TestFileBytes(contents));
}
BENCHMARK(BM_SaveCriteria)
    ->Args({10000, 1, 0})
    ->Args({10000, 3, 0})
    ->Args({10000, 3, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
