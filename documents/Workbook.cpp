/*
 * Lays a finished report out as an .xlsx workbook with libxlsxwriter, one function per sheet or
 * block of rows. WriteWorkbook turns away a group too large for a worksheet, then gives
 * WriteXlsxFile a callback that runs FillBook, which makes the shared formats, adds the sheets in
 * tab order and hands each to its writer. The figures arrive computed in the document; the writers
 * mainly place them. Persons are numbered from 1 and header rows start at row 0, so in the matrix
 * and persons sheets a person's number is also the sheet row. Those two kinds of sheet also share
 * one progress counter.
 */
#include "documents/Workbook.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <optional>
#include <tuple>

#include "documents/DocumentSummary.h"
#include "documents/XlsxFile.h"
#include "platform/core/PlatformError.h"
#include "platform/core/Text.h"
#include "sociomatrix/Marks.h"

namespace {

// Cell formats shared by the sheets of one workbook. libxlsxwriter's workbook owns them and
// releases them when it is closed, so nothing here frees them and the pointers must not be kept
// past that or used with another workbook.
struct Formats {
  lxw_format* header;
  lxw_format* verticalHeader;
  lxw_format* choice;
  lxw_format* rejection;
  lxw_format* diagonal;
  lxw_format* tally;
  lxw_format* date;
  // Indices show two decimals, as in the printed report; the cell keeps the whole value.
  lxw_format* index;
  lxw_format* probability;  // three decimals
  lxw_format* wrapped;      // a cell of several lines
};

// Called once per workbook, since each workbook_add_format registers one more format in it. The
// value-initialised struct means a field added to Formats but not set here stays null, which
// libxlsxwriter takes as "no format": the cell would appear plain instead of failing.
Formats MakeFormats(lxw_workbook* book) {
  Formats formats{};
  formats.header = workbook_add_format(book);
  format_set_bold(formats.header);
  formats.verticalHeader = workbook_add_format(book);
  format_set_bold(formats.verticalHeader);
  // Turned text lets a full name head a column only a few characters wide; WriteMatrixSheet makes
  // the header row tall enough to go with it.
  format_set_rotation(formats.verticalHeader, 90);
  format_set_align(formats.verticalHeader, LXW_ALIGN_CENTER);
  formats.choice = workbook_add_format(book);
  format_set_align(formats.choice, LXW_ALIGN_CENTER);
  format_set_bold(formats.choice);
  // Colours are given as 0xRRGGBB: a dark green here, a dark red for rejections.
  format_set_font_color(formats.choice, 0x006100);
  formats.rejection = workbook_add_format(book);
  format_set_align(formats.rejection, LXW_ALIGN_CENTER);
  format_set_bold(formats.rejection);
  format_set_font_color(formats.rejection, 0xC00000);
  formats.diagonal = workbook_add_format(book);
  // The diagonal cells hold no text, so the fill is all that shows in them, and a background
  // colour needs a pattern to be visible.
  format_set_pattern(formats.diagonal, LXW_PATTERN_SOLID);
  format_set_bg_color(formats.diagonal, 0x808080);
  formats.tally = workbook_add_format(book);
  format_set_align(formats.tally, LXW_ALIGN_CENTER);
  formats.date = workbook_add_format(book);
  // A spreadsheet stores a date as a day count; without a date format the cell would show that
  // bare number.
  format_set_num_format(formats.date, "dd.mm.yyyy");
  formats.index = workbook_add_format(book);
  format_set_num_format(formats.index, "0.00");
  formats.probability = workbook_add_format(book);
  format_set_num_format(formats.probability, "0.000");
  formats.wrapped = workbook_add_format(book);
  // Line breaks inside a cell's text are displayed as separate lines only when wrapping is on. Top
  // alignment goes with it, so the text starts at the upper edge of a tall row.
  format_set_text_wrap(formats.wrapped);
  format_set_align(formats.wrapped, LXW_ALIGN_VERTICAL_TOP);
  return formats;
}

// Reports every 256 rows, and the last.
class RowProgress {
 public:
  // Keeps a reference to the callback, which therefore has to outlive this object. The total must
  // equal the number of Row() calls to come, otherwise the closing report at m_done == m_total is
  // never made.
  RowProgress(const ProgressCallback& callback, long long total) : m_callback(callback), m_total(total) {}
  void Row() {
    ++m_done;
    // An empty callback is allowed and skipped. With a total of 600 the reports come at 256, 512
    // and 600; with a total of 512 the last row meets both conditions and still gives a single
    // report.
    if (m_callback && (m_done % 256 == 0 || m_done == m_total)) m_callback(m_done, m_total);
  }

 private:
  const ProgressCallback& m_callback;
  long long m_total;
  long long m_done = 0;
};

// Fills one person's line of marks. The row is the person's number and at the same time the sheet
// row, because row 0 holds the headers; columns 0 and 1 hold rank and name, so person k's column
// is k + 1. For person 3 the diagonal cell is thus row 3, column 4.
void WriteMatrixRow(lxw_worksheet* sheet, const CellTable& sociomatrix, int n, int row,
                    const Formats& formats) {
  // libxlsxwriter writes a blank cell only when it has a format, so the diagonal format is what
  // makes this cell exist at all.
  CheckXlsx(worksheet_write_blank(sheet, row, row + 1, formats.diagonal));
  sociomatrix.ForEachInRow(row, [&](int col, const std::string& text) {
    // The arguments go column first, then row. Table cells that do not count as choice cells for a
    // group of n are passed over, and a cell whose text is neither a choice nor a rejection stays
    // empty in the sheet.
    if (!IsChoiceCell(col, row, n)) return;
    if (IsChoice(text))
      WriteXlsxString(sheet, row, col + 1, "+", formats.choice);
    else if (IsRejection(text))
      WriteXlsxString(sheet, row, col + 1, "-", formats.rejection);
  });
}

// Lays out the matrix with the tallies given to the right of it and the tallies received below it.
// For a group of 20 the persons take rows 1 to 20 and columns 2 to 21, the given tallies columns
// 22 to 24 and the received ones rows 21 to 23; the corner where the two tally blocks would meet
// stays empty. The persons' numbers have to run from 1 to groupSize, or names and marks would land
// on the tallies.
void WriteMatrixSheet(lxw_worksheet* sheet, const ReportDocument& document, const CellTable& sociomatrix,
                      const Formats& formats, RowProgress& progress) {
  const int n = document.groupSize;
  // The persons end at column n + 1, so this is the first column after them.
  const int firstTally = n + 2;
  worksheet_set_column(sheet, 0, 0, 18, nullptr);
  worksheet_set_column(sheet, 1, 1, 30, nullptr);
  // One narrow width for the persons' columns and the three tally columns together, hence the end
  // at firstTally + 2.
  worksheet_set_column(sheet, 2, static_cast<lxw_col_t>(firstTally + 2), 3.6, nullptr);
  // The height is in points and leaves room for the names written vertically.
  CheckXlsx(worksheet_set_row(sheet, 0, 150, nullptr));
  WriteXlsxString(sheet, 0, 0, "Військове звання", formats.header);
  WriteXlsxString(sheet, 0, 1, "Прізвище та ініціали", formats.header);
  for (const ReportPerson& person : document.persons) {
    const std::string header = std::to_string(person.number) + ". " + person.name;
    WriteXlsxString(sheet, 0, person.number + 1, header, formats.verticalHeader);
  }
  // The same index 0 to 2 picks the heading here, the given tally in each person's row and the
  // received tally in the rows below, so TallyHeaders, GivenTally and ReceivedTally must keep one
  // common order.
  for (int tally = 0; tally < 3; ++tally)
    WriteXlsxString(sheet, 0, firstTally + tally, TallyHeaders()[tally], formats.verticalHeader);
  for (const ReportPerson& person : document.persons) {
    const int row = person.number;
    WriteXlsxString(sheet, row, 0, person.rank, nullptr);
    WriteXlsxString(sheet, row, 1, person.name, nullptr);
    WriteMatrixRow(sheet, sociomatrix, n, row, formats);
    for (int tally = 0; tally < 3; ++tally)
      CheckXlsx(worksheet_write_number(sheet, row, firstTally + tally,
                                       static_cast<double>(GivenTally(person.figures, tally)),
                                       formats.tally));
    progress.Row();
  }
  for (int tally = 0; tally < 3; ++tally) {
    // The received tallies start straight after the last person's row: with n = 20, tally 0 goes
    // to row 21. Each value stands in the column of the person who received the marks.
    const int row = n + 1 + tally;
    WriteXlsxString(sheet, row, 1, TallyHeaders()[tally], formats.header);
    for (const ReportPerson& person : document.persons)
      CheckXlsx(worksheet_write_number(sheet, row, person.number + 1,
                                       static_cast<double>(ReceivedTally(person.figures, tally)),
                                       formats.tally));
  }
  // Keeps the header row and the rank and name columns in view while a wide matrix is scrolled.
  worksheet_freeze_panes(sheet, 1, 2);
}

// Writes one row per person, either for the whole document or for the figures of a single
// criterion, which are a ReportDocument too. Cells are placed by fixed column numbers that must
// agree with the order of the headers: inserting a heading in the middle means shifting the
// columns written after it.
void WritePersonsSheet(lxw_worksheet* sheet, const ReportDocument& document, const Formats& formats,
                       RowProgress& progress) {
  static const char* const headers[] = {"№",
                                        "Військове звання",
                                        "Прізвище та ініціали",
                                        "Отримано \"+\"",
                                        "Отримано \"-\"",
                                        "Віддано \"+\"",
                                        "Віддано \"-\"",
                                        "Взаємні \"+\"",
                                        "Взаємні \"-\"",
                                        "Індекс статусу",
                                        "Статус",
                                        "Індекс сумісності",
                                        "Соціометрична група",
                                        "Підрозділ",
                                        "Не відповів",
                                        "Очікувано \"+\"",
                                        "p \"+\"",
                                        "Очікувано \"-\"",
                                        "p \"-\"",
                                        "p вплив",
                                        "Значущість"};
  constexpr int kColumns = static_cast<int>(std::size(headers));
  for (int col = 0; col < kColumns; ++col) WriteXlsxString(sheet, 0, col, headers[col], formats.header);
  worksheet_set_column(sheet, 1, 1, 18, nullptr);
  worksheet_set_column(sheet, 2, 2, 30, nullptr);
  worksheet_set_column(sheet, 3, kColumns - 1, 14, nullptr);
  for (const ReportPerson& person : document.persons) {
    const PersonFigures& f = person.figures;
    const lxw_row_t row = static_cast<lxw_row_t>(person.number);
    // These seven values fill columns 3 to 9 in header order. The status index has to stay last,
    // because the loop below gives the two-decimal format to the final element only and writes the
    // counts without one.
    const double numbers[] = {static_cast<double>(f.choicesReceived),
                              static_cast<double>(f.rejectionsReceived),
                              static_cast<double>(f.choicesGiven),
                              static_cast<double>(f.rejectionsGiven),
                              static_cast<double>(f.mutualChoices),
                              static_cast<double>(f.mutualRejections),
                              f.statusIndex};
    CheckXlsx(worksheet_write_number(sheet, row, 0, person.number, nullptr));
    WriteXlsxString(sheet, row, 1, person.rank, nullptr);
    WriteXlsxString(sheet, row, 2, person.name, nullptr);
    for (int i = 0; i < static_cast<int>(std::size(numbers)); ++i) {
      CheckXlsx(
          worksheet_write_number(sheet, row, static_cast<lxw_col_t>(3 + i), numbers[i],
                                 i + 1 == static_cast<int>(std::size(numbers)) ? formats.index : nullptr));
    }
    WriteXlsxString(sheet, row, 10, StatusLabelForDocument(f.status), nullptr);
    CheckXlsx(worksheet_write_number(sheet, row, 11, f.compatibilityIndex, formats.index));
    // The group's text is in Windows-1251, while libxlsxwriter expects UTF-8, so it is converted
    // on the way.
    WriteXlsxString(sheet, row, 12, Cp1251ToUtf8(SociometricGroupText(person.group)), nullptr);
    WriteXlsxString(sheet, row, 13, person.subunit, nullptr);
    // The cell stays empty for everybody who did answer, so filtering the column on its word
    // leaves just those without an answer.
    if (person.noAnswer) WriteXlsxString(sheet, row, 14, "так", nullptr);
    const PersonSignificance& s = person.significance;
    // Columns 15 to 19 in header order, each value paired with its format: the expected counts
    // take two decimals and the probabilities three, since small p values would be lost at two.
    const std::pair<double, lxw_format*> beyondChance[] = {{s.expectedChoices, formats.index},
                                                           {s.pChoices, formats.probability},
                                                           {s.expectedRejections, formats.index},
                                                           {s.pRejections, formats.probability},
                                                           {s.pImpact, formats.probability}};
    for (int i = 0; i < static_cast<int>(std::size(beyondChance)); ++i)
      CheckXlsx(worksheet_write_number(sheet, row, static_cast<lxw_col_t>(15 + i), beyondChance[i].first,
                                       beyondChance[i].second));
    WriteXlsxString(sheet, row, 20, SignificanceGroupWord(person.significanceGroup), nullptr);
    // One step for each person here and one for each row of the matrix; FillBook's total counts on
    // exactly these calls.
    progress.Row();
  }
  // Covers the header row and the persons below it. The last row is groupSize itself, not
  // groupSize - 1, because person 1 is in row 1.
  CheckXlsx(worksheet_autofilter(sheet, 0, 0, static_cast<lxw_row_t>(document.groupSize), kColumns - 1));
  worksheet_freeze_panes(sheet, 1, 0);
}

// The indices weighted by rank below the group's other figures, with the weights they use.
// Returns the row after the last one written.
lxw_row_t WriteWeightedCohesionRows(lxw_worksheet* sheet, lxw_row_t row, const ReportDocument& document,
                                    const Formats& formats) {
  // With no weighted figures nothing is written and the row comes back unchanged, so the caller's
  // idea of the next free row holds either way. Otherwise four rows are added: three indices and
  // the weights.
  if (!document.weightedCohesion) return row;
  const WeightedCohesionFigures& weighted = *document.weightedCohesion;
  const std::pair<const char*, double> rows[] = {{"Зважений індекс єдності", weighted.unity},
                                                 {"Зважений індекс розрідності", weighted.disunity},
                                                 {"Зважений індекс згуртованості", weighted.cohesion}};
  for (const auto& [label, value] : rows) {
    WriteXlsxString(sheet, row, 0, label, formats.header);
    CheckXlsx(worksheet_write_number(sheet, row++, 1, value, formats.index));
  }
  WriteXlsxString(sheet, row, 0, "Ваги зважених індексів", formats.header);
  WriteXlsxString(sheet, row++, 1, kWeightedCohesionWeights, nullptr);
  return row;
}

// Returns the row after the last one written.
lxw_row_t WriteGroupSheet(lxw_worksheet* sheet, const ReportDocument& document, const Formats& formats) {
  worksheet_set_column(sheet, 0, 0, 26, nullptr);
  worksheet_set_column(sheet, 1, 1, 22, nullptr);
  // Label, value and format are kept together so that a row can be added in one place. The group
  // size is converted to double like the indices and, having no format, shows as a whole number.
  const std::tuple<const char*, double, lxw_format*> rows[] = {
      {"Індекс єдності", document.unity, formats.index},
      {"Індекс розрідності", document.disunity, formats.index},
      {"Індекс згуртованості", document.cohesion, formats.index},
      {"Кількість опитаних", document.groupSize, nullptr}};
  // A running row rather than fixed numbers, because the unit and the question take rows only when
  // they are filled in. The row on the sociometric group is row 5 without both and row 7 with
  // both; in the first case the function returns 12 without the weighted indices and 16 with them.
  lxw_row_t row = 0;
  for (const auto& [label, value, format] : rows) {
    WriteXlsxString(sheet, row, 0, label, formats.header);
    CheckXlsx(worksheet_write_number(sheet, row++, 1, value, format));
  }
  // The library's structure takes plain integers in the order year, month, day, hour, minute,
  // second. Month and day convert to unsigned first, and the time is left at midnight so that the
  // cell holds a whole day.
  lxw_datetime date{static_cast<int>(document.date.year()),
                    static_cast<int>(unsigned(document.date.month())),
                    static_cast<int>(unsigned(document.date.day())),
                    0,
                    0,
                    0};
  WriteXlsxString(sheet, row, 0, "Дата", formats.header);
  CheckXlsx(worksheet_write_datetime(sheet, row++, 1, &date, formats.date));
  if (!document.unitName.empty()) {
    WriteXlsxString(sheet, row, 0, "Підрозділ", formats.header);
    WriteXlsxString(sheet, row++, 1, document.unitName, nullptr);
  }
  if (!document.question.empty()) {
    WriteXlsxString(sheet, row, 0, "Питання", formats.header);
    WriteXlsxString(sheet, row++, 1, document.question, nullptr);
  }
  WriteXlsxString(sheet, row, 0, "Соціометрична група", formats.header);
  WriteXlsxString(sheet, row++, 1, kSociometricGroupVariant, nullptr);
  const DocumentSignificance& significance = document.significance;
  const ReciprocityFigures& reciprocity = significance.reciprocity;
  // The values are optional because a figure may be undefined for a given test. The reciprocity
  // index uses the probability format simply for its three decimals.
  const std::tuple<const char*, std::optional<double>, lxw_format*> chance[] = {
      {"Відповіли", significance.respondents, nullptr},
      {"Взаємних виборів", static_cast<double>(reciprocity.mutualPairs), nullptr},
      {"Очікувано взаємних виборів", reciprocity.expectedMutual, formats.index},
      {"p взаємних", reciprocity.pMutual, formats.probability},
      {"Індекс взаємності Каца–Пауелла", reciprocity.katzPowell, formats.probability},
      {"Рівень значущості", significance.level, nullptr}};
  for (const auto& [label, value, format] : chance) {
    WriteXlsxString(sheet, row, 0, label, formats.header);
    // A missing value leaves its cell empty, since a 0 would read as a computed result. The row
    // advances regardless, so the label stays and the rows below keep their places.
    if (value) CheckXlsx(worksheet_write_number(sheet, row, 1, *value, format));
    ++row;
  }
  return WriteWeightedCohesionRows(sheet, row, document, formats);
}

// Below the group's rows, which are the current criterion's, a blank row and a table of every
// criterion: its terms, its indices and the counts the summary gives.
void WriteCriteriaRows(lxw_worksheet* sheet, lxw_row_t row, const ReportDocument& document,
                       const Formats& formats) {
  static const char* const headers[] = {"Критерій",
                                        "Питання",
                                        "Вид",
                                        "Вага",
                                        "Поточний",
                                        "Індекс єдності",
                                        "Індекс розрідності",
                                        "Індекс згуртованості",
                                        "Зірки",
                                        "Ізольовані",
                                        "Відхилені",
                                        "Аркуш осіб"};
  // The row passed in is the first free one, and stepping over it makes the blank line. If it is
  // 12, the headers go to row 13 and the first criterion to row 14, as the loop moves down before
  // it writes.
  row += 1;
  for (int col = 0; col < static_cast<int>(std::size(headers)); ++col)
    WriteXlsxString(sheet, row, static_cast<lxw_col_t>(col), headers[col], formats.header);
  for (const CriterionReport& criterion : document.criteria) {
    ++row;
    const ReportDocument& figures = criterion.figures;
    CheckXlsx(worksheet_write_number(sheet, row, 0, criterion.number, nullptr));
    WriteXlsxString(sheet, row, 1, criterion.question, nullptr);
    WriteXlsxString(sheet, row, 2, criterion.kind, nullptr);
    CheckXlsx(worksheet_write_number(sheet, row, 3, criterion.weight, nullptr));
    if (criterion.current) WriteXlsxString(sheet, row, 4, "так", nullptr);
    // Columns 5 to 7, in the order of the headers; the counts further down take columns 8 to 10.
    const double indices[] = {figures.unity, figures.disunity, figures.cohesion};
    for (int i = 0; i < 3; ++i)
      CheckXlsx(worksheet_write_number(sheet, row, static_cast<lxw_col_t>(5 + i), indices[i], formats.index));
    // Counted anew for each criterion from its own persons. The three tests are separate, not
    // alternatives, so one person may add to more than one count.
    int stars = 0;
    int isolated = 0;
    int rejected = 0;
    for (const ReportPerson& person : figures.persons) {
      stars += person.figures.status == Status::Star ? 1 : 0;
      isolated += ChosenByNobody(person.figures) ? 1 : 0;
      rejected += RejectedMoreThanChosen(person.figures) ? 1 : 0;
    }
    const int counts[] = {stars, isolated, rejected};
    for (int i = 0; i < 3; ++i)
      CheckXlsx(worksheet_write_number(sheet, row, static_cast<lxw_col_t>(8 + i), counts[i], nullptr));
    // The name comes from the same function that names the sheet in FillBook, so the cell always
    // matches the tab it points to.
    WriteXlsxString(sheet, row, 11, CriterionPersonsSheetName(criterion), nullptr);
  }
}

// Lists the persons who call for attention in the order the document gives them, with the reasons
// for each in one cell. The numbers in the list index document.persons, so they must lie between 1
// and its size.
void WriteAttentionSheet(lxw_worksheet* sheet, const ReportDocument& document, const Formats& formats) {
  static const char* const headers[] = {"№", "Особа", "Підрозділ", "Причини"};
  for (int col = 0; col < static_cast<int>(std::size(headers)); ++col)
    WriteXlsxString(sheet, 0, static_cast<lxw_col_t>(col), headers[col], formats.header);
  worksheet_set_column(sheet, 1, 1, 34, nullptr);
  worksheet_set_column(sheet, 2, 2, 18, nullptr);
  worksheet_set_column(sheet, 3, 3, 70, nullptr);
  // Turns a person's number into display text. It is also handed to AttentionReasonsText, which
  // has only numbers to go by when a reason refers to another person.
  const auto label = [&](int k) {
    return PersonListLabel(document.persons[static_cast<std::size_t>(k) - 1]);
  };
  lxw_row_t row = 1;
  for (const AttentionPerson& attention : document.significance.attention) {
    const ReportPerson& person = document.persons[static_cast<std::size_t>(attention.number) - 1];
    CheckXlsx(worksheet_write_number(sheet, row, 0, person.number, nullptr));
    WriteXlsxString(sheet, row, 1, label(person.number), nullptr);
    WriteXlsxString(sheet, row, 2, person.subunit, nullptr);
    // The "\n" passed here works together with the wrapped format: without wrapping, the reasons
    // would run on in one line.
    WriteXlsxString(sheet, row++, 3, AttentionReasonsText(attention, person.significance, label, ',', "\n"),
                    formats.wrapped);
  }
  worksheet_freeze_panes(sheet, 1, 0);
}

// Writes a row per sub-unit: its size and its marks inside and towards others in columns 1 to 5,
// then its indices in columns 6 to 8.
void WriteSubunitsSheet(lxw_worksheet* sheet, const ReportDocument& document, const Formats& formats) {
  static const char* const headers[] = {
      "Підрозділ",   "Осіб",           "\"+\" всередині",    "\"-\" всередині",     "\"+\" іншим",
      "\"-\" іншим", "Індекс єдності", "Індекс розрідності", "Індекс згуртованості"};
  constexpr int kColumns = static_cast<int>(std::size(headers));
  for (int col = 0; col < kColumns; ++col) WriteXlsxString(sheet, 0, col, headers[col], formats.header);
  worksheet_set_column(sheet, 0, 0, 30, nullptr);
  worksheet_set_column(sheet, 1, kColumns - 1, 14, nullptr);
  lxw_row_t row = 1;
  for (const SubunitFigures& subunit : document.subunits) {
    // The sub-unit's own name is converted from Windows-1251, unlike person.subunit in the other
    // sheets, which is written as it stands.
    WriteXlsxString(sheet, row, 0, Cp1251ToUtf8(subunit.name), nullptr);
    const double numbers[] = {static_cast<double>(subunit.size), static_cast<double>(subunit.choicesInside),
                              static_cast<double>(subunit.rejectionsInside),
                              static_cast<double>(subunit.choicesAcross),
                              static_cast<double>(subunit.rejectionsAcross)};
    for (int i = 0; i < static_cast<int>(std::size(numbers)); ++i)
      CheckXlsx(worksheet_write_number(sheet, row, static_cast<lxw_col_t>(1 + i), numbers[i], nullptr));
    // A sub-unit of one person has no group indices.
    if (FormsGroup(subunit.size)) {
      const double indices[] = {subunit.within.unity, subunit.within.disunity, subunit.within.cohesion};
      for (int i = 0; i < 3; ++i)
        CheckXlsx(
            worksheet_write_number(sheet, row, static_cast<lxw_col_t>(6 + i), indices[i], formats.index));
    }
    ++row;
  }
}

// The split's members, then, below a blank row, each condition the split breaks.
void WriteTeamsSheet(lxw_worksheet* sheet, const std::vector<TeamSheetRow>& rows,
                     const std::vector<std::string>& broken, const Formats& formats) {
  // The headers fix the columns used below: group number, person, rank, then the choices and
  // rejections given within the group.
  static const char* const headers[] = {"Група", "Особа", "Звання", "Обрав у групі", "Відхилив у групі"};
  for (int col = 0; col < static_cast<int>(std::size(headers)); ++col)
    WriteXlsxString(sheet, 0, static_cast<lxw_col_t>(col), headers[col], formats.header);
  worksheet_set_column(sheet, 1, 1, 30, nullptr);
  worksheet_set_column(sheet, 2, 2, 18, nullptr);
  worksheet_set_column(sheet, 3, 4, 16, nullptr);
  lxw_row_t row = 1;
  for (const TeamSheetRow& person : rows) {
    CheckXlsx(worksheet_write_number(sheet, row, 0, person.group, nullptr));
    WriteXlsxString(sheet, row, 1, person.person, nullptr);
    WriteXlsxString(sheet, row, 2, person.rank, nullptr);
    CheckXlsx(worksheet_write_number(sheet, row, 3, person.choicesGiven, nullptr));
    CheckXlsx(worksheet_write_number(sheet, row++, 4, person.rejectionsGiven, nullptr));
  }
  // The row already points past the last member, so one more step leaves it blank. With 10 members
  // in rows 1 to 10, the broken conditions start at row 12; with none broken nothing follows.
  ++row;
  for (const std::string& line : broken) WriteXlsxString(sheet, row++, 0, "Порушено: " + line, nullptr);
  worksheet_freeze_panes(sheet, 1, 0);
}

// The criteria's headings over their columns, then "№", "Особа", per criterion the "+" and "-"
// received and the significance group, and the differences between criteria in words.
void WriteCriteriaSheet(lxw_worksheet* sheet, const AcrossTable& table, const ReportDocument& document,
                        const Formats& formats) {
  // Each criterion takes three columns after the number and the name, so criterion c, counted from
  // 0, starts at column 2 + 3c. With two criteria these are columns 2 to 4 and 5 to 7, and the
  // differences go to column 8.
  const auto criteria = static_cast<lxw_col_t>(table.criteria.size());
  const lxw_col_t flagsColumn = 2 + 3 * criteria;
  worksheet_set_column(sheet, 1, 1, 34, nullptr);
  worksheet_set_column(sheet, 2, flagsColumn - 1, 13, nullptr);
  worksheet_set_column(sheet, flagsColumn, flagsColumn, 70, nullptr);
  // The heading stands over the first of the criterion's three columns; the cells are not merged.
  for (lxw_col_t c = 0; c < criteria; ++c)
    WriteXlsxString(sheet, 0, 2 + 3 * c, CriterionHeading(table.criteria[c], static_cast<int>(c)),
                    formats.header);
  WriteXlsxString(sheet, 1, 0, "№", formats.header);
  WriteXlsxString(sheet, 1, 1, "Особа", formats.header);
  for (lxw_col_t c = 0; c < criteria; ++c) {
    WriteXlsxString(sheet, 1, 2 + 3 * c, "\"+\" отримано", formats.header);
    WriteXlsxString(sheet, 1, 3 + 3 * c, "\"-\" отримано", formats.header);
    WriteXlsxString(sheet, 1, 4 + 3 * c, "Значущість", formats.header);
  }
  WriteXlsxString(sheet, 1, flagsColumn, "Відмінності між критеріями", formats.header);
  // Two header rows, the criteria and the column names, come first, which is also why two rows are
  // frozen at the end.
  lxw_row_t row = 2;
  for (const PersonAcross& person : table.persons) {
    CheckXlsx(worksheet_write_number(sheet, row, 0, person.number, nullptr));
    // A number beyond the document's persons leaves the name cell empty, while the figures are
    // still written.
    if (static_cast<std::size_t>(person.number) <= document.persons.size())
      WriteXlsxString(sheet, row, 1, PersonListLabel(document.persons[person.number - 1]), nullptr);
    // Relies on every person having a standing for each of the table's criteria, in the same
    // order; it is the table's count that drives the loop.
    for (lxw_col_t c = 0; c < criteria; ++c) {
      const CriterionStanding& standing = person.criteria[c];
      CheckXlsx(
          worksheet_write_number(sheet, row, 2 + 3 * c, static_cast<double>(standing.choices), nullptr));
      CheckXlsx(
          worksheet_write_number(sheet, row, 3 + 3 * c, static_cast<double>(standing.rejections), nullptr));
      WriteXlsxString(sheet, row, 4 + 3 * c, SignificanceGroupWord(standing.group), nullptr);
    }
    WriteXlsxText(sheet, row++, flagsColumn, AcrossFlagsText(person));
  }
  worksheet_freeze_panes(sheet, 2, 2);
}

// One block of rows per criterion with expected answers under the one row of headers; with several
// such criteria each block opens with a row naming its criterion.
void WriteReflexionSheet(lxw_worksheet* sheet, const ReportDocument& document, const Formats& formats) {
  static const char* const headers[] = {"№",
                                        "Особа",
                                        "Очікував виборів",
                                        "Справдилось",
                                        "Точність",
                                        "Очікував відхилень",
                                        "Справдилось відхилень"};
  for (int col = 0; col < static_cast<int>(std::size(headers)); ++col)
    WriteXlsxString(sheet, 0, static_cast<lxw_col_t>(col), headers[col], formats.header);
  worksheet_set_column(sheet, 1, 1, 34, nullptr);
  worksheet_set_column(sheet, 2, 6, 14, nullptr);
  // One counter runs through all criteria, so the blocks follow each other without gaps. With two
  // criteria of three persons each, the headings are in rows 1 and 5 and the persons in rows 2 to
  // 4 and 6 to 8.
  lxw_row_t row = 1;
  for (const CriterionReflexion& criterion : document.reflexion) {
    // With a single criterion the block needs no name, and the persons start right under the
    // headers.
    if (document.reflexion.size() > 1)
      WriteXlsxString(sheet, row++, 0, CriterionHeading(criterion.terms, criterion.criterion),
                      formats.header);
    for (const PersonReflexion& person : criterion.persons) {
      CheckXlsx(worksheet_write_number(sheet, row, 0, person.number, nullptr));
      if (static_cast<std::size_t>(person.number) <= document.persons.size())
        WriteXlsxString(sheet, row, 1, PersonListLabel(document.persons[person.number - 1]), nullptr);
      CheckXlsx(worksheet_write_number(sheet, row, 2, person.expectedChoosers, nullptr));
      CheckXlsx(worksheet_write_number(sheet, row, 3, person.choosersCameTrue, nullptr));
      // The accuracy is optional; where there is none the cell stays empty, so it cannot be
      // mistaken for an accuracy of 0.
      if (person.accuracy) CheckXlsx(worksheet_write_number(sheet, row, 4, *person.accuracy, formats.index));
      CheckXlsx(worksheet_write_number(sheet, row, 5, person.expectedRejecters, nullptr));
      CheckXlsx(worksheet_write_number(sheet, row++, 6, person.rejectersCameTrue, nullptr));
    }
  }
  worksheet_freeze_panes(sheet, 1, 0);
}

// The sheets of the test's criteria: "Критерії" for a test of several, "Рефлексія" where
// respondents said whom they expect to choose or reject them.
void WriteCriteriaSheets(lxw_workbook* book, const ReportDocument& document, const Formats& formats) {
  // Each of the two sheets is added only if the document has its data, so the workbook gets no
  // empty tab for them.
  if (document.acrossCriteria)
    WriteCriteriaSheet(AddXlsxSheet(book, "Критерії"), *document.acrossCriteria, document, formats);
  if (!document.reflexion.empty()) WriteReflexionSheet(AddXlsxSheet(book, "Рефлексія"), document, formats);
}

// "Разом": per person the criteria's weighted sums, the combined status index and its label.
void WriteCombinedSheet(lxw_worksheet* sheet, const ReportDocument& document,
                        const DocumentCombined& combined, const Formats& formats) {
  WriteXlsxString(sheet, 0, 0, "№", formats.header);
  WriteXlsxString(sheet, 0, 1, "Особа", formats.header);
  // The headings have to follow the order of the cells below: the six numbers in columns 2 to 7,
  // then the status label in column 8.
  for (std::size_t i = 0; i < kCombinedColumns.size(); ++i)
    WriteXlsxString(sheet, 0, static_cast<lxw_col_t>(2 + i), kCombinedColumns[i], formats.header);
  worksheet_set_column(sheet, 1, 1, 34, nullptr);
  worksheet_set_column(sheet, 2, static_cast<lxw_col_t>(1 + kCombinedColumns.size()), 14, nullptr);
  // Persons are matched by position, not by a stored number: entry p belongs to
  // document.persons[p] and is shown as number p + 1. Both lists must therefore be in the same
  // order, and the combined one may not be longer.
  for (std::size_t p = 0; p < combined.figures.persons.size(); ++p) {
    const CombinedPerson& person = combined.figures.persons[p];
    const auto row = static_cast<lxw_row_t>(p + 1);
    CheckXlsx(worksheet_write_number(sheet, row, 0, static_cast<double>(p + 1), nullptr));
    WriteXlsxString(sheet, row, 1, PersonListLabel(document.persons[p]), nullptr);
    // Of the six values only the last, the combined status index, gets the two-decimal format; the
    // weighted sums are shown as they are.
    const std::array<double, 6> numbers = CombinedColumnNumbers(person);
    for (std::size_t i = 0; i < numbers.size(); ++i)
      CheckXlsx(worksheet_write_number(sheet, row, static_cast<lxw_col_t>(2 + i), numbers[i],
                                       i + 1 == numbers.size() ? formats.index : nullptr));
    WriteXlsxString(sheet, row, static_cast<lxw_col_t>(2 + numbers.size()),
                    StatusLabelForDocument(person.status), nullptr);
  }
  worksheet_freeze_panes(sheet, 1, 2);
}

// The workbook's sheets, in order; the sociogram's picture when there is one.
void FillBook(lxw_workbook* book, const ReportDocument& document, const CellTable& sociomatrix,
              std::string_view sociogramPng, const ProgressCallback& progress) {
  const Formats formats = MakeFormats(book);
  // There is one persons sheet per criterion, or a single one when the document has no criteria,
  // hence the minimum of 1. Together with the matrix that gives the total: 3 criteria and 25
  // persons make (1 + 3) * 25 = 100 rows. The other sheets are not counted.
  const auto personSheets = static_cast<long long>(std::max<std::size_t>(document.criteria.size(), 1));
  RowProgress rows(progress, (1 + personSheets) * document.groupSize);
  WriteMatrixSheet(AddXlsxSheet(book, "Матриця"), document, sociomatrix, formats, rows);
  // Exactly one of these two forms is used: a single sheet for a document without criteria, or a
  // numbered sheet for each criterion in place of it.
  if (document.criteria.empty()) WritePersonsSheet(AddXlsxSheet(book, "Особи"), document, formats, rows);
  // The temporary name lives until the whole call is finished, so the pointer from c_str() stays
  // valid while the sheet is added and filled.
  for (const CriterionReport& criterion : document.criteria)
    WritePersonsSheet(AddXlsxSheet(book, CriterionPersonsSheetName(criterion).c_str()), criterion.figures,
                      formats, rows);
  lxw_worksheet* group = AddXlsxSheet(book, "Група");
  // The criteria's table shares this sheet, so the first free row is carried over from the group's
  // rows, whose number varies.
  const lxw_row_t afterGroup = WriteGroupSheet(group, document, formats);
  if (!document.criteria.empty()) WriteCriteriaRows(group, afterGroup, document, formats);
  WriteAttentionSheet(AddXlsxSheet(book, "Увага"), document, formats);
  if (!document.subunits.empty()) WriteSubunitsSheet(AddXlsxSheet(book, "Підрозділи"), document, formats);
  if (document.teams)
    WriteTeamsSheet(AddXlsxSheet(book, "Групи"), *document.teams, document.teamsBroken, formats);
  if (document.combined)
    WriteCombinedSheet(AddXlsxSheet(book, "Разом"), document, *document.combined, formats);
  WriteCriteriaSheets(book, document, formats);
  // The sheet is added even when there is no picture and then stays empty. Otherwise the image is
  // placed with its corner at row 1, column 1, that is, cell B2.
  lxw_worksheet* picture = AddXlsxSheet(book, "Соціограма");
  if (!sociogramPng.empty()) {
    CheckXlsx(worksheet_insert_image_buffer(
        picture, 1, 1, reinterpret_cast<const unsigned char*>(sociogramPng.data()), sociogramPng.size()));
  }
}

}  // namespace

// Gives, for instance, "Особи 2". A spreadsheet needs sheet names that are unique and at most 31
// characters long, so the name uses the criterion's number, which must differ between criteria,
// and not its question, which may be of any length.
std::string CriterionPersonsSheetName(const CriterionReport& criterion) {
  return "Особи " + std::to_string(criterion.number);
}

void WriteWorkbook(const std::string& path, const ReportDocument& document, const CellTable& sociomatrix,
                   std::string_view sociogramPng, const ProgressCallback& progress) {
  // The matrix is what sets the limit: it needs n + 5 columns (rank, name, n persons, three
  // tallies), and an xlsx worksheet has 16384. Checking before WriteXlsxFile is called means that
  // no file is begun for a group that cannot fit.
  if (document.groupSize > kLargestWorkbookGroup) {
    throw PlatformError("Матриця з " + std::to_string(document.groupSize) +
                        " осіб не вміщується в аркуш електронної таблиці: найбільше — " +
                        std::to_string(kLargestWorkbookGroup) + " осіб.");
  }
  // The lambda borrows the document, the matrix, the picture and the callback by reference, so it
  // may run only while this call lasts. Nothing in the sheet writers catches exceptions: one
  // thrown by the progress callback stops the filling and passes on to WriteXlsxFile.
  WriteXlsxFile(path, true,
                [&](lxw_workbook* book) { FillBook(book, document, sociomatrix, sociogramPng, progress); });
}
