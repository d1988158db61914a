/*
 * Turns a finished Comparison into a four-sheet .xlsx file. WriteComparisonWorkbook hands
 * WriteXlsxFile a callback that adds the sheets one after another and passes each to its own
 * writer, with one bold format shared by the header rows. The writers put their headers in row 0
 * and then move strictly downward from row 1, since in constant memory a finished row can't be
 * revisited. Names of sub-units and ranks pass through Cp1251ToUtf8 on the way, as the cells take
 * UTF-8. Progress is reported from the sheet of persons alone.
 */
#include "comparison/ComparisonWorkbook.h"

#include "comparison/ComparisonText.h"
#include "documents/XlsxFile.h"
#include "platform/core/Text.h"

namespace {

// A row per kind of tie from `row` on, row by row as the workbook's constant memory wants them:
// the sub-unit first when given, then the kind and the figures.
void WriteTieRows(lxw_worksheet* sheet, lxw_row_t& row, const std::array<TieChange, kTieSortCount>& ties,
                  const std::string* subunit) {
  // The optional name column shifts the whole row by one: the counts land in columns 1 to 6 and
  // Jaccard in 7 without a sub-unit, in 2 to 7 and 8 with one.
  const lxw_col_t first = subunit ? 1 : 0;
  // row belongs to the caller and ends on the first free row, so repeated calls stack their blocks
  // under each other.
  for (int sort = 0; sort < kTieSortCount; ++sort, ++row) {
    const TieChange& t = ties[sort];
    if (subunit) WriteXlsxText(sheet, row, 0, *subunit);
    WriteXlsxText(sheet, row, first, TieSortName(static_cast<TieSort>(sort)));
    // Matched to the headings by position: a change of this order needs the same change in
    // kTieColumns and kSubunitTieColumns.
    const long long counts[] = {t.before, t.after, t.formed, t.broken, t.kept, t.Distance()};
    for (size_t col = 0; col < std::size(counts); ++col)
      WriteXlsxNumber(sheet, row, static_cast<lxw_col_t>(first + col + 1), static_cast<double>(counts[col]));
    WriteXlsxNumber(sheet, row, first + 7, t.Jaccard());
  }
}

void WriteTiesSheet(lxw_worksheet* sheet, const Comparison& comparison, lxw_format* bold) {
  WriteXlsxHeaders(sheet, kTieColumns, bold);
  worksheet_set_column(sheet, 0, 0, 22, nullptr);
  worksheet_set_column(sheet, 1, 7, 12, nullptr);
  lxw_row_t row = 1;
  WriteTieRows(sheet, row, comparison.ties, nullptr);
}

void WriteSubunitTiesSheet(lxw_worksheet* sheet, const Comparison& comparison, lxw_format* bold) {
  WriteXlsxHeaders(sheet, kSubunitTieColumns, bold);
  worksheet_set_column(sheet, 0, 0, 24, nullptr);
  worksheet_set_column(sheet, 1, 1, 22, nullptr);
  worksheet_set_column(sheet, 2, 8, 12, nullptr);
  lxw_row_t row = 1;
  for (const SubunitTieChanges& subunit : comparison.subunits) {
    const std::string name = Cp1251ToUtf8(subunit.name);
    WriteTieRows(sheet, row, subunit.ties, &name);
  }
}

// Reads one count through a member pointer, so the same helper serves choices and rejections of
// either test. Missing figures stay nullopt rather than 0, which keeps an absent person apart from
// one who received nothing.
std::optional<double> Figure(const std::optional<PersonFigures>& figures, long long PersonFigures::*field) {
  if (!figures) return std::nullopt;
  return static_cast<double>((*figures).*field);
}

void WritePersonsSheet(lxw_worksheet* sheet, const Comparison& comparison, lxw_format* bold,
                       const ProgressCallback& progress) {
  WriteXlsxHeaders(sheet,
                   {"Особа", "Звання було", "Звання стало", "Статус було", "Статус стало", "Зміна",
                    "Мітка було", "Мітка стало", "Отримав + було", "Отримав + стало", "Отримав - було",
                    "Отримав - стало", "Присутність"},
                   bold);
  worksheet_set_column(sheet, 0, 0, 30, nullptr);
  worksheet_set_column(sheet, 1, 12, 14, nullptr);
  const auto total = static_cast<long long>(comparison.persons.size());
  lxw_row_t row = 1;
  for (const ComparedPerson& p : comparison.persons) {
    WriteXlsxText(sheet, row, 0, ComparedPersonName(p));
    if (p.before >= 0) WriteXlsxText(sheet, row, 1, Cp1251ToUtf8(p.rankBefore));
    if (p.after >= 0) WriteXlsxText(sheet, row, 2, Cp1251ToUtf8(p.rankAfter));
    if (p.figuresBefore) WriteXlsxNumber(sheet, row, 3, p.figuresBefore->statusIndex);
    if (p.figuresAfter) WriteXlsxNumber(sheet, row, 4, p.figuresAfter->statusIndex);
    // A change needs a figure on both sides, so it is written just for persons present in both
    // tests.
    if (p.presence == Presence::Both) WriteXlsxNumber(sheet, row, 5, p.StatusChange());
    WriteXlsxText(sheet, row, 6, StatusLabelOf(p.figuresBefore));
    WriteXlsxText(sheet, row, 7, StatusLabelOf(p.figuresAfter));
    WriteXlsxNumber(sheet, row, 8, Figure(p.figuresBefore, &PersonFigures::choicesReceived));
    WriteXlsxNumber(sheet, row, 9, Figure(p.figuresAfter, &PersonFigures::choicesReceived));
    WriteXlsxNumber(sheet, row, 10, Figure(p.figuresBefore, &PersonFigures::rejectionsReceived));
    WriteXlsxNumber(sheet, row, 11, Figure(p.figuresAfter, &PersonFigures::rejectionsReceived));
    WriteXlsxText(sheet, row, 12, PresenceName(p.presence));
    // row starts at 1, so here it equals the persons written so far, this one included. With 600
    // persons the callback runs at 256, 512 and 600.
    if (progress && (row % 256 == 0 || static_cast<long long>(row) == total)) progress(row, total);
    ++row;
  }
  // row now stands one past the last person, hence row - 1; with no persons the filter covers the
  // header row alone.
  CheckXlsx(worksheet_autofilter(sheet, 0, 0, row - 1, 12));
}

void WriteGroupSheet(lxw_worksheet* sheet, const Comparison& comparison, lxw_format* bold) {
  WriteXlsxHeaders(sheet, kGroupColumns, bold);
  worksheet_set_column(sheet, 0, 0, 26, nullptr);
  worksheet_set_column(sheet, 1, 2, 20, nullptr);
  const GroupIndices& a = comparison.groupBefore;
  const GroupIndices& b = comparison.groupAfter;
  const std::tuple<const char*, double, double> rows[] = {{"Індекс єдності", a.unity, b.unity},
                                                          {"Індекс розрідності", a.disunity, b.disunity},
                                                          {"Індекс згуртованості", a.cohesion, b.cohesion}};
  lxw_row_t row = 1;
  for (const auto& [name, before, after] : rows) {
    WriteXlsxText(sheet, row, 0, name);
    WriteXlsxNumber(sheet, row, 1, before);
    // row moves on in the line's last write, once the name and the earlier figure are in place.
    WriteXlsxNumber(sheet, row++, 2, after);
  }
}

}  // namespace

void WriteComparisonWorkbook(const std::string& path, const Comparison& comparison,
                             const ProgressCallback& progress) {
  WriteXlsxFile(path, true, [&](lxw_workbook* book) {
    // The format belongs to the workbook, which frees it on closing, so it is made once and lent
    // to the sheets.
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    WriteTiesSheet(AddXlsxSheet(book, "Зв'язки"), comparison, bold);
    WriteSubunitTiesSheet(AddXlsxSheet(book, "Підрозділи"), comparison, bold);
    WritePersonsSheet(AddXlsxSheet(book, "Особи"), comparison, bold, progress);
    WriteGroupSheet(AddXlsxSheet(book, "Група"), comparison, bold);
  });
}
