/*
 * Writes a unit's history into an Excel workbook through libxlsxwriter, on three sheets: persons,
 * periods and sub-units. WriteUnitHistoryWorkbook makes the header format and calls one function
 * per sheet; each writes its headers into row 0 and fills downwards from row 1. Names stored in
 * CP1251 are converted to UTF-8 on the way, and figures absent from a test leave their cells
 * blank. Progress is reported only from the sheet of persons.
 */
#include "comparison/UnitHistoryWorkbook.h"

#include "documents/XlsxFile.h"
#include "platform/core/Text.h"

namespace {

// Must agree with the three headers added per test and the three cells written per test below.
constexpr int kColumnsPerTest = 3;

void WritePersonsSheet(lxw_worksheet* sheet, const UnitHistory& history, lxw_format* bold,
                       const ProgressCallback& progress) {
  const int tests = static_cast<int>(history.labels.size());
  std::vector<std::string> headers = {"Особа", "Підрозділ"};
  for (int t = 0; t < tests; ++t) headers.insert(headers.end(), {"\"+\"", "\"-\"", "Значущість"});
  headers.emplace_back("Ознаки");
  WriteXlsxHeaders(sheet, headers, bold);
  // The headers repeat the same three words for every test, so a cell comment with the test's
  // label tells them apart. The third column of the second test is 2 + 1 * 3 + 2 = 7.
  for (int t = 0; t < tests; ++t)
    for (int c = 0; c < kColumnsPerTest; ++c)
      CheckXlsx(worksheet_write_comment(sheet, 0, static_cast<lxw_col_t>(2 + t * kColumnsPerTest + c),
                                        history.labels[t].c_str()));
  worksheet_set_column(sheet, 0, 0, 30, nullptr);
  // Covers everything between the names and the flags. With two tests there are 9 headers: columns
  // 1 to 7 get this width and column 8 the wider one below.
  worksheet_set_column(sheet, 1, static_cast<lxw_col_t>(headers.size() - 2), 12, nullptr);
  worksheet_set_column(sheet, static_cast<lxw_col_t>(headers.size() - 1),
                       static_cast<lxw_col_t>(headers.size() - 1), 40, nullptr);
  const auto total = static_cast<long long>(history.persons.size());
  lxw_row_t row = 1;
  for (const HistoryPerson& person : history.persons) {
    WriteXlsxText(sheet, row, 0, Cp1251ToUtf8(person.name));
    WriteXlsxText(sheet, row, 1, Cp1251ToUtf8(person.subunit));
    for (int t = 0; t < tests; ++t) {
      // The columns of a missed test stay blank, the group included, where the window shows a
      // dash.
      if (!person.figures[t]) continue;
      const auto col = static_cast<lxw_col_t>(2 + t * kColumnsPerTest);
      WriteXlsxNumber(sheet, row, col, static_cast<double>(person.figures[t]->choicesReceived));
      WriteXlsxNumber(sheet, row, col + 1, static_cast<double>(person.figures[t]->rejectionsReceived));
      WriteXlsxText(sheet, row, col + 2, SignificanceGroupWord(*person.groups[t]));
    }
    WriteXlsxText(sheet, row, static_cast<lxw_col_t>(headers.size() - 1), PersonFlagsText(person));
    // The header takes row 0, so row equals the number of persons written so far. With 600 persons
    // the calls come at 256, 512 and 600. The callback may be empty and is tested first.
    if (progress && (row % 256 == 0 || static_cast<long long>(row) == total)) progress(row, total);
    ++row;
  }
  // row is already one past the last person. With no persons the range shrinks to the header row
  // alone.
  CheckXlsx(worksheet_autofilter(sheet, 0, 0, row - 1, static_cast<lxw_col_t>(headers.size() - 1)));
}

// Takes the row by reference and leaves it just below the block of kTieSortCount rows, where the
// next call goes on.
void WriteTieRows(lxw_worksheet* sheet, lxw_row_t& row, const std::string& period,
                  const std::array<TieChange, kTieSortCount>& ties) {
  for (int sort = 0; sort < kTieSortCount; ++sort) {
    const TieChange& t = ties[sort];
    WriteXlsxText(sheet, row, 0, period);
    WriteXlsxText(sheet, row, 1, TieSortName(static_cast<TieSort>(sort)));
    WriteXlsxNumber(sheet, row, 2, static_cast<double>(t.formed));
    WriteXlsxNumber(sheet, row, 3, static_cast<double>(t.broken));
    WriteXlsxNumber(sheet, row, 4, static_cast<double>(t.kept));
    WriteXlsxNumber(sheet, row, 5, t.Jaccard());
    ++row;
  }
}

// This sheet has no column for the sub-unit: its name is joined to the period's label, which is
// why the first column is so wide.
void WritePeriodsSheet(lxw_worksheet* sheet, const UnitHistory& history, lxw_format* bold) {
  WriteXlsxHeaders(sheet, {"Період", "Вид", "З'явилися", "Зникли", "Збереглися", "Жаккар"}, bold);
  worksheet_set_column(sheet, 0, 0, 60, nullptr);
  worksheet_set_column(sheet, 1, 1, 22, nullptr);
  worksheet_set_column(sheet, 2, 5, 12, nullptr);
  lxw_row_t row = 1;
  for (const HistoryPeriod& period : history.periods) {
    const std::string label = PeriodLabel(history, period);
    WriteTieRows(sheet, row, label, period.ties);
    for (const SubunitTieChanges& subunit : period.subunits)
      WriteTieRows(sheet, row, label + ", підрозділ «" + Cp1251ToUtf8(subunit.name) + "»", subunit.ties);
  }
}

void WriteSubunitsSheet(lxw_worksheet* sheet, const UnitHistory& history, lxw_format* bold) {
  WriteXlsxHeaders(sheet,
                   {"Підрозділ", "Тест", "Осіб", "\"+\" всередині", "\"-\" всередині", "\"+\" іншим",
                    "\"-\" іншим", "Індекс єдності", "Індекс розрідності", "Індекс згуртованості"},
                   bold);
  worksheet_set_column(sheet, 0, 0, 24, nullptr);
  worksheet_set_column(sheet, 1, 1, 34, nullptr);
  worksheet_set_column(sheet, 2, 9, 14, nullptr);
  lxw_row_t row = 1;
  // The whole group comes first, one row per test, with columns 2 to 6 left blank.
  for (size_t t = 0; t < history.groups.size(); ++t) {
    WriteXlsxText(sheet, row, 0, "уся група");
    WriteXlsxText(sheet, row, 1, history.labels[t]);
    WriteXlsxNumber(sheet, row, 7, history.groups[t].unity);
    WriteXlsxNumber(sheet, row, 8, history.groups[t].disunity);
    // The counter moves on within this call, so it must remain the last write of the row.
    WriteXlsxNumber(sheet, row++, 9, history.groups[t].cohesion);
  }
  for (const SubunitHistory& subunit : history.subunits)
    for (size_t t = 0; t < subunit.tests.size(); ++t) {
      if (!subunit.tests[t]) continue;
      const SubunitFigures& f = *subunit.tests[t];
      WriteXlsxText(sheet, row, 0, Cp1251ToUtf8(subunit.name));
      WriteXlsxText(sheet, row, 1, history.labels[t]);
      // The order must follow the headers from column 2 on: size, then choices and rejections
      // inside, then those to others.
      const long long counts[] = {f.size, f.choicesInside, f.rejectionsInside, f.choicesAcross,
                                  f.rejectionsAcross};
      for (size_t c = 0; c < std::size(counts); ++c)
        WriteXlsxNumber(sheet, row, static_cast<lxw_col_t>(2 + c), static_cast<double>(counts[c]));
      // Indices inside a sub-unit need at least two members; with one, columns 7 to 9 stay blank.
      if (f.size >= 2) {
        WriteXlsxNumber(sheet, row, 7, f.within.unity);
        WriteXlsxNumber(sheet, row, 8, f.within.disunity);
        WriteXlsxNumber(sheet, row, 9, f.within.cohesion);
      }
      ++row;
    }
}

}  // namespace

void WriteUnitHistoryWorkbook(const std::string& path, const UnitHistory& history,
                              const ProgressCallback& progress) {
  WriteXlsxFile(path, false, [&](lxw_workbook* book) {
    // The format belongs to the workbook, so it is made once inside the callback and shared by all
    // three sheets.
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    WritePersonsSheet(AddXlsxSheet(book, "Динаміка"), history, bold, progress);
    WritePeriodsSheet(AddXlsxSheet(book, "Періоди"), history, bold);
    WriteSubunitsSheet(AddXlsxSheet(book, "Підрозділи"), history, bold);
  });
}
