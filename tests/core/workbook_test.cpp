/*
 * Writes workbooks into a temporary folder, reads them back with a separate library and compares
 * the cells with the figures of the document they came from. RandomGroup supplies a repeatable
 * matrix, its document is completed by the SetDocument functions or by hand, and WriteWorkbook
 * must come after that, since it writes the document as it stands. ReadBack runs the reader script
 * and turns its tab-separated lines into one ReadSheet per sheet. Other cases check what a
 * refused, failed or cancelled write leaves on disk.
 */
#include "documents/Workbook.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <tuple>

#include "TestSupport.h"
#include "platform/core/Convert.h"

namespace {

using namespace std::chrono;

// Fixed so that the date cell of the group sheet can be compared with a literal.
constexpr year_month_day kDate{year(2026), month(12), day(16)};

// A cell as the independent reader sees it.
struct ReadCell {
  // Stays 0 when the sheet has no such cell, which differs from '-', a cell that exists without a
  // value.
  char kind = 0;  // 'n' number, 's' text, 'd' date, '-' blank
  std::string value;
  std::string fontColour;
  std::string fill;
  std::string alignment;
  // Throws when the text is not a number, which includes a missing cell, so a wrong layout fails
  // the test. std::stod follows the C locale's decimal sign, so call this under a locale with a
  // decimal point.
  double Number() const { return std::stod(value); }
};

struct ReadSheet {
  std::string frozen;
  std::string filter;
  int pictures = 0;
  std::map<std::pair<int, int>, ReadCell> cells;  // (row, column), both from 1
  // Returns a shared empty cell for a place the sheet does not hold, so a check can ask for any
  // place and look for kind 0. Unlike operator[] on the map, it adds nothing.
  const ReadCell& At(int row, int col) const {
    static const ReadCell none;
    auto found = cells.find({row, col});
    return found == cells.end() ? none : found->second;
  }
};

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  std::string field;
  while (std::getline(in, field, '\t')) fields.push_back(field);
  // std::getline reports no field after a final tab, so "a\t" would give one field instead of two.
  // ReadBack indexes fields by position and needs the last one even when it is empty.
  if (!line.empty() && line.back() == '\t') fields.emplace_back();
  return fields;
}

// The workbook read back by openpyxl, from Debian's python3-openpyxl (hence Debian's python3).
std::map<std::string, ReadSheet> ReadBack(const std::string& path) {
  // The quotes keep the path one shell argument when the file name has a space in it, as one of
  // the names below does.
  const std::string command = "/usr/bin/python3 '" TEST_DATA_DIR "/../core/read_workbook.py' '" + path + "'";
  FILE* pipe = ::popen(command.c_str(), "r");
  std::string output;
  char buffer[4096];
  while (pipe && std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
  // The loop above has read up to the end of the output before pclose waits for the script. This
  // is an expectation because googletest's fatal assertions cannot be used in a function that
  // returns a value.
  EXPECT_TRUE(pipe && ::pclose(pipe) == 0) << "the reader failed on " << path;
  std::map<std::string, ReadSheet> sheets;
  std::stringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    const std::vector<std::string> f = SplitTabs(line);
    if (f[0] == "#sheet") {
      // Replaces the whole entry, so a sheet's own line has to come before its pictures and cells.
      sheets[f[1]] = {f[2], f[3], 0, {}};
    } else if (f[0] == "#pictures") {
      sheets[f[1]].pictures = std::stoi(f[2]);
    } else {
      // The fields are sheet, row, column, kind, value, font colour, fill and alignment.
      sheets[f[0]].cells[{std::stoi(f[1]), std::stoi(f[2])}] = {f[3][0], f[4], f[5], f[6], f[7]};
    }
  }
  return sheets;
}

// A group of n with random marks, a few on the diagonal (which the documents leave out).
struct RandomGroup {
  CellTable roster;
  CellTable matrix;
  int n;

  // The fixed seed gives the same marks on each run, since the standard defines the exact output
  // of std::mt19937.
  explicit RandomGroup(int size, unsigned seed = 20261216) : n(size) {
    Persons persons;
    for (int k = 1; k <= n; ++k) persons.push_back({Ansi("солдат"), Ansi("Прізвище ") + IntToStr(k)});
    roster = RosterTable(persons);
    BuildSociomatrix(matrix, roster, IntToStr(n));
    std::mt19937 random(seed);
    for (int giver = 1; giver <= n; ++giver)
      for (int receiver = 1; receiver <= n; ++receiver) {
        // Of the seven outcomes 0 gives "+", 1 gives "-" and the other five leave the cell as it
        // was, so about two cells in seven are marked. A remainder is used because the results of
        // the standard distributions differ between libraries.
        const unsigned pick = random() % 7;
        // The receiver is the column and the giver is the row, here and in the calls below.
        if (pick < 2) matrix.SetCells(receiver, giver, pick == 0 ? "+" : "-");
      }
  }

  // Works the document out from the matrix as it is now, so a case that edits marks must do so
  // before calling this. Of the roster path, the group sheet is expected to show the name without
  // folder and extension.
  ReportDocument Document(const std::string& rosterFile = "/x/Взвод 3.GrpLst") const {
    return MakeReportDocument(matrix, roster, n, Ansi("Опитано: ") + IntToStr(n) + "\r\n", rosterFile, kDate);
  }
};

class WorkbookTest : public TempFolderTest {};

TEST_F(WorkbookTest, ReadBackHoldsEveryFigureAndMark) {
  const RandomGroup group(23);
  ReportDocument document = group.Document();
  // Names sub-units for the first three persons only, with an empty one for the second, to cover
  // the blank cell in the sheet of persons.
  SetDocumentSubunits(document, group.matrix, {Ansi("1 взвод / 2 відділення"), "", Ansi("2 взвод")});
  document.persons[1].noAnswer = true;
  const std::string path = PathOf("група.xlsx");
  WriteWorkbook(path, document, group.matrix, "");
  auto sheets = ReadBack(path);
  // Asserted first because sheets[...] below would silently create an empty sheet for a missing
  // name.
  ASSERT_EQ(sheets.size(), 6u);

  const ReadSheet& matrix = sheets["Матриця"];
  EXPECT_EQ(matrix.frozen, "C2");
  const int n = group.n;
  for (const ReportPerson& person : document.persons) {
    // Person k has row k + 1, below the header, and as a receiver column k + 2, after rank and
    // name. With 23 persons the marks fill columns 3 to 25, the tallies given columns 26 to 28 and
    // the tallies received rows 25 to 27.
    const int k = person.number;
    EXPECT_EQ(matrix.At(k + 1, 1).value, "солдат");
    EXPECT_EQ(matrix.At(k + 1, 2).value, person.name);
    for (int tally = 0; tally < 3; ++tally) {
      EXPECT_EQ(matrix.At(k + 1, n + 3 + tally).kind, 'n');
      EXPECT_EQ(matrix.At(k + 1, n + 3 + tally).Number(), GivenTally(person.figures, tally)) << k;
      EXPECT_EQ(matrix.At(n + 2 + tally, k + 2).Number(), ReceivedTally(person.figures, tally)) << k;
    }
    for (int col = 1; col <= n; ++col) {
      const ReadCell& cell = matrix.At(k + 1, col + 2);
      switch (MatrixMarkAt(group.matrix, col, k)) {
        case MatrixMark::Diagonal:
          // The diagonal is a filled cell without a value, whereas a pair without a mark has no
          // cell at all.
          EXPECT_EQ(cell.kind, '-');
          EXPECT_NE(cell.fill, "-");
          break;
        case MatrixMark::Choice:
          EXPECT_EQ(cell.value, "+");
          break;
        case MatrixMark::Rejection:
          EXPECT_EQ(cell.value, "-");
          break;
        case MatrixMark::None:
          EXPECT_EQ(cell.kind, 0) << col << ", " << k;
          break;
      }
    }
  }
  // Marks centred, in two colours.
  const ReadCell* plus = nullptr;
  const ReadCell* minus = nullptr;
  for (const auto& [place, cell] : matrix.cells) {
    // Skips the header row, whose cells are not marks.
    if (cell.value == "+" && place.first > 1) plus = &cell;
    if (cell.value == "-" && place.first > 1) minus = &cell;
  }
  ASSERT_TRUE(plus && minus);
  EXPECT_EQ(plus->alignment, "center");
  EXPECT_EQ(minus->alignment, "center");
  EXPECT_NE(plus->fontColour, minus->fontColour);

  const ReadSheet& persons = sheets["Особи"];
  // The filter spans the header and all persons, over 21 columns: A1:U24 for 23 persons.
  EXPECT_EQ(persons.filter, "A1:U" + std::to_string(n + 1));
  EXPECT_EQ(persons.At(1, 13).value, "Соціометрична група");
  EXPECT_EQ(persons.At(1, 14).value, "Підрозділ");
  EXPECT_EQ(persons.At(2, 14).value, "1 взвод / 2 відділення");
  EXPECT_EQ(persons.At(3, 14).value, "");
  EXPECT_EQ(persons.At(4, 14).value, "2 взвод");
  EXPECT_EQ(persons.At(1, 15).value, "Не відповів");
  EXPECT_EQ(persons.At(2, 15).value, "");
  EXPECT_EQ(persons.At(3, 15).value, "так");
  for (const ReportPerson& person : document.persons) {
    const PersonFigures& f = person.figures;
    const int row = person.number + 1;
    // Entry col - 1 belongs to column col. The zeros only hold the places of columns that the loop
    // below leaves out.
    const double expected[] = {static_cast<double>(person.number),
                               0,
                               0,
                               static_cast<double>(f.choicesReceived),
                               static_cast<double>(f.rejectionsReceived),
                               static_cast<double>(f.choicesGiven),
                               static_cast<double>(f.rejectionsGiven),
                               static_cast<double>(f.mutualChoices),
                               static_cast<double>(f.mutualRejections),
                               f.statusIndex,
                               0,
                               f.compatibilityIndex};
    for (int col : {1, 4, 5, 6, 7, 8, 9, 10, 12}) {
      // The tolerance is relative, so an expected 0 must be read back as exactly 0.
      EXPECT_EQ(persons.At(row, col).kind, 'n');
      // The library writes 16 significant digits, more than a spreadsheet computes with.
      EXPECT_NEAR(persons.At(row, col).Number(), expected[col - 1], 1e-15 * std::abs(expected[col - 1]))
          << "person " << person.number << ", column " << col;
    }
    EXPECT_EQ(persons.At(row, 11).value, StatusLabelForDocument(f.status));
    EXPECT_EQ(persons.At(row, 13).value, Cp1251ToUtf8(SociometricGroupText(person.group)));
  }

  // "1 взвод", "1 взвод / 2 відділення" (both person 1 alone), "2 взвод" (person 3 alone).
  const ReadSheet& subunitSheet = sheets["Підрозділи"];
  EXPECT_EQ(subunitSheet.At(1, 1).value, "Підрозділ");
  // The path with a slash yields a row for the outer sub-unit and one for the inner, though nobody
  // was put in the outer one directly.
  EXPECT_EQ(subunitSheet.At(2, 1).value, "1 взвод");
  EXPECT_EQ(subunitSheet.At(3, 1).value, "1 взвод / 2 відділення");
  EXPECT_EQ(subunitSheet.At(4, 1).value, "2 взвод");
  EXPECT_EQ(subunitSheet.At(2, 2).Number(), 1);
  // In a sub-unit of one there is nobody inside to choose, so the figure is expected to equal all
  // the choices this person gives.
  EXPECT_EQ(subunitSheet.At(2, 5).Number(), document.persons[0].figures.choicesGiven);
  EXPECT_EQ(subunitSheet.At(2, 7).kind, 0);  // no indices for one person

  const ReadSheet& groupSheet = sheets["Група"];
  EXPECT_NEAR(groupSheet.At(1, 2).Number(), document.unity, 1e-15);
  EXPECT_NEAR(groupSheet.At(2, 2).Number(), document.disunity, 1e-15);
  EXPECT_NEAR(groupSheet.At(3, 2).Number(), document.cohesion, 1e-15);
  EXPECT_EQ(groupSheet.At(4, 2).Number(), n);
  EXPECT_EQ(groupSheet.At(5, 2).kind, 'd');
  EXPECT_EQ(groupSheet.At(5, 2).value, "2026-12-16");
  EXPECT_EQ(groupSheet.At(6, 2).value, "Взвод 3");
  EXPECT_EQ(sheets["Соціограма"].pictures, 0);
}

// Ten persons: 10 is rejected by everyone, 9 and 8 reject each other, 7 did not answer.
TEST_F(WorkbookTest, FiguresBeyondChanceAttentionAndGroupRows) {
  RandomGroup group(10);
  for (int giver = 1; giver <= 10; ++giver)
    for (int receiver = 1; receiver <= 10; ++receiver) group.matrix.SetCells(receiver, giver, "");
  for (int giver = 1; giver <= 9; ++giver) {
    group.matrix.SetCells(10, giver, "-");
    // Sends the choices to persons 1 to 6 and never to the giver: 1 chooses 2, 5 chooses 6, 6
    // chooses 1 and 9 chooses 4.
    group.matrix.SetCells(giver % 6 + 1, giver, "+");
  }
  group.matrix.SetCells(8, 9, "-");
  group.matrix.SetCells(9, 8, "-");
  // Has to follow the loops above, which gave person 7 marks as well.
  for (int receiver = 1; receiver <= 10; ++receiver) group.matrix.SetCells(receiver, 7, "");
  // Taken once the marks are final. The missing answer is then noted before the significance is
  // worked out, so that the calculation finds it in the document.
  ReportDocument document = group.Document();
  document.persons[6].noAnswer = true;
  SetDocumentSignificance(document, group.matrix, 1, 0.05);
  const std::string path = PathOf("значущість.xlsx");
  WriteWorkbook(path, document, group.matrix, "");
  auto sheets = ReadBack(path);

  const ReadSheet& persons = sheets["Особи"];
  const char* const headers[] = {"Очікувано \"+\"", "p \"+\"", "Очікувано \"-\"",
                                 "p \"-\"",         "p вплив", "Значущість"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(persons.At(1, 16 + i).value, headers[i]);
  for (const ReportPerson& person : document.persons) {
    const int row = person.number + 1;
    const PersonSignificance& s = person.significance;
    const double expected[] = {s.expectedChoices, s.pChoices, s.expectedRejections, s.pRejections, s.pImpact};
    // Columns 16 to 20 hold the five numbers, and column 21 holds the group as a word.
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(persons.At(row, 16 + i).kind, 'n');
      EXPECT_NEAR(persons.At(row, 16 + i).Number(), expected[i], 1e-15);
    }
    EXPECT_EQ(persons.At(row, 21).value, SignificanceGroupWord(person.significanceGroup));
  }
  EXPECT_EQ(persons.At(11, 21).value, "відхилений");
  // 7's marks were cleared: eight respondents reject 10, 1..6 with p- = 1/9, 8 and 9 with 2/9.
  EXPECT_NEAR(persons.At(11, 18).Number(), 10.0 / 9, 1e-15);
  const ReadSheet& attention = sheets["Увага"];
  EXPECT_EQ(attention.frozen, "A2");
  const char* const attentionHeaders[] = {"№", "Особа", "Підрозділ", "Причини"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(attention.At(1, 1 + i).value, attentionHeaders[i]);
  ASSERT_EQ(attention.At(2, 1).kind, 'n');
  EXPECT_EQ(attention.At(2, 1).Number(), 10);  // the smallest p first
  EXPECT_EQ(attention.At(2, 2).value, "солдат Прізвище 10");
  // rfind with position 0 finds the text only at the very start, so further reasons may follow in
  // the same cell.
  EXPECT_EQ(attention.At(2, 4).value.rfind("відхилений: 8 \"-\" при очікуваних 1,1; p < 0,001", 0), 0u)
      << attention.At(2, 4).value;
  // Reads down to the first row without a number. Because a set drops repeats, the size check
  // below fails both when a person is missing and when one is listed twice.
  std::set<double> listed;
  for (int row = 2; attention.At(row, 1).kind == 'n'; ++row) listed.insert(attention.At(row, 1).Number());
  EXPECT_EQ(listed.size(), document.significance.attention.size());
  EXPECT_TRUE(listed.count(8) && listed.count(9));
  const ReadSheet& groupSheet = sheets["Група"];
  // Rows are looked up by their label, so the check does not depend on their order. A label that
  // is not there gives an empty cell, and reading its number throws.
  std::map<std::string, ReadCell> byLabel;
  for (int row = 1; groupSheet.At(row, 1).kind == 's'; ++row)
    byLabel[groupSheet.At(row, 1).value] = groupSheet.At(row, 2);
  EXPECT_EQ(byLabel["Відповіли"].Number(), 9);
  const ReciprocityFigures& r = document.significance.reciprocity;
  EXPECT_EQ(byLabel["Очікувано взаємних виборів"].kind, 'n');
  EXPECT_NEAR(byLabel["Очікувано взаємних виборів"].Number(), r.expectedMutual, 1e-15);
  EXPECT_NEAR(byLabel["p взаємних"].Number(), r.pMutual, 1e-15);
  // The index is optional, so its presence is asserted before it is dereferenced.
  ASSERT_TRUE(r.katzPowell);
  EXPECT_NEAR(byLabel["Індекс взаємності Каца–Пауелла"].Number(), *r.katzPowell, 1e-15);
}

TEST_F(WorkbookTest, NumbersReadBackUnderALocaleWithADecimalComma) {
  // Copied into a string because the buffer that setlocale returns may be overwritten by the next
  // call.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  // Needs this locale installed on the machine; without it the test fails here, with the locale
  // still unchanged.
  ASSERT_TRUE(std::setlocale(LC_ALL, "uk_UA.UTF-8"));
  const RandomGroup group(7);
  const ReportDocument document = group.Document();
  WriteWorkbook(PathOf("кома.xlsx"), document, group.matrix, "");
  // Restored before reading, since std::stod would stop at the decimal point under a locale with a
  // comma. Only the writing runs under the other locale.
  std::setlocale(LC_ALL, previous.c_str());
  auto sheets = ReadBack(PathOf("кома.xlsx"));
  EXPECT_NEAR(sheets["Група"].At(1, 2).Number(), document.unity, 1e-15);
  EXPECT_NEAR(sheets["Особи"].At(2, 10).Number(), document.persons[0].figures.statusIndex, 1e-15);
}

TEST_F(WorkbookTest, SociogramPictureIsPlaced) {
  // A PNG of one white pixel.
  const unsigned char pixel[] = {
      137, 80, 78, 71, 13,  10, 26,  10,  0,   0,   0,   13, 73, 72, 68, 82, 0,  0,  0,   1,   0,  0,   0,
      1,   8,  2,  0,  0,   0,  144, 119, 83,  222, 0,   0,  0,  12, 73, 68, 65, 84, 120, 156, 99, 248, 255,
      255, 63, 0,  5,  254, 2,  254, 13,  239, 70,  184, 0,  0,  0,  0,  73, 69, 78, 68,  174, 66, 96,  130};
  // The length is passed because the bytes include zeros, at the first of which a plain C string
  // would end.
  const std::string png(reinterpret_cast<const char*>(pixel), sizeof pixel);
  const RandomGroup group(4);
  WriteWorkbook(PathOf("s.xlsx"), group.Document(), group.matrix, png);
  EXPECT_EQ(ReadBack(PathOf("s.xlsx"))["Соціограма"].pictures, 1);
}

TEST_F(WorkbookTest, FailedWritesLeaveTheEarlierFileIntact) {
  const RandomGroup group(5);
  const std::string path = PathOf("книга.xlsx");
  WriteBytes(path, "earlier");

  // A name longer than a cell holds is no failure: the cell holds its beginning.
  RandomGroup longName(5);
  longName.roster.SetCells(1, 2, std::string(40000, 'a'));
  EXPECT_EQ(ErrorOf([&] { WriteWorkbook(path, longName.Document(), longName.matrix, ""); }), "");
  // This write succeeds and replaces the file, so the earlier content is put back before the
  // failures are tried.
  EXPECT_NE(ReadBytes(path), "earlier");
  WriteBytes(path, "earlier");

  // A folder the user may not write to.
  std::filesystem::permissions(m_dir,
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  {
    // The superuser is not held back by folder permissions, so the write has to run as somebody
    // else. The block ends that before the permissions are restored.
    OrdinaryUser user;
    EXPECT_NE(
        ErrorOf([&] { WriteWorkbook(path, group.Document(), group.matrix, ""); }).find("Не вдалося зберегти"),
        std::string::npos);
  }
  // Write access is needed again, or the cancelled write below would fail for the wrong reason.
  std::filesystem::permissions(m_dir, std::filesystem::perms::owner_all);
  EXPECT_EQ(ReadBytes(path), "earlier");

  // Cancelled from the progress callback.
  EXPECT_THROW(WriteWorkbook(path, group.Document(), group.matrix, "",
                             [](long long, long long) { throw OperationCancelled(); }),
               OperationCancelled);
  EXPECT_EQ(ReadBytes(path), "earlier");
  // Neither the failed nor the cancelled write may leave a partial or temporary file beside the
  // earlier one.
  EXPECT_EQ(FileNames(), std::vector<std::string>{"книга.xlsx"});
}

TEST_F(WorkbookTest, GroupWiderThanASheetIsRefusedBeforeWriting) {
  ReportDocument document;
  // A sheet has 16384 columns, and the matrix needs two before the marks and three after them,
  // which leaves 16379 persons. The matrix stays empty because the size alone must cause the
  // refusal.
  document.groupSize = kLargestWorkbookGroup + 1;
  CellTable matrix;
  EXPECT_EQ(ErrorOf([&] { WriteWorkbook(PathOf("w.xlsx"), document, matrix, ""); }),
            "Матриця з 16380 осіб не вміщується в аркуш електронної таблиці: найбільше — 16379 осіб.");
  EXPECT_EQ(FileCount(), 0u);
}

TEST_F(WorkbookTest, CriteriaReflexionAndWeightedCohesionSheets) {
  const RandomGroup group(12);
  ReportDocument document = group.Document();
  const std::vector<GivenMark> marks = MarksOfChoiceCells(group.matrix, group.n);
  CriterionTerms service;
  service.question = Ansi("З ким на завдання?");
  service.kind = CriterionKind::Service;
  CriterionTerms personal;
  personal.kind = CriterionKind::Personal;
  // The second criterion: everyone chooses person 1 only.
  std::vector<GivenMark> leave;
  // A mark here is giver, receiver and whether it is a choice. Persons 2 to 12 choose person 1,
  // which makes 11 choices.
  for (int k = 2; k <= group.n; ++k) leave.push_back({k, 1, true});
  document.acrossCriteria = AcrossCriteria({{service, marks}, {personal, leave}}, group.n, {}, 0.05);
  // Three records for twelve persons: the first expects to be chosen by 2, 3 and 4, the second
  // expects nothing and the third expects to be rejected by person 1.
  std::vector<RespondentRecord> records(3);
  records[0].expectedChoosers = {2, 3, 4};
  records[2].expectedRejecters = {1};
  document.reflexion = {{0, service, ReflexionOf(marks, group.n, records)},
                        {1, personal, ReflexionOf(leave, group.n, records)}};
  // Set by hand, so this case checks how the figures are written and not how they are computed.
  // Being exact in binary, they can be compared without a tolerance.
  document.weightedCohesion = WeightedCohesionFigures{0.25, 0.125, 0.125, true};
  const std::string path = PathOf("критерії.xlsx");
  WriteWorkbook(path, document, group.matrix, "");
  auto sheets = ReadBack(path);
  ASSERT_EQ(sheets.count("Критерії"), 1u);
  ASSERT_EQ(sheets.count("Рефлексія"), 1u);

  const ReadSheet& criteria = sheets["Критерії"];
  EXPECT_EQ(criteria.frozen, "C3");
  EXPECT_EQ(criteria.At(1, 3).value, "1. З ким на завдання?");
  // The second criterion has no question, so its heading falls back to its number.
  EXPECT_EQ(criteria.At(1, 6).value, "Критерій 2");
  const char* const headers[] = {"№",          "Особа",          "\"+\" отримано", "\"-\" отримано",
                                 "Значущість", "\"+\" отримано", "\"-\" отримано", "Значущість"};
  for (int col = 1; col <= 8; ++col) EXPECT_EQ(criteria.At(2, col).value, headers[col - 1]) << col;
  EXPECT_EQ(criteria.At(2, 9).value, "Відмінності між критеріями");
  for (const PersonAcross& person : document.acrossCriteria->persons) {
    // Two header rows put person k in row k + 2. Each criterion takes three columns, 3 to 5 and
    // then 6 to 8, with the differences in column 9.
    const int row = person.number + 2;
    EXPECT_EQ(criteria.At(row, 1).Number(), person.number);
    EXPECT_EQ(criteria.At(row, 2).value, PersonListLabel(document.persons[person.number - 1]));
    for (int c = 0; c < 2; ++c) {
      EXPECT_EQ(criteria.At(row, 3 + 3 * c).kind, 'n');
      EXPECT_EQ(criteria.At(row, 3 + 3 * c).Number(), person.criteria[c].choices);
      EXPECT_EQ(criteria.At(row, 4 + 3 * c).Number(), person.criteria[c].rejections);
      EXPECT_EQ(criteria.At(row, 5 + 3 * c).value, SignificanceGroupWord(person.criteria[c].group));
    }
    EXPECT_EQ(criteria.At(row, 9).value, AcrossFlagsText(person));
  }
  EXPECT_EQ(criteria.At(3, 6).Number(), group.n - 1);

  const ReadSheet& reflexion = sheets["Рефлексія"];
  const char* const reflexionHeaders[] = {"№",
                                          "Особа",
                                          "Очікував виборів",
                                          "Справдилось",
                                          "Точність",
                                          "Очікував відхилень",
                                          "Справдилось відхилень"};
  for (int col = 1; col <= 7; ++col) EXPECT_EQ(reflexion.At(1, col).value, reflexionHeaders[col - 1]);
  EXPECT_EQ(reflexion.At(1, 8).kind, 0);
  // Two criteria: each block under a row naming it.
  EXPECT_EQ(reflexion.At(2, 1).value, "1. З ким на завдання?");
  // The first block is its title in row 2 and the twelve persons in rows 3 to 14, so the second
  // title stands in row 15 and its person 1 in row 16.
  const int secondBlock = 2 + group.n + 1;
  EXPECT_EQ(reflexion.At(secondBlock, 1).value, "Критерій 2");
  const PersonReflexion& first = document.reflexion[0].persons[0];
  EXPECT_EQ(reflexion.At(3, 1).Number(), 1);
  EXPECT_EQ(reflexion.At(3, 3).Number(), 3);
  EXPECT_EQ(reflexion.At(3, 4).Number(), first.choosersCameTrue);
  EXPECT_NEAR(reflexion.At(3, 5).Number(), first.choosersCameTrue / 3.0, 1e-15);
  EXPECT_EQ(reflexion.At(4, 5).kind, 0);  // person 2 expected nobody: no accuracy
  EXPECT_EQ(reflexion.At(5, 6).Number(), 1);
  // On the second criterion 2, 3 and 4 all chose person 1, and 1 rejected nobody.
  EXPECT_EQ(reflexion.At(secondBlock + 1, 4).Number(), 3);
  // Three expected and three came true, so the accuracy is 3 / 3 = 1.
  EXPECT_EQ(reflexion.At(secondBlock + 1, 5).Number(), 1);
  EXPECT_EQ(reflexion.At(secondBlock + 3, 7).Number(), 0);

  const ReadSheet& groupSheet = sheets["Група"];
  // Maps each label in the first column to its row, so the check holds wherever the weighted rows
  // stand.
  std::map<std::string, int> rowOf;
  for (const auto& [at, cell] : groupSheet.cells)
    if (at.second == 1) rowOf[cell.value] = at.first;
  ASSERT_EQ(rowOf.count("Зважений індекс згуртованості"), 1u);
  EXPECT_EQ(groupSheet.At(rowOf["Зважений індекс єдності"], 2).Number(), 0.25);
  EXPECT_EQ(groupSheet.At(rowOf["Зважений індекс розрідності"], 2).Number(), 0.125);
  EXPECT_EQ(groupSheet.At(rowOf["Зважений індекс згуртованості"], 2).Number(), 0.125);
  EXPECT_NE(groupSheet.At(rowOf["Ваги зважених індексів"], 2).value.find("(k − r + 1) / k"),
            std::string::npos);
}

TEST_F(WorkbookTest, OneCriterionWithoutExpectedAnswersAddsNoSheet) {
  const RandomGroup group(5);
  const std::string path = PathOf("один.xlsx");
  WriteWorkbook(path, group.Document(), group.matrix, "");
  auto sheets = ReadBack(path);
  // Checked with count, because operator[] would add the sheet it asks for.
  EXPECT_EQ(sheets.count("Критерії"), 0u);
  EXPECT_EQ(sheets.count("Рефлексія"), 0u);
}

}  // namespace

TEST_F(WorkbookTest, SplitIntoGroupsHasItsSheetOnlyWhenGiven) {
  const RandomGroup group(5);
  ReportDocument document = group.Document();
  // A row holds group, person, rank, choices and rejections inside the group, in the order of the
  // sheet's columns.
  document.teams =
      std::vector<TeamSheetRow>{{1, "Прізвище 1", "солдат", 2, 0}, {2, "Прізвище 3", "сержант", 0, 1}};
  WriteWorkbook(PathOf("групи.xlsx"), document, group.matrix, "");
  auto sheets = ReadBack(PathOf("групи.xlsx"));
  ASSERT_EQ(sheets.size(), 6u);
  const ReadSheet& teams = sheets["Групи"];
  const std::vector<std::string> headers = {"Група", "Особа", "Звання", "Обрав у групі", "Відхилив у групі"};
  for (int col = 1; col <= 5; ++col) EXPECT_EQ(teams.At(1, col).value, headers[col - 1]);
  const double numbers[2][3] = {{1, 2, 0}, {2, 0, 1}};
  for (int row = 2; row <= 3; ++row) {
    for (int i = 0; i < 3; ++i) {
      // Picks the numeric columns 1, 4 and 5, as 2 and 3 hold the name and the rank.
      const ReadCell& cell = teams.At(row, i == 0 ? 1 : 3 + i);
      EXPECT_EQ(cell.kind, 'n');
      EXPECT_EQ(cell.Number(), numbers[row - 2][i]);
    }
  }
  EXPECT_EQ(teams.At(3, 2).value, "Прізвище 3");
  EXPECT_EQ(teams.At(3, 3).value, "сержант");
  EXPECT_EQ(teams.frozen, "A2");

  // The same document is written again without the split, so the sheet must depend on this field
  // alone.
  document.teams.reset();
  WriteWorkbook(PathOf("без груп.xlsx"), document, group.matrix, "");
  EXPECT_EQ(ReadBack(PathOf("без груп.xlsx")).count("Групи"), 0u);
}

TEST_F(WorkbookTest, TheTestsSplitIsShownOnlyWhileItFitsAndSaysWhatItBreaks) {
  const RandomGroup group(5);
  TestSplit kept;
  kept.groupCount = 2;
  // Persons and groups count from 0 here, while the document shows them from 1. The fifth person
  // takes no part in the split.
  kept.participants = {0, 1, 2, 3};
  kept.groupOf = {0, 0, 0, 1};
  // Asks for at least two persons in a group and for persons 0 and 1 to be kept apart. The split
  // above breaks both: its groups have three and one, and 0 and 1 share the first.
  kept.constraints = {2, 2, 0, {}, {{0, 1}}, {}};
  struct Case {
    const char* name;
    std::function<void(TestSplit&)> change;
    bool shown;
  };
  // Each change breaks one rule of a split that fits: persons below 5, groups below 2, one group
  // for each participant, nobody listed twice. A split that breaks one is dropped whole, along
  // with its list of broken constraints.
  const Case cases[] = {
      {"as kept", [](TestSplit&) {}, true},
      {"a person beyond the group", [](TestSplit& split) { split.participants.back() = 5; }, false},
      {"a group it does not have", [](TestSplit& split) { split.groupOf.back() = 2; }, false},
      {"persons and groups apart", [](TestSplit& split) { split.groupOf.pop_back(); }, false},
      {"a person twice",
       [](TestSplit& split) {
         split.participants = {0, 1, 1, 3};
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestSplit split = kept;
    c.change(split);
    ReportDocument document = group.Document();
    SetDocumentTeams(document, split, group.matrix, group.roster);
    EXPECT_EQ(document.teams.has_value(), c.shown);
    if (!c.shown) {
      EXPECT_TRUE(document.teamsBroken.empty());
    }
  }

  ReportDocument document = group.Document();
  SetDocumentTeams(document, kept, group.matrix, group.roster);
  ASSERT_EQ(document.teams->size(), 4u);
  EXPECT_EQ((*document.teams)[3].person, "Прізвище 4");
  EXPECT_EQ((*document.teams)[3].group, 2);
  const std::vector<std::string> broken = {"Група 2: 1 ос., а треба щонайменше 2.",
                                           "Прізвище 1 і Прізвище 2 мають бути окремо."};
  EXPECT_EQ(document.teamsBroken, broken);
  WriteWorkbook(PathOf("порушено.xlsx"), document, group.matrix, "");
  auto sheets = ReadBack(PathOf("порушено.xlsx"));
  const ReadSheet& teams = sheets["Групи"];
  // The header and four persons fill rows 1 to 5, and the messages start in row 7.
  EXPECT_EQ(teams.At(7, 1).value, "Порушено: " + broken[0]);
  EXPECT_EQ(teams.At(8, 1).value, "Порушено: " + broken[1]);

  // Passing no split must clear what the earlier call put into the same document.
  SetDocumentTeams(document, std::nullopt, group.matrix, group.roster);
  EXPECT_FALSE(document.teams.has_value());
  EXPECT_TRUE(document.teamsBroken.empty());
}

namespace {

TEST_F(WorkbookTest, CombinedSheetHoldsTheWeightedSumsAsNumbers) {
  const RandomGroup group(3);
  ReportDocument document = group.Document();
  // Each criterion has a weight and its own marks, unrelated to the group's random matrix. Person
  // 1 receives choices worth 2 + 0.5 + 1 = 3.5 and a rejection worth 2, so the status index is
  // (3.5 - 2) / 2 = 0.75, divided by the two other persons.
  const std::vector<WeightedMarks> criteria = {
      {CriterionKind::Service, 2, {{1, 2, true}, {2, 1, true}, {3, 1, false}}},
      {CriterionKind::Personal, 0.5, {{1, 2, false}, {2, 3, true}, {3, 1, true}, {3, 2, true}}},
      {CriterionKind::Service, 1, {{1, 2, true}, {1, 3, false}, {2, 1, true}}},
  };
  SetDocumentCombined(document, criteria, std::vector<CriterionTerms>(3));
  WriteWorkbook(PathOf("разом.xlsx"), document, group.matrix, "");
  auto sheets = ReadBack(PathOf("разом.xlsx"));
  ASSERT_EQ(sheets.count("Разом"), 1u);
  const ReadSheet& combined = sheets["Разом"];
  const std::vector<std::string> headers = {"№",
                                            "Особа",
                                            "\"+\" отримано",
                                            "\"-\" отримано",
                                            "\"+\" віддано",
                                            "\"-\" віддано",
                                            "Взаємні \"+\"",
                                            "Індекс статусу",
                                            "Статус"};
  for (int col = 1; col <= 9; ++col) EXPECT_EQ(combined.At(1, col).value, headers[col - 1]);
  // The sums worked by hand in the tests of the combined figures.
  const double numbers[3][7] = {
      {1, 3.5, 2, 3, 1.5, 3, 0.75}, {2, 3.5, 0.5, 3.5, 0, 3.5, 1.5}, {3, 0.5, 1, 1, 2, 0.5, -0.25}};
  const char* const statuses[] = {"Зірка", "Зірка", "Зацькований"};
  for (int row = 2; row <= 4; ++row) {
    SCOPED_TRACE(row);
    for (int i = 0; i < 7; ++i) {
      // The seven numbers go to column 1 and columns 3 to 8, around the name in column 2. They are
      // multiples of a quarter, exact in binary, so plain equality holds.
      const ReadCell& cell = combined.At(row, i == 0 ? 1 : i + 2);
      EXPECT_EQ(cell.kind, 'n') << i;
      EXPECT_EQ(cell.Number(), numbers[row - 2][i]) << i;
    }
    EXPECT_EQ(combined.At(row, 2).value, "солдат Прізвище " + std::to_string(row - 1));
    EXPECT_EQ(combined.At(row, 9).value, statuses[row - 2]);
  }
  EXPECT_EQ(combined.frozen, "C2");

  // A test of one criterion has no sheet "Разом".
  SetDocumentCombined(document, {criteria[0]}, {CriterionTerms{}});
  EXPECT_FALSE(document.combined);
  WriteWorkbook(PathOf("один.xlsx"), document, group.matrix, "");
  EXPECT_EQ(ReadBack(PathOf("один.xlsx")).count("Разом"), 0u);
}

}  // namespace
