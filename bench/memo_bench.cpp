// The report memo taking and giving back a report of the largest group the program accepts, and
// the small "Примінити" sizing a roster of that group.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "BenchSupport.h"
#include "platform/core/Convert.h"
#include "platform/core/Text.h"
#include "platform/widgets/Controls.h"
#include "roster/Roster.h"
#include "sociomatrix/Sociomatrix.h"

namespace {

// A report text of the given number of person lines, shaped like the real one.
std::string ReportLike(int persons) {
  std::string text = Ansi("Опитано: ") + IntToStr(persons) + Ansi(" в/с.\r\n\r\nСтатуси індивідів:\r\n");
  const std::string line = Ansi(
      "старший лейтенант Іваненко І.І. -  індекс статусу: 0,111111111111111  Приємний,  "
      "індекс сумісності: 0,0222222222222222\r\n");
  for (int k = 0; k < persons; ++k) text += line;
  return text +
         Ansi("\r\nІндекс єдності = 0,25\r\nІндекс розрідності = 0,1\r\nІндекс згуртованості = 0,15\r\n");
}

void BM_MemoSetText(benchmark::State& state) {
  const std::string report = ReportLike(static_cast<int>(state.range(0)));
  TMemo memo;
  memo.resize(519, 481);
  bool other = false;
  for (auto _ : state) {
    // Alternate two texts so that every assignment replaces the whole text.
    memo.SetText(other ? report + "x" : report);
    other = !other;
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(report.size()));
}
BENCHMARK(BM_MemoSetText)->Arg(10)->Arg(1000)->Arg(kMaxGroupSize)->Unit(benchmark::kMillisecond);

void BM_MemoSetSameText(benchmark::State& state) {
  const std::string report = ReportLike(static_cast<int>(state.range(0)));
  TMemo memo;
  memo.SetText(report);
  for (auto _ : state) memo.SetText(report);
}
BENCHMARK(BM_MemoSetSameText)->Arg(kMaxGroupSize)->Unit(benchmark::kMillisecond);

void BM_MemoText(benchmark::State& state) {
  TMemo memo;
  memo.SetText(ReportLike(static_cast<int>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(memo.Text());
}
BENCHMARK(BM_MemoText)->Arg(10)->Arg(1000)->Arg(kMaxGroupSize)->Unit(benchmark::kMillisecond);

void BM_ApplyRosterSize(benchmark::State& state) {
  CellTable roster;
  roster.SetColCount(2);
  roster.SetFixedCols(0);
  for (int k = 1; k <= kMaxGroupSize; ++k) roster.SetCells(1, k, Ansi("Іваненко І.І."));
  bool large = false;
  for (auto _ : state) {
    ApplyRosterSize(roster, large ? IntToStr(kMaxGroupSize) : "3");
    large = !large;
  }
}
BENCHMARK(BM_ApplyRosterSize);

}  // namespace

OFFSCREEN_BENCHMARK_MAIN()
