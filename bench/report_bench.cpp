// The report text of a big tallied group: n = 10 000 persons with 80 000 marks.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "platform/core/CellTable.h"
#include "platform/core/Convert.h"
#include "platform/core/Text.h"
#include "report/Report.h"
#include "sociomatrix/Sociomatrix.h"

namespace {

struct BigGroup {
  CellTable roster;
  CellTable matrix;
  std::string size;
};

// n persons, `marks` random marks (half of them answered by the same mark), tallied.
const BigGroup& Group(int n, int marks) {
  static BigGroup group = [&] {
    BigGroup built;
    built.size = IntToStr(n);
    for (int k = 1; k <= n; ++k) {
      built.roster.SetCells(0, k, Ansi("солдат"));
      built.roster.SetCells(1, k, Ansi("Прізвище І. Б. ") + IntToStr(k));
    }
    BuildSociomatrix(built.matrix, built.roster, built.size);
    std::mt19937 random(20240501);
    std::uniform_int_distribution<int> person(1, n);
    for (int i = 0; i < marks; i += 2) {
      const int giver = person(random);
      const int receiver = person(random);
      const char* mark = random() % 3 == 0 ? "-" : "+";
      built.matrix.SetCells(receiver, giver, mark);
      built.matrix.SetCells(giver, receiver, mark);
    }
    ComputeTallies(built.matrix, built.size);
    return built;
  }();
  return group;
}

void BM_ReportText(benchmark::State& state) {
  const BigGroup& group = Group(10000, 80000);
  for (auto _ : state) {
    std::string text = BuildReportText(group.size, group.roster, group.matrix, ',');
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_ReportText)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
