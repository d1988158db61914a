#include "comparison/ComparisonWorkbook.h"

#include "comparison/ComparisonText.h"
#include "documents/XlsxFile.h"
#include "platform/core/Text.h"

namespace {

void WriteTiesSheet(lxw_worksheet* sheet, const Comparison& comparison, lxw_format* bold) {
  WriteXlsxHeaders(sheet, kTieColumns, bold);
  worksheet_set_column(sheet, 0, 0, 22, nullptr);
  worksheet_set_column(sheet, 1, 7, 12, nullptr);
  for (int sort = 0; sort < kTieSortCount; ++sort) {
    const TieChange& t = comparison.ties[sort];
    const auto row = static_cast<lxw_row_t>(sort + 1);
    WriteXlsxText(sheet, row, 0, TieSortName(static_cast<TieSort>(sort)));
    const long long counts[] = {t.before, t.after, t.formed, t.broken, t.kept, t.Distance()};
    for (size_t col = 0; col < std::size(counts); ++col)
      WriteXlsxNumber(sheet, row, static_cast<lxw_col_t>(col + 1), static_cast<double>(counts[col]));
    WriteXlsxNumber(sheet, row, 7, t.Jaccard());
  }
}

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
    if (p.presence == Presence::Both) WriteXlsxNumber(sheet, row, 5, p.StatusChange());
    WriteXlsxText(sheet, row, 6, StatusLabelOf(p.figuresBefore));
    WriteXlsxText(sheet, row, 7, StatusLabelOf(p.figuresAfter));
    WriteXlsxNumber(sheet, row, 8, Figure(p.figuresBefore, &PersonFigures::choicesReceived));
    WriteXlsxNumber(sheet, row, 9, Figure(p.figuresAfter, &PersonFigures::choicesReceived));
    WriteXlsxNumber(sheet, row, 10, Figure(p.figuresBefore, &PersonFigures::rejectionsReceived));
    WriteXlsxNumber(sheet, row, 11, Figure(p.figuresAfter, &PersonFigures::rejectionsReceived));
    WriteXlsxText(sheet, row, 12, PresenceName(p.presence));
    if (progress && (row % 256 == 0 || static_cast<long long>(row) == total)) progress(row, total);
    ++row;
  }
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
    WriteXlsxNumber(sheet, row++, 2, after);
  }
}

}  // namespace

void WriteComparisonWorkbook(const std::string& path, const Comparison& comparison,
                             const ProgressCallback& progress) {
  WriteXlsxFile(path, true, [&](lxw_workbook* book) {
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    WriteTiesSheet(AddXlsxSheet(book, "Зв'язки"), comparison, bold);
    WritePersonsSheet(AddXlsxSheet(book, "Особи"), comparison, bold, progress);
    WriteGroupSheet(AddXlsxSheet(book, "Група"), comparison, bold);
  });
}
