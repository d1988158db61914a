// The main window's commands as the user runs them, at n = 10 000 persons with 80 000 marks:
// "Розрахувати тест" after a mark changed, and "Зберегти тест в тхт файл" to a chosen file, each
// through the window (with whatever the program does around the work: undo steps, change
// listeners, progress), beside one buffered write of the same bytes with the file and its folder
// synced, the least any durable save costs on this disk.
//
// The source uses only what every version of the windows offers, so bench/side_by_side.sh builds
// it against an earlier commit too. Files go to $TMPDIR (or /tmp) and are deleted afterwards.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "BenchSupport.h"
#include "app/Startup.h"
#include "platform/core/CellTable.h"
#include "platform/core/Convert.h"
#include "platform/core/Text.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/StringGrid.h"
#include "roster/Unit2.h"
#include "sociomatrix/Sociomatrix.h"
#include "sociomatrix/Unit1.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPersons = 10000;
constexpr int kMarks = 80000;

fs::path OutputPath(const char* name) {
  const char* dir = std::getenv("TMPDIR");
  return fs::path(dir && *dir ? dir : "/tmp") / name;
}

// The roster window's roster and count and the main window's built sociomatrix with `marks`
// random marks, as the user would have left them before counting.
void MakeGroup(int n, int marks) {
  CellTable& roster = Form2->StringGrid1->Table();
  CellTable& matrix = Form1->StringGrid1->Table();
  const std::string size = IntToStr(n);
  for (int k = 1; k <= n; ++k) {
    roster.SetCells(0, k, Ansi("солдат"));
    roster.SetCells(1, k, Ansi("Прізвище І. Б. ") + IntToStr(k));
  }
  Form2->Edit1->SetText(size);
  BuildSociomatrix(matrix, roster, size);
  std::mt19937 random(20240501);
  std::uniform_int_distribution<int> person(1, n);
  for (int i = 0; i < marks; ++i)
    matrix.SetCells(person(random), person(random), random() % 3 == 0 ? "-" : "+");
  Form1->N13Click();
}

// One more mark, or one mark fewer, in the first person's row: the count then has tallies to change.
void ToggleMark() {
  CellTable& matrix = Form1->StringGrid1->Table();
  matrix.SetCells(2, 1, matrix.Cells(2, 1).empty() ? "+" : "");
}

void BM_CountCommand(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    ToggleMark();
    state.ResumeTiming();
    Form1->N13Click();
  }
}
BENCHMARK(BM_CountCommand)->Unit(benchmark::kMillisecond)->MinTime(2);

std::uintmax_t g_exportBytes = 0;

void BM_TextExportCommand(benchmark::State& state) {
  const fs::path path = OutputPath("hurtohraf_commands_bench.txt");
  for (auto _ : state) {
    state.PauseTiming();
    ToggleMark();
    Form1->N13Click();
    QueueFileDialogAnswer(path.string());
    state.ResumeTiming();
    Form1->N8Click();
  }
  g_exportBytes = fs::file_size(path);
  fs::remove(path);
  state.counters["MB"] = static_cast<double>(g_exportBytes) / 1e6;
}
BENCHMARK(BM_TextExportCommand)->Unit(benchmark::kMillisecond)->MinTime(2);

// The export's bytes (TABs stand in for them) in one fwrite, then fsync of the file and its folder.
void BM_PlainWriteWithSync(benchmark::State& state) {
  const std::string bytes(g_exportBytes, '\t');
  const fs::path path = OutputPath("hurtohraf_commands_plain.txt");
  for (auto _ : state) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    const bool written = file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() &&
                         std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
    if (file) std::fclose(file);
    const int folder = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    const bool synced = folder >= 0 && ::fsync(folder) == 0;
    if (folder >= 0) ::close(folder);
    if (!written || !synced) {
      state.SkipWithError("plain write failed");
      break;
    }
  }
  fs::remove(path);
  state.counters["MB"] = static_cast<double>(bytes.size()) / 1e6;
}
BENCHMARK(BM_PlainWriteWithSync)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  TApplication application(argc, argv);
  CreateForms();
  MakeGroup(kPersons, kMarks);
  return RunBenchmarks(argc, argv);
}
