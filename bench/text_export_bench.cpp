// The text export of a big sociomatrix, compared with writing the same number of bytes in one
// plain buffered write, and the rise of the process's peak memory while it runs. The export also
// runs as the main window runs it, under the progress dialog (offscreen), to show what keeping
// the windows alive costs. Then opening the exported test again: its time, the longest stretch
// between two progress reports and its peak memory against the file's size.
//
// n = 10 000 (10^8 cells, about 100 MB) runs by default. Pass --huge to add n = 46 341 (about
// 2 GB), which takes minutes and needs that much free disk. Files go to $TMPDIR (or /tmp) and are
// deleted after each run.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "BenchSupport.h"
#include "platform/core/CellTable.h"
#include "platform/core/Convert.h"
#include "platform/core/Text.h"
#include "progress/ProgressDialog.h"
#include "report/Report.h"
#include "report/TestFile.h"
#include "report/TextExport.h"
#include "sociomatrix/Sociomatrix.h"

namespace fs = std::filesystem;

namespace {

struct Test {
  CellTable matrix;
  std::string report;
};

// A built, marked (8 marks a person) and tallied sociomatrix after the header rewrite, and its report.
Test MakeTest(int n) {
  Test test;
  CellTable roster;
  const std::string size = IntToStr(n);
  for (int k = 1; k <= n; ++k) {
    roster.SetCells(0, k, Ansi("солдат"));
    roster.SetCells(1, k, Ansi("Прізвище І. Б. ") + IntToStr(k));
  }
  BuildSociomatrix(test.matrix, roster, size);
  std::mt19937 random(20240501);
  std::uniform_int_distribution<int> person(1, n);
  for (long long i = 0; i < 8LL * n; ++i) {
    test.matrix.SetCells(person(random), person(random), random() % 3 == 0 ? "-" : "+");
  }
  ComputeTallies(test.matrix, size);
  test.report = BuildReportText(size, roster, test.matrix, ',');
  RewriteHeaderRow(test.matrix, size);
  return test;
}

fs::path OutputPath(const char* name) {
  const char* dir = std::getenv("TMPDIR");
  return fs::path(dir && *dir ? dir : "/tmp") / name;
}

long PeakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

long CurrentRssKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return 0;
}

// Lowers the peak to the present use, so that the next peak shows what follows alone; where the
// kernel does not allow it, earlier peaks may hide part of the rise.
void ResetPeakRss() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Bytes of the last export, for the baseline of the same size.
uintmax_t g_exportBytes = 0;

void BM_TextExport(benchmark::State& state) {
  const Test test = MakeTest(static_cast<int>(state.range(0)));
  const fs::path path = OutputPath("hurtohraf_export_bench.txt");
  ResetPeakRss();
  const long rssBefore = CurrentRssKb();
  for (auto _ : state) {
    WriteTextExport(path.string(), test.matrix, test.report);
  }
  g_exportBytes = fs::file_size(path);
  fs::remove(path);
  state.counters["MB"] = static_cast<double>(g_exportBytes) / 1e6;
  state.counters["MB/s"] =
      benchmark::Counter(static_cast<double>(g_exportBytes) / 1e6 * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
  state.counters["peak_rise_MB"] = static_cast<double>(PeakRssKb() - rssBefore) / 1024.0;
}

// The export under the progress dialog, which shows after half a second and then lets the event
// loop run a few dozen times a second.
void BM_TextExportWithProgressDialog(benchmark::State& state) {
  const Test test = MakeTest(static_cast<int>(state.range(0)));
  const fs::path path = OutputPath("hurtohraf_export_bench.txt");
  for (auto _ : state) {
    RunWithProgress(nullptr, QStringLiteral("Збереження тесту…"), [&](const ProgressCallback& progress) {
      WriteTextExport(path.string(), test.matrix, test.report, progress);
    });
  }
  const auto bytes = fs::file_size(path);
  fs::remove(path);
  state.counters["MB/s"] =
      benchmark::Counter(static_cast<double>(bytes) / 1e6 * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}

// The same number of bytes, prepared in memory and written with one fwrite.
void BM_PlainWriteOfSameSize(benchmark::State& state) {
  const std::string bytes(g_exportBytes, '\t');
  const fs::path path = OutputPath("hurtohraf_plain_bench.txt");
  for (auto _ : state) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fclose(file) != 0) {
      state.SkipWithError("plain write failed");
      break;
    }
  }
  fs::remove(path);
  state.counters["MB"] = static_cast<double>(bytes.size()) / 1e6;
  state.counters["MB/s"] =
      benchmark::Counter(static_cast<double>(bytes.size()) / 1e6 * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}

void BM_OpenTest(benchmark::State& state) {
  const fs::path path = OutputPath("hurtohraf_open_bench.txt");
  {
    const Test test = MakeTest(static_cast<int>(state.range(0)));
    WriteTextExport(path.string(), test.matrix, test.report);
  }
  const double fileMB = static_cast<double>(fs::file_size(path)) / 1e6;
  ResetPeakRss();
  const long rssBefore = CurrentRssKb();
  using Clock = std::chrono::steady_clock;
  Clock::duration longestGap{};
  for (auto _ : state) {
    Clock::time_point last = Clock::now();
    const auto report = [&](long long, long long) {
      const Clock::time_point now = Clock::now();
      longestGap = std::max(longestGap, now - last);
      last = now;
    };
    OpenedTest test = LoadTestFile(path.string(), report);
    longestGap = std::max(longestGap, Clock::now() - last);  // the work after the last report
    benchmark::DoNotOptimize(test);
  }
  fs::remove(path);
  state.counters["MB"] = fileMB;
  state.counters["longest_gap_ms"] = std::chrono::duration<double, std::milli>(longestGap).count();
  state.counters["peak_rise_MB"] = static_cast<double>(PeakRssKb() - rssBefore) / 1024.0;
  state.counters["peak_per_file_size"] = static_cast<double>(PeakRssKb() - rssBefore) / 1024.0 / fileMB;
}

void Register(benchmark::internal::Function* function, const char* name, int n, int iterations) {
  benchmark::RegisterBenchmark(name, function)->Arg(n)->Unit(benchmark::kMillisecond)->Iterations(iterations);
}

}  // namespace

int main(int argc, char** argv) {
  bool huge = false;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--huge") == 0)
      huge = true;
    else
      argv[kept++] = argv[i];
  }
  argc = kept;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);

  // Each baseline writes as many bytes as the export before it.
  Register(BM_TextExport, "BM_TextExport", 10000, 5);
  Register(BM_PlainWriteOfSameSize, "BM_PlainWriteOfSameSize", 10000, 5);
  Register(BM_TextExportWithProgressDialog, "BM_TextExportWithProgressDialog", 10000, 5);
  Register(BM_OpenTest, "BM_OpenTest", 10000, 5);
  if (huge) {
    Register(BM_TextExport, "BM_TextExport", kMaxGroupSize, 1);
    Register(BM_TextExportWithProgressDialog, "BM_TextExportWithProgressDialog", kMaxGroupSize, 1);
    Register(BM_PlainWriteOfSameSize, "BM_PlainWriteOfSameSize", kMaxGroupSize, 1);
    Register(BM_OpenTest, "BM_OpenTest", kMaxGroupSize, 1);
  }

  return RunBenchmarks(argc, argv);
}
