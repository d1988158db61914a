// Opening hostile files: each is read or refused in time linear in its size, whatever its lines
// hold. Text exports: the worked example's three persons, with one of these added:
// - spaces before a person line's marker (every split of the line a candidate name), 1 MB and 10 MB;
// - line breaks in the report section, 10 MB;
// - one line of 100 MB (refused at its fifth megabyte);
// - a name of 20 million characters (refused at its second megabyte).
// Test files (.hurtohraf): the same three persons with a name or a note of 20 million characters,
// refused, or a table cell of 20 million characters, read (the grid shows its beginning). Answer files: a
// cell of 20 million characters, plain or quoted, refused.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchSupport.h"
#include "answers/DelimitedText.h"
#include "platform/core/CellTable.h"
#include "platform/core/Convert.h"
#include "platform/core/PlatformError.h"
#include "platform/core/Text.h"
#include "report/Report.h"
#include "report/TestFile.h"
#include "report/TextExport.h"
#include "sociomatrix/Sociomatrix.h"
#include "testdocument/TestDocumentFile.h"

namespace {

// Reads `bytes` with `read` in every iteration; a refusal counts as a read.
template <typename Read>
void MeasureReading(benchmark::State& state, const std::string& bytes, Read read) {
  for (auto _ : state) {
    try {
      benchmark::DoNotOptimize(read(bytes));
    } catch (const PlatformError&) {
    }
  }
  state.SetBytesProcessed(static_cast<long long>(state.iterations()) * static_cast<long long>(bytes.size()));
}

std::string ExampleBytes(const std::string& firstName) {
  CellTable roster;
  CellTable matrix;
  const char* names[] = {"Перший", "Другий", "Третій"};
  for (int k = 1; k <= 3; ++k) {
    roster.SetCells(0, k, Ansi("солдат"));
    roster.SetCells(1, k, k == 1 ? firstName : Ansi(names[k - 1]));
  }
  BuildSociomatrix(matrix, roster, "3");
  matrix.SetCells(2, 1, "+");
  matrix.SetCells(1, 3, "-");
  ComputeTallies(matrix, "3");
  const std::string report = BuildReportText("3", roster, matrix, ',');
  RewriteHeaderRow(matrix, "3");
  StringWriter out;
  WriteTextExport(out, matrix, report);
  return out.Bytes();
}

std::string Hostile(int kind, long long size) {
  std::string bytes = ExampleBytes(Ansi("Перший"));
  const std::string marker = Ansi(" -  індекс статусу: ");
  switch (kind) {
    case 0:  // spaces before the marker
      bytes.insert(bytes.find(marker), std::string(static_cast<size_t>(size), ' '));
      break;
    case 1:  // line breaks in the report
      bytes.insert(bytes.find(marker), std::string(static_cast<size_t>(size), '\n'));
      break;
    case 2:  // one long report line
      bytes += std::string(static_cast<size_t>(size), 'x');
      break;
    default:  // a long name
      bytes = ExampleBytes(std::string(static_cast<size_t>(size), 'x'));
  }
  return bytes;
}

void BM_OpenHostileTest(benchmark::State& state) {
  MeasureReading(state, Hostile(static_cast<int>(state.range(0)), state.range(1)),
                 [](const std::string& bytes) { return ReadTestBytes(bytes, "hostile.txt"); });
}
BENCHMARK(BM_OpenHostileTest)
    ->ArgNames({"kind", "bytes"})
    ->Args({0, 1 << 20})
    ->Args({0, 10 << 20})
    ->Args({1, 10 << 20})
    ->Args({2, 100 << 20})
    ->Args({3, 20'000'000})
    ->Unit(benchmark::kMillisecond);

std::string HostileTestDocument(int kind, long long size) {
  TestDocument::Contents contents;
  contents.roster.SetRowCount(4);
  const char* names[] = {"Перший", "Другий", "Третій"};
  for (int k = 1; k <= 3; ++k) {
    contents.roster.SetCells(0, k, Ansi("солдат"));
    contents.roster.SetCells(1, k, Ansi(names[k - 1]));
  }
  contents.countText = "3";
  BuildSociomatrix(contents.sociomatrix, contents.roster, contents.countText);
  contents.sociomatrix.SetCells(2, 1, "+");
  const std::string text(static_cast<size_t>(size), 'x');
  switch (kind) {
    case 0:  // a long name
      contents.roster.SetCells(1, 2, text);
      break;
    case 1:  // a long note
      contents.details.resize(1);
      contents.details[0].note = text;
      break;
    default:  // a long cell of the sociomatrix
      contents.sociomatrix.SetCells(1, 5, text);
  }
  return TestFileBytes(contents);
}

void BM_OpenHostileTestDocument(benchmark::State& state) {
  MeasureReading(state, HostileTestDocument(static_cast<int>(state.range(0)), state.range(1)),
                 [](const std::string& bytes) { return ReadTestDocumentBytes(bytes, "hostile.hurtohraf"); });
}
BENCHMARK(BM_OpenHostileTestDocument)
    ->ArgNames({"kind", "bytes"})
    ->Args({0, 20'000'000})
    ->Args({1, 20'000'000})
    ->Args({2, 20'000'000})
    ->Unit(benchmark::kMillisecond);

void BM_ImportHostileAnswers(benchmark::State& state) {
  const std::string cell(static_cast<size_t>(state.range(1)), 'x');
  MeasureReading(state, "ПІБ;Обирає\r\nКоваль;" + (state.range(0) == 0 ? cell : "\"" + cell + "\"") + "\r\n",
                 [](const std::string& bytes) { return ParseDelimitedText(bytes); });
}
BENCHMARK(BM_ImportHostileAnswers)
    ->ArgNames({"quoted", "bytes"})
    ->Args({0, 20'000'000})
    ->Args({1, 20'000'000})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
