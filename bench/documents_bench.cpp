// The documents of large groups: the report as PDF (n = 150 and 1 000) and the workbook (n = 1 000
// and 10 000), each with eight random marks a person, from the marks to the bytes. The workbook
// reports the process's peak memory (run one size at a time with --benchmark_filter for its own).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QBuffer>
#include <QPdfWriter>
#include <filesystem>
#include <random>

#include "BenchSupport.h"
#include "documents/ReportPainter.h"
#include "documents/Workbook.h"
#include "platform/core/Convert.h"
#include "platform/core/Text.h"
#include "sociomatrix/Sociomatrix.h"

namespace {

constexpr std::chrono::year_month_day kDate{std::chrono::year(2026), std::chrono::month(12),
                                            std::chrono::day(16)};

struct Group {
  CellTable roster;
  CellTable matrix;
  int n;

  explicit Group(int size) : n(size) {
    for (int k = 1; k <= n; ++k) {
      roster.SetCells(0, k, Ansi("солдат"));
      roster.SetCells(1, k, Ansi("Прізвище І. Б. ") + IntToStr(k));
    }
    BuildSociomatrix(matrix, roster, IntToStr(n));
    std::mt19937 random(20261216);
    std::uniform_int_distribution<int> person(1, n);
    for (int i = 0; i < 8 * n; ++i) matrix.SetCells(person(random), person(random), random() % 3 ? "+" : "-");
  }

  ReportDocument Document() const {
    return MakeReportDocument(matrix, roster, n, Ansi("Опитано: ") + IntToStr(n) + " в/с.\r\n", "", kDate);
  }
};

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024;
}

void BM_ReportPdf(benchmark::State& state) {
  const Group group(static_cast<int>(state.range(0)));
  qint64 bytes = 0;
  int pages = 0;
  for (auto _ : state) {
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(600);
    pages = PaintReportDocument(writer, group.Document(), group.matrix, ',', {});
    bytes = pdf.size();
  }
  state.counters["pages"] = pages;
  state.counters["MB"] = static_cast<double>(bytes) / (1 << 20);
}
BENCHMARK(BM_ReportPdf)->Arg(150)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_Workbook(benchmark::State& state) {
  const Group group(static_cast<int>(state.range(0)));
  const std::string path = (std::filesystem::temp_directory_path() / "hurtohraf-bench.xlsx").string();
  for (auto _ : state) WriteWorkbook(path, group.Document(), group.matrix, "");
  state.counters["MB"] = static_cast<double>(std::filesystem::file_size(path)) / (1 << 20);
  state.counters["peak_MB"] = PeakMegabytes();
  std::filesystem::remove(path);
}
BENCHMARK(BM_Workbook)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

OFFSCREEN_BENCHMARK_MAIN()
