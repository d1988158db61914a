// Opening a text export whose sociomatrix is packed with marks: every choice cell holds "+" or "-",
// so each cell is two bytes of the file (the mark and its TAB), n = 2 000 (4 million marks) and
// 10 000 (100 million). Counters: "file_MB"; "table_per_file_byte", what the opened tables take by
// their own estimate (CellTable::StoredBytes) for each byte of the file; "heap_per_file_byte", the
// heap the opened test holds (malloc's count of bytes in use), the same way. Counting the opened
// test's tallies is timed beside it.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <filesystem>
#include <optional>
#include <string>

#include "BenchSupport.h"
#include "platform/core/CellTable.h"
#include "platform/core/Convert.h"
#include "platform/core/Text.h"
#include "report/TestFile.h"
#include "report/TextExport.h"
#include "sociomatrix/Sociomatrix.h"

namespace {

std::size_t HeapInUse() { return mallinfo2().uordblks; }

std::string PackedFilePath(int n) {
  return (std::filesystem::temp_directory_path() / ("packed-bench-" + std::to_string(n) + ".txt")).string();
}

// Writes the export once per size; the table that builds it is gone before any measurement.
std::string PackedFile(int n) {
  std::string path = PackedFilePath(n);
  if (std::filesystem::exists(path)) return path;
  CellTable roster;
  roster.SetRowCount(n + 1);
  for (int k = 1; k <= n; ++k) {
    roster.SetCells(0, k, Ansi("солдат"));
    roster.SetCells(1, k, Ansi("Прізвище І. Б. ") + IntToStr(k));
  }
  CellTable matrix;
  const std::string countText = IntToStr(n);
  BuildSociomatrix(matrix, roster, countText);
  for (int giver = 1; giver <= n; ++giver)
    for (int receiver = 1; receiver <= n; ++receiver)
      if (receiver != giver) matrix.SetCells(receiver, giver, (giver + receiver) % 3 ? "+" : "-");
  ComputeTallies(matrix, countText);
  RewriteHeaderRow(matrix, countText);
  WriteTextExport(path, matrix, Ansi("Звіт"));
  return path;
}

void BM_OpenPackedTextExport(benchmark::State& state) {
  const std::string path = PackedFile(static_cast<int>(state.range(0)));
  const auto fileBytes = static_cast<double>(std::filesystem::file_size(path));
  std::optional<OpenedTest> test;
  std::size_t heap = 0;
  for (auto _ : state) {
    test.reset();
    const std::size_t before = HeapInUse();
    test = LoadTestFile(path);
    heap = HeapInUse() - before;
  }
  state.counters["file_MB"] = fileBytes / 1e6;
  state.counters["table_per_file_byte"] =
      static_cast<double>(test->sociomatrix.StoredBytes() + test->roster.StoredBytes()) / fileBytes;
  state.counters["heap_per_file_byte"] = static_cast<double>(heap) / fileBytes;
}

void BM_CountPackedTest(benchmark::State& state) {
  OpenedTest test = LoadTestFile(PackedFile(static_cast<int>(state.range(0))));
  for (auto _ : state) ComputeTallies(test.sociomatrix, test.groupSizeText);
}

void Sizes(benchmark::internal::Benchmark* bench) {
  bench->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
}

}  // namespace

BENCHMARK(BM_OpenPackedTextExport)->Apply(Sizes);
BENCHMARK(BM_CountPackedTest)->Apply(Sizes);

int main(int argc, char** argv) {
  const int result = RunBenchmarks(argc, argv);
  for (int n : {2000, 10000}) std::filesystem::remove(PackedFilePath(n));
  return result;
}
