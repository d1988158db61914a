/*
 * Checks the text report built from a count, a roster and a sociomatrix. Status indices are read
 * from the tally rows, while compatibility, unity and disunity come from the marks themselves, so
 * the two sources can be set apart from each other. A test therefore either calls Tally() after
 * placing its marks or writes the tally cells by hand before asking for the report. The rest
 * covers errors, including the order in which bad cells are found, and the limits of the count.
 */
#include "report/Report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/core/Convert.h"
#include "sociomatrix/Sociomatrix.h"

namespace {

// A roster and its sociomatrix, built for n persons and marked; Tally() counts the marks as the
// main window's command does.
struct Group {
  CellTable roster;
  CellTable matrix;
  // The count as text, the form in which both ComputeTallies and BuildReportText take it.
  std::string size;

  Group(const Persons& persons, const std::vector<Mark>& marks) : Group(GroupFixture{persons, marks}) {}
  explicit Group(const GroupFixture& fixture)
      : roster(fixture.Roster()), matrix(fixture.MarkedMatrix()), size(fixture.Size()) {}

  // Overwrites the tally cells from the marks, so call it after the last mark is set and not after
  // writing tallies by hand.
  Group& Tally() {
    ComputeTallies(matrix, size);
    return *this;
  }

  std::string Report(char separator = ',') const { return BuildReportText(size, roster, matrix, separator); }
};

// The three-person group whose report the help describes, not yet tallied.
Group ExampleGroup() { return Group(WorkedExampleGroup()); }

// A group of n unnamed persons without marks whose tally rows say that person 1 received p1
// choices and r1 rejections, everybody else none.
Group TalliedGroup(int n, int p1, int r1) {
  Group group(Persons(n), {});
  for (int k = 1; k <= n; ++k) {
    // Row n + 1 holds the choices a person received and row n + 2 the rejections. They need not
    // agree with the unmarked choice area, since the report does not recount them.
    group.matrix.SetCells(k, n + 1, IntToStr(k == 1 ? p1 : 0));
    group.matrix.SetCells(k, n + 2, IntToStr(k == 1 ? r1 : 0));
  }
  return group;
}

// Line `index` (from 0) of a CR LF text.
std::string Line(const std::string& text, int index) {
  // Precondition: the text has the line asked for. For "a\r\nb\r\n" and index 1, begin becomes 1 +
  // 2 = 3, the next break is at 4, and "b" is returned.
  size_t begin = 0;
  for (int i = 0; i < index; ++i) begin = text.find("\r\n", begin) + 2;
  return text.substr(begin, text.find("\r\n", begin) - begin);
}

// The count is passed apart from group.size, so that it can be invalid or disagree with the table.
std::string ReportError(const Group& group, const std::string& size) {
  return ErrorOf([&] { BuildReportText(size, group.roster, group.matrix, ','); });
}

TEST(ReportText, WorkedExampleWithEitherSeparator) {
  Group group = ExampleGroup();
  group.Tally();
  for (char separator : {',', '.'}) {
    SCOPED_TRACE(separator);
    EXPECT_EQ(group.Report(separator), WorkedExampleReport(separator));
  }
}

// Status indices come from the marks each person received, not from those given.
TEST(ReportText, StatusFromMarksReceived) {
  // With n = 4 the divisor is 3, so 0,666666666666667 stands for two more choices than rejections
  // received. No mark is answered in kind, hence the zeros elsewhere.
  Group group(AsymmetricGroup());
  group.Tally();
  EXPECT_EQ(group.Report(), AnsiCrLf(R"(Опитано: 4 в/с.

Статуси індивідів:
солдат Антон -  індекс статусу: -0,333333333333333  Зацькований,  індекс сумісності: 0
солдат Борис -  індекс статусу: 0  Зацькований,  індекс сумісності: 0
сержант Віктор -  індекс статусу: 0,666666666666667  Зірка,  індекс сумісності: 0
сержант Григорій -  індекс статусу: 0  Зацькований,  індекс сумісності: 0


Індекс єдності = 0
Індекс розрідності = 0
Індекс згуртованості = 0
)"));
}

TEST(ReportText, ReadsNothingButCellsAndChangesNoCell) {
  Group group = ExampleGroup();
  group.Tally();
  // Copied after Tally(), which changes cells itself. The two equal reports below also show that
  // one call leaves nothing behind for the next.
  const CellTable before = group.matrix;
  EXPECT_EQ(group.Report(), group.Report());
  for (int row = 0; row < 8; ++row) {
    for (int col = 0; col < 8; ++col) EXPECT_EQ(group.matrix.Cells(col, row), before.Cells(col, row));
  }
}

// Status index (P - R) / (n - 1) as written and the label it gets. At n = 101 the index is d / 100:
// exactly 0.01 and exactly 0.31 lie in the middle range; the double of exactly 0.21 lies below the
// extended value nearest to 0.21, so it is still "Приємний".
TEST(ReportText, StatusIndexAndLabel) {
  const struct {
    // At n = 101, P = 41 and R = 10 give 31 / 100 = 0,31, the same label as 31 and 0: only the
    // difference counts. The 32-bit extremes give 2147483647 + 2147483648 = 4294967295, divided by
    // 1.
    int n, p, r;
    const char* index;
    const char* label;
  } cases[] = {
      {2, 0, 1, "-1", "  Зацькований"},
      {2, 1, 1, "0", "  Зацькований"},
      {2, 1, 0, "1", "  Зірка"},
      {5, 3, 1, "0,5", "  Зірка"},
      {5, 1, 0, "0,25", "  Переважний"},
      {5, 0, 1, "-0,25", "  Зацькований"},
      {10, 1, 0, "0,111111111111111", "  Приємний"},
      {10, 2, 0, "0,222222222222222", "  Переважний"},
      {10, 3, 0, "0,333333333333333", "  Зірка"},
      {101, 0, 0, "0", "  Зацькований"},
      {101, 0, 1, "-0,01", "  Зацькований"},
      {101, 1, 0, "0,01", "  Ізольований"},
      {101, 9, 0, "0,09", "  Ізольований"},
      {101, 10, 0, "0,1", "  Ізольований"},
      {101, 11, 0, "0,11", "  Приємний"},
      {101, 21, 0, "0,21", "  Приємний"},
      {101, 22, 0, "0,22", "  Переважний"},
      {101, 31, 0, "0,31", "  Переважний"},
      {101, 32, 0, "0,32", "  Зірка"},
      {101, 41, 10, "0,31", "  Переважний"},
      // Counts at the ends of the 32-bit range: the difference must not wrap.
      {2, 2147483647, -2147483647 - 1, "4294967295", "  Зірка"},
      {2, -2147483647 - 1, 2147483647, "-4294967295", "  Зацькований"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "n=" << c.n << " P=" << c.p << " R=" << c.r);
    const std::string report = TalliedGroup(c.n, c.p, c.r).Report();
    const std::string expected =
        Ansi(std::string(" -  індекс статусу: ") + c.index + c.label + ",  індекс сумісності: 0");
    EXPECT_EQ(Line(report, 3), " " + expected);
  }
}

TEST(ReportText, OnlyAnsweredMarksAreMutual) {
  const struct {
    const char* name;
    std::vector<Mark> marks;
    std::vector<const char*> compatibility;  // persons 1 and 2
    // For two persons, two answered cells over n * (n - 1) = 2 give 1. A diagonal cell is its own
    // answer but only one cell, hence 0,5.
    const char* unity;
    const char* disunity;
  } cases[] = {
      {"mutual choice", {{1, 2, "+"}, {2, 1, "+"}}, {"1", "1"}, "1", "0"},
      {"mutual rejection", {{1, 2, "-"}, {2, 1, "-"}}, {"-1", "-1"}, "0", "1"},
      {"choice answered by rejection", {{1, 2, "+"}, {2, 1, "-"}}, {"0", "0"}, "0", "0"},
      {"choice not answered", {{1, 2, "+"}}, {"0", "0"}, "0", "0"},
      {"diagonal choice answers itself", {{1, 1, "+"}}, {"1", "0"}, "0,5", "0"},
      {"diagonal rejection answers itself", {{2, 2, "-"}}, {"0", "-1"}, "0", "0,5"},
      {"other texts are no marks", {{1, 2, "+ "}, {2, 1, "+ "}, {1, 1, "++"}}, {"0", "0"}, "0", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Group group({{"", "A"}, {"", "B"}}, c.marks);
    // The status index reads the tally rows only; any integers do here.
    for (int k = 1; k <= 2; ++k) {
      group.matrix.SetCells(k, 3, "0");
      group.matrix.SetCells(k, 4, "0");
    }
    const std::string report = group.Report();
    for (int k = 0; k < 2; ++k) {
      const std::string line = Line(report, 3 + k);
      // The compatibility index is the last word of a person's line, so the text after the last
      // space is enough.
      EXPECT_EQ(line.substr(line.rfind(' ') + 1), c.compatibility[k]) << line;
    }
    // The two person lines are 3 and 4, followed by two blank lines, so unity is on line n + 5 =
    // 7.
    EXPECT_EQ(Line(report, 7), Ansi("Індекс єдності = ") + c.unity);
    EXPECT_EQ(Line(report, 8), Ansi("Індекс розрідності = ") + c.disunity);
  }
}

TEST(ReportText, DiagonalChoiceRaisesUnityOfExample) {
  Group group = ExampleGroup();
  // SetCells writes into the diagonal directly; typing would refuse this cell.
  group.matrix.SetCells(1, 1, "+");
  group.Tally();
  const std::string report = group.Report();
  EXPECT_EQ(Line(report, 3), Ansi("солдат Перший -  індекс статусу: 0,5  Зірка,  індекс сумісності: 0,5"));
  // 0,833333333333333 is 5 / 6, with n * (n - 1) = 6 as the divisor.
  EXPECT_EQ(Line(report, 8), Ansi("Індекс єдності = 0,833333333333333"));
}

TEST(ReportText, EmptyRosterCellsLeaveTheSeparators) {
  Group group = TalliedGroup(2, 0, 0);
  EXPECT_EQ(Line(group.Report(), 3), Ansi("  -  індекс статусу: 0  Зацькований,  індекс сумісності: 0"));
}

TEST(ReportText, NegativeGroupSizeGivesNoPersonsAndZeroIndices) {
  // Tables without contents are enough: a negative count leaves no person whose cells would be
  // needed.
  const CellTable empty;
  EXPECT_EQ(BuildReportText("-1", empty, empty, ','), AnsiCrLf(R"(Опитано: -1 в/с.

Статуси індивідів:


Індекс єдності = 0
Індекс розрідності = 0
Індекс згуртованості = 0
)"));
  // The count is parsed and written anew, so the leading space is gone from the report.
  EXPECT_EQ(Line(BuildReportText(" -46340", empty, empty, ','), 0), Ansi("Опитано: -46340 в/с."));
}

TEST(ReportText, ErrorsInTheirOrder) {
  Group example = ExampleGroup();
  example.Tally();
  Group untallied = ExampleGroup();
  Group badPlusOfPerson2 = TalliedGroup(3, 0, 0);
  // Row 4 holds person 2's choices and row 5 person 1's rejections. The expected 'y' shows that
  // both cells of one person are read before the next person's.
  badPlusOfPerson2.matrix.SetCells(2, 4, "x");
  badPlusOfPerson2.matrix.SetCells(1, 5, "y");
  Group badBothOfPerson1 = TalliedGroup(3, 0, 0);
  badBothOfPerson1.matrix.SetCells(1, 4, "x");
  badBothOfPerson1.matrix.SetCells(1, 5, "y");
  Group cyrillicTally = TalliedGroup(2, 0, 0);
  cyrillicTally.matrix.SetCells(1, 3, Ansi("Сума"));
  // One person makes the divisor n - 1 zero: 1 / 0 is reported as a division by zero, 0 / 0 as an
  // invalid operation. With nobody there is no status to divide, but the group indices still meet
  // 0 / 0.
  const Group unequalSingle = TalliedGroup(1, 1, 0);
  const Group equalSingle = TalliedGroup(1, 0, 0);

  const struct {
    const char* name;
    // A reference to the groups above, which must outlive the table. With example and a count of
    // 2, row 3 is taken for the choices, though it holds person 3's marks; hence the '-' in the
    // message.
    const Group& group;
    std::string size;
    std::string message;
  } cases[] = {
      {"count field no number", example, "abc", "'abc' is not a valid integer value"},
      {"count field empty", example, "", "'' is not a valid integer value"},
      {"never tallied", untallied, "3", "'' is not a valid integer value"},
      {"person 1 before person 2", badPlusOfPerson2, "3", "'y' is not a valid integer value"},
      {"choices before rejections", badBothOfPerson1, "3", "'x' is not a valid integer value"},
      {"count field smaller than the table", example, "2", "'-' is not a valid integer value"},
      {"cell text quoted in UTF-8", cyrillicTally, "2", "'Сума' is not a valid integer value"},
      {"one person, P != R", unequalSingle, "1", "Floating point division by zero"},
      {"one person, P = R", equalSingle, "1", "Invalid floating point operation"},
      {"nobody", example, "0", "Invalid floating point operation"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReportError(c.group, c.size), c.message);
  }
}

TEST(ReportText, GroupSizeOutsideOurBoundIsRefused) {
  const CellTable empty;
  // -46340 is still accepted in an earlier test, so -46341 is the first refused below. The tables
  // are empty, so the refusal depends on the count alone.
  for (const char* size : {"46342", "-46341", "2147483647"}) {
    SCOPED_TRACE(size);
    EXPECT_THROW(BuildReportText(size, empty, empty, ','), PlatformError);
  }
}

}  // namespace
