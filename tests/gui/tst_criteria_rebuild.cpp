// The large "Примінити" of the roster window in a test of several criteria: every criterion's
// sociomatrix is built for the persons, with their marks, and one undo takes the build back.
#include <QComboBox>
#include <QTest>

#include "WindowTestSupport.h"
#include "platform/core/Text.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Menu.h"
#include "testdocument/TestDocument.h"

namespace {

TestDocument& Test() { return Form1->Test(); }

// The worked example with a second and a third criterion, each marked on its own; the third current.
void AddTwoCriteria() {
  for (const char* question : {"З ким би ви провели відпустку?", "Кого б ви обрали командиром?"}) {
    CriterionTerms terms;
    terms.question = Ansi(question);
    Test().AddCriterion("Додати критерій", terms);
  }
  Test().ChooseCriterion(1);
  Test().EditSociomatrix("позначка", [](CellTable& marks) { marks.SetCells(3, 1, "+"); });
  Test().ChooseCriterion(2);
  Test().EditSociomatrix("позначка", [](CellTable& marks) { marks.SetCells(1, 2, "-"); });
}

// Sets the group size in the roster window, names the new persons and presses the large "Примінити".
void ApplyGroupSize(int n) {
  for (int k = 4; k <= n; ++k)
    WritePersonRow(Roster(), IntToStr(k), Ansi("солдат"), Ansi("Новий ") + IntToStr(k));
  Form2->Edit1->SetText(IntToStr(n));
  QTest::mouseClick(Form2->Button1, Qt::LeftButton);
}

}  // namespace

class TestCriteriaRebuild : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void applyBuildsEveryCriterionForTheGroupAndUndoesInOneStep();
};

void TestCriteriaRebuild::init() {
  CreateForms();
  Form1->show();
  QVERIFY(QTest::qWaitForWindowExposed(Form1));
  SetUpWorkedExample();
}

void TestCriteriaRebuild::cleanup() { DestroyForms(); }

void TestCriteriaRebuild::applyBuildsEveryCriterionForTheGroupAndUndoesInOneStep() {
  AddTwoCriteria();
  const std::string firstMark = Test().CriterionSociomatrix(0).Cells(2, 1);
  QVERIFY(!firstMark.empty());
  Form2->show();
  ApplyGroupSize(5);
  QCOMPARE(Test().CurrentCriterion(), 2);
  for (int k = 0; k < 3; ++k) {
    QCOMPARE(Test().CriterionSociomatrix(k).RowCount(), 9);
    QCOMPARE(Test().CriterionSociomatrix(k).Cells(0, 5), Ansi("Новий 5"));
  }
  // Each criterion shown in the grid is built for five, with its own marks.
  const std::pair<int, std::pair<int, int>> marked[] = {{0, {2, 1}}, {1, {3, 1}}, {2, {1, 2}}};
  for (const auto& [criterion, cell] : marked) {
    Form1->CriterionCombo->setCurrentIndex(criterion);
    emit Form1->CriterionCombo->activated(criterion);  // as a pick of the user's
    QCOMPARE(Test().CurrentCriterion(), criterion);
    QCOMPARE(Form1->StringGrid1->RowCount(), 9);
    QVERIFY(!Form1->StringGrid1->Cells(cell.first, cell.second).empty());
  }
  // Smaller: the marks among the persons kept stay, the others go.
  Form2->show();
  ApplyGroupSize(2);
  for (int k = 0; k < 3; ++k) QCOMPARE(Test().CriterionSociomatrix(k).RowCount(), 6);
  QCOMPARE(Test().CriterionSociomatrix(0).Cells(2, 1), firstMark);
  QCOMPARE(Test().CriterionSociomatrix(2).Cells(1, 2), std::string("-"));
  // One undo gives back the three tables of five.
  Form1->UndoItem->trigger();
  for (int k = 0; k < 3; ++k) QCOMPARE(Test().CriterionSociomatrix(k).RowCount(), 9);
  QCOMPARE(Test().CriterionSociomatrix(1).Cells(3, 1), std::string("+"));
  QCOMPARE(Form1->StringGrid1->RowCount(), 9);
}

WINDOW_TEST_MAIN(TestCriteriaRebuild)

#include "tst_criteria_rebuild.moc"
