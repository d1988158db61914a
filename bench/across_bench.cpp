// The figures read across criteria: the table "Критерії" of a test of three criteria (every
// person's counts and significance on each, and the flags), the reflexive figures of one criterion
// whose respondents each named 5 expected choosers and 3 expected rejecters, and the cohesion
// weighted by rank with every choice ranked, and the window "Критерії" showing the table (what the
// user waits for when it opens or the test changes). Each person gives 8 marks on each criterion.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "BenchSupport.h"
#include "RandomTest.h"
#include "report/AcrossCriteria.h"
#include "report/CriteriaWindow.h"
#include "report/Reflexion.h"
#include "report/WeightedCohesion.h"

namespace {

// A test of three criteria, the second and third marked as the first with the persons' numbers
// shifted, so that each criterion has other marks.
void FillTest(TestDocument& test, int n) {
  test.Replace(RandomTestContents(n), "відкриття");
  test.SetTerms(0, {Ansi("Завдання"), CriterionKind::Service, 1, 0, 0, ""});
  const CellTable first = test.Sociomatrix().Detached();
  const CriterionKind kinds[] = {CriterionKind::Personal, CriterionKind::Leadership};
  for (int c = 1; c <= 2; ++c) {
    test.AddCriterion("критерій", {Ansi("Питання"), kinds[c - 1], 1, 0, 0, ""});
    test.EditSociomatrix("позначки", [&](CellTable& matrix) {
      for (int giver = 1; giver <= n; ++giver)
        first.ForEachInRow(giver, [&](int col, const std::string& text) {
          const int receiver = (col + c - 1) % n + 1;
          if (col >= 1 && col <= n && receiver != giver) matrix.SetCells(receiver, giver, text);
        });
    });
  }
}

void BM_AcrossCriteria(benchmark::State& state) {
  TestDocument test;
  FillTest(test, static_cast<int>(state.range(0)));
  std::size_t flagged = 0;
  for (auto _ : state) {
    const AcrossTable table = AcrossCriteriaOfTest(test, kDefaultSignificanceLevel);
    flagged = static_cast<std::size_t>(std::count_if(table.persons.begin(), table.persons.end(),
                                                     [](const PersonAcross& p) { return !p.flags.empty(); }));
  }
  state.counters["flagged"] = static_cast<double>(flagged);
}
BENCHMARK(BM_AcrossCriteria)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Each respondent's record: their "+" in the order given, and 5 expected choosers and 3 expected
// rejecters among the persons after them.
std::vector<RespondentRecord> RecordsOf(const std::vector<GivenMark>& marks, int n) {
  std::vector<RespondentRecord> records(static_cast<std::size_t>(n));
  for (const GivenMark& mark : marks)
    if (mark.choice) records[static_cast<std::size_t>(mark.giver) - 1].choiceOrder.push_back(mark.receiver);
  for (int k = 1; k <= n; ++k) {
    RespondentRecord& record = records[static_cast<std::size_t>(k) - 1];
    for (int i = 1; i <= 8; ++i)
      (i <= 5 ? record.expectedChoosers : record.expectedRejecters).push_back((k + i - 1) % n + 1);
  }
  return records;
}

void BM_ReflexionAndWeightedCohesion(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const TestDocument::Contents contents = RandomTestContents(n);
  const std::vector<GivenMark> marks = MarksOfChoiceCells(contents.sociomatrix, n);
  const std::vector<RespondentRecord> records = RecordsOf(marks, n);
  for (auto _ : state) {
    benchmark::DoNotOptimize(ReflexionOf(marks, n, records));
    benchmark::DoNotOptimize(WeightedCohesion(marks, n, records));
  }
}
BENCHMARK(BM_ReflexionAndWeightedCohesion)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_CriteriaWindowShows(benchmark::State& state) {
  TestDocument test;
  FillTest(test, static_cast<int>(state.range(0)));
  CriteriaWindow window(test);
  for (auto _ : state) window.ShowBeside(nullptr);
}
BENCHMARK(BM_CriteriaWindowShows)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

OFFSCREEN_BENCHMARK_MAIN()
