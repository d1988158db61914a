#include <gtest/gtest.h>

#include <string>

#include "report/TextExport.h"
#include "sociomatrix/Sociomatrix.h"
#include "testdocument/TestDocument.h"
#include "testdocument/TestDocumentFile.h"
#include "tests/core/TestSupport.h"

namespace {

// The table's size and every text within it, one line per row.
std::string TableText(const CellTable& table) {
  std::string text = IntToStr(table.RowCount()) + "x" + IntToStr(table.ColCount()) + "\n";
  for (int row = 0; row < table.RowCount(); ++row) {
    for (int col = 0; col < table.ColCount(); ++col) text += table.Cells(col, row) + "\t";
    text += "\n";
  }
  return text;
}

// The worked example opened into a document: one criterion with its marks.
void OpenWorkedExample(TestDocument& test) {
  const GroupFixture group = WorkedExampleGroup();
  TestDocument::Contents contents = TestDocument::Blank();
  contents.roster = group.Roster();
  contents.sociomatrix = group.MarkedMatrix();
  contents.countText = group.Size();
  contents.properties.question = Ansi("З ким би ви пішли в розвідку?");
  contents.properties.choiceLimit = 2;
  test.Replace(std::move(contents), "відкриття");
}

std::string ExportOf(const TestDocument& test) {
  CellTable exported = test.Sociomatrix().Detached();
  ComputeTallies(exported, test.CountText());
  RewriteHeaderRow(exported, test.CountText());
  StringWriter out;
  WriteTextExport(out, exported, test.ReportText());
  return out.Bytes();
}

CriterionTerms LeaveTerms() {
  CriterionTerms terms;
  terms.question = Ansi("З ким би ви провели відпустку?");
  terms.kind = CriterionKind::Personal;
  terms.choiceLimit = 3;
  return terms;
}

void Mark(TestDocument& test, int receiver, int giver, const std::string& mark) {
  test.EditSociomatrix("позначка", [&](CellTable& matrix) { matrix.SetCells(receiver, giver, mark); });
}

TEST(CriteriaTest, OneCriterionIsTheTestAsBefore) {
  TestDocument test;
  OpenWorkedExample(test);
  EXPECT_EQ(test.CriterionCount(), 1);
  EXPECT_EQ(test.CurrentCriterion(), 0);
  EXPECT_EQ(test.Terms(0).question, test.Properties().question);
  EXPECT_EQ(test.Terms(0).choiceLimit, 2);
  EXPECT_EQ(test.Terms(0).kind, CriterionKind::Other);
  EXPECT_EQ(test.Terms(0).weight, 1);
  EXPECT_TRUE(test.Snapshot().moreCriteria.empty());
}

TEST(CriteriaTest, ACaptionNamesTheCriterionByNumberAndQuestionOnOneLine) {
  CriterionTerms terms;
  EXPECT_EQ(CriterionCaption(0, terms), "1. (без питання)");
  terms.question = Ansi("  З ким би ви\r\n\tпішли\xC2\xA0 на завдання? ");
  EXPECT_EQ(CriterionCaption(2, terms), "3. З ким би ви пішли на завдання?");
  terms.question = Ansi(" \n ");
  EXPECT_EQ(CriterionCaption(9, terms), "10. (без питання)");
}

TEST(CriteriaTest, DroppingARankTakesThePersonOutOfBothOrders) {
  RespondentRecord record{{4, 2, 7}, {5}, {2}, {2}};
  EXPECT_TRUE(DropRank(record, 2));
  EXPECT_EQ(record, (RespondentRecord{{4, 7}, {5}, {2}, {2}}));
  EXPECT_EQ(RankIn(record.choiceOrder, 7), 2);
  EXPECT_TRUE(DropRank(record, 5));
  EXPECT_TRUE(record.rejectionOrder.empty());
  EXPECT_FALSE(DropRank(record, 3));
  EXPECT_EQ(record, (RespondentRecord{{4, 7}, {}, {2}, {2}}));
}

TEST(CriteriaTest, TheCurrentCriterionExportsAsATestOfOneWithTheSameMarks) {
  TestDocument single;
  OpenWorkedExample(single);
  TestDocument twofold;
  OpenWorkedExample(twofold);
  twofold.AddCriterion("додавання критерію", LeaveTerms());
  Mark(twofold, 1, 2, "-");

  ASSERT_EQ(twofold.CurrentCriterion(), 1);
  EXPECT_EQ(twofold.Properties().question, LeaveTerms().question);
  EXPECT_EQ(twofold.Properties().choiceLimit, 3);
  twofold.ChooseCriterion(0);
  EXPECT_EQ(ExportOf(twofold), ExportOf(single));
  EXPECT_EQ(twofold.Properties(), single.Properties());
}

TEST(CriteriaTest, ANewCriterionHasThePersonsAndNoMark) {
  TestDocument test;
  OpenWorkedExample(test);
  test.AddCriterion("додавання критерію", LeaveTerms());
  const CellTable& added = test.Sociomatrix();
  CellTable built;
  BuildSociomatrix(built, WorkedExampleGroup().Roster(), "3");
  EXPECT_EQ(added.RowCount(), built.RowCount());
  for (int row = 0; row < built.RowCount(); ++row)
    for (int col = 0; col < built.ColCount(); ++col) EXPECT_EQ(added.Cells(col, row), built.Cells(col, row));
  EXPECT_EQ(test.Terms(1), LeaveTerms());
}

TEST(CriteriaTest, SwitchingChangesNoMarkOfEitherCriterionAndIsNoStep) {
  TestDocument test;
  OpenWorkedExample(test);
  const CellTable first = test.Sociomatrix().Detached();
  test.AddCriterion("додавання критерію", LeaveTerms());
  Mark(test, 3, 1, "+");
  const CellTable second = test.Sociomatrix().Detached();
  test.MarkSaved();
  const std::size_t steps = test.History().StepCount();

  for (int round = 0; round < 3; ++round) {
    test.ChooseCriterion(0);
    EXPECT_EQ(TableText(test.Sociomatrix()), TableText(first));
    EXPECT_EQ(TableText(test.CriterionSociomatrix(1)), TableText(second));
    test.ChooseCriterion(1);
    EXPECT_EQ(TableText(test.Sociomatrix()), TableText(second));
    EXPECT_EQ(TableText(test.CriterionSociomatrix(0)), TableText(first));
  }
  EXPECT_EQ(test.History().StepCount(), steps);
  EXPECT_FALSE(test.IsModified());
}

TEST(CriteriaTest, UndoBringsBackTheCriterionAStepWasMadeOn) {
  TestDocument test;
  OpenWorkedExample(test);
  test.AddCriterion("додавання критерію", LeaveTerms());
  Mark(test, 3, 1, "+");
  test.ChooseCriterion(0);
  Mark(test, 1, 3, "+");  // replaces the "-" of the worked example
  const CellTable firstMarked = test.Sociomatrix().Detached();
  test.ChooseCriterion(1);

  // The mark on criterion 1 is undone on criterion 1, though criterion 2 is shown.
  test.History().Undo();
  EXPECT_EQ(test.CurrentCriterion(), 0);
  EXPECT_EQ(test.Sociomatrix().Cells(1, 3), "-");
  EXPECT_EQ(test.CriterionSociomatrix(1).Cells(3, 1), "+");
  // Then the mark on criterion 2, from criterion 1.
  test.History().Undo();
  EXPECT_EQ(test.CurrentCriterion(), 1);
  EXPECT_EQ(test.Sociomatrix().Cells(3, 1), "");
  EXPECT_EQ(test.CriterionSociomatrix(0).Cells(1, 3), "-");
  // Undoing the addition leaves one criterion; redoing all gives back every mark where it was.
  test.History().Undo();
  EXPECT_EQ(test.CriterionCount(), 1);
  EXPECT_EQ(test.CurrentCriterion(), 0);
  for (int i = 0; i < 3; ++i) test.History().Redo();
  EXPECT_EQ(test.CriterionCount(), 2);
  EXPECT_EQ(test.CurrentCriterion(), 0);
  EXPECT_EQ(TableText(test.Sociomatrix()), TableText(firstMarked));
  EXPECT_EQ(test.CriterionSociomatrix(1).Cells(3, 1), "+");
}

TEST(CriteriaTest, RemovingACriterionIsUndoneWithItsMarks) {
  TestDocument test;
  OpenWorkedExample(test);
  test.AddCriterion("додавання критерію", LeaveTerms());
  Mark(test, 3, 1, "+");
  CriterionTerms leader;
  leader.question = Ansi("Кого б ви обрали командиром?");
  leader.kind = CriterionKind::Leadership;
  test.AddCriterion("додавання критерію", leader);
  Mark(test, 2, 3, "+");
  const TestDocument::Contents before = test.Snapshot();

  test.ChooseCriterion(1);
  test.RemoveCriterion("видалення критерію", 1);
  EXPECT_EQ(test.CriterionCount(), 2);
  EXPECT_EQ(test.CurrentCriterion(), 1);
  EXPECT_EQ(test.Terms(1), leader);
  EXPECT_EQ(test.Sociomatrix().Cells(2, 3), "+");
  EXPECT_EQ(test.Sociomatrix().Cells(3, 1), "");

  test.History().Undo();
  const TestDocument::Contents after = test.Snapshot();
  ASSERT_EQ(after.moreCriteria.size(), 2U);
  EXPECT_EQ(test.CurrentCriterion(), 1);
  for (std::size_t k = 0; k < 2; ++k) {
    EXPECT_EQ(after.moreCriteria[k].terms, before.moreCriteria[k].terms);
    EXPECT_EQ(TableText(after.moreCriteria[k].sociomatrix), TableText(before.moreCriteria[k].sociomatrix));
  }
  EXPECT_EQ(TableText(after.sociomatrix), TableText(before.sociomatrix));

  // The last criterion left stays.
  test.RemoveCriterion("видалення критерію", 0);
  test.RemoveCriterion("видалення критерію", 0);
  test.RemoveCriterion("видалення критерію", 0);
  EXPECT_EQ(test.CriterionCount(), 1);
  EXPECT_EQ(test.Terms(0), leader);
}

TEST(CriteriaTest, RecordsKeepTheirCriterionThroughStepsRemovalAndSnapshots) {
  TestDocument test;
  OpenWorkedExample(test);
  RespondentRecord firstRecord;
  firstRecord.choiceOrder = {3, 2};
  firstRecord.expectedChoosers = {2};
  test.EditSociomatrix("відповіді", [&](CellTable& matrix) {
    matrix.SetCells(3, 1, "+");
    matrix.SetCells(2, 1, "+");
    test.SetRecord(0, 1, firstRecord);
  });
  EXPECT_EQ(test.AnswerRank(0, 1, 3), 1);
  EXPECT_EQ(test.AnswerRank(0, 1, 2), 2);
  // A rank counts only beside the mark it was given with.
  Mark(test, 2, 1, "-");
  EXPECT_EQ(test.AnswerRank(0, 1, 2), std::nullopt);

  test.AddCriterion("додавання критерію", LeaveTerms());
  test.AddCriterion("додавання критерію", LeaveTerms());
  RespondentRecord thirdRecord;
  thirdRecord.rejectionOrder = {1};
  thirdRecord.expectedRejecters = {1, 2};
  test.RunStep("очікування", [&] { test.SetRecord(2, 3, thirdRecord); });
  EXPECT_EQ(test.Record(1, 3), RespondentRecord());
  EXPECT_EQ(test.Records(2, 3)[2], thirdRecord);

  const TestDocument::Contents snapshot = test.Snapshot();
  ASSERT_EQ(snapshot.records.size(), 1U);
  EXPECT_EQ(snapshot.records[0], firstRecord);
  ASSERT_EQ(snapshot.moreCriteria.size(), 2U);
  EXPECT_TRUE(snapshot.moreCriteria[0].records.empty());
  ASSERT_EQ(snapshot.moreCriteria[1].records.size(), 3U);
  EXPECT_EQ(snapshot.moreCriteria[1].records[2], thirdRecord);

  test.RemoveCriterion("видалення критерію", 1);
  EXPECT_EQ(test.Record(1, 3), thirdRecord);
  EXPECT_EQ(test.Record(2, 3), RespondentRecord());
  test.History().Undo();
  EXPECT_EQ(test.Record(1, 3), RespondentRecord());
  EXPECT_EQ(test.Record(2, 3), thirdRecord);
  test.History().Undo();
  EXPECT_EQ(test.Record(2, 3), RespondentRecord());

  test.History().Redo();
  TestDocument copy;
  copy.Replace(test.Snapshot(), "відкриття");
  EXPECT_EQ(copy.Record(0, 1), firstRecord);
  EXPECT_EQ(copy.Record(2, 3), thirdRecord);
}

TEST(CriteriaTest, PersonListsReadBackWhatTheyWrite) {
  EXPECT_EQ(PersonListText({3, 7, 12}), "3 7 12");
  EXPECT_EQ(PersonListOfText("3 7 12"), (std::vector<int>{3, 7, 12}));
  EXPECT_EQ(PersonListOfText(" 0 x5  -2 9"), (std::vector<int>{5, 9}));
  EXPECT_EQ(RankIn({4, 1}, 1), 2);
  EXPECT_EQ(RankIn({4, 1}, 2), std::nullopt);
}

// The worked example with a second criterion of other marks, and the first one's kind and weight.
void OpenTwoCriteria(TestDocument& test) {
  OpenWorkedExample(test);
  CriterionTerms first = test.Terms(0);
  first.kind = CriterionKind::Service;
  first.weight = 2;
  test.SetTerms(0, first);
  test.AddCriterion("додавання критерію", LeaveTerms());
  Mark(test, 3, 1, "+");
  Mark(test, 1, 2, "-");
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

void ExpectSameCriteria(const TestDocument& a, const TestDocument& b) {
  ASSERT_EQ(a.CriterionCount(), b.CriterionCount());
  for (int k = 0; k < a.CriterionCount(); ++k) {
    EXPECT_EQ(a.Terms(k), b.Terms(k)) << k;
    EXPECT_EQ(TableText(a.CriterionSociomatrix(k)), TableText(b.CriterionSociomatrix(k))) << k;
  }
}

TEST(CriteriaFileTest, EveryCriterionGoesThroughTheFileOnce) {
  TestDocument test;
  OpenTwoCriteria(test);
  const std::string bytes = TestFileBytes(test.Snapshot());
  EXPECT_NE(bytes.find("\"version\": \"1.1\""), std::string::npos);
  EXPECT_NE(bytes.find("\"kind\": \"ділова\""), std::string::npos);
  EXPECT_EQ(Occurrences(bytes, "\"moreCriteria\""), 1U);
  EXPECT_EQ(Occurrences(bytes, "З ким би ви провели відпустку?"), 1U);
  EXPECT_EQ(Occurrences(bytes, "З ким би ви пішли в розвідку?"), 1U);

  TestDocument opened;
  opened.Replace(ReadTestDocumentBytes(bytes, "два.hurtohraf"), "відкриття");
  EXPECT_EQ(opened.CurrentCriterion(), 0);
  ExpectSameCriteria(opened, test);
  // Saved again, nothing moves or doubles.
  EXPECT_EQ(TestFileBytes(opened.Snapshot()), bytes);
}

TEST(CriteriaFileTest, AFileOfOneCriterionKeepsItsFormAndOpensAsOne) {
  const std::string example = ReadBytes(TEST_DATA_DIR "/document/example.hurtohraf");
  TestDocument opened;
  opened.Replace(ReadTestDocumentBytes(example, "example.hurtohraf"), "відкриття");
  EXPECT_EQ(opened.CriterionCount(), 1);
  EXPECT_EQ(opened.Terms(0).kind, CriterionKind::Other);
  EXPECT_EQ(opened.Terms(0).weight, 1);
  EXPECT_EQ(opened.Terms(0).question, opened.Properties().question);
  const std::string saved = TestFileBytes(opened.Snapshot());
  EXPECT_NE(saved.find("\"version\": \"1.0\""), std::string::npos);
  EXPECT_EQ(saved.find("\"kind\""), std::string::npos);
  EXPECT_EQ(saved.find("moreCriteria"), std::string::npos);
}

TEST(CriteriaFileTest, AReaderThatKnowsNoCriteriaKeepsTheFirstAndTheRestUntouched) {
  TestDocument test;
  OpenTwoCriteria(test);
  const std::string bytes = TestFileBytes(test.Snapshot());
  // An earlier reader knows none of the new members: to it they are members of a newer version,
  // as these names are to this one.
  std::string older = bytes;
  for (const char* name : {"kind", "weight", "moreCriteria"})
    older = Replaced(older, std::string("  \"") + name + "\": ", std::string("  \"newer-") + name + "\": ");
  ASSERT_NE(older, bytes);

  TestDocument opened;
  opened.Replace(ReadTestDocumentBytes(older, "старий.hurtohraf"), "відкриття");
  EXPECT_EQ(opened.CriterionCount(), 1);
  EXPECT_EQ(TableText(opened.Sociomatrix()), TableText(test.CriterionSociomatrix(0)));
  EXPECT_EQ(opened.Properties().question, test.Terms(0).question);

  // Saved again, the later criteria are there as they were, once, and open in full.
  const std::string resaved = TestFileBytes(opened.Snapshot());
  EXPECT_EQ(Occurrences(resaved, "\"newer-moreCriteria\""), 1U);
  std::string restored = resaved;
  for (const char* name : {"kind", "weight", "moreCriteria"})
    restored = Replaced(restored, std::string("\"newer-") + name + "\"", std::string("\"") + name + "\"");
  TestDocument full;
  full.Replace(ReadTestDocumentBytes(restored, "знову.hurtohraf"), "відкриття");
  ExpectSameCriteria(full, test);
}

TEST(CriteriaFileTest, TheDocumentedExampleOpensWithBothCriteria) {
  const std::string bytes = ReadBytes(TEST_DATA_DIR "/document/criteria.hurtohraf");
  TestDocument opened;
  opened.Replace(ReadTestDocumentBytes(bytes, "criteria.hurtohraf"), "відкриття");
  ASSERT_EQ(opened.CriterionCount(), 2);
  EXPECT_EQ(opened.Terms(0).kind, CriterionKind::Service);
  EXPECT_EQ(opened.Terms(1).kind, CriterionKind::Personal);
  EXPECT_EQ(opened.Terms(1).weight, 0.5);
  EXPECT_EQ(opened.Terms(1).choiceLimit, 2);
  EXPECT_EQ(opened.Sociomatrix().Cells(2, 1), "+");
  EXPECT_EQ(opened.CriterionSociomatrix(1).Cells(3, 1), "+");
  EXPECT_EQ(opened.CriterionSociomatrix(1).Cells(1, 2), "-");
  EXPECT_EQ(opened.CriterionSociomatrix(1).Cells(2, 3), "+");
  EXPECT_EQ(opened.CriterionSociomatrix(1).Cells(2, 1), "");
  EXPECT_EQ(TestFileBytes(opened.Snapshot()), bytes);
  opened.ChooseCriterion(1);
  EXPECT_EQ(opened.Properties().question, Ansi("З ким би ви провели відпустку?"));
}

TEST(CriteriaFileTest, RefusesCriteriaThatDoNotFitTheTest) {
  TestDocument test;
  OpenTwoCriteria(test);
  const std::string bytes = TestFileBytes(test.Snapshot());
  const struct {
    const char* from;
    const char* to;
    const char* reason;
  } cases[] = {
      {"\"kind\":\"особиста\"", "\"kind\":\"весела\"", "видів критерію"},
      {"\"weight\":1.0,", "\"weight\":-1,", "\"weight\""},
      {"{\"number\":1,\"chooses\":[3]", "{\"number\":1,\"chooses\":[4]", "поза соціоматрицею"},
      {"{\"number\":2,\"chooses\":[],\"rejects\":[1]", "{\"number\":2,\"chooses\":[1],\"rejects\":[1]",
       "і обирає, і відхиляє"},
      {"{\"number\":2,", "{\"number\":5,", "не йдуть по порядку"},
  };
  for (const auto& c : cases) {
    const std::string changed = Replaced(bytes, c.from, c.to);
    ASSERT_NE(changed, bytes) << c.from;
    EXPECT_NE(ErrorOf([&] { ReadTestDocumentBytes(changed, "t.hurtohraf"); }).find(c.reason),
              std::string::npos)
        << c.from;
  }
  std::string scalar = bytes.substr(0, bytes.find("\"moreCriteria\": [")) + "\"moreCriteria\": 3" +
                       bytes.substr(bytes.find("\n  ]", bytes.find("\"moreCriteria\"")) + 4);
  EXPECT_NE(ErrorOf([&] { ReadTestDocumentBytes(scalar, "t.hurtohraf"); }).find("не є масивом"),
            std::string::npos);
}

}  // namespace
