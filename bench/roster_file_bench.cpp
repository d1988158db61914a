// Saving and loading the largest roster (46 341 persons) through real files.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/core/Text.h"
#include "roster/RosterFile.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPersons = 46341;

CellTable LargestRoster() {
  CellTable table;
  table.SetColCount(2);
  table.SetFixedCols(0);
  // Row 0 holds the headings and persons start at row 1, so 46 341 persons need 46 342 rows.
  table.SetRowCount(kPersons + 1);
  table.SetCells(0, 0, Ansi("Військове звання"));
  table.SetCells(1, 0, Ansi("Прізвище та ініціали"));
  const std::string ranks[] = {Ansi("солдат"), Ansi("старший солдат"), Ansi("молодший сержант"),
                               Ansi("старший лейтенант")};
  for (int k = 1; k <= kPersons; ++k) {
    // The four ranks repeat in turn: person 1 gets ranks[1], person 3 ranks[3], person 4 ranks[0]
    // again.
    table.SetCells(0, k, ranks[k % 4]);
    table.SetCells(1, k, Ansi("Шевченко-Коваленко Т.Г. ") + std::to_string(k));
  }
  return table;
}

// The process id in the name keeps runs going on at the same time apart. Within one process the
// path is the same on every call, so each benchmark removes the whole directory at its end and the
// next call makes it again.
fs::path BenchFile() {
  fs::path dir = fs::temp_directory_path() / ("hurtohraf-roster-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  return dir / "largest.GrpLst";
}

void BM_SaveRoster(benchmark::State& state) {
  const CellTable table = LargestRoster();
  const fs::path path = BenchFile();
  for (auto _ : state) SaveRosterFile(path.string(), table);
  // The size must be read before the directory is removed below.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(path)));
  fs::remove_all(path.parent_path());
}
BENCHMARK(BM_SaveRoster)->Unit(benchmark::kMillisecond);

void BM_LoadRoster(benchmark::State& state) {
  const fs::path path = BenchFile();
  // Written once before the loop, so that only loading is timed.
  SaveRosterFile(path.string(), LargestRoster());
  for (auto _ : state) {
    // A new table each time, so that no load starts from cells left by the last; making and
    // destroying it is timed too.
    CellTable table;
    LoadRosterFile(path.string(), table);
    benchmark::DoNotOptimize(table.Cells(1, kPersons));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(path)));
  fs::remove_all(path.parent_path());
}
BENCHMARK(BM_LoadRoster)->Unit(benchmark::kMillisecond);

// The most a file can put into the table: every row line of the largest roster filled with
// one-letter cells up to the column bound. Reports the process's peak memory.
void BM_LoadWidestRoster(benchmark::State& state) {
  const fs::path path = BenchFile();
  {
    // The block frees this table before the loads, so that it does not add to their memory.
    CellTable widest;
    widest.SetRowCount(kMaxRosterRows);
    widest.SetColCount(kMaxRosterCols);
    for (int row = 0; row < kMaxRosterRows; ++row)
      for (int col = 0; col < kMaxRosterCols; ++col) widest.SetCells(col, row, "x");
    SaveRosterFile(path.string(), widest);
  }
  for (auto _ : state) {
    CellTable table;
    LoadRosterFile(path.string(), table);
    benchmark::DoNotOptimize(table.Cells(kMaxRosterCols - 1, kMaxRosterRows - 1));
  }
  struct rusage usage {};
  ::getrusage(RUSAGE_SELF, &usage);
  // ru_maxrss is the highest value since the process started, in kilobytes on Linux, so it also
  // covers building and saving the table above and benchmarks run earlier.
  state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024;
  fs::remove_all(path.parent_path());
}
BENCHMARK(BM_LoadWidestRoster)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
