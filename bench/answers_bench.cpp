// Importing a form's answers (AnswersFile.h): reading the file's bytes, matching every name to the
// roster and writing each respondent's row, for a company and for a group of ten thousand.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "AnswersFile.h"
#include "BenchSupport.h"
#include "answers/AnswerImport.h"
#include "sociomatrix/Sociomatrix.h"

namespace {

void BM_ImportAnswers(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Company company = MakeCompany(n);
  CellTable matrix;
  BuildSociomatrix(matrix, company.roster, company.countText);
  size_t written = 0;
  for (auto _ : state) {
    const DelimitedTable table = ParseDelimitedText(company.file);
    const NameMatcher matcher = NameMatcher::FromRoster(company.roster, n);
    NameMatchCache names(matcher);
    const AnswerColumns columns = GuessAnswerColumns(table.rows[0], ProfileColumns(table, names));
    const std::vector<ImportedRow> rows = MatchAnswerRows(table, columns, names);
    const ImportOutcome outcome = CollectImportedAnswers(rows, columns, n);
    WriteImportedAnswers(matrix, n, outcome);
    written = outcome.answers.size();
  }
  state.counters["respondents"] = static_cast<double>(written);
  state.counters["file_kB"] = static_cast<double>(company.file.size()) / 1024.0;
}
BENCHMARK(BM_ImportAnswers)->Arg(150)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The completion list for a typed surname start, as each key press in the answers window asks.
void BM_CompleteName(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Company company = MakeCompany(n);
  const NameMatcher matcher = NameMatcher::FromRoster(company.roster, n);
  for (auto _ : state) benchmark::DoNotOptimize(matcher.Complete("Коб", 12));
}
BENCHMARK(BM_CompleteName)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
