#pragma once

// Start-up shared by the benchmark programs.

#include <benchmark/benchmark.h>

// Runs the benchmarks the command line asks for, as BENCHMARK_MAIN() does; 1 when an argument is
// not understood.
inline int RunBenchmarks(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// A main for benchmarks of widgets without the program's windows: a plain QApplication on the
// offscreen platform. The file using it includes <QApplication>.
#define OFFSCREEN_BENCHMARK_MAIN()           \
  int main(int argc, char** argv) {          \
    qputenv("QT_QPA_PLATFORM", "offscreen"); \
    QApplication application(argc, argv);    \
    return RunBenchmarks(argc, argv);        \
  }
