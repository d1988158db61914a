// A unit's history: 5 tests of a platoon and 3 tests of 10 000 persons with 8 marks each, every
// later test the earlier one with a tenth of the marks moved and a few persons replaced; and the
// window's showing of it, the part that runs on the GUI thread.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <random>

#include "BenchSupport.h"
#include "comparison/UnitHistory.h"
#include "comparison/UnitHistoryDocument.h"
#include "comparison/UnitHistoryWindow.h"
#include "platform/core/Convert.h"
#include "progress/ProgressDialog.h"

namespace {

HistoryTest MakeTest(int n, int test, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> share(0, 1);
  CellTable marks, roster;
  const int replaced = n / 50;
  for (int person = 1; person <= n; ++person) {
    roster.SetCells(0, person, "sgt");
    const bool isNew = person <= replaced * test && person > replaced * (test - 1);
    roster.SetCells(1, person,
                    (isNew ? "New-" + IntToStr(test) + "-" : "Person-") + IntToStr(person) + " A.B.");
  }
  std::mt19937 stable(static_cast<unsigned>(n));
  for (int giver = 1; giver <= n; ++giver)
    for (int mark = 0; mark < 8; ++mark) {
      int receiver = (giver - 1 + 1 + static_cast<int>(stable() % 40)) % n + 1;
      if (share(random) < 0.1) receiver = static_cast<int>(random() % n) + 1;
      if (receiver != giver) marks.SetCells(receiver, giver, mark < 5 ? "+" : "-");
    }
  HistoryTest result{ComparedTestFromTables(marks, roster, IntToStr(n), "test " + IntToStr(test)), {}};
  result.test.subunits.resize(n);
  for (int person = 0; person < n; ++person) result.test.subunits[person] = "platoon " + IntToStr(person % 4);
  result.date = "2026-0" + IntToStr(test + 1) + "-01";
  return result;
}

void BM_UnitHistory(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int count = static_cast<int>(state.range(1));
  std::vector<HistoryTest> tests;
  tests.reserve(static_cast<size_t>(count));
  for (int t = 0; t < count; ++t) tests.push_back(MakeTest(n, t, 7u + static_cast<unsigned>(t)));
  for (auto _ : state) benchmark::DoNotOptimize(BuildUnitHistory(tests));
}
BENCHMARK(BM_UnitHistory)->Args({150, 5})->Args({10000, 3})->Unit(benchmark::kMillisecond);

// The history's PDF, written off the GUI thread under progress: the summary page with its chart,
// then the tables over as many pages as they take.
void BM_UnitHistoryPdf(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int count = static_cast<int>(state.range(1));
  std::vector<HistoryTest> tests;
  tests.reserve(static_cast<size_t>(count));
  for (int t = 0; t < count; ++t) tests.push_back(MakeTest(n, t, 7u + static_cast<unsigned>(t)));
  const UnitHistory history = BuildUnitHistory(tests);
  QTemporaryDir dir;
  const std::string path = dir.filePath(QStringLiteral("history.pdf")).toStdString();
  for (auto _ : state) WriteUnitHistoryPdf(path, history, ',');
  state.counters["bytes"] = static_cast<double>(QFileInfo(QString::fromStdString(path)).size());
}
BENCHMARK(BM_UnitHistoryPdf)->Args({150, 5})->Args({10000, 3})->Unit(benchmark::kMillisecond);

// Opening the window on the test on screen: the history is built on another thread, the tables
// filled on the GUI thread. Reported: the whole, and the GUI thread's longest stretch without
// handling events, as a timer firing every millisecond sees it.
void BM_UnitHistoryWindowOpened(benchmark::State& state) {
  const HistoryTest test = MakeTest(static_cast<int>(state.range(0)), 0, 7u);
  SetProgressDialogDelay(100000);
  long long longestStall = 0;
  for (auto _ : state) {
    UnitHistoryWindow window([&test] { return HistoryTest(test); }, nullptr);
    QElapsedTimer sinceTick;
    sinceTick.start();
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, &ticks, [&] {
      longestStall = std::max(longestStall, sinceTick.elapsed());
      sinceTick.restart();
    });
    ticks.start(1);
    window.Open();
    QCoreApplication::processEvents();
    longestStall = std::max(longestStall, sinceTick.elapsed());
  }
  state.counters["longest_gui_stall_ms"] = static_cast<double>(longestStall);
}
BENCHMARK(BM_UnitHistoryWindowOpened)->Arg(150)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

OFFSCREEN_BENCHMARK_MAIN()
