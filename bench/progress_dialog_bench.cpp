// What the progress dialog costs long work, apart from the disk: the same fixed amount of work in
// steps (about 0.2 ms each, as a row of the largest export takes), run bare, with a progress
// callback that does nothing, and under RunWithProgress, whose dialog shows after half a second
// (offscreen) and then lets the event loop run 20 times a second. Each run takes a few
// seconds, as a long export does.
#include <QApplication>
#include <cmath>

#include "BenchSupport.h"
#include "progress/ProgressDialog.h"

namespace {

constexpr long long kSteps = 15000;

// One step of work that the optimiser cannot drop.
double Step(double seed) {
  double sum = seed;
  for (int i = 0; i < 20000; ++i) sum += std::sqrt(sum + i);
  return sum;
}

double Work(const ProgressCallback& progress) {
  double sum = 0;
  for (long long step = 0; step < kSteps; ++step) {
    if (progress) progress(step, kSteps);
    sum = Step(sum);
  }
  return sum;
}

void BM_WorkBare(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Work({}));
}

void BM_WorkWithEmptyCallback(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Work([](long long, long long) {}));
}

void BM_WorkWithProgressDialog(benchmark::State& state) {
  for (auto _ : state) {
    double sum = 0;
    RunWithProgress(nullptr, QStringLiteral("Робота…"),
                    [&](const ProgressCallback& progress) { sum = Work(progress); });
    benchmark::DoNotOptimize(sum);
  }
}

}  // namespace

BENCHMARK(BM_WorkBare)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_WorkWithEmptyCallback)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_WorkWithProgressDialog)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

OFFSCREEN_BENCHMARK_MAIN();
