/*
 * Drives a sociometric test document through several criteria, each with its own question, terms,
 * marks and per-person records, and then through the file format that stores them. Helpers open a
 * worked example of three persons, and tests add, switch, edit, remove and undo criteria while
 * comparing whole tables as text. The file tests write a snapshot to bytes, read it into a second
 * document and compare both the criteria and the bytes written again. They also rename members to
 * imitate a reader of an earlier format, and change single values to check the message that
 * refuses the file. Marks and records set through a document go to history steps, so the order of
 * edits decides what each undo brings back.
 */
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
  // The size goes first so that tables of different shape differ even when all their cells are
  // blank. A tab after every cell keeps "ab" beside a blank cell apart from "a" beside "b". Cells
  // takes the column before the row.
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
  // Replace is itself a history step: undoing past it returns to what the document held before the
  // opening, which the records test further down relies on.
  test.Replace(std::move(contents), "відкриття");
}

std::string ExportOf(const TestDocument& test) {
  // Tallies and headings are written into a detached copy, so exporting leaves the document's own
  // sociomatrix as it was. Both must be filled in before WriteTextExport puts the table out.
  CellTable exported = test.Sociomatrix().Detached();
  ComputeTallies(exported, test.CountText());
  RewriteHeaderRow(exported, test.CountText());
  StringWriter out;
  WriteTextExport(out, exported, test.ReportText());
  return out.Bytes();
}

CriterionTerms LeaveTerms() {
  // Differs from the worked example in question, kind and choice limit (3 against 2), so a test
  // can tell which criterion's terms it is looking at.
  CriterionTerms terms;
  terms.question = Ansi("З ким би ви провели відпустку?");
  terms.kind = CriterionKind::Personal;
  terms.choiceLimit = 3;
  return terms;
}

CriterionTerms LeaderTerms() {
  // Sets no limit and no weight, so those stay at the defaults of CriterionTerms.
  CriterionTerms terms;
  terms.question = Ansi("Кого б ви обрали командиром?");
  terms.kind = CriterionKind::Leadership;
  return terms;
}

void Mark(TestDocument& test, int receiver, int giver, const std::string& mark) {
  // The column is the person who receives the mark and the row the one who gives it, so Mark(test,
  // 3, 1, "+") means that person 1 chooses person 3. It writes to the current criterion and makes
  // one history step per call; choose the criterion first.
  test.EditSociomatrix("позначка", [&](CellTable& matrix) { matrix.SetCells(receiver, giver, mark); });
}

TEST(CriteriaTest, OneCriterionIsTheTestAsBefore) {
  TestDocument test;
  OpenWorkedExample(test);
  EXPECT_EQ(test.CriterionCount(), 1);
  EXPECT_EQ(test.CurrentCriterion(), 0);
  // The terms of criterion 0 are read from the document's properties. The opened contents set no
  // kind or weight, so these come out as Other and 1.
  EXPECT_EQ(test.Terms(0).question, test.Properties().question);
  EXPECT_EQ(test.Terms(0).choiceLimit, 2);
  EXPECT_EQ(test.Terms(0).kind, CriterionKind::Other);
  EXPECT_EQ(test.Terms(0).weight, 1);
  // The first criterion lives in the snapshot's main fields; moreCriteria holds those from the
  // second on.
  EXPECT_TRUE(test.Snapshot().moreCriteria.empty());
}

TEST(CriteriaTest, ACaptionNamesTheCriterionByNumberAndQuestionOnOneLine) {
  CriterionTerms terms;
  EXPECT_EQ(CriterionCaption(0, terms), "1. (без питання)");
  // Leading and trailing blanks go, and each inner run of blanks, here a line break with a tab and
  // a no-break space with a space, becomes one space. The index counts from 0 and the caption from
  // 1, so index 2 gives "3.".
  terms.question = Ansi("  З ким би ви\r\n\tпішли\xC2\xA0 на завдання? ");
  EXPECT_EQ(CriterionCaption(2, terms), "3. З ким би ви пішли на завдання?");
  // A question of nothing but blanks counts as no question and gets the same placeholder as an
  // empty one.
  terms.question = Ansi(" \n ");
  EXPECT_EQ(CriterionCaption(9, terms), "10. (без питання)");
}

TEST(CriteriaTest, DroppingARankTakesThePersonOutOfBothOrders) {
  // The four lists are, in order, choiceOrder, rejectionOrder, expectedChoosers and
  // expectedRejecters.
  RespondentRecord record{{4, 2, 7}, {5}, {2}, {2}};
  // Person 2 leaves the choice order but stays in both expected lists: those tell what the
  // respondent expects of others and do not depend on the respondent's own marks.
  EXPECT_TRUE(DropRank(record, 2));
  EXPECT_EQ(record, (RespondentRecord{{4, 7}, {5}, {2}, {2}}));
  // The ranks behind a dropped person close up: 7 was third in {4, 2, 7} and is second in {4, 7}.
  EXPECT_EQ(RankIn(record.choiceOrder, 7), 2);
  EXPECT_TRUE(DropRank(record, 5));
  EXPECT_TRUE(record.rejectionOrder.empty());
  // Person 3 is in neither order, so the call returns false and leaves the record unchanged.
  EXPECT_FALSE(DropRank(record, 3));
  EXPECT_EQ(record, (RespondentRecord{{4, 7}, {}, {2}, {2}}));
}

TEST(CriteriaTest, TheCurrentCriterionExportsAsATestOfOneWithTheSameMarks) {
  TestDocument single;
  OpenWorkedExample(single);
  TestDocument twofold;
  OpenWorkedExample(twofold);
  // The added criterion becomes the current one, so the mark on the next line goes to criterion 1
  // and leaves the worked example's marks alone.
  twofold.AddCriterion("додавання критерію", LeaveTerms());
  Mark(twofold, 1, 2, "-");

  ASSERT_EQ(twofold.CurrentCriterion(), 1);
  EXPECT_EQ(twofold.Properties().question, LeaveTerms().question);
  EXPECT_EQ(twofold.Properties().choiceLimit, 3);
  // The export takes the current sociomatrix, so the first criterion must be chosen again before
  // the two documents can give equal bytes.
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
  // The expected table is built from an empty one with the same roster and count, so every cell of
  // the new criterion is compared, headings and tally cells included, not just the places for
  // marks.
  BuildSociomatrix(built, WorkedExampleGroup().Roster(), "3");
  EXPECT_EQ(added.RowCount(), built.RowCount());
  for (int row = 0; row < built.RowCount(); ++row)
    for (int col = 0; col < built.ColCount(); ++col) EXPECT_EQ(added.Cells(col, row), built.Cells(col, row));
  EXPECT_EQ(test.Terms(1), LeaveTerms());
}

TEST(CriteriaTest, SwitchingChangesNoMarkOfEitherCriterionAndIsNoStep) {
  TestDocument test;
  OpenWorkedExample(test);
  // Detached copies keep the marks of this moment for comparing after later switches.
  const CellTable first = test.Sociomatrix().Detached();
  test.AddCriterion("додавання критерію", LeaveTerms());
  Mark(test, 3, 1, "+");
  const CellTable second = test.Sociomatrix().Detached();
  // Adding and marking leave the document modified. Saving here lets the last check show that
  // switching alone does not modify it.
  test.MarkSaved();
  const std::size_t steps = test.History().StepCount();

  for (int round = 0; round < 3; ++round) {
    test.ChooseCriterion(0);
    EXPECT_EQ(TableText(test.Sociomatrix()), TableText(first));
    // Each round reads both tables, the current one through Sociomatrix and the other through
    // CriterionSociomatrix, so a switch that swapped or overwrote marks would show on either side.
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
  // The steps after the opening are, in order: add criterion 1, mark it, mark criterion 0.
  // Switching in between adds none, so three undos reach the state with one criterion.
  Mark(test, 3, 1, "+");
  test.ChooseCriterion(0);
  Mark(test, 1, 3, "+");  // replaces the "-" of the worked example
  const CellTable firstMarked = test.Sociomatrix().Detached();
  test.ChooseCriterion(1);

  // The mark on criterion 1 is undone on criterion 1, though criterion 2 is shown.
  test.History().Undo();
  // Undo switches to the criterion its step was made on, so the person at the screen sees what
  // changed.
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
  // The three redos repeat the addition, the mark on criterion 1 and the mark on criterion 0. The
  // last one leaves criterion 0 current.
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
  test.AddCriterion("додавання критерію", LeaderTerms());
  Mark(test, 2, 3, "+");
  // Taken while criterion 2 is current, whereas the later snapshot is taken with criterion 1
  // current. They can be compared because a snapshot puts the first criterion in its main fields
  // whichever one is shown.
  const TestDocument::Contents before = test.Snapshot();

  test.ChooseCriterion(1);
  test.RemoveCriterion("видалення критерію", 1);
  EXPECT_EQ(test.CriterionCount(), 2);
  // Later criteria move down by one, so index 1 now holds what was criterion 2, with its terms and
  // its marks.
  EXPECT_EQ(test.CurrentCriterion(), 1);
  EXPECT_EQ(test.Terms(1), LeaderTerms());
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
  // Removing index 0 first leaves the leave and leader criteria, then the leader one alone. The
  // third call finds a single criterion and does nothing.
  test.RemoveCriterion("видалення критерію", 0);
  test.RemoveCriterion("видалення критерію", 0);
  EXPECT_EQ(test.CriterionCount(), 1);
  EXPECT_EQ(test.Terms(0), LeaderTerms());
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
    // The record is set inside the same edit as the marks it ranks, so marks and ranks are undone
    // together.
    test.SetRecord(0, 1, firstRecord);
  });
  // AnswerRank takes the criterion, the giver and the receiver. In the order {3, 2}, person 3 has
  // rank 1 and person 2 rank 2.
  EXPECT_EQ(test.AnswerRank(0, 1, 3), 1);
  EXPECT_EQ(test.AnswerRank(0, 1, 2), 2);
  // A rank counts only beside the mark it was given with.
  Mark(test, 2, 1, "-");
  // The record still lists person 2 in choiceOrder, as the snapshot below shows, but the mark is
  // now "-", so the place in the choice order gives no rank.
  EXPECT_EQ(test.AnswerRank(0, 1, 2), std::nullopt);

  test.AddCriterion("додавання критерію", LeaveTerms());
  test.AddCriterion("додавання критерію", LeaveTerms());
  RespondentRecord thirdRecord;
  thirdRecord.rejectionOrder = {1};
  thirdRecord.expectedRejecters = {1, 2};
  // RunStep makes a step of its own for a change of records without any mark. Criterion 2 has no
  // marks here, and the record is kept all the same.
  test.RunStep("очікування", [&] { test.SetRecord(2, 3, thirdRecord); });
  EXPECT_EQ(test.Record(1, 3), RespondentRecord());
  // Persons count from 1 but the list from 0, so index 2 is person 3.
  EXPECT_EQ(test.Records(2, 3)[2], thirdRecord);

  const TestDocument::Contents snapshot = test.Snapshot();
  // A snapshot's list of records ends at the last person who has one. Person 1 alone gives size 1,
  // a criterion without records gives an empty list, and a record for person 3 gives size 3 with
  // two empty records before it.
  ASSERT_EQ(snapshot.records.size(), 1U);
  EXPECT_EQ(snapshot.records[0], firstRecord);
  ASSERT_EQ(snapshot.moreCriteria.size(), 2U);
  EXPECT_TRUE(snapshot.moreCriteria[0].records.empty());
  ASSERT_EQ(snapshot.moreCriteria[1].records.size(), 3U);
  EXPECT_EQ(snapshot.moreCriteria[1].records[2], thirdRecord);

  // The third criterion moves to index 1 with its records. Asking for index 2, which no longer
  // exists, gives an empty record.
  test.RemoveCriterion("видалення критерію", 1);
  EXPECT_EQ(test.Record(1, 3), thirdRecord);
  EXPECT_EQ(test.Record(2, 3), RespondentRecord());
  test.History().Undo();
  EXPECT_EQ(test.Record(1, 3), RespondentRecord());
  EXPECT_EQ(test.Record(2, 3), thirdRecord);
  // The first undo restored the removed criterion; this one takes back the step that set the third
  // record.
  test.History().Undo();
  EXPECT_EQ(test.Record(2, 3), RespondentRecord());

  // Sets the third record again, so that the snapshot copied into the second document has records
  // on both its first and its last criterion.
  test.History().Redo();
  TestDocument copy;
  copy.Replace(test.Snapshot(), "відкриття");
  EXPECT_EQ(copy.Record(0, 1), firstRecord);
  EXPECT_EQ(copy.Record(2, 3), thirdRecord);
}

TEST(CriteriaTest, PersonListsReadBackWhatTheyWrite) {
  EXPECT_EQ(PersonListText({3, 7, 12}), "3 7 12");
  EXPECT_EQ(PersonListOfText("3 7 12"), (std::vector<int>{3, 7, 12}));
  // Zero is dropped, the letter before 5 is skipped, and -2 is dropped whole and not read as 2.
  EXPECT_EQ(PersonListOfText(" 0 x5  -2 9"), (std::vector<int>{5, 9}));
  EXPECT_EQ(RankIn({4, 1}, 1), 2);
  // A person who is not in the list has no rank, which is not the same as rank 0.
  EXPECT_EQ(RankIn({4, 1}, 2), std::nullopt);
}

// The worked example with a second criterion of other marks, and the first one's kind and weight.
void OpenTwoCriteria(TestDocument& test) {
  OpenWorkedExample(test);
  // The terms are copied and changed so that the question and limit of the worked example stay
  // when they are set back.
  CriterionTerms first = test.Terms(0);
  first.kind = CriterionKind::Service;
  first.weight = 2;
  test.SetTerms(0, first);
  test.AddCriterion("додавання критерію", LeaveTerms());
  // Person 1 chooses 3 and person 2 rejects 1, both on the second criterion, which stays current
  // when the helper returns. The file tests search for exactly these marks.
  Mark(test, 3, 1, "+");
  Mark(test, 1, 2, "-");
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  // The search goes on one character after each hit, so overlapping occurrences count too.
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  // The search goes on behind the inserted text, so a replacement that contains the searched text,
  // such as a member followed by new ones, is not replaced again without end. The searched text
  // must not be empty, or the loop would not finish.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

void ExpectSameCriteria(const TestDocument& a, const TestDocument& b) {
  // With different counts the loop would ask one document for a criterion it lacks, so the helper
  // stops here. An ASSERT in a helper leaves the helper and not the calling test. Records are not
  // compared; tests that need them do so themselves.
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
  // A second criterion, with a kind and weight on the first, raises the version to 1.1. A single
  // criterion with default terms and no records is written as 1.0.
  EXPECT_NE(bytes.find("\"version\": \"1.1\""), std::string::npos);
  EXPECT_NE(bytes.find("\"kind\": \"ділова\""), std::string::npos);
  EXPECT_EQ(Occurrences(bytes, "\"moreCriteria\""), 1U);
  EXPECT_EQ(Occurrences(bytes, "З ким би ви провели відпустку?"), 1U);
  EXPECT_EQ(Occurrences(bytes, "З ким би ви пішли в розвідку?"), 1U);

  TestDocument opened;
  opened.Replace(ReadTestDocumentBytes(bytes, "два.hurtohraf"), "відкриття");
  // The snapshot was taken with the second criterion current, but a file always opens on the
  // first.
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
  // The file has no kind or weight, so reading gives the defaults, and saving leaves out members
  // that stand at their defaults.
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
  // The two blanks before the name and the one after the colon limit this to the outer members.
  // The later criteria are written without a blank after the colon, so their own kind and weight
  // keep their names inside the block that is carried over.
  for (const char* name : {"kind", "weight", "moreCriteria"})
    older = Replaced(older, std::string("  \"") + name + "\": ", std::string("  \"newer-") + name + "\": ");
  ASSERT_NE(older, bytes);

  TestDocument opened;
  opened.Replace(ReadTestDocumentBytes(older, "старий.hurtohraf"), "відкриття");
  // The renamed block is an unknown member to this reader, so only the first criterion opens.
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

// The JSON of the example under `heading` in the test file's description.
std::string DocumentedExample(const std::string& heading) {
  // The heading must fill a line of its own. The returned text runs from behind the opening fence
  // up to the closing one and keeps its final line break, so it can be compared byte for byte with
  // a file. Without the heading or an example after it the result is empty, which fails that
  // comparison.
  const std::string text = ReadBytes(TEST_DATA_DIR "/../../docs/test-file.md");
  const std::size_t section = text.find("\n" + heading + "\n");
  const std::string fence = "```json\n";
  const std::size_t start = text.find(fence, section);
  if (section == std::string::npos || start == std::string::npos) return {};
  return text.substr(start + fence.size(), text.find("```\n", start + fence.size()) - start - fence.size());
}

TEST(CriteriaFileTest, TheDocumentedExampleOpensWithBothCriteria) {
  const std::string bytes = ReadBytes(TEST_DATA_DIR "/document/criteria.hurtohraf");
  // The description and the data file must hold the same bytes: change one and the other has to
  // follow.
  EXPECT_EQ(DocumentedExample("## Example of two criteria"), bytes);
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
  EXPECT_EQ(opened.Records(0, 3),
            (std::vector<RespondentRecord>{{{2}, {3}, {2, 3}, {}}, {{3, 1}, {}, {1}, {3}}, {}}));
  // Person 2 of the first criterion has the choice order {3, 1}, so person 1 is second.
  EXPECT_EQ(opened.AnswerRank(0, 2, 1), 2);
  EXPECT_EQ(opened.Records(1, 3),
            (std::vector<RespondentRecord>{{{3}, {}, {}, {}}, {{}, {1}, {3}, {}}, {{2, 1}, {}, {}, {}}}));
  // Person 3 of the second criterion has the choice order {2, 1}, so person 2 is first.
  EXPECT_EQ(opened.AnswerRank(1, 3, 2), 1);
  EXPECT_EQ(TestFileBytes(opened.Snapshot()), bytes);
  opened.ChooseCriterion(1);
  EXPECT_EQ(opened.Properties().question, Ansi("З ким би ви провели відпустку?"));
}

TEST(CriteriaFileTest, KeepsACriterionsUnknownMembersAsTheirBytes) {
  TestDocument test;
  OpenTwoCriteria(test);
  const std::string bytes = TestFileBytes(test.Snapshot());
  // The value's own blanks, number forms and escapes stay.
  const std::string newer = "\"future\":{\"a\": [1,  2.50], \"b\": \"\\u0445\"},\"futureNumber\":1.50,";
  // The searched text has no blank after the colon, the form in which later criteria are written,
  // so the new members go into the second criterion and not among the test's outer members.
  const std::string written = Replaced(bytes, "\"rejectionLimit\":0,", "\"rejectionLimit\":0," + newer);
  ASSERT_NE(written, bytes);
  TestDocument opened;
  opened.Replace(ReadTestDocumentBytes(written, "новіший.hurtohraf"), "відкриття");
  // The unknown members are kept as one object in their own bytes: 1.50 keeps its last zero, the
  // escape stays an escape and the double blank stays. The substr drops the comma that joined them
  // to the next member.
  EXPECT_EQ(opened.Terms(1).unknownFields, "{" + newer.substr(0, newer.size() - 1) + "}");
  EXPECT_EQ(TableText(opened.CriterionSociomatrix(1)), TableText(test.CriterionSociomatrix(1)));
  const std::string saved = TestFileBytes(opened.Snapshot());
  EXPECT_NE(saved.find("\"rejectionLimit\":0," + newer.substr(0, newer.size() - 1) + ",\n"),
            std::string::npos)
      << saved;
  // Reading and writing once more must change nothing, so unknown members neither double nor move
  // from one save to the next.
  EXPECT_EQ(TestFileBytes(ReadTestDocumentBytes(saved, "знову.hurtohraf")), saved);
}

// A change of a file's bytes, and a part of the message that refuses the changed file.
struct Refusal {
  const char* from;
  const char* to;
  const char* reason;
};

template <std::size_t N>
void ExpectRefused(const std::string& bytes, const Refusal (&cases)[N]) {
  for (const Refusal& c : cases) {
    const std::string changed = Replaced(bytes, c.from, c.to);
    // A case whose searched text no longer occurs would read an unchanged file and check nothing,
    // so this stops at it. The remaining cases then do not run.
    ASSERT_NE(changed, bytes) << c.from;
    // The message is compared in part only, enough to show that the file was refused for the
    // reason meant and not for some other.
    const std::string error = ErrorOf([&] { ReadTestDocumentBytes(changed, "t.hurtohraf"); });
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.to << ": " << error;
  }
}

TEST(CriteriaFileTest, RefusesCriteriaThatDoNotFitTheTest) {
  TestDocument test;
  OpenTwoCriteria(test);
  const std::string bytes = TestFileBytes(test.Snapshot());
  // Each case changes the second criterion: an unknown kind, a negative weight, a choice of person
  // 4 among three, one person both chosen and rejected, and a person number out of order.
  const Refusal cases[] = {
      {"\"kind\":\"особиста\"", "\"kind\":\"весела\"", "видів критерію"},
      {"\"weight\":1.0,", "\"weight\":-1,", "\"weight\""},
      {"{\"number\":1,\"chooses\":[3]", "{\"number\":1,\"chooses\":[4]", "поза соціоматрицею"},
      {"{\"number\":2,\"chooses\":[],\"rejects\":[1]", "{\"number\":2,\"chooses\":[1],\"rejects\":[1]",
       "і обирає, і відхиляє"},
      {"{\"number\":2,", "{\"number\":5,", "не йдуть по порядку"},
  };
  ExpectRefused(bytes, cases);
  // Puts the number 3 in place of the whole array. The cut resumes 4 characters after the start of
  // the closing line, past the line break, two blanks and the bracket. That search starts at the
  // member itself, so an earlier array's end is not taken.
  std::string scalar = bytes.substr(0, bytes.find("\"moreCriteria\": [")) + "\"moreCriteria\": 3" +
                       bytes.substr(bytes.find("\n  ]", bytes.find("\"moreCriteria\"")) + 4);
  EXPECT_NE(ErrorOf([&] { ReadTestDocumentBytes(scalar, "t.hurtohraf"); }).find("не є масивом"),
            std::string::npos);
}

// The two criteria with records: ranks and expected answers on both, and a third criterion with
// none.
void OpenCriteriaWithRecords(TestDocument& test) {
  OpenTwoCriteria(test);
  test.AddCriterion("додавання критерію", LeaveTerms());
  test.RunStep("відповіді", [&] {
    // Person 1's order names person 3, whom the worked example has person 1 reject. The order is
    // saved as given, since writing does not match it against the marks.
    test.SetRecord(0, 1, {{3, 2}, {}, {2}, {}});
    test.SetRecord(0, 3, {{}, {1}, {}, {2, 1}});
    test.SetRecord(1, 1, {{3}, {}, {}, {}});
    test.SetRecord(1, 2, {{}, {1}, {3, 1}, {3}});
  });
  // Setting a record takes the criterion's index and does not need it to be current; the first is
  // chosen here for the tests that follow.
  test.ChooseCriterion(0);
}

TEST(CriteriaFileTest, RanksAndExpectedAnswersGoThroughTheFileOnceAndUndoAfterOpening) {
  TestDocument test;
  OpenCriteriaWithRecords(test);
  const std::string bytes = TestFileBytes(test.Snapshot());
  // Beside each person's marks, only the lists given.
  EXPECT_NE(bytes.find("\"rejects\":[3],\"choiceOrder\":[3,2],\"expectedChoosers\":[2]}"), std::string::npos);
  EXPECT_NE(bytes.find("\"rejectionOrder\":[1],\"expectedRejecters\":[2,1]}"), std::string::npos);
  EXPECT_NE(bytes.find("{\"number\":1,\"chooses\":[3],\"rejects\":[],\"choiceOrder\":[3]}"),
            std::string::npos);
  EXPECT_NE(bytes.find("{\"number\":2,\"chooses\":[],\"rejects\":[1],\"rejectionOrder\":[1],"
                       "\"expectedChoosers\":[3,1],\"expectedRejecters\":[3]}"),
            std::string::npos);
  // Lists without persons are not written. Only person 1 of the first two criteria has a choice
  // order, and only person 3 of the first and person 2 of the second expect rejecters, so each
  // name occurs twice.
  EXPECT_EQ(Occurrences(bytes, "\"choiceOrder\""), 2U);
  EXPECT_EQ(Occurrences(bytes, "\"expectedRejecters\""), 2U);

  TestDocument opened;
  // Gives the document a state before the file is opened, so that undoing the opening has
  // something to return to.
  OpenWorkedExample(opened);
  opened.Replace(ReadTestDocumentBytes(bytes, "ранги.hurtohraf"), "відкриття");
  ASSERT_EQ(opened.CriterionCount(), 3);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(opened.Records(k, 3), test.Records(k, 3)) << k;
  EXPECT_EQ(TestFileBytes(opened.Snapshot()), bytes);

  // A record edited after opening is undone to the file's, and the opening to the test before it.
  opened.RunStep("відповіді", [&] { opened.SetRecord(1, 1, {{2, 3}, {}, {}, {}}); });
  opened.History().Undo();
  EXPECT_EQ(opened.Record(1, 1), test.Record(1, 1));
  // The edit is already undone, so this undoes the opening itself and brings back the worked
  // example with one criterion and no records.
  opened.History().Undo();
  EXPECT_EQ(opened.CriterionCount(), 1);
  EXPECT_EQ(opened.Record(0, 1), RespondentRecord());
  opened.History().Redo();
  EXPECT_EQ(opened.Records(1, 3), test.Records(1, 3));
  EXPECT_EQ(TestFileBytes(opened.Snapshot()), bytes);
}

TEST(CriteriaFileTest, ATestWithoutRecordsKeepsItsBytesAndAnUnsoundRecordSavesItsSoundPart) {
  TestDocument test;
  OpenWorkedExample(test);
  const std::string plain = TestFileBytes(test.Snapshot());
  // What no reader takes: a person beyond the sociomatrix, the respondent themself, a person twice.
  test.RunStep("відповіді", [&] {
    // Person 1 names themself and person 4 of a group of three, and the next record belongs to a
    // person 5 who is not there. Nothing of either can be written, so the bytes equal those
    // without records, version included.
    test.SetRecord(0, 1, {{1, 4}, {}, {}, {}});
    test.SetRecord(0, 5, {{1}, {}, {}, {}});
  });
  EXPECT_EQ(TestFileBytes(test.Snapshot()), plain);
  // Of {3, 4, 2, 3, 1}, person 4 is beyond the group, 2 is the respondent and the second 3 is a
  // repeat. What is left, in the order given, is {3, 1}.
  test.RunStep("відповіді", [&] { test.SetRecord(0, 2, {{3, 4, 2, 3, 1}, {}, {}, {}}); });
  const std::string bytes = TestFileBytes(test.Snapshot());
  // One sound record is enough for version 1.1, even with a single criterion.
  EXPECT_NE(bytes.find("\"version\": \"1.1\""), std::string::npos);
  EXPECT_NE(bytes.find("\"choiceOrder\":[3,1]}"), std::string::npos);
  EXPECT_EQ(Occurrences(bytes, "\"choiceOrder\""), 1U);
  TestDocument opened;
  opened.Replace(ReadTestDocumentBytes(bytes, "ранги.hurtohraf"), "відкриття");
  EXPECT_EQ(opened.Record(0, 2).choiceOrder, (std::vector<int>{3, 1}));
}

TEST(CriteriaFileTest, RefusesRecordsThatNameNoOtherPersonOfTheSociomatrix) {
  TestDocument test;
  OpenCriteriaWithRecords(test);
  const std::string bytes = TestFileBytes(test.Snapshot());
  // The messages number criteria from 1, so "критерію 2" is index 1, and name no criterion for the
  // first. The searched texts pick their place by what follows: "choiceOrder":[3]} with the brace
  // occurs only in the second criterion, and rejectionOrder directly before expectedRejecters only
  // at person 3 of the first.
  const Refusal cases[] = {
      // The first criterion's, beside the test's persons.
      {"\"choiceOrder\":[3,2]", "\"choiceOrder\":[4,2]", "у полі \"choiceOrder\" особи 1 є 4, а не номер"},
      {"\"choiceOrder\":[3,2]", "\"choiceOrder\":[0]", "у полі \"choiceOrder\" особи 1 є 0, а не номер"},
      {"\"choiceOrder\":[3,2]", "\"choiceOrder\":[\"3\"]", "є \"3\", а не номер"},
      {"\"choiceOrder\":[3,2]", "\"choiceOrder\":[2.5]", "є 2.5, а не номер"},
      {"\"choiceOrder\":[3,2]", "\"choiceOrder\":[3,[2]]", "є […], а не номер"},
      {"\"choiceOrder\":[3]}", "\"choiceOrder\":[{}]}", "особи 1 критерію 2 є {…}, а не номер"},
      {"\"choiceOrder\":[3,2]", "\"choiceOrder\":[3,1]", "особи 1 є її власний номер"},
      {"\"choiceOrder\":[3,2]", "\"choiceOrder\":[3,2,3]", "особу 3 названо двічі"},
      {"\"choiceOrder\":[3,2]", "\"choiceOrder\":3", "поле \"choiceOrder\" особи 1 не є масивом"},
      {"\"choiceOrder\":[3,2]", "\"choiceOrder\":{}", "поле \"choiceOrder\" особи 1 не є масивом"},
      {"\"expectedRejecters\":[2,1]", "\"expectedRejecters\":[2,3]", "\"expectedRejecters\" особи 3 є її"},
      {"\"rejectionOrder\":[1],\"expectedRejecters\"", "\"rejectionOrder\":[1,1],\"expectedRejecters\"",
       "\"rejectionOrder\" особи 3 особу 1 названо двічі"},
      // A later criterion's, beside its persons.
      {"\"choiceOrder\":[3]}", "\"choiceOrder\":[5]}", "у полі \"choiceOrder\" особи 1 критерію 2 є 5"},
      {"\"expectedChoosers\":[3,1]", "\"expectedChoosers\":[3,2]", "особи 2 критерію 2 є її власний номер"},
      {"\"expectedRejecters\":[3]}", "\"expectedRejecters\":[3,3]}", "критерію 2 особу 3 названо двічі"},
      {"\"expectedRejecters\":[3]}", "\"expectedRejecters\":null}",
       "\"expectedRejecters\" критерію 2 не є масивом"},
      {"{\"number\":3,\"chooses\":[],\"rejects\":[]}]}",
       "{\"number\":3,\"chooses\":[],\"rejects\":[]},{\"number\":4,\"choiceOrder\":[1]}]}",
       "особи 4 критерію 2 немає в соціоматриці"},
  };
  ExpectRefused(bytes, cases);
}

TEST(CriteriaFileTest, AReaderThatKnowsNoRecordsKeepsThemAsTheyWereWritten) {
  TestDocument test;
  OpenCriteriaWithRecords(test);
  const std::string bytes = TestFileBytes(test.Snapshot());
  const char* const newMembers[] = {"choiceOrder", "rejectionOrder", "expectedChoosers", "expectedRejecters",
                                    "kind",        "weight",         "moreCriteria"};
  std::string older = bytes;
  // No blanks are asked for around the name here, so the members are renamed inside the later
  // criteria as well as at the outer level, unlike in the earlier test of this kind.
  for (const char* name : newMembers)
    older = Replaced(older, std::string("\"") + name + "\":", std::string("\"newer-") + name + "\":");
  ASSERT_EQ(Occurrences(older, "\"newer-choiceOrder\""), 2U);

  TestDocument opened;
  opened.Replace(ReadTestDocumentBytes(older, "старий.hurtohraf"), "відкриття");
  EXPECT_EQ(opened.CriterionCount(), 1);
  // The reader knows the marks but not the renamed lists, so the record is empty while the lists
  // wait among the unknown members.
  EXPECT_EQ(opened.Record(0, 1), RespondentRecord());
  EXPECT_EQ(TableText(opened.Sociomatrix()), TableText(test.CriterionSociomatrix(0)));
  // The persons' lines, the later criteria with their records and all, come back byte for byte.
  const std::string resaved = TestFileBytes(opened.Snapshot());
  // Takes everything from the list of persons to the end of the file.
  const auto persons = [](const std::string& file) { return file.substr(file.find("\"persons\": [")); };
  EXPECT_EQ(persons(resaved), persons(older));
  const auto later = [](const std::string& file) {
    // Takes the renamed block up to the line that closes its array, recognised by its indent of
    // two blanks.
    const std::size_t start = file.find("\"newer-moreCriteria\"");
    return file.substr(start, file.find("\n  ]", start) - start);
  };
  EXPECT_EQ(later(resaved), later(older));

  std::string restored = resaved;
  // Giving the members their names back shows that what was carried along is still complete: every
  // criterion opens with its terms, marks and records.
  for (const char* name : newMembers)
    restored = Replaced(restored, std::string("\"newer-") + name + "\"", std::string("\"") + name + "\"");
  TestDocument full;
  full.Replace(ReadTestDocumentBytes(restored, "знову.hurtohraf"), "відкриття");
  ExpectSameCriteria(full, test);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(full.Records(k, 3), test.Records(k, 3)) << k;
}

}  // namespace

namespace {

// The worked example with two more criteria, each with marks of its own; the second current.
void OpenThreeCriteria(TestDocument& test) {
  OpenWorkedExample(test);
  test.AddCriterion("Додати критерій", LeaveTerms());
  Mark(test, 3, 1, "+");
  Mark(test, 1, 3, "-");
  test.AddCriterion("Додати критерій", LeaderTerms());
  Mark(test, 2, 3, "+");
  Mark(test, 2, 1, "+");
  // Adding leaves the third criterion current. Choosing the middle one lets the tests see whether
  // a build or an undo moves the choice.
  test.ChooseCriterion(1);
}

// What each criterion holds: its marks, "giver>receiver+" for persons 1..n.
std::string MarksOf(const CellTable& matrix, int n) {
  std::string marks;
  // Goes by giver and then receiver, and skips the diagonal and blank cells. With 1 choosing 3 and
  // 3 rejecting 1 the text is "1>3+ 3>1- ". Tally cells lie outside 1..n and are not read.
  for (int giver = 1; giver <= n; ++giver)
    for (int receiver = 1; receiver <= n; ++receiver)
      if (giver != receiver && !matrix.Cells(receiver, giver).empty())
        marks += IntToStr(giver) + ">" + IntToStr(receiver) + matrix.Cells(receiver, giver) + " ";
  return marks;
}

void BuildEveryCriterion(TestDocument& test, int n) {
  // The count and the roster must be set before the build, because the callback below reads both
  // from the document.
  test.SetCountText(IntToStr(n));
  test.EditRoster("база", [n](CellTable& roster) {
    // Row 0 of the roster is not a person, so five persons need 6 rows. The maximum means that a
    // smaller group never cuts the roster short.
    roster.SetRowCount(std::max(roster.RowCount(), n + 1));
    // The worked example already has persons 1 to 3, so names are added from 4 on; for a group of
    // two the loop does nothing.
    for (int k = 4; k <= n; ++k) roster.SetCells(1, k, Ansi("Новий ") + IntToStr(k));
  });
  // All criteria are rebuilt inside one edit, so they share one history step. Editing them one by
  // one would take an undo for each.
  test.EditEverySociomatrix("побудова таблиці", [&](CellTable& matrix, int) {
    BuildSociomatrix(matrix, test.Roster(), test.CountText());
  });
}

}  // namespace

// Building for a new group size builds every criterion's sociomatrix for the same persons: a
// larger group keeps every mark, a smaller one the marks among the persons it keeps, and one undo
// brings all three back.
TEST(CriteriaTest, BuildingForANewSizeBuildsEveryCriterionInOneStep) {
  TestDocument test;
  OpenThreeCriteria(test);
  const std::string before[] = {TableText(test.CriterionSociomatrix(0)),
                                TableText(test.CriterionSociomatrix(1)),
                                TableText(test.CriterionSociomatrix(2))};
  // Marks are kept separately from the whole tables: a build changes the tables' size and names,
  // but for a larger group the marks must come out the same.
  const std::string marks[] = {MarksOf(test.CriterionSociomatrix(0), 3),
                               MarksOf(test.CriterionSociomatrix(1), 3),
                               MarksOf(test.CriterionSociomatrix(2), 3)};
  EXPECT_EQ(marks[1], "1>3+ 3>1- ");
  EXPECT_EQ(marks[2], "1>2+ 3>2+ ");

  BuildEveryCriterion(test, 5);
  EXPECT_EQ(test.CurrentCriterion(), 1);
  for (int k = 0; k < 3; ++k) {
    const CellTable& matrix = test.CriterionSociomatrix(k);
    // A table has four rows and four columns beyond its persons: 5 + 4 = 9 here, and 2 + 4 = 6 for
    // the smaller group below.
    EXPECT_EQ(matrix.RowCount(), 9) << k;
    EXPECT_EQ(matrix.ColCount(), 9) << k;
    EXPECT_EQ(MarksOf(matrix, 5), marks[k]) << k;
    EXPECT_EQ(matrix.Cells(0, 5), Ansi("Новий 5")) << k;
    EXPECT_EQ(matrix.Cells(0, 6), Ansi("Сума \"+\":")) << k;
    // The tallies of the smaller group do not stay behind as marks of the new persons.
    for (int row = 1; row <= 5; ++row) EXPECT_EQ(matrix.Cells(4, row), "") << k << " " << row;
  }

  test.History().Undo();  // the build, of all three
  for (int k = 0; k < 3; ++k) EXPECT_EQ(TableText(test.CriterionSociomatrix(k)), before[k]) << k;

  BuildEveryCriterion(test, 2);
  for (int k = 0; k < 3; ++k) {
    const CellTable& matrix = test.CriterionSociomatrix(k);
    EXPECT_EQ(matrix.RowCount(), 6) << k;
    EXPECT_EQ(matrix.Cells(0, 3), Ansi("Сума \"+\":")) << k;
  }
  // Both marks of this criterion are between persons 1 and 3, so none is left in a group of two.
  // The third criterion keeps 1>2 and loses 3>2.
  EXPECT_EQ(MarksOf(test.CriterionSociomatrix(1), 2), "");
  EXPECT_EQ(MarksOf(test.CriterionSociomatrix(2), 2), "1>2+ ");
  EXPECT_EQ(MarksOf(test.CriterionSociomatrix(0), 2), MarksOf(WorkedExampleGroup().MarkedMatrix(), 2));
  test.History().Undo();
  for (int k = 0; k < 3; ++k) EXPECT_EQ(TableText(test.CriterionSociomatrix(k)), before[k]) << k;
  EXPECT_EQ(test.CurrentCriterion(), 1);
}
