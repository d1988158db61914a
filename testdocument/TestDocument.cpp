/*
 * Holds an open test as a set of cell tables plus a few plain fields, and sends its edits through
 * one undo history. The shown criterion's sociomatrix and report text stand in m_sociomatrix and
 * m_reportText; those of the other criteria wait in m_criterionTables and in a column of the
 * criteria table, and ArrangeFor swaps them. Commands run as steps through RunStep, which holds
 * change notices back and sends one at the end. Snapshot copies the state out in a form that does
 * not depend on which criterion is shown, and Replace puts such contents in as a single step.
 */
#include "testdocument/TestDocument.h"

#include <algorithm>
#include <charconv>

#include "painting/TitleBlock.h"
#include "platform/core/Convert.h"
#include "platform/core/Text.h"
#include "roster/Roster.h"
#include "sociomatrix/Marks.h"
#include "sociomatrix/Sociomatrix.h"

namespace {

// Rows of the properties table, column 0.
// The file's unknown top-level fields live here too, so that undoing an opening takes them back.
enum PropertyRow {
  kUnitRow,
  kDateRow,
  kUnknownFieldsRow,
  kSurveySeedRow,
  kCriterionCountRow,
  kCurrentCriterionRow
};
// Columns of the criteria table, row k for criterion k.
enum CriterionColumn {
  kQuestionCol,
  kKindCol,
  kWeightCol,
  kChoiceLimitCol,
  kRejectionLimitCol,
  kTermsUnknownCol,
  // The criterion's report text while it is not current; the current one's stands empty.
  kAsideReportCol
};
// Fields of a respondent's record: criterion k's field f is column k * kRecordFields + f of the
// records table.
enum RecordField { kChoiceOrderField, kRejectionOrderField, kExpectedChoosersField, kExpectedRejectersField };
// Has to match the number of RecordField values, or the columns of neighbouring criteria would
// overlap.
constexpr int kRecordFields = 4;

// Criterion 2's expected choosers, field 2, are in column 2 * 4 + 2 = 10.
int RecordCol(int criterion, RecordField field) { return criterion * kRecordFields + field; }

void WriteRecord(CellTable& table, int criterion, int person, const RespondentRecord& record) {
  table.SetCells(RecordCol(criterion, kChoiceOrderField), person, PersonListText(record.choiceOrder));
  table.SetCells(RecordCol(criterion, kRejectionOrderField), person, PersonListText(record.rejectionOrder));
  table.SetCells(RecordCol(criterion, kExpectedChoosersField), person,
                 PersonListText(record.expectedChoosers));
  table.SetCells(RecordCol(criterion, kExpectedRejectersField), person,
                 PersonListText(record.expectedRejecters));
}

// The rows are collected first because SetCells changes the column that ForEachInCol is walking.
void ClearColumn(CellTable& table, int col) {
  std::vector<int> rows;
  table.ForEachInCol(col, [&rows](int row, const std::string&) { rows.push_back(row); });
  for (int row : rows) table.SetCells(col, row, {});
}

// Puts column `from`'s texts in place of column `to`'s, leaving `from` as it was.
void MoveColumn(CellTable& table, int from, int to) {
  // The target is cleared before the texts go in, so a row filled in `to` but not in `from` does
  // not keep its old text.
  std::vector<std::pair<int, std::string>> moved;
  table.ForEachInCol(from, [&moved](int row, const std::string& text) { moved.emplace_back(row, text); });
  ClearColumn(table, to);
  for (auto& [row, text] : moved) table.SetCells(to, row, std::move(text));
}

// Columns of the details table, row k for person k.
enum DetailColumn { kSubunitCol, kNoteCol, kNoAnswerCol, kPinXCol, kPinYCol, kUnknownFieldsCol };

// No limit is kept as an empty cell, which LimitOf reads back as 0.
std::string LimitText(int limit) { return limit > 0 ? IntToStr(limit) : std::string(); }

// Empty text, text that is not a number and negative numbers all give 0. The criterion count and
// the current criterion's index are read through this too.
int LimitOf(const std::string& text) { return std::max(0, TryStrToInt(text).value_or(0)); }

// Coordinates kept as text in the details table: the shortest form that reads back exactly.
std::string CoordinateText(double value) {
  // The shortest exact form of a double takes at most 24 characters, so the buffer suffices and
  // the result needs no error check.
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// The whole text has to be a number: "1.5" gives 1.5, while "1.5x" and "" give nothing.
std::optional<double> CoordinateOf(const std::string& text) {
  double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size())
    return std::nullopt;
  return value;
}

// A table put in place of a shown one keeps the sizes the window gave it: they are how the test is
// shown, not part of it.
void TakeSizes(CellTable& table, const CellTable& shown) {
  table.SetDefaultColWidth(shown.DefaultColWidth());
  table.SetDefaultRowHeight(shown.DefaultRowHeight());
  for (const auto& [col, width] : shown.CustomColWidths()) table.SetColWidths(col, width);
  for (const auto& [row, height] : shown.CustomRowHeights()) table.SetRowHeights(row, height);
}

// Person k's details into row k of a details table.
void WriteDetails(CellTable& table, int person, const PersonDetails& details) {
  table.SetCells(kSubunitCol, person, details.subunit);
  table.SetCells(kNoteCol, person, details.note);
  table.SetCells(kNoAnswerCol, person, details.noAnswer ? "1" : "");
  table.SetCells(kPinXCol, person, details.pinned ? CoordinateText(details.pinned->x) : std::string());
  table.SetCells(kPinYCol, person, details.pinned ? CoordinateText(details.pinned->y) : std::string());
  table.SetCells(kUnknownFieldsCol, person, details.unknownFields);
}

// A criterion's sociomatrix as a build for the persons of `shown` leaves it: its header row and
// column, no mark and no tally.
CellTable UnmarkedLike(const CellTable& shown) {
  // Works on a copy, so `shown` keeps its marks. Row 0 is left alone, and each other row is
  // cleared and then gets back its text in column 0.
  CellTable table = shown.Detached();
  for (int row = 1; row < table.RowCount(); ++row) {
    std::string header = table.Cells(0, row);
    table.ClearRow(row);
    table.SetCells(0, row, std::move(header));
  }
  return table;
}

}  // namespace

TestDocument::TestDocument() {
  // The blank roster and count text go in before the history exists, so they are not a step that
  // could be undone.
  Contents blank = Blank();
  m_roster = std::move(blank.roster);
  m_countText = std::move(blank.countText);
  TableHistory::Subjects subjects;
  // The list is built anew at each call, so it includes tables that KeepTablesFor has added since.
  // The tables are held by pointer, so their addresses stay the same when the vector grows.
  subjects.tables = [this] {
    std::vector<CellTable*> tables{&m_sociomatrix, &m_roster,   &m_properties,
                                   &m_details,     &m_criteria, &m_records};
    for (const auto& table : m_criterionTables) tables.push_back(table.get());
    return tables;
  };
  // The arrangement is the index of the shown criterion as text. Setting it goes through
  // ChooseCriterion, which ignores an index that does not exist.
  subjects.arrangement = {[this] { return IntToStr(CurrentCriterion()); },
                          [this](const std::string& text) { ChooseCriterion(LimitOf(text)); }};
  subjects.countField = {[this] { return m_countText; },
                         [this](const std::string& text) { SetCountText(text); }};
  subjects.reportText = {[this] { return m_reportText; },
                         [this](const std::string& text) { SetReportText(text); }};
  m_history = std::make_unique<TableHistory>(std::move(subjects));
  m_history->OnChanged = [this] { Notify(); };
  m_properties.AddChangeListener([this] { Notify(); });
  m_details.AddChangeListener([this] { Notify(); });
  m_criteria.AddChangeListener([this] { Notify(); });
  m_records.AddChangeListener([this] { Notify(); });
  // ArrangeFor puts the shown table into the slot of its criterion, so even a test with one
  // criterion needs slot 0.
  KeepTablesFor(1);
}

void TestDocument::SetCountText(std::string text) {
  if (text == m_countText) return;
  m_countText = std::move(text);
  Notify();
}

void TestDocument::SetReportText(std::string text) {
  if (text == m_reportText) return;
  m_reportText = std::move(text);
  Notify();
}

std::optional<int> TestDocument::GroupSize() const { return TryGroupSize(m_countText); }

// The unit and date belong to the whole test, while the question and limits are those of the
// current criterion. Snapshot therefore replaces the latter with the first criterion's.
TestProperties TestDocument::Properties() const {
  TestProperties properties;
  properties.unit = m_properties.Cells(0, kUnitRow);
  properties.date = m_properties.Cells(0, kDateRow);
  const CriterionTerms terms = Terms(CurrentCriterion());
  properties.question = terms.question;
  properties.choiceLimit = terms.choiceLimit;
  properties.rejectionLimit = terms.rejectionLimit;
  return properties;
}

// Writes to the row of whichever criterion is current and starts no step itself; Replace makes
// criterion 0 current before calling it.
void TestDocument::SetProperties(const TestProperties& properties) {
  m_properties.SetCells(0, kUnitRow, properties.unit);
  m_properties.SetCells(0, kDateRow, properties.date);
  const int current = CurrentCriterion();
  m_criteria.SetCells(kQuestionCol, current, properties.question);
  m_criteria.SetCells(kChoiceLimitCol, current, LimitText(properties.choiceLimit));
  m_criteria.SetCells(kRejectionLimitCol, current, LimitText(properties.rejectionLimit));
}

// An empty cell means one criterion, so a test always has at least one.
int TestDocument::CriterionCount() const {
  return std::max(1, LimitOf(m_properties.Cells(0, kCriterionCountRow)));
}

// The index is held within the count: a stored 4 with three criteria gives 2. An empty cell means
// the first criterion.
int TestDocument::CurrentCriterion() const {
  return std::min(LimitOf(m_properties.Cells(0, kCurrentCriterionRow)), CriterionCount() - 1);
}

CriterionTerms TestDocument::Terms(int criterion) const {
  CriterionTerms terms;
  terms.question = m_criteria.Cells(kQuestionCol, criterion);
  terms.kind = CriterionKindOfName(m_criteria.Cells(kKindCol, criterion)).value_or(CriterionKind::Other);
  terms.weight = CoordinateOf(m_criteria.Cells(kWeightCol, criterion)).value_or(1.0);
  terms.choiceLimit = LimitOf(m_criteria.Cells(kChoiceLimitCol, criterion));
  terms.rejectionLimit = LimitOf(m_criteria.Cells(kRejectionLimitCol, criterion));
  terms.unknownFields = m_criteria.Cells(kTermsUnknownCol, criterion);
  return terms;
}

// The counterpart of Terms. A weight of 1 is stored as an empty cell, which Terms reads as 1
// again. The criterion's report text shares this row but is left alone.
void TestDocument::WriteTerms(int criterion, const CriterionTerms& terms) {
  m_criteria.SetCells(kQuestionCol, criterion, terms.question);
  m_criteria.SetCells(kKindCol, criterion, std::string(CriterionKindName(terms.kind)));
  m_criteria.SetCells(kWeightCol, criterion,
                      terms.weight == 1 ? std::string() : CoordinateText(terms.weight));
  m_criteria.SetCells(kChoiceLimitCol, criterion, LimitText(terms.choiceLimit));
  m_criteria.SetCells(kRejectionLimitCol, criterion, LimitText(terms.rejectionLimit));
  m_criteria.SetCells(kTermsUnknownCol, criterion, terms.unknownFields);
}

void TestDocument::SetTerms(int criterion, const CriterionTerms& terms) {
  if (criterion < 0 || criterion >= CriterionCount()) return;
  RunStep("зміна критерію", [&] { WriteTerms(criterion, terms); });
}

const std::string& TestDocument::CriterionReportText(int criterion) const {
  if (criterion == CurrentCriterion()) return m_reportText;
  // The function returns a reference, so an index out of range needs a string that outlives the
  // call.
  static const std::string none;
  if (criterion < 0 || criterion >= CriterionCount()) return none;
  return m_criteria.Cells(kAsideReportCol, criterion);
}

// The current criterion's slot in m_criterionTables stands empty, so its marks must be read from
// m_sociomatrix. An index out of range gives the shown table as well.
const CellTable& TestDocument::CriterionSociomatrix(int criterion) const {
  if (criterion == CurrentCriterion() || criterion < 0 || criterion >= CriterionCount()) return m_sociomatrix;
  return *m_criterionTables[static_cast<std::size_t>(criterion)];
}

bool TestDocument::CriterionHasMarks(int criterion) const {
  const CellTable& matrix = CriterionSociomatrix(criterion);
  // Besides a row for each person the table has four others, the header row among them: 14 rows
  // mean 10 persons, in rows 1 to 10.
  const int n = matrix.RowCount() - 4;
  bool marked = false;
  for (int row = 1; row <= n && !marked; ++row)
    matrix.ForEachInRow(row, [&](int col, const std::string& text) {
      marked = marked || (IsChoiceCell(col, row, n) && IsMark(text));
    });
  return marked;
}

RespondentRecord TestDocument::Record(int criterion, int person) const {
  RespondentRecord record;
  if (criterion < 0 || person < 1) return record;
  record.choiceOrder = PersonListOfText(m_records.Cells(RecordCol(criterion, kChoiceOrderField), person));
  record.rejectionOrder =
      PersonListOfText(m_records.Cells(RecordCol(criterion, kRejectionOrderField), person));
  record.expectedChoosers =
      PersonListOfText(m_records.Cells(RecordCol(criterion, kExpectedChoosersField), person));
  record.expectedRejecters =
      PersonListOfText(m_records.Cells(RecordCol(criterion, kExpectedRejectersField), person));
  return record;
}

// Walks the four columns of the criterion instead of looking up four cells for each person. Person
// k's record is at k - 1; rows beyond the group are skipped, and a group size below 0 gives an
// empty list.
std::vector<RespondentRecord> TestDocument::Records(int criterion, int groupSize) const {
  std::vector<RespondentRecord> records(static_cast<std::size_t>(std::max(groupSize, 0)));
  if (criterion < 0) return records;
  const auto fill = [&](RecordField field, std::vector<int> RespondentRecord::*list) {
    m_records.ForEachInCol(RecordCol(criterion, field), [&](int row, const std::string& text) {
      if (row >= 1 && row <= groupSize)
        records[static_cast<std::size_t>(row) - 1].*list = PersonListOfText(text);
    });
  };
  fill(kChoiceOrderField, &RespondentRecord::choiceOrder);
  fill(kRejectionOrderField, &RespondentRecord::rejectionOrder);
  fill(kExpectedChoosersField, &RespondentRecord::expectedChoosers);
  fill(kExpectedRejectersField, &RespondentRecord::expectedRejecters);
  return records;
}

// Numbers out of range are ignored. A record written past the last criterion would otherwise show
// up in the next one added, as AddCriterion does not clear the record columns.
void TestDocument::SetRecord(int criterion, int person, const RespondentRecord& record) {
  if (criterion >= 0 && criterion < CriterionCount() && person >= 1)
    WriteRecord(m_records, criterion, person, record);
}

// The respondent is the row and the person the column. The mark decides which order is searched,
// so a rank is given only while the mark and the order agree; a mark without a place in its order
// has no rank.
std::optional<int> TestDocument::AnswerRank(int criterion, int respondent, int person) const {
  const CellTable& matrix = CriterionSociomatrix(criterion);
  const int n = matrix.RowCount() - 4;
  if (respondent < 1 || respondent > n || person < 1 || person > n) return std::nullopt;
  const std::string& mark = matrix.Cells(person, respondent);
  if (!IsChoice(mark) && !IsRejection(mark)) return std::nullopt;
  const RecordField field = IsChoice(mark) ? kChoiceOrderField : kRejectionOrderField;
  return RankIn(PersonListOfText(m_records.Cells(RecordCol(criterion, field), respondent)), person);
}

// Only adds tables. A removed criterion leaves an empty one behind, so the list given to the
// history does not lose a table it has worked with.
void TestDocument::KeepTablesFor(int count) {
  while (m_criterionTables.size() < static_cast<std::size_t>(count))
    m_criterionTables.push_back(std::make_unique<CellTable>());
}

// Swaps the shown criterion with another. Going from 0 to 2, the shown table moves to slot 0, slot
// 2's table becomes the shown one, and slot 2 is emptied. The report texts move the same way
// between m_reportText and the criteria table. Afterwards the current criterion's slot and aside
// text are empty, as the rest of the class expects. `criterion` must have a table; ChooseCriterion
// checks the index for outside callers.
void TestDocument::ArrangeFor(int criterion) {
  const int current = CurrentCriterion();
  if (criterion == current) return;
  NotifyingOnceAfter([&] {
    CellTable& aside = *m_criterionTables[static_cast<std::size_t>(current)];
    CellTable& chosen = *m_criterionTables[static_cast<std::size_t>(criterion)];
    aside.Assign(m_sociomatrix.Detached());
    m_sociomatrix.Assign(chosen.Detached());
    chosen.Assign(CellTable());
    std::string shownReport = std::move(m_reportText);
    m_reportText = m_criteria.Cells(kAsideReportCol, criterion);
    m_criteria.SetCells(kAsideReportCol, criterion, {});
    m_criteria.SetCells(kAsideReportCol, current, std::move(shownReport));
    m_properties.SetCells(0, kCurrentCriterionRow, criterion > 0 ? IntToStr(criterion) : std::string());
    // m_reportText was assigned directly, which announces nothing, so the change is announced
    // here; NotifyingOnceAfter merges it with the tables' own notices.
    Notify();
  });
}

void TestDocument::ChooseCriterion(int criterion) {
  if (criterion < 0 || criterion >= CriterionCount()) return;
  ArrangeFor(criterion);
}

void TestDocument::AddCriterion(const std::string& stepName, const CriterionTerms& terms) {
  const int added = CriterionCount();
  // The table is created before the step starts, so the history's list of tables already has it
  // when recording begins.
  KeepTablesFor(added + 1);
  // The shown report text goes aside with the shown criterion: the step records it.
  RunStep(
      stepName,
      [&] {
        // Has to come before ArrangeFor, since it takes the persons' headers from the table shown
        // until then.
        m_criterionTables[static_cast<std::size_t>(added)]->Assign(UnmarkedLike(m_sociomatrix));
        WriteTerms(added, terms);
        m_properties.SetCells(0, kCriterionCountRow, IntToStr(added + 1));
        ArrangeFor(added);
      },
      true);
}

void TestDocument::RemoveCriterion(const std::string& stepName, int criterion) {
  const int count = CriterionCount();
  // The last remaining criterion cannot be removed.
  if (count < 2 || criterion < 0 || criterion >= count) return;
  // Removing the current criterion shows another's report text: the step records it.
  RunStep(
      stepName,
      [&] {
        // If the removed criterion is shown, its neighbour is shown first: the next one, or the
        // previous one when the last is removed. The removed table then lies in its own slot,
        // where the loop overwrites it. With three criteria and 1 both shown and removed,
        // criterion 2 becomes the shown one; its empty slot and its terms move to 1, the count
        // becomes 2 and the current index 1.
        const int current = CurrentCriterion();
        if (current == criterion) ArrangeFor(criterion + 1 < count ? criterion + 1 : criterion - 1);
        const int shown = CurrentCriterion();
        // The later criteria move up by one, the table standing empty for the shown one with them.
        for (int k = criterion; k + 1 < count; ++k) {
          m_criterionTables[static_cast<std::size_t>(k)]->Assign(
              m_criterionTables[static_cast<std::size_t>(k) + 1]->Detached());
          WriteTerms(k, Terms(k + 1));
          // WriteTerms does not carry the report text, so it is moved separately.
          m_criteria.SetCells(kAsideReportCol, k, m_criteria.Cells(kAsideReportCol, k + 1));
          for (int field = 0; field < kRecordFields; ++field)
            MoveColumn(m_records, (k + 1) * kRecordFields + field, k * kRecordFields + field);
        }
        // The last criterion's columns were copied down but not emptied; left filled, they would
        // become the records of the next criterion added.
        for (int field = 0; field < kRecordFields; ++field)
          ClearColumn(m_records, (count - 1) * kRecordFields + field);
        m_criterionTables[static_cast<std::size_t>(count) - 1]->Assign(CellTable());
        m_criteria.ClearRow(count - 1);
        m_properties.SetCells(0, kCriterionCountRow, count - 1 > 1 ? IntToStr(count - 1) : std::string());
        // The shown table stays where it is and only its number changes, so the index is written
        // directly; ArrangeFor would swap tables.
        const int nowShown = shown > criterion ? shown - 1 : shown;
        m_properties.SetCells(0, kCurrentCriterionRow, nowShown > 0 ? IntToStr(nowShown) : std::string());
      },
      true);
}

PersonDetails TestDocument::Details(int person) const {
  PersonDetails details;
  details.subunit = m_details.Cells(kSubunitCol, person);
  details.note = m_details.Cells(kNoteCol, person);
  details.noAnswer = !m_details.Cells(kNoAnswerCol, person).empty();
  const std::optional<double> x = CoordinateOf(m_details.Cells(kPinXCol, person));
  const std::optional<double> y = CoordinateOf(m_details.Cells(kPinYCol, person));
  // Both coordinates have to be readable, or the person counts as not pinned.
  if (x && y) details.pinned = PinnedPosition{*x, *y};
  details.unknownFields = m_details.Cells(kUnknownFieldsCol, person);
  return details;
}

void TestDocument::SetDetails(int person, const PersonDetails& details) {
  if (person >= 1) WriteDetails(m_details, person, details);
}

std::vector<std::string> TestDocument::Subunits(int groupSize) const {
  std::vector<std::string> subunits;
  subunits.reserve(static_cast<size_t>(std::max(groupSize, 0)));
  for (int person = 1; person <= groupSize; ++person)
    subunits.push_back(m_details.Cells(kSubunitCol, person));
  return subunits;
}

// Gives the highest row with text in any column, so persons without details below that number are
// counted too.
int TestDocument::DetailedPersonCount() const {
  int last = 0;
  for (int col = kSubunitCol; col <= kUnknownFieldsCol; ++col)
    m_details.ForEachInCol(col, [&last](int row, const std::string&) { last = std::max(last, row); });
  return last;
}

// Starts no step itself, and touches only the cells that hold a coordinate.
void TestDocument::UnpinAll() {
  for (int col : {kPinXCol, kPinYCol}) {
    std::vector<int> rows;
    m_details.ForEachInCol(col, [&rows](int row, const std::string&) { rows.push_back(row); });
    for (int row : rows) m_details.SetCells(col, row, {});
  }
}

// The split is kept outside the history, so it has its own flag for IsModified; undoing a step
// does not bring an earlier split back.
void TestDocument::SetSplit(std::optional<TestSplit> split) {
  if (split == m_split) return;
  m_split = std::move(split);
  m_splitChangedSinceSave = true;
  Notify();
}

// from_chars leaves the value alone when the text is empty, not a number or too large, so 0 stands
// for no seed. SetSurveySeed stores 0 as an empty cell to match.
std::uint32_t TestDocument::SurveySeed() const {
  const std::string& text = m_properties.Cells(0, kSurveySeedRow);
  std::uint32_t seed = 0;
  std::from_chars(text.data(), text.data() + text.size(), seed);
  return seed;
}

void TestDocument::SetSurveySeed(std::uint32_t seed) {
  m_properties.SetCells(0, kSurveySeedRow, seed != 0 ? std::to_string(seed) : std::string());
}

// The notices a command causes, those of the history included, are held back until the step is
// recorded, so listeners do not see it half done.
void TestDocument::RunStep(const std::string& stepName, const std::function<void()>& command,
                           bool replacesReport) {
  NotifyingOnceAfter([&] { m_history->Record(stepName, command, replacesReport); });
}

// Calls may nest, as when AddCriterion's step runs ArrangeFor; m_stepDepth makes just the
// outermost one send the notice.
void TestDocument::NotifyingOnceAfter(const std::function<void()>& work) {
  ++m_stepDepth;
  try {
    work();
  } catch (...) {
    // Work that failed may have changed something already, so the depth is restored and the
    // listeners are told before the exception goes on.
    EndStep();
    throw;
  }
  EndStep();
}

void TestDocument::EditSociomatrix(const std::string& stepName, const std::function<void(CellTable&)>& edit) {
  RunStep(stepName, [&] { edit(m_sociomatrix); });
}

void TestDocument::EditEverySociomatrix(
    const std::string& stepName, const std::function<void(CellTable& sociomatrix, int criterion)>& edit) {
  RunStep(stepName, [&] {
    // The current index is read once, so `edit` must not switch criteria. The shown criterion's
    // marks are in m_sociomatrix, not in its slot.
    const int current = CurrentCriterion();
    for (int k = 0; k < CriterionCount(); ++k)
      edit(k == current ? m_sociomatrix : *m_criterionTables[static_cast<std::size_t>(k)], k);
  });
}

void TestDocument::EditRoster(const std::string& stepName, const std::function<void(CellTable&)>& edit) {
  RunStep(stepName, [&] { edit(m_roster); });
}

// The last step is taken back only if it has the same name, was made on the criterion now shown,
// and nothing waits to be redone; otherwise the edit becomes a step of its own. As the earlier
// writes are gone after that, `edit` has to write the whole result and not just what was added.
void TestDocument::EditSociomatrixJoiningLast(const std::string& stepName,
                                              const std::function<void(CellTable&)>& edit) {
  // Taking the last step back and writing everything anew keeps the two one step.
  if (m_history->CanUndo() && !m_history->CanRedo() && m_history->UndoName() == stepName &&
      m_history->UndoArrangement() == IntToStr(CurrentCriterion()))
    m_history->Undo();
  EditSociomatrix(stepName, edit);
}

void TestDocument::EndStep() {
  if (--m_stepDepth > 0 || !m_notifyAfterStep) return;
  // Cleared before the notice goes out, because a listener may start another step that sets it
  // again.
  m_notifyAfterStep = false;
  Notify();
}

void TestDocument::SetFileName(std::string path) {
  if (path == m_fileName) return;
  m_fileName = std::move(path);
  Notify();
}

void TestDocument::SetLock(std::shared_ptr<const TestFileKey> lock) {
  // Compares the pointers, so a new key derived from the same password counts as a change.
  if (lock == m_lock) return;
  m_lock = std::move(lock);
  Notify();
}

// SetReportText records no step, so the history's state alone would miss an edited report; the
// texts are compared with those kept by MarkSaved. The file name and the lock do not count as
// modifications.
bool TestDocument::IsModified() const {
  if (m_history->StateId() != m_savedStateId || m_splitChangedSinceSave) return true;
  const int count = CriterionCount();
  if (m_savedReportTexts.size() != static_cast<std::size_t>(count)) return true;
  for (int k = 0; k < count; ++k)
    if (CriterionReportText(k) != m_savedReportTexts[static_cast<std::size_t>(k)]) return true;
  return false;
}

void TestDocument::MarkSaved() {
  // Choosing another criterion moves the report texts but changes none: each is compared as its
  // criterion's, not as the one shown.
  m_history->MarkSaved();
  // The id is read after the history has marked itself saved, so it is the one IsModified will
  // meet.
  m_savedStateId = m_history->StateId();
  m_savedReportTexts.clear();
  for (int k = 0; k < CriterionCount(); ++k) m_savedReportTexts.push_back(CriterionReportText(k));
  m_splitChangedSinceSave = false;
  Notify();
}

// The first criterion goes into the contents' own fields and the others into moreCriteria,
// whichever is shown, so switching criteria does not change what is copied out.
TestDocument::Contents TestDocument::Snapshot() const {
  Contents contents;
  contents.sociomatrix = CriterionSociomatrix(0).Detached();
  contents.roster = m_roster.Detached();
  contents.countText = m_countText;
  contents.reportText = CriterionReportText(0);
  contents.properties = Properties();
  const CriterionTerms first = Terms(0);
  contents.properties.question = first.question;
  contents.properties.choiceLimit = first.choiceLimit;
  contents.properties.rejectionLimit = first.rejectionLimit;
  contents.kind = first.kind;
  contents.weight = first.weight;
  // The highest person number with a record in any criterion sets the length to read, and each
  // list then loses its empty tail. If one criterion has records up to person 12 and another up to
  // person 3, the lists have 12 and 3 entries.
  int recorded = 0;
  for (int col = 0; col < CriterionCount() * kRecordFields; ++col)
    m_records.ForEachInCol(col,
                           [&recorded](int row, const std::string&) { recorded = std::max(recorded, row); });
  const auto recordsOf = [&](int criterion) {
    std::vector<RespondentRecord> records = Records(criterion, recorded);
    while (!records.empty() && records.back().Empty()) records.pop_back();
    return records;
  };
  contents.records = recordsOf(0);
  for (int k = 1; k < CriterionCount(); ++k)
    contents.moreCriteria.push_back(
        Criterion{Terms(k), CriterionSociomatrix(k).Detached(), recordsOf(k), CriterionReportText(k)});
  contents.unknownFields = m_properties.Cells(0, kUnknownFieldsRow);
  contents.split = m_split;
  contents.surveySeed = SurveySeed();
  contents.lock = m_lock;
  const int persons = DetailedPersonCount();
  contents.details.reserve(static_cast<std::size_t>(persons));
  for (int person = 1; person <= persons; ++person) contents.details.push_back(Details(person));
  return contents;
}

TestDocument::Contents TestDocument::Blank() {
  Contents blank;
  ShapeRosterTable(blank.roster);
  WriteRosterHeaders(blank.roster);
  blank.countText = IntToStr(0);
  return blank;
}

// The tables needed are created before the step, as in AddCriterion, and everything inside the
// step is undone together.
void TestDocument::Replace(Contents replacement, const std::string& stepName) {
  const int criteria = 1 + static_cast<int>(replacement.moreCriteria.size());
  KeepTablesFor(criteria);
  RunStep(
      stepName,
      [&] {
        SetReportText(std::move(replacement.reportText));
        SetCountText(std::move(replacement.countText));
        CellTable terms;
        // The empty table drops the old criteria's terms and set-aside report texts in one go.
        m_criteria.Assign(std::move(terms));
        // The index and the count go in before SetProperties, which writes to the current
        // criterion's row; with the old index, the first criterion's question could land in
        // another row.
        m_properties.SetCells(0, kCurrentCriterionRow, {});
        m_properties.SetCells(0, kCriterionCountRow, criteria > 1 ? IntToStr(criteria) : std::string());
        SetProperties(replacement.properties);
        m_criteria.SetCells(kKindCol, 0, std::string(CriterionKindName(replacement.kind)));
        m_criteria.SetCells(kWeightCol, 0,
                            replacement.weight == 1 ? std::string() : CoordinateText(replacement.weight));
        // Built apart from the document and put in whole, like the details below.
        CellTable records;
        for (std::size_t k = 0; k < replacement.records.size(); ++k)
          WriteRecord(records, 0, static_cast<int>(k) + 1, replacement.records[k]);
        for (std::size_t c = 0; c < replacement.moreCriteria.size(); ++c)
          for (std::size_t k = 0; k < replacement.moreCriteria[c].records.size(); ++k)
            WriteRecord(records, static_cast<int>(c) + 1, static_cast<int>(k) + 1,
                        replacement.moreCriteria[c].records[k]);
        m_records.Assign(std::move(records));
        // Goes over every table there is, not just those needed, so that leftovers are emptied.
        // With four tables and two new criteria, slot 1 is filled and slots 0, 2 and 3 are
        // cleared; slot 0 is empty because the first criterion is the shown one.
        for (std::size_t k = 0; k < m_criterionTables.size(); ++k) {
          CellTable table;
          if (k >= 1 && k < static_cast<std::size_t>(criteria)) {
            Criterion& criterion = replacement.moreCriteria[k - 1];
            WriteTerms(static_cast<int>(k), criterion.terms);
            m_criteria.SetCells(kAsideReportCol, static_cast<int>(k), std::move(criterion.reportText));
            table = std::move(criterion.sociomatrix);
            TakeSizes(table, m_sociomatrix);
          }
          m_criterionTables[k]->Assign(std::move(table));
        }
        // Whole tables go in at once: the history keeps the replaced ones whole, at no cost per cell.
        CellTable details;
        for (std::size_t k = 0; k < replacement.details.size(); ++k)
          WriteDetails(details, static_cast<int>(k) + 1, replacement.details[k]);
        m_details.Assign(std::move(details));
        // The sizes have to be taken before the Assign calls below, while the shown tables still
        // have them.
        TakeSizes(replacement.roster, m_roster);
        TakeSizes(replacement.sociomatrix, m_sociomatrix);
        m_properties.SetCells(0, kUnknownFieldsRow, std::move(replacement.unknownFields));
        SetSurveySeed(replacement.surveySeed);
        m_roster.Assign(std::move(replacement.roster));
        m_sociomatrix.Assign(std::move(replacement.sociomatrix));
      },
      true);
  // The split is a result for the tables it was made from, not a step of their history: the
  // replaced test's split goes with it.
  SetSplit(std::move(replacement.split));
  // Outside the step like the split, so the history does not record which key locks the file.
  SetLock(std::move(replacement.lock));
}

// The returned id is what RemoveChangeListener needs. Ids are handed out in rising order, so a
// removed listener's id is not given to a later one.
int TestDocument::AddChangeListener(std::function<void()> listener) {
  m_listeners.emplace_back(m_nextListenerId, std::move(listener));
  return m_nextListenerId++;
}

void TestDocument::RemoveChangeListener(int id) {
  std::erase_if(m_listeners, [id](const auto& entry) { return entry.first == id; });
}

// During a step this only notes that a notice is due, and EndStep sends it. A listener added while
// the notices go out is first called at the next one.
void TestDocument::Notify() {
  if (m_stepDepth > 0) {
    m_notifyAfterStep = true;
    return;
  }
  // A listener may remove itself or add another: walk a copy.
  const auto listeners = m_listeners;
  for (const auto& entry : listeners) entry.second();
}

// The unit and question are kept in Windows-1251 and are converted to UTF-8 here; the heading is
// passed on unconverted.
TitleBlock TestTitleBlock(std::string heading, const TestProperties& properties, int groupSize) {
  return MakeTitleBlock(std::move(heading), Cp1251ToUtf8(properties.unit),
                        DateOfIsoText(properties.date, LocalToday()), Cp1251ToUtf8(properties.question),
                        groupSize);
}
