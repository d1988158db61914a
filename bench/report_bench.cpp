// The report of a big tallied group, n = 10 000 persons with 80 000 marks: the text alone, and the
// report window's activation up to the text in its memo (offscreen unless a platform is set).
// At n = 10 000 and 46 341 with eight marks each, the report's figures beside a hand-written pass that reads
// every mark and tally once (BM_PlainPassOverMarks): the least any reading of the table does.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "BenchSupport.h"
#include "app/Startup.h"
#include "platform/core/CellTable.h"
#include "platform/core/Convert.h"
#include "platform/core/Text.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/Controls.h"
#include "report/Figures.h"
#include "report/Report.h"
#include "report/Unit4.h"
#include "roster/Unit2.h"
#include "sociomatrix/Sociomatrix.h"
#include "sociomatrix/Unit1.h"

namespace {

constexpr int kPersons = 10000;
constexpr int kMarks = 80000;

// Writes n persons into the roster, builds the sociomatrix, puts `marks` random marks (half of
// them answered by the same mark) and tallies them.
void MakeGroup(CellTable& roster, CellTable& matrix, int n, int marks) {
  const std::string size = IntToStr(n);
  for (int k = 1; k <= n; ++k) {
    roster.SetCells(0, k, Ansi("солдат"));
    roster.SetCells(1, k, Ansi("Прізвище І. Б. ") + IntToStr(k));
  }
  BuildSociomatrix(matrix, roster, size);
  std::mt19937 random(20240501);
  std::uniform_int_distribution<int> person(1, n);
  for (int i = 0; i < marks; i += 2) {
    const int giver = person(random);
    const int receiver = person(random);
    const char* mark = random() % 3 == 0 ? "-" : "+";
    matrix.SetCells(receiver, giver, mark);
    matrix.SetCells(giver, receiver, mark);
  }
  ComputeTallies(matrix, size);
}

void BM_ReportText(benchmark::State& state) {
  CellTable roster;
  CellTable matrix;
  MakeGroup(roster, matrix, kPersons, kMarks);
  const std::string size = IntToStr(kPersons);
  for (auto _ : state) {
    std::string text = BuildReportText(size, roster, matrix, ',');
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_ReportText)->Unit(benchmark::kMillisecond);

void BM_ReportWindowActivation(benchmark::State& state) {
  MakeGroup(Form2->StringGrid1->Table(), Form1->StringGrid1->Table(), kPersons, kMarks);
  Form2->Edit1->SetText(IntToStr(kPersons));
  for (auto _ : state) {
    state.PauseTiming();
    Form4->Memo1->SetText("");  // so that every activation sets a new text
    state.ResumeTiming();
    Form4->FormActivate();
  }
  state.counters["lines"] = Form4->Memo1->blockCount();
}
BENCHMARK(BM_ReportWindowActivation)->Unit(benchmark::kMillisecond);

// A group of n persons, each giving about eight marks, tallied.
struct LargestGroup {
  explicit LargestGroup(int n) { MakeGroup(roster, matrix, n, 8 * n); }
  CellTable roster;
  CellTable matrix;
};

void BM_ReportFigures(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const LargestGroup group(n);
  const CellTable& matrix = group.matrix;
  for (auto _ : state) benchmark::DoNotOptimize(FiguresFromTallies(matrix, n));
}
BENCHMARK(BM_ReportFigures)->Arg(10000)->Arg(46341)->Unit(benchmark::kMillisecond);

void BM_ReportTextOfTheLargestGroup(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const LargestGroup group(n);
  const CellTable& matrix = group.matrix;
  const std::string size = IntToStr(n);
  for (auto _ : state) benchmark::DoNotOptimize(BuildReportText(size, group.roster, matrix, ','));
}
BENCHMARK(BM_ReportTextOfTheLargestGroup)->Arg(10000)->Arg(46341)->Unit(benchmark::kMillisecond);

// The least any figures of the marks cost: every mark of rows 1..n and the two tally rows read
// once along the rows, counting the marks each person received.
void BM_PlainPassOverMarks(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const LargestGroup group(n);
  const CellTable& matrix = group.matrix;
  for (auto _ : state) {
    std::vector<long long> marked(static_cast<std::size_t>(n) + 1);
    std::vector<long long> tallied(static_cast<std::size_t>(n) + 1);
    for (int row = 1; row <= n; ++row)
      matrix.ForEachInRow(row, [&](int col, const std::string& text) {
        if (col >= 1 && col <= n && (text == "+" || text == "-")) ++marked[static_cast<std::size_t>(col)];
      });
    for (int row = n + 1; row <= n + 2; ++row)
      matrix.ForEachInRow(row, [&](int col, const std::string& text) {
        if (col >= 1 && col <= n) tallied[static_cast<std::size_t>(col)] += StrToInt(text);
      });
    benchmark::DoNotOptimize(marked.data());
    benchmark::DoNotOptimize(tallied.data());
  }
}
BENCHMARK(BM_PlainPassOverMarks)->Arg(10000)->Arg(46341)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  TApplication application(argc, argv);
  CreateForms();
  return RunBenchmarks(argc, argv);
}
