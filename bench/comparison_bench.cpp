// Comparing two tests of one unit: the GUI thread's copy of the test on screen, and the whole
// comparison (matching, figures, ties, cliques) at a platoon, at 10 000 persons with 80 000 marks
// each, and at the largest group. The later test is the earlier one with persons renumbered, a
// tenth of the marks moved and a few persons exchanged.
#include <benchmark/benchmark.h>
#include <time.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <random>

#include "BenchSupport.h"
#include "comparison/Comparison.h"
#include "comparison/ComparisonScenes.h"
#include "comparison/ComparisonWindow.h"
#include "platform/core/Convert.h"
#include "sociomatrix/Sociomatrix.h"
#include "testdocument/TestDocumentFile.h"

namespace {

constexpr int kLargestGroup = 46341;

struct Tables {
  CellTable marks;
  CellTable roster;
};

// n persons, each giving 8 marks (5 "+", 3 "-") to near neighbours; `order` gives each
// person's row, `moved` the share of marks sent elsewhere, `renamed` how many persons are new.
Tables MakeTables(int n, const std::vector<int>& order, double moved, int renamed, unsigned seed) {
  Tables tables;
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> share(0, 1);
  for (int person = 1; person <= n; ++person) {
    const int row = order[person - 1];
    tables.roster.SetCells(0, row, "sgt");
    const std::string name = person <= renamed ? "New-" : "Person-";
    tables.roster.SetCells(1, row, name + IntToStr(person) + " A.B.");
  }
  // Eight different receivers among the next 40 persons: one in each run of five.
  std::mt19937 stable(static_cast<unsigned>(n));
  for (int giver = 1; giver <= n; ++giver) {
    for (int mark = 0; mark < 8; ++mark) {
      const int step = 1 + (mark * 5 + static_cast<int>(stable() % 5)) % (n - 1);
      int receiver = (giver - 1 + step) % n + 1;
      if (share(random) < moved) receiver = static_cast<int>(random() % n) + 1;
      if (receiver != giver)
        tables.marks.SetCells(order[receiver - 1], order[giver - 1], mark < 5 ? "+" : "-");
    }
  }
  return tables;
}

struct Pair {
  ComparedTest before, after;
  Tables afterTables;
};

// Processor time of the calling thread.
double ThreadMilliseconds() {
  timespec time{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
  return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_nsec) / 1e6;
}

const Pair& PairOf(int n) {
  static std::map<int, std::unique_ptr<Pair>> pairs;
  auto& pair = pairs[n];
  if (!pair) {
    std::vector<int> identity(static_cast<size_t>(n));
    std::iota(identity.begin(), identity.end(), 1);
    std::vector<int> shuffled = identity;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    const Tables before = MakeTables(n, identity, 0, 0, 1);
    pair = std::make_unique<Pair>();
    pair->afterTables = MakeTables(n, shuffled, 0.1, n / 50, 2);
    pair->before = ComparedTestFromTables(before.marks, before.roster, IntToStr(n), "before");
    pair->after =
        ComparedTestFromTables(pair->afterTables.marks, pair->afterTables.roster, IntToStr(n), "after");
  }
  return *pair;
}

void BM_CompareTests(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Pair& pair = PairOf(n);
  for (auto _ : state) benchmark::DoNotOptimize(CompareTests(pair.before, pair.after));
  state.counters["marks_before"] = static_cast<double>(pair.before.input.marks.size());
  state.counters["marks_after"] = static_cast<double>(pair.after.input.marks.size());
}
BENCHMARK(BM_CompareTests)->Arg(150)->Arg(10000)->Arg(kLargestGroup)->Unit(benchmark::kMillisecond);

// The two sociograms' scenes, made on the comparison's thread after it.
void BM_ComparisonScenes(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Pair& pair = PairOf(n);
  const Comparison comparison = CompareTests(pair.before, pair.after);
  for (auto _ : state) benchmark::DoNotOptimize(BuildComparisonScenes(comparison));
}
BENCHMARK(BM_ComparisonScenes)->Arg(150)->Arg(10000)->Arg(kLargestGroup)->Unit(benchmark::kMillisecond);

// The earlier test of the pair, saved as a test file in `dir`.
std::string SavedBefore(int n, const QTemporaryDir& dir) {
  std::string path = QDir(dir.path()).filePath(QStringLiteral("before.hurtohraf")).toStdString();
  std::vector<int> identity(static_cast<size_t>(n));
  std::iota(identity.begin(), identity.end(), 1);
  const Tables before = MakeTables(n, identity, 0, 0, 1);
  TestDocument::Contents contents;
  contents.roster = before.roster;
  contents.countText = IntToStr(n);
  BuildSociomatrix(contents.sociomatrix, before.roster, contents.countText);
  for (int row = 1; row <= n; ++row)
    before.marks.ForEachInRow(
        row, [&](int col, const std::string& mark) { contents.sociomatrix.SetCells(col, row, mark); });
  SaveTestDocumentFile(path, contents);
  return path;
}

// Watches the GUI thread's event loop from its construction, with a 1 ms timer: "longest_gap_ms"
// is the longest time it did not turn, "longest_work_ms" the most processor time the GUI thread
// spent between two turns (what the gap would be on an idle machine: on a busy one the other
// threads take the processor from it).
class EventLoopWatch {
 public:
  explicit EventLoopWatch(QObject* context) {
    m_ticks.setInterval(1);
    QObject::connect(&m_ticks, &QTimer::timeout, context, [this] { Turn(); });
    m_sinceTurn.start();
    m_ticks.start();
  }
  void Turn() {
    m_longestGap = std::max(m_longestGap, static_cast<double>(m_sinceTurn.nsecsElapsed()) / 1e6);
    m_longestWork = std::max(m_longestWork, ThreadMilliseconds() - m_workAtTurn);
    m_sinceTurn.start();
    m_workAtTurn = ThreadMilliseconds();
  }
  void Report(benchmark::State& state) const {
    state.counters["longest_gap_ms"] = m_longestGap;
    state.counters["longest_work_ms"] = m_longestWork;
  }

 private:
  QTimer m_ticks;
  QElapsedTimer m_sinceTurn;
  double m_workAtTurn = ThreadMilliseconds();
  double m_longestGap = 0;
  double m_longestWork = 0;
};

// Compares the pair of n in `window` and waits until it is painted.
void CompareAndPaint(ComparisonWindow& window, const std::string& before) {
  window.CompareWithFile(before);
  while (window.IsBusy()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  window.repaint();
  QCoreApplication::processEvents();
}

// From the command to the window painted: reading the saved test, comparing on the other thread,
// filling the window's tables and painting it, with the event loop watched throughout.
void BM_ComparisonWindowShown(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Pair& pair = PairOf(n);
  QTemporaryDir dir;
  const std::string before = SavedBefore(n, dir);
  std::optional<EventLoopWatch> watch;
  for (auto _ : state) {
    ComparisonWindow window([&] { return pair.after; }, nullptr);
    if (!watch) watch.emplace(&window);
    CompareAndPaint(window, before);
    watch->Turn();
  }
  watch->Report(state);
}
BENCHMARK(BM_ComparisonWindowShown)->Arg(150)->Arg(10000)->Arg(kLargestGroup)->Unit(benchmark::kMillisecond);

// Saving the comparison shown as a workbook (second argument 0) or a PDF (1), with the event loop
// watched while it is written.
void BM_ComparisonDocument(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const bool pdf = state.range(1) == 1;
  const Pair& pair = PairOf(n);
  QTemporaryDir dir;
  const std::string before = SavedBefore(n, dir);
  ComparisonWindow window([&] { return pair.after; }, nullptr);
  CompareAndPaint(window, before);
  const std::string path =
      QDir(dir.path()).filePath(pdf ? QStringLiteral("c.pdf") : QStringLiteral("c.xlsx")).toStdString();
  std::optional<EventLoopWatch> watch;
  for (auto _ : state) {
    watch.emplace(&window);
    pdf ? window.SavePdf(path) : window.SaveWorkbook(path);
    watch->Turn();
  }
  watch->Report(state);
}
BENCHMARK(BM_ComparisonDocument)
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Args({kLargestGroup, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// What the GUI thread does before the comparison moves to another thread: copying the test on
// screen out of its tables.
void BM_CopyTestOnScreen(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Tables& tables = PairOf(n).afterTables;
  const std::string count = IntToStr(n);
  for (auto _ : state)
    benchmark::DoNotOptimize(ComparedTestFromTables(tables.marks, tables.roster, count, "after"));
}
BENCHMARK(BM_CopyTestOnScreen)->Arg(150)->Arg(10000)->Arg(kLargestGroup)->Unit(benchmark::kMillisecond);

}  // namespace

OFFSCREEN_BENCHMARK_MAIN()
