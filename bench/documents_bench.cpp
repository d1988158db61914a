// The documents of large groups, each with eight random marks a person, from the marks to the
// bytes: the report as PDF through the program's own command (streamed to the file page by page)
// with the sections a group of that size gets by default and with every section; the workbook
// (n = 1 000 and 10 000). Counters: "peak_MB" is the process's peak resident memory during the
// benchmark (the high-water mark is reset before it where the kernel allows, else it includes
// what ran before: run one size at a time with --benchmark_filter), "longest_report_gap_ms" the
// longest stretch between two progress reports, which the progress dialog shows. The report of a
// test of three criteria against one at n = 150 and 1 000.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "BenchSupport.h"
#include "documents/DocumentCommands.h"
#include "documents/Workbook.h"
#include "platform/core/Convert.h"
#include "platform/core/PlatformError.h"
#include "platform/core/Text.h"
#include "sociomatrix/Sociomatrix.h"
#include "testdocument/TestDocument.h"

namespace {

constexpr std::chrono::year_month_day kDate{std::chrono::year(2026), std::chrono::month(12),
                                            std::chrono::day(16)};

void MakeGroup(TestDocument& test, int n) {
  // As the roster and main windows' grids fill them.
  CellTable& roster = test.RosterForGrid();
  for (int k = 1; k <= n; ++k) {
    roster.SetCells(0, k, Ansi("солдат"));
    roster.SetCells(1, k, Ansi("Прізвище І. Б. ") + IntToStr(k));
  }
  test.SetCountText(IntToStr(n));
  CellTable& matrix = test.SociomatrixForGrid();
  BuildSociomatrix(matrix, roster, IntToStr(n));
  std::mt19937 random(20261216);
  std::uniform_int_distribution<int> person(1, n);
  for (int i = 0; i < 8 * n; ++i) matrix.SetCells(person(random), person(random), random() % 3 ? "+" : "-");
  ComputeTallies(matrix, IntToStr(n));
}

// The peak resident memory, in megabytes, from /proc (VmHWM).
double PeakMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024;
  return 0;
}

// Starts the peak anew at the present use (Linux: "5" to clear_refs).
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

std::string TempPath(const char* name) { return (std::filesystem::temp_directory_path() / name).string(); }

// range(0): n; range(1): 1 for every section, 0 for the defaults.
void BM_ReportPdf(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const bool everySection = state.range(1) != 0;
  TestDocument test;
  MakeGroup(test, n);
  DocumentSectionChoice sections;
  if (everySection)
    for (DocumentSection section : kDocumentSections) sections.Choose(section, true);
  const std::string path = TempPath("hurtohraf-bench.pdf");
  using Clock = std::chrono::steady_clock;
  double longestGap = 0;
  long long reports = 0;
  ResetPeak();
  for (auto _ : state) {
    Clock::time_point last = Clock::now();
    const auto note = [&] {
      const Clock::time_point now = Clock::now();
      longestGap = std::max(longestGap, std::chrono::duration<double, std::milli>(now - last).count());
      last = now;
    };
    SaveReportPdf(path, test, sections, [&](long long, long long) {
      ++reports;
      note();
    });
    note();
  }
  state.counters["peak_MB"] = PeakMegabytes();
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / (1 << 20);
  state.counters["longest_report_gap_ms"] = longestGap;
  state.counters["reports"] = static_cast<double>(reports) / static_cast<double>(state.iterations());
  std::filesystem::remove(path);
}
BENCHMARK(BM_ReportPdf)
    ->Args({150, 0})
    ->Args({1000, 0})
    ->Args({5000, 0})
    ->Args({150, 1})
    ->Args({1000, 1})
    ->Unit(benchmark::kMillisecond);

// The report of a test of n with range(1) criteria, each with eight random marks a person, with the
// sections by default: a persons' table and a sociogram per criterion, the summary of them all.
void BM_ReportPdfOfCriteria(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto criteria = static_cast<int>(state.range(1));
  TestDocument test;
  MakeGroup(test, n);
  std::mt19937 random(static_cast<unsigned>(n));
  std::uniform_int_distribution<int> person(1, n);
  for (int k = 1; k < criteria; ++k) {
    CriterionTerms terms;
    terms.question = Ansi("Питання ") + IntToStr(k + 1);
    terms.kind = CriterionKind::Personal;
    test.AddCriterion("критерій", terms);
    CellTable& matrix = test.SociomatrixForGrid();
    for (int i = 0; i < 8 * n; ++i) matrix.SetCells(person(random), person(random), random() % 3 ? "+" : "-");
  }
  const std::string path = TempPath("hurtohraf-bench-criteria.pdf");
  for (auto _ : state) SaveReportPdf(path, test, DocumentSectionChoice(), {});
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / (1 << 20);
  std::filesystem::remove(path);
}
BENCHMARK(BM_ReportPdfOfCriteria)
    ->Args({150, 1})
    ->Args({150, 3})
    ->Args({1000, 1})
    ->Args({1000, 3})
    ->Unit(benchmark::kMillisecond);

// A company of n whose report with the sociomatrix would pass the 2 GB a PDF can be: the time to
// the refusal. "refused_before_writing" is 1 when no page was painted first (a page painted stops
// the run, so that a miss costs no quarter of an hour).
void BM_ReportPdfTooLarge(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  TestDocument test;
  MakeGroup(test, n);
  DocumentSectionChoice sections;
  sections.Choose(DocumentSection::Matrix, true);
  struct PagePainted {};
  bool refusedBeforeWriting = true;
  for (auto _ : state) {
    try {
      SaveReportPdf(TempPath("hurtohraf-bench.pdf"), test, sections,
                    [](long long, long long) { throw PagePainted{}; });
    } catch (const PlatformError&) {
    } catch (const PagePainted&) {
      refusedBeforeWriting = false;
    }
  }
  state.counters["refused_before_writing"] = refusedBeforeWriting ? 1 : 0;
}
BENCHMARK(BM_ReportPdfTooLarge)->Arg(30000)->Arg(46341)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Workbook(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  TestDocument test;
  MakeGroup(test, n);
  const ReportDocument document =
      MakeReportDocument(test.Sociomatrix(), test.Roster(), n, test.ReportText(), "", kDate);
  const std::string path = TempPath("hurtohraf-bench.xlsx");
  ResetPeak();
  for (auto _ : state) WriteWorkbook(path, document, test.Sociomatrix(), "");
  state.counters["MB"] = static_cast<double>(std::filesystem::file_size(path)) / (1 << 20);
  state.counters["peak_MB"] = PeakMegabytes();
  std::filesystem::remove(path);
}
BENCHMARK(BM_Workbook)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

OFFSCREEN_BENCHMARK_MAIN()
