/*
 * Drives the main window's answer target on a test with three criteria and compares what a write
 * leaves in the criterion's sociomatrix, in the respondent's record and in the undo history. The
 * matrix tells who was marked but not in what order, so ranks come from the record, and the
 * answers read back combine the two. Criteria count from 0, persons and ranks from 1. Write and
 * SetExpected return nullopt on success and a text when they refuse. Consecutive writes for one
 * respondent join into one undo step until EndJoining, so the step counts depend on the order of
 * calls.
 */
#include <QApplication>

#include "WindowTestSupport.h"
#include "answers/AnswerTarget.h"
#include "history/TableHistory.h"
#include "platform/widgets/StringGrid.h"
#include "testdocument/TestDocument.h"

namespace {

// Must equal the number of names in BuildThreeCriteria: AnswersOf takes it as the group's size,
// and the expected refusals speak of 6 persons.
constexpr int kGroup = 6;

// Fetched anew at each call, because the windows are destroyed and created again around each test
// function and a kept reference would dangle.
TestDocument& Test() { return Form1->Test(); }

AnswerTarget& Target() { return *Form1->findChild<AnswerTarget*>(QStringLiteral("AnswerTarget")); }

CriterionTerms TermsAsking(const char* question, CriterionKind kind, int choiceLimit) {
  CriterionTerms terms;
  terms.question = Ansi(question);
  terms.kind = kind;
  terms.choiceLimit = choiceLimit;
  return terms;
}

// Six soldiers asked three questions, the first of them shown.
void BuildThreeCriteria() {
  // The group comes first, as the criteria are added to a test that already has its sociomatrix;
  // criterion 0 then exists and is only given its terms.
  BuildSoldiersGroup(
      {"Бондар А.В.", "Гнатюк В.П.", "Дяченко О.О.", "Жук П.С.", "Кравець Т.А.", "Мельник С.С."});
  Test().SetTerms(0, TermsAsking("З ким би ви пішли на бойове завдання?", CriterionKind::Service, 3));
  Test().AddCriterion("додавання критерію",
                      TermsAsking("З ким би ви провели відпустку?", CriterionKind::Personal, 2));
  Test().AddCriterion("додавання критерію",
                      TermsAsking("Кого б ви обрали командиром?", CriterionKind::Leadership, 1));
  // The tests rely on criterion 0 being shown at the start, whichever one the additions left
  // shown.
  Test().ChooseCriterion(0);
}

}  // namespace

// The answers of respondents per criterion, as the answer windows write them: marks and their
// order, expected answers, undo steps.
class AnswersCriteriaTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    CreateForms();
    BuildThreeCriteria();
    Form1->show();
  }
  void cleanup() { DestroyForms(); }

  void criteriaAndTheirLimitsAreTheTests();
  void writesKeepTheOrderGivenOnTheirOwnCriterion();
  void ranksComeBackWithUndoAndRedo();
  void ordersTheMarksAsGivenAndTheRestAfter();
  void expectedAnswersJoinTheRespondentsStep();
  void refusesExpectedAnswersOutsideTheGroup();
  void theGridTellsTheRankAndAMarkSetThereHasNone();
};

void AnswersCriteriaTest::criteriaAndTheirLimitsAreTheTests() {
  AnswerTarget& target = Target();
  QCOMPARE(target.CriterionCount(), 3);
  QCOMPARE(target.CurrentCriterion(), 0);
  QCOMPARE(target.Terms(1).choiceLimit, 2);
  QCOMPARE(target.Terms(2).kind, CriterionKind::Leadership);
  QCOMPARE(target.Terms(target.CurrentCriterion()).choiceLimit, 3);
  target.ChooseCriterion(2);
  QCOMPARE(Test().CurrentCriterion(), 2);
  QCOMPARE(Form1->CriterionCombo->currentIndex(), 2);
  QCOMPARE(target.Terms(target.CurrentCriterion()).choiceLimit, 1);
  // With three criteria the valid indexes are 0 to 2, so 3 and -1 lie just outside at either end
  // and must be refused.
  QVERIFY(target.Write(3, 1, {{2}, {}}).has_value());
  QVERIFY(target.Write(-1, 1, {{2}, {}}).has_value());
}

void AnswersCriteriaTest::writesKeepTheOrderGivenOnTheirOwnCriterion() {
  AnswerTarget& target = Target();
  // The second 5 is dropped and the first keeps its place, giving 5, 1, 4. Three choices pass
  // although this criterion's limit is 2: Write does not enforce the limit.
  QCOMPARE(target.Write(1, 2, {{5, 1, 4, 5}, {6, 3}}), std::nullopt);
  // The criterion shown stays shown; the marks land on criterion 2 alone.
  QCOMPARE(Test().CurrentCriterion(), 0);
  QCOMPARE(AnswersOf(Sociomatrix(), kGroup, 2), RespondentAnswers{});
  // Read from the matrix alone, the persons come in ascending order; the order given survives only
  // through the record, as the next check shows.
  QCOMPARE(AnswersOf(Test().CriterionSociomatrix(1), kGroup, 2), (RespondentAnswers{{1, 4, 5}, {3, 6}}));
  QCOMPARE(target.Answers(1, 2), (RespondentAnswers{{5, 1, 4}, {6, 3}}));
  QCOMPARE(target.Record(1, 2).choiceOrder, (std::vector<int>{5, 1, 4}));
  // Choices and rejections are ranked apart: 4 is third among 5, 1, 4, while 3 is second among 6,
  // 3.
  QCOMPARE(Test().AnswerRank(1, 2, 4), std::optional(3));
  QCOMPARE(Test().AnswerRank(1, 2, 3), std::optional(2));
  QCOMPARE(target.Answers(2), RespondentAnswers{});

  // The same respondent on another criterion: neither the marks nor the order given on criterion 1
  // may change.
  QCOMPARE(target.Write(0, 2, {{3, 1}, {}}), std::nullopt);
  QCOMPARE(target.Answers(0, 2), (RespondentAnswers{{3, 1}, {}}));
  QCOMPARE(target.Answers(1, 2), (RespondentAnswers{{5, 1, 4}, {6, 3}}));
  QCOMPARE(Test().AnswerRank(0, 2, 3), std::optional(1));
}

void AnswersCriteriaTest::ranksComeBackWithUndoAndRedo() {
  AnswerTarget& target = Target();
  TableHistory& history = Form1->History();
  // Given one by one, the respondent's answers are one step; removing one renumbers the rest.
  QCOMPARE(target.Write(1, 3, {{6}, {}}), std::nullopt);
  QCOMPARE(target.Write(1, 3, {{6, 2}, {}}), std::nullopt);
  QCOMPARE(target.Write(1, 3, {{6, 2}, {1}}), std::nullopt);
  // Counted after the three joined writes, so that the write following EndJoining must add exactly
  // one step.
  const std::size_t steps = history.StepCount();
  target.EndJoining();
  QCOMPARE(target.Write(1, 3, {{2}, {1}}), std::nullopt);
  QCOMPARE(history.StepCount(), steps + 1);
  QCOMPARE(Test().AnswerRank(1, 3, 2), std::optional(1));

  Form1->UndoItemClick();
  // Criterion 0 was shown until now; undoing brings forward the criterion the step belongs to.
  QCOMPARE(Test().CurrentCriterion(), 1);
  QCOMPARE(target.Answers(1, 3), (RespondentAnswers{{6, 2}, {1}}));
  QCOMPARE(Test().AnswerRank(1, 3, 2), std::optional(2));
  // The second undo takes back all three joined writes at once, so both the marks and the record
  // end empty.
  Form1->UndoItemClick();
  QCOMPARE(target.Answers(1, 3), RespondentAnswers{});
  QCOMPARE(target.Record(1, 3), RespondentRecord{});
  Form1->RedoItemClick();
  QCOMPARE(target.Record(1, 3).choiceOrder, (std::vector<int>{6, 2}));
  QCOMPARE(target.Answers(1, 3), (RespondentAnswers{{6, 2}, {1}}));
  Form1->RedoItemClick();
  QCOMPARE(target.Answers(1, 3), (RespondentAnswers{{2}, {1}}));
}

void AnswersCriteriaTest::ordersTheMarksAsGivenAndTheRestAfter() {
  AnswerTarget& target = Target();
  QCOMPARE(target.Write(0, 1, {{4, 2}, {}}), std::nullopt);
  // A mark the order does not hold follows those it does; a mark taken away leaves the order, and
  // put back it takes its place again.
  Sociomatrix().SetCells(3, 1, "+");
  Sociomatrix().SetCells(4, 1, "");
  // The record still holds 4, 2. Without its mark 4 is passed over, and 3, which has no rank,
  // follows 2.
  QCOMPARE(target.Answers(0, 1), (RespondentAnswers{{2, 3}, {}}));
  Sociomatrix().SetCells(5, 1, "+");
  Sociomatrix().SetCells(4, 1, "+");
  // Setting cells directly never touched the record, so 4 returns to first place; the unranked 3
  // and 5 come last.
  QCOMPARE(target.Answers(0, 1), (RespondentAnswers{{4, 2, 3, 5}, {}}));
}

void AnswersCriteriaTest::expectedAnswersJoinTheRespondentsStep() {
  AnswerTarget& target = Target();
  TableHistory& history = Form1->History();
  const std::size_t steps = history.StepCount();
  QCOMPARE(target.Write(2, 4, {{1}, {}}), std::nullopt);
  QCOMPARE(target.SetExpected(2, 4, {2, 3, 2}, {6}), std::nullopt);
  // Rewriting the marks must keep the expected answers set between the two writes, and all three
  // calls must still count as one step.
  QCOMPARE(target.Write(2, 4, {{1, 5}, {}}), std::nullopt);
  QCOMPARE(history.StepCount(), steps + 1);
  const RespondentRecord record = target.Record(2, 4);
  QCOMPARE(record.expectedChoosers, (std::vector<int>{2, 3}));
  QCOMPARE(record.expectedRejecters, (std::vector<int>{6}));
  QCOMPARE(record.choiceOrder, (std::vector<int>{1, 5}));
  QCOMPARE(target.Record(0, 4), RespondentRecord{});

  // On its own, expected answers are a step that leaves the marks as they are.
  target.EndJoining();
  QCOMPARE(target.SetExpected(2, 4, {3}, {}), std::nullopt);
  QCOMPARE(history.StepCount(), steps + 2);
  QCOMPARE(target.Record(2, 4).choiceOrder, (std::vector<int>{1, 5}));
  QCOMPARE(target.Answers(2, 4), (RespondentAnswers{{1, 5}, {}}));
  Form1->UndoItemClick();
  // Undo restores the whole record, expected choosers and rejecters included, not just the marks.
  QCOMPARE(target.Record(2, 4), record);
  Form1->UndoItemClick();
  QCOMPARE(target.Record(2, 4), RespondentRecord{});
  QCOMPARE(target.Answers(2, 4), RespondentAnswers{});
}

void AnswersCriteriaTest::refusesExpectedAnswersOutsideTheGroup() {
  AnswerTarget& target = Target();
  const std::size_t steps = Form1->History().StepCount();
  // Persons run from 1 to 6, so 0 and 7 test both ends; the other cases are the respondent naming
  // themselves and one person expected both to choose and to reject.
  const struct {
    int respondent;
    std::vector<int> choosers;
    std::vector<int> rejecters;
    const char* refusal;
  } cases[] = {
      {2, {2}, {}, "Респондент не може очікувати вибору чи відхилення від себе."},
      {2, {}, {7}, "Особи №7 немає в списку з 6 осіб."},
      {2, {0}, {}, "Особи №0 немає в списку з 6 осіб."},
      {7, {1}, {}, "Респондента №7 немає в списку з 6 осіб."},
      {2, {3}, {3}, "Не можна водночас очікувати, що особа №3 обере й відхилить респондента."},
  };
  for (const auto& c : cases) {
    QCOMPARE(target.SetExpected(1, c.respondent, c.choosers, c.rejecters),
             std::optional<std::string>(c.refusal));
  }
  // The message numbers criteria from 1, so index 5 is reported as №6.
  QCOMPARE(target.SetExpected(5, 2, {1}, {}), std::optional<std::string>("Критерію №6 у тесті немає."));
  // A refusal leaves no undo step and no partly written record.
  QCOMPARE(Form1->History().StepCount(), steps);
  QCOMPARE(target.Record(1, 2), RespondentRecord{});
}

void AnswersCriteriaTest::theGridTellsTheRankAndAMarkSetThereHasNone() {
  AnswerTarget& target = Target();
  TStringGrid* grid = Form1->StringGrid1;
  QCOMPARE(target.Write(0, 2, {{5, 1, 4}, {6}}), std::nullopt);
  // The tooltip describes the current cell, so the cell is made current before the text is read.
  const auto toolTipAt = [grid](int receiver, int giver) {
    grid->setFocus();
    Sociomatrix().SetCurrent(receiver, giver);
    return grid->toolTip();
  };
  QVERIFY2(toolTipAt(4, 2).endsWith(QStringLiteral(": + (ранг 3)")), qPrintable(grid->toolTip()));
  QVERIFY2(toolTipAt(6, 2).endsWith(QStringLiteral(": - (ранг 1)")), qPrintable(grid->toolTip()));
  // An unmarked cell has nothing after the colon, neither mark nor rank.
  QVERIFY2(toolTipAt(3, 2).endsWith(QStringLiteral(": ")), qPrintable(grid->toolTip()));

  // "-" over a ranked "+": the mark and the order change in one step.
  const std::size_t steps = Form1->History().StepCount();
  Sociomatrix().SetCurrent(4, 2);
  QTest::keyClick(grid, Qt::Key_Minus);
  QCOMPARE(Form1->History().StepCount(), steps + 1);
  // Person 4 leaves the choice order but does not enter the rejection order, since a mark set in
  // the grid carries no rank. Answers therefore lists 4 after the ranked 6, and the tooltip shows
  // a bare "-".
  QCOMPARE(target.Record(0, 2), (RespondentRecord{{5, 1}, {6}, {}, {}}));
  QCOMPARE(target.Answers(0, 2), (RespondentAnswers{{5, 1}, {6, 4}}));
  QVERIFY2(toolTipAt(4, 2).endsWith(QStringLiteral(": -")), qPrintable(grid->toolTip()));
  Form1->UndoItemClick();
  QCOMPARE(Sociomatrix().Cells(4, 2), "+");
  QCOMPARE(target.Record(0, 2).choiceOrder, (std::vector<int>{5, 1, 4}));
  // The current cell has not moved since the undo, so the tooltip must have been refreshed by the
  // undo itself.
  QVERIFY2(grid->toolTip().endsWith(QStringLiteral(": + (ранг 3)")), qPrintable(grid->toolTip()));

  // A double-click steps the first choice to "-": the later ones move up.
  DoubleClickCell(grid, 5, 2);
  QCOMPARE(Sociomatrix().Cells(5, 2), "-");
  QCOMPARE(target.Record(0, 2).choiceOrder, (std::vector<int>{1, 4}));
  // With 5 gone from 5, 1, 4, person 4 moves from rank 3 to rank 2.
  QCOMPARE(Form1->Test().AnswerRank(0, 2, 4), std::optional(2));
  // A mark the order does not hold leaves the order as it is.
  Sociomatrix().SetCurrent(3, 2);
  QTest::keyClick(grid, Qt::Key_Plus);
  QCOMPARE(target.Record(0, 2), (RespondentRecord{{1, 4}, {6}, {}, {}}));
  // Both marks set in the grid are unranked and come last in their lists: 3 after 1, 4 and 5 after
  // 6.
  QCOMPARE(target.Answers(0, 2), (RespondentAnswers{{1, 4, 3}, {6, 5}}));
}

WINDOW_TEST_MAIN(AnswersCriteriaTest)
#include "tst_answers_criteria.moc"
