// "Разом" of a test of three criteria (each person giving about 8 marks on each): the weighted
// figures as the main window and the documents compute them from the test, and the summed marks
// the sociogram of "Разом" is drawn from, at n = 1 000 and n = 10 000.
#include <benchmark/benchmark.h>

#include <string>

#include "RandomTest.h"
#include "report/CombinedCriterion.h"
#include "testdocument/TestDocument.h"

namespace {

// The random test of RandomTestContents with two more criteria, whose marks are its rows shifted
// by one and two persons.
void MakeThreeCriteria(TestDocument& test, int n) {
  const TestDocument::Contents base = RandomTestContents(n);
  test.Replace(TestDocument::Contents(base), "відкриття");
  const CriterionKind kinds[] = {CriterionKind::Personal, CriterionKind::Leadership};
  for (int k = 1; k <= 2; ++k) {
    CriterionTerms terms;
    terms.question = Ansi("Питання ") + IntToStr(k + 1);
    terms.kind = kinds[k - 1];
    terms.weight = 0.5 * k;
    test.AddCriterion("додавання критерію", terms);
    test.EditSociomatrix("позначки", [&](CellTable& matrix) {
      for (int giver = 1; giver <= n; ++giver)
        base.sociomatrix.ForEachInRow((giver + k - 1) % n + 1, [&](int col, const std::string& text) {
          if (col >= 1 && col <= n && col != giver) matrix.SetCells(col, giver, text);
        });
    });
  }
}

void BM_CombinedFigures(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  TestDocument test;
  MakeThreeCriteria(test, n);
  for (auto _ : state) {
    const CombinedFigures combined = CombineCriteria(WeightedMarksOf(test, n), n, std::nullopt);
    benchmark::DoNotOptimize(combined.persons.back().statusIndex);
  }
}
BENCHMARK(BM_CombinedFigures)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_SummedMarks(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  TestDocument test;
  MakeThreeCriteria(test, n);
  std::size_t ties = 0;
  for (auto _ : state) {
    const std::vector<SummedMark> summed = SumMarks(WeightedMarksOf(test, n), n, std::nullopt);
    ties = summed.size();
    benchmark::DoNotOptimize(summed.data());
  }
  state.counters["summed_marks"] = static_cast<double>(ties);
}
BENCHMARK(BM_SummedMarks)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
