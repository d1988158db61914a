// Each criterion's report text: kept with its criterion through switching, steps, adding and
// removing criteria, snapshots and the test file.
#include <gtest/gtest.h>

#include <string>

#include "report/Report.h"
#include "testdocument/TestDocument.h"
#include "testdocument/TestDocumentFile.h"
#include "tests/core/TestSupport.h"

namespace {

// Report texts, Windows-1251 as the program keeps them.
const std::string kServiceReport = Ansi("Службовий звіт.\r\nПерший — лідер.\r\n");
const std::string kLeaveReport = Ansi("Звіт про відпустку.\r\n");
const std::string kThirdReport = Ansi("Третій.\r\n");

// The worked example with the report text of its one criterion.
void OpenReportedExample(TestDocument& test) {
  const GroupFixture group = WorkedExampleGroup();
  TestDocument::Contents contents = TestDocument::Blank();
  contents.roster = group.Roster();
  contents.sociomatrix = group.MarkedMatrix();
  contents.countText = group.Size();
  contents.reportText = kServiceReport;
  test.Replace(std::move(contents), "відкриття");
}

CriterionTerms LeaveTerms() {
  CriterionTerms terms;
  terms.question = Ansi("З ким би ви провели відпустку?");
  terms.kind = CriterionKind::Personal;
  return terms;
}

// The reported example with a second criterion, current, reported too.
void OpenTwoReports(TestDocument& test) {
  OpenReportedExample(test);
  test.AddCriterion("додавання критерію", LeaveTerms());
  test.SetReportText(kLeaveReport);
}

std::vector<std::string> ReportsOf(const TestDocument& test) {
  std::vector<std::string> reports;
  reports.reserve(static_cast<std::size_t>(test.CriterionCount()));
  for (int k = 0; k < test.CriterionCount(); ++k) reports.push_back(test.CriterionReportText(k));
  return reports;
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

}  // namespace

TEST(CriterionReportsTest, EachCriterionKeepsItsOwnTextThroughSwitching) {
  TestDocument test;
  OpenReportedExample(test);
  test.MarkSaved();
  // A new criterion has no report yet; the first one's waits aside.
  test.AddCriterion("додавання критерію", LeaveTerms());
  EXPECT_EQ(test.ReportText(), "");
  EXPECT_EQ(test.CriterionReportText(0), kServiceReport);
  test.SetReportText(kLeaveReport);
  test.MarkSaved();
  const std::size_t steps = test.History().StepCount();
  for (int round = 0; round < 3; ++round) {
    test.ChooseCriterion(0);
    EXPECT_EQ(test.ReportText(), kServiceReport);
    EXPECT_EQ(test.CriterionReportText(1), kLeaveReport);
    test.ChooseCriterion(1);
    EXPECT_EQ(test.ReportText(), kLeaveReport);
    EXPECT_EQ(test.CriterionReportText(0), kServiceReport);
  }
  EXPECT_EQ(test.CriterionReportText(2), "");
  EXPECT_EQ(test.CriterionReportText(-1), "");
  // Switching changes no text: the test stays saved, and is changed again once a text is.
  EXPECT_EQ(test.History().StepCount(), steps);
  test.ChooseCriterion(0);
  EXPECT_FALSE(test.IsModified());
  test.SetReportText(kServiceReport + Ansi("Правка.\r\n"));
  test.ChooseCriterion(1);
  EXPECT_TRUE(test.IsModified());
  test.ChooseCriterion(0);
  test.SetReportText(kServiceReport);
  EXPECT_FALSE(test.IsModified());
}

TEST(CriterionReportsTest, TheListenersHearASwitchOnceWithTheTextInPlace) {
  TestDocument test;
  OpenTwoReports(test);
  std::vector<std::string> heard;
  test.AddChangeListener([&] { heard.push_back(IntToStr(test.CurrentCriterion()) + test.ReportText()); });
  test.ChooseCriterion(0);
  EXPECT_EQ(heard, std::vector<std::string>{"0" + kServiceReport});
}

// A step that records the report text (opening a test) made on criterion 2 is undone and redone
// there, whichever criterion is shown.
TEST(CriterionReportsTest, AReportStepIsUndoneOnTheCriterionItWasMadeOn) {
  TestDocument test;
  OpenTwoReports(test);
  const std::string remade = Ansi("Звіт про відпустку, створений знову.\r\n");
  test.RunStep(
      "створення звіту", [&] { test.SetReportText(remade); }, true);
  test.ChooseCriterion(0);

  test.History().Undo();
  EXPECT_EQ(test.CurrentCriterion(), 1);
  EXPECT_EQ(ReportsOf(test), (std::vector<std::string>{kServiceReport, kLeaveReport}));
  test.ChooseCriterion(0);
  test.History().Redo();
  EXPECT_EQ(test.CurrentCriterion(), 1);
  EXPECT_EQ(ReportsOf(test), (std::vector<std::string>{kServiceReport, remade}));
}

TEST(CriterionReportsTest, AddingAndRemovingCriteriaKeepEachTextWithItsCriterionAndUndo) {
  TestDocument test;
  OpenTwoReports(test);
  test.AddCriterion("додавання критерію", LeaveTerms());
  test.SetReportText(kThirdReport);
  const std::vector<std::string> three{kServiceReport, kLeaveReport, kThirdReport};
  ASSERT_EQ(ReportsOf(test), three);

  // The current criterion goes: the next one's text is shown.
  test.ChooseCriterion(1);
  test.RemoveCriterion("видалення критерію", 1);
  EXPECT_EQ(ReportsOf(test), (std::vector<std::string>{kServiceReport, kThirdReport}));
  EXPECT_EQ(test.ReportText(), kThirdReport);
  test.History().Undo();
  EXPECT_EQ(ReportsOf(test), three);
  EXPECT_EQ(test.CurrentCriterion(), 1);
  EXPECT_EQ(test.ReportText(), kLeaveReport);
  // Another than the current one goes: the shown text stays.
  test.RemoveCriterion("видалення критерію", 0);
  EXPECT_EQ(ReportsOf(test), (std::vector<std::string>{kLeaveReport, kThirdReport}));
  EXPECT_EQ(test.ReportText(), kLeaveReport);
  test.History().Undo();
  EXPECT_EQ(ReportsOf(test), three);
  test.History().Redo();
  EXPECT_EQ(ReportsOf(test), (std::vector<std::string>{kLeaveReport, kThirdReport}));
  test.History().Undo();

  // Undoing the additions leaves the first criterion with its own text shown. Redone, an addition
  // gives the new criterion as it was made, with no text (a report text is written outside the
  // steps), and the first one's text aside.
  test.History().Undo();
  test.History().Undo();
  ASSERT_EQ(test.CriterionCount(), 1);
  EXPECT_EQ(test.ReportText(), kServiceReport);
  test.History().Redo();
  EXPECT_EQ(test.CurrentCriterion(), 1);
  EXPECT_EQ(ReportsOf(test), (std::vector<std::string>{kServiceReport, ""}));
}

TEST(CriterionReportsTest, SnapshotAndReplaceCarryEveryCriterionsText) {
  TestDocument test;
  OpenTwoReports(test);
  const TestDocument::Contents contents = test.Snapshot();
  EXPECT_EQ(contents.reportText, kServiceReport);
  ASSERT_EQ(contents.moreCriteria.size(), 1U);
  EXPECT_EQ(contents.moreCriteria[0].reportText, kLeaveReport);

  TestDocument other;
  OpenTwoReports(other);
  other.ChooseCriterion(1);
  TestDocument::Contents replacement = contents;
  replacement.reportText = Ansi("Новий перший.\r\n");
  replacement.moreCriteria[0].reportText = Ansi("Новий другий.\r\n");
  other.Replace(replacement, "відкриття");
  EXPECT_EQ(other.CurrentCriterion(), 0);
  EXPECT_EQ(ReportsOf(other),
            (std::vector<std::string>{replacement.reportText, replacement.moreCriteria[0].reportText}));
  // Undone, the replaced test's texts come back, each on its criterion.
  other.History().Undo();
  EXPECT_EQ(other.CurrentCriterion(), 1);
  EXPECT_EQ(ReportsOf(other), (std::vector<std::string>{kServiceReport, kLeaveReport}));
}

TEST(CriterionReportsTest, EachTextGoesThroughTheFileOnceByteForByte) {
  TestDocument test;
  OpenTwoReports(test);
  // A text with the characters JSON escapes.
  const std::string quoted = Ansi("Висновок: \"лідер\" \\ Перший.\r\n\tкінець\r\n");
  test.SetReportText(quoted);
  const std::string bytes = TestFileBytes(test.Snapshot());
  EXPECT_EQ(Occurrences(bytes, "\"report\""), 2U);
  EXPECT_LT(bytes.find("\"moreCriteria\""), bytes.find("\"report\":"));

  TestDocument opened;
  opened.Replace(ReadTestDocumentBytes(bytes, "два.hurtohraf"), "відкриття");
  EXPECT_EQ(ReportsOf(opened), (std::vector<std::string>{kServiceReport, quoted}));
  EXPECT_EQ(TestFileBytes(opened.Snapshot()), bytes);
  // A criterion without a text writes none; a report that is no text is refused, naming it.
  opened.ChooseCriterion(1);
  opened.SetReportText({});
  const std::string without = TestFileBytes(opened.Snapshot());
  EXPECT_EQ(Occurrences(without, "\"report\""), 1U);
  const std::size_t criterionEnd = without.find("]}\n  ]");  // its persons', then its own
  ASSERT_NE(criterionEnd, std::string::npos);
  const std::string broken =
      without.substr(0, criterionEnd) + "],\"report\":7}" + without.substr(criterionEnd + 2);
  EXPECT_NE(ErrorOf([&] {
              ReadTestDocumentBytes(broken, "t.hurtohraf");
            }).find("поле \"report\" критерію 2 не є текстом"),
            std::string::npos);
}

TEST(CriterionReportsTest, AFileOfOneCriterionKeepsItsBytes) {
  const std::string example = ReadBytes(TEST_DATA_DIR "/document/example.hurtohraf");
  TestDocument opened;
  opened.Replace(ReadTestDocumentBytes(example, "example.hurtohraf"), "відкриття");
  EXPECT_EQ(opened.CriterionCount(), 1);
  EXPECT_EQ(TestFileBytes(opened.Snapshot()), example);
}

// The later criteria's texts are part of "moreCriteria", which a reader that knows no criteria
// keeps as its bytes.
TEST(CriterionReportsTest, AReaderThatKnowsNoCriteriaKeepsTheLaterTexts) {
  TestDocument test;
  OpenTwoReports(test);
  const std::string bytes = TestFileBytes(test.Snapshot());
  // To an earlier reader "moreCriteria" is a member of a newer version, as this name is to this one.
  const auto renamed = [](std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
  };
  const std::string older = renamed(bytes, "\"moreCriteria\"", "\"newer-moreCriteria\"");
  ASSERT_NE(older, bytes);
  TestDocument opened;
  opened.Replace(ReadTestDocumentBytes(older, "старий.hurtohraf"), "відкриття");
  EXPECT_EQ(opened.CriterionCount(), 1);
  EXPECT_EQ(opened.ReportText(), kServiceReport);
  const std::string resaved = TestFileBytes(opened.Snapshot());
  EXPECT_EQ(Occurrences(resaved, "Звіт про відпустку."), 1U);
  TestDocument full;
  full.Replace(ReadTestDocumentBytes(renamed(resaved, "\"newer-moreCriteria\"", "\"moreCriteria\""),
                                     "знову.hurtohraf"),
               "відкриття");
  EXPECT_EQ(ReportsOf(full), (std::vector<std::string>{kServiceReport, kLeaveReport}));
}
