/*
 * Checks how a matrix is divided among printed pages and how a group becomes the figures and texts
 * of a report document. PlanMatrixPages splits the n + 3 lines and columns into blocks of nearly
 * equal size, as EvenBlocks does for one direction, and pairs them into pages. MakeReportDocument
 * counts from the matrix cells themselves, so its callers need not tally first. The last tests
 * cover how single numbers and marks are shown.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "TestSupport.h"
#include "documents/MatrixPages.h"
#include "documents/ReportDocument.h"
#include "painting/TitleBlock.h"
#include "report/IndexText.h"

namespace {

using namespace std::chrono;

TEST(MatrixPages, EveryCellOnExactlyOnePageInEvenBlocks) {
  struct Case {
    int n, cols, rows;
    size_t pages;
  };
  // The table has n + 3 lines each way. At n = 19 its 22 columns just fill one page, while n = 20
  // needs a second. For n = 1000, 1003 columns at 43 make 24 blocks and 1003 lines at 30 make 34,
  // so 24 * 34 = 816 pages.
  const Case cases[] = {
      {2, 22, 43, 1}, {19, 22, 43, 1}, {20, 22, 43, 2}, {150, 43, 30, 24}, {1000, 43, 30, 816}};
  for (const Case& c : cases) {
    SCOPED_TRACE("n = " + std::to_string(c.n));
    const std::vector<MatrixPage> pages = PlanMatrixPages(c.n, c.cols, c.rows);
    ASSERT_EQ(pages.size(), c.pages);
    // One counter for each cell of the table; page limits count from 1, hence the - 1 when
    // indexing.
    std::vector<int> covered(static_cast<size_t>((c.n + 3) * (c.n + 3)), 0);
    for (const MatrixPage& page : pages) {
      EXPECT_LE(page.lastCol - page.firstCol + 1, c.cols);
      EXPECT_LE(page.lastRow - page.firstRow + 1, c.rows);
      for (int col = page.firstCol; col <= page.lastCol; ++col)
        for (int row = page.firstRow; row <= page.lastRow; ++row) ++covered[(col - 1) * (c.n + 3) + row - 1];
    }
    // A count of 0 would be a cell missing from the print and 2 a cell printed twice, so this one
    // check finds gaps and overlaps.
    EXPECT_TRUE(std::all_of(covered.begin(), covered.end(), [](int count) { return count == 1; }));
  }
}

TEST(MatrixPages, DownFirstThenAcrossWithBlocksDifferingByOneAtMost) {
  // n = 150: 153 lines and columns; 43 columns a page give 4 blocks, 30 lines 6 blocks.
  const std::vector<MatrixPage> pages = PlanMatrixPages(150, 43, 30);
  // 153 columns in 4 blocks are 39, 38, 38 and 38: the odd one goes to the first block. The 6 row
  // blocks fill pages 0 to 5, so page 6 starts the second column block at row 1.
  EXPECT_EQ(pages[0].firstCol, 1);
  EXPECT_EQ(pages[0].lastCol, 39);
  EXPECT_EQ(pages[1].firstCol, 1);  // the next page goes down
  EXPECT_EQ(pages[1].firstRow, 27);
  EXPECT_EQ(pages[6].firstCol, 40);  // then across
  EXPECT_EQ(pages[6].firstRow, 1);
  EXPECT_EQ(pages.back().lastCol, 153);
  EXPECT_EQ(pages.back().lastRow, 153);
  // 153 = 6 * 25 + 3, so the first three blocks take 26 lines and the others 25, instead of full
  // pages followed by a short one.
  EXPECT_EQ(EvenBlocks(153, 30), (std::vector<std::pair<int, int>>{
                                     {1, 26}, {27, 52}, {53, 78}, {79, 103}, {104, 128}, {129, 153}}));
  EXPECT_EQ(EvenBlocks(1, 5), (std::vector<std::pair<int, int>>{{1, 1}}));
  EXPECT_EQ(EvenBlocks(3, 1), (std::vector<std::pair<int, int>>{{1, 1}, {2, 2}, {3, 3}}));
}

TEST(ReportDocument, WorkedExampleSortedByStatusWithItsFigures) {
  WorkedExample example;
  const ReportDocument document =
      MakeReportDocument(example.matrix, example.roster, 3, Ansi("Опитано: 3 в/с.\r\n\r\nСтатуси"),
                         "/home/psy/Рота 2/Взвод 1.GrpLst", year_month_day{year(2026), month(3), day(5)});
  // The unit's name is the file name without its folders and extension.
  EXPECT_EQ(document.unitName, "Взвод 1");
  EXPECT_EQ(DocumentDateText(document.date), "05.03.2026");
  EXPECT_EQ(document.numbersByStatus, (std::vector<int>{2, 1, 3}));  // equal indices keep the roster's order
  // persons stays in roster order, so index 1 is person 2; only numbersByStatus is sorted.
  EXPECT_EQ(document.persons[1].rank, "сержант");
  EXPECT_EQ(document.persons[1].name, "Другий");
  // Both of the others choose person 2, and 2 of 2 possible choices give exactly 1.
  EXPECT_EQ(document.persons[1].figures.statusIndex, 1);
  EXPECT_EQ(document.persons[0].figures.choicesGiven, 1);
  EXPECT_EQ(document.persons[0].figures.rejectionsGiven, 1);
  EXPECT_EQ(document.unity, 4.0 / 6);
  // Lines are split at CRLF with the break removed, and the empty line between paragraphs is kept.
  EXPECT_EQ(document.reportTextLines, (std::vector<std::string>{"Опитано: 3 в/с.", "", "Статуси"}));
}

TEST(ReportDocument, StaleTalliesAreNotRead) {
  WorkedExample example;
  // The tallies have to exist before the cell is changed, otherwise there would be nothing stale
  // to ignore.
  example.Tally();
  example.matrix.SetCells(2, 1, "");  // person 1 no longer chooses 2; the tallies still say so
  const ReportDocument document = MakeReportDocument(example.matrix, example.roster, 3, "", "", {});
  // Person 2 had two choices and keeps one; person 1 gave one and now gives none. The old tallies
  // would still say 2 and 1.
  EXPECT_EQ(document.persons[1].figures.choicesReceived, 1);
  EXPECT_EQ(document.persons[0].figures.choicesGiven, 0);
  EXPECT_EQ(document.unitName, "");
}

// A status is measured against the other members, so at least two people are needed. The message
// repeats the number it was given, negative ones included.
TEST(ReportDocument, GroupsTooSmallAreRefusedInUkrainian) {
  CellTable empty;
  for (int n : {-3, 0, 1}) {
    EXPECT_EQ(ErrorOf([&] { MakeReportDocument(empty, empty, n, "", "", {}); }),
              "Для звіту потрібно щонайменше двоє опитаних, а кількість військовослужбовців — " +
                  std::to_string(n) + ".");
  }
}

TEST(ReportDocument, IndexTextAndLabels) {
  // Three significant digits, with trailing zeros kept and no exponent even for tiny values. Zero
  // is a bare "0", and whole digits are not rounded away: 46341 stays as it is.
  const std::pair<double, const char*> cases[] = {
      {0, "0"},          {1, "1,00"},          {2.0 / 3, "0,667"},
      {-0.25, "-0,250"}, {-0.001, "-0,00100"}, {0.0045634, "0,00456"},
      {0.125, "0,125"},  {-1.0 / 3, "-0,333"}, {12.345, "12,3"},
      {150, "150"},      {46341, "46341"},     {-0.0000001, "-0,000000100"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(IndexText(value, ','), text) << value;
  EXPECT_EQ(IndexText(0.5, '.'), "0.500");
  // Probabilities have three decimals instead, so 0.03125 gives 0,031. Anything under 0.001 is
  // shown as a bound, even 0.000999, which would otherwise round up to 0,001.
  const std::pair<double, const char*> probabilities[] = {
      {1, "1,000"}, {0.03125, "0,031"}, {0.001, "0,001"}, {0.000999, "< 0,001"}, {0, "< 0,001"}};
  for (const auto& [p, text] : probabilities) EXPECT_EQ(ProbabilityText(p, ','), text) << p;
  EXPECT_EQ(StatusLabelForDocument(Status::Star), "Зірка");
  EXPECT_EQ(StatusLabelForDocument(Status::Outcast), "Зацькований");
}

TEST(ReportDocument, MatrixMarks) {
  // Cells are addressed by column, the person chosen, then row, the one choosing. The different
  // marks at (2, 1) and (1, 2) would expose swapped arguments.
  CellTable matrix;
  matrix.SetCells(1, 1, "+");
  matrix.SetCells(2, 1, "+");
  matrix.SetCells(1, 2, "-");
  matrix.SetCells(3, 1, "+ ");
  // The diagonal wins over whatever the cell holds, so a "+" there is not a choice of oneself. The
  // last cell shows that a mark must match exactly: "+" with a trailing space counts as none.
  EXPECT_EQ(MatrixMarkAt(matrix, 1, 1), MatrixMark::Diagonal);
  EXPECT_EQ(MatrixMarkAt(matrix, 2, 1), MatrixMark::Choice);
  EXPECT_EQ(MatrixMarkAt(matrix, 1, 2), MatrixMark::Rejection);
  EXPECT_EQ(MatrixMarkAt(matrix, 3, 1), MatrixMark::None);
}

}  // namespace
