// Importing a form's answers: reading the file's bytes, matching every name to the roster and
// writing each respondent's row, for a company and for a group of ten thousand. Each respondent
// names three persons chosen and three rejected; one name in fifty has a letter wrong and one in
// thirty is typed in lower case, as forms typed by hand come.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchSupport.h"
#include "answers/AnswerImport.h"
#include "platform/core/Text.h"
#include "sociomatrix/Sociomatrix.h"

namespace {

// Distinct Ukrainian-looking surnames with initials: syllables by the digits of the number.
std::string PersonName(int k) {
  static const char* const kSyllables[] = {"Бо", "Ва", "Ге", "Да", "Жу", "За", "Ко", "Ле", "Ми", "На",
                                           "Ос", "Пе", "Ро", "Са", "Ти", "Фе", "Ха", "Це", "Чу", "Ша"};
  static const char* const kEndings[] = {"енко", "чук", "ський", "ович", "ук"};
  static const char* const kInitials[] = {"А.", "В.", "І.", "О.", "П.", "С."};
  std::string surname;
  for (int rest = k; rest > 0 || surname.empty(); rest /= 20) surname += kSyllables[rest % 20];
  return surname + kEndings[k % 5] + " " + kInitials[k % 6] + kInitials[(k / 6) % 6];
}

// A name as a respondent types it: now and then with a letter wrong or in lower case.
std::string AsTyped(int person, int occurrence) {
  std::string name = PersonName(person);
  if (occurrence % 50 == 7) name.replace(name.find(' ') - 4, 2, "и");  // one Cyrillic letter for another
  if (occurrence % 30 == 11) {
    std::string bytes = Utf8ToCp1251(name);
    for (char& c : bytes) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte >= 0xC0 && byte <= 0xDF) c = static_cast<char>(byte + 0x20);  // А..Я to а..я
    }
    name = "  " + Cp1251ToUtf8(bytes) + " ";
  }
  return name;
}

struct Company {
  CellTable roster;
  std::string countText;
  std::string file;
};

Company MakeCompany(int n) {
  Company company;
  company.roster.SetColCount(2);
  company.roster.SetRowCount(n + 1);
  for (int k = 1; k <= n; ++k) company.roster.SetCells(1, k, Utf8ToCp1251(PersonName(k)));
  company.countText = std::to_string(n);
  company.file = "\xEF\xBB\xBFПІБ;Обирає (+);Відхиляє (-)\r\n";
  int occurrence = 0;
  const auto named = [&](int person) { return AsTyped((person - 1) % n + 1, occurrence++); };
  for (int r = 1; r <= n; ++r) {
    company.file += named(r) + ";\"" + named(r + 1) + "; " + named(r + 2) + "; " + named(r + 3) + "\";\"" +
                    named(r + 4) + ", " + named(r + 5) + ", " + named(r + 6) + "\"\r\n";
  }
  return company;
}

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
    const ImportOutcome outcome = CollectImportedAnswers(rows, n);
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
