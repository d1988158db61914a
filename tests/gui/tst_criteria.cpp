#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include "WindowTestSupport.h"
#include "platform/core/Text.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Menu.h"
#include "testdocument/CriterionDialog.h"
#include "testdocument/TestDocument.h"
#include "testdocument/TestDocumentFile.h"
#include "testdocument/TestPropertiesDialog.h"

namespace {

TestDocument& Test() { return Form1->Test(); }

// Adds a criterion through "Додати критерій…", answering its dialog.
void AddCriterionThroughTheDialog(const QString& question, int kindIndex) {
  QTimer::singleShot(0, [question, kindIndex] {
    auto* dialog = qobject_cast<CriterionDialog*>(QApplication::activeModalWidget());
    QVERIFY(dialog);
    dialog->CriterionQuestionEdit->setText(question);
    dialog->CriterionKindCombo->setCurrentIndex(kindIndex);
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
      if (button->text() == QStringLiteral("Гаразд")) button->click();
  });
  Form1->AddCriterionItem->trigger();
}

// Answers the next question box with the button of the given text.
void AnswerNextQuestion(const QString& buttonText, bool* asked) {
  QTimer::singleShot(0, [buttonText, asked] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    QVERIFY(box);
    *asked = true;
    for (QAbstractButton* button : box->buttons())
      if (button->text() == buttonText) button->click();
  });
}

bool HasAnyMark(const CellTable& matrix) {
  for (int row = 1; row <= 3; ++row)
    for (int col = 1; col <= 3; ++col)
      if (!matrix.Cells(col, row).empty()) return true;
  return false;
}

}  // namespace

// The criteria of a test in the main window: "Критерій" above the grid, Ctrl+PgDown / Ctrl+PgUp,
// "Додати критерій…" and "Видалити критерій".
class TestCriteria : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void aTestOfOneCriterionLooksAsBefore();
  void anAddedCriterionIsCurrentEmptyAndUndone();
  void theComboAndTheKeysStepThroughTheCriteria();
  void removingAsksBeforeLosingMarksAndIsUndone();
  void propertiesListTheCriteriaAndEditTheCurrentOne();
  void theTextExportLeavesTheOtherCriteriaToBeSaved();
};

void TestCriteria::init() {
  CreateForms();
  Form1->show();
  QVERIFY(QTest::qWaitForWindowExposed(Form1));
  SetUpWorkedExample();
}

void TestCriteria::cleanup() { DestroyForms(); }

void TestCriteria::aTestOfOneCriterionLooksAsBefore() {
  QVERIFY(!Form1->CriterionBar->isVisible());
  {
    ErrorCollector errors;
    Form1->RemoveCriterionItem->trigger();
    QCOMPARE(errors.Messages().size(), size_t{1});
    QCOMPARE(Test().CriterionCount(), 1);
    QCOMPARE(Sociomatrix().Cells(2, 1), std::string("+"));
  }
  QCOMPARE(ShownCaption(Form1->AddCriterionItem), QStringLiteral("Додати критерій…"));
  QCOMPARE(ShownCaption(Form1->RemoveCriterionItem), QStringLiteral("Видалити критерій"));
  QVERIFY(Form1->N1->Submenu()->actions().contains(Form1->AddCriterionItem));
  // Stepping has nowhere to go.
  Form1->activateWindow();
  QTRY_VERIFY(Form1->isActiveWindow());
  QTest::keyClick(Form1->StringGrid1, Qt::Key_PageDown, Qt::ControlModifier);
  QCOMPARE(Test().CurrentCriterion(), 0);
}

void TestCriteria::anAddedCriterionIsCurrentEmptyAndUndone() {
  const CellTable marked = Sociomatrix().Detached();
  AddCriterionThroughTheDialog(QStringLiteral("З ким би ви провели відпустку?"), 1);
  QCOMPARE(Test().CriterionCount(), 2);
  QCOMPARE(Test().CurrentCriterion(), 1);
  QCOMPARE(Test().Terms(1).question, Ansi("З ким би ви провели відпустку?"));
  QCOMPARE(Test().Terms(1).kind, CriterionKind::Personal);
  QCOMPARE(Test().Properties().question, Ansi("З ким би ви провели відпустку?"));
  QVERIFY(Form1->CriterionBar->isVisible());
  QCOMPARE(Form1->CriterionCombo->count(), 2);
  QCOMPARE(Form1->CriterionCombo->currentIndex(), 1);
  QCOMPARE(Form1->CriterionCombo->currentText(), QStringLiteral("2. З ким би ви провели відпустку?"));
  // The same persons, no mark.
  QCOMPARE(Sociomatrix().Cells(0, 2), marked.Cells(0, 2));
  QVERIFY(!HasAnyMark(Sociomatrix()));

  Form1->UndoItem->trigger();
  QCOMPARE(Test().CriterionCount(), 1);
  QVERIFY(!Form1->CriterionBar->isVisible());
  QCOMPARE(Sociomatrix().Cells(2, 1), marked.Cells(2, 1));
  Form1->RedoItem->trigger();
  QCOMPARE(Test().CriterionCount(), 2);
  QCOMPARE(Form1->CriterionCombo->currentIndex(), 1);
}

void TestCriteria::theComboAndTheKeysStepThroughTheCriteria() {
  AddCriterionThroughTheDialog(QStringLiteral("Кого б ви обрали командиром?"), 2);
  DoubleClickCell(Form1->StringGrid1, 3, 1);
  QCOMPARE(Sociomatrix().Cells(3, 1), std::string("+"));
  Form1->activateWindow();
  QTRY_VERIFY(Form1->isActiveWindow());

  QTest::keyClick(Form1->StringGrid1, Qt::Key_PageUp, Qt::ControlModifier);
  QCOMPARE(Test().CurrentCriterion(), 0);
  QCOMPARE(Form1->CriterionCombo->currentIndex(), 0);
  QCOMPARE(Sociomatrix().Cells(2, 1), std::string("+"));
  QCOMPARE(Sociomatrix().Cells(3, 1), std::string("-"));
  QTest::keyClick(Form1->StringGrid1, Qt::Key_PageUp, Qt::ControlModifier);
  QCOMPARE(Test().CurrentCriterion(), 0);

  QTest::keyClick(Form1->StringGrid1, Qt::Key_PageDown, Qt::ControlModifier);
  QCOMPARE(Test().CurrentCriterion(), 1);
  QCOMPARE(Sociomatrix().Cells(3, 1), std::string("+"));
  QCOMPARE(Sociomatrix().Cells(2, 1), std::string());

  // Choosing in the combo, as the keyboard does it there.
  Form1->CriterionCombo->setFocus();
  QTest::keyClick(Form1->CriterionCombo, Qt::Key_Up);
  QCOMPARE(Test().CurrentCriterion(), 0);
  QCOMPARE(Sociomatrix().Cells(3, 1), std::string("-"));
  // Switching is no step: undo takes back the mark on criterion 2, where it was made.
  QVERIFY(!Test().IsModified() || Test().History().UndoName() == "зміна позначки");
  Form1->UndoItem->trigger();
  QCOMPARE(Test().CurrentCriterion(), 1);
  QCOMPARE(Sociomatrix().Cells(3, 1), std::string());
  QCOMPARE(Test().CriterionSociomatrix(0).Cells(3, 1), std::string("-"));
}

void TestCriteria::removingAsksBeforeLosingMarksAndIsUndone() {
  AddCriterionThroughTheDialog(QStringLiteral("З ким би ви провели відпустку?"), 1);
  // A criterion with no mark goes without a question.
  Form1->RemoveCriterionItem->trigger();
  QCOMPARE(Test().CriterionCount(), 1);
  Form1->UndoItem->trigger();
  QCOMPARE(Test().CriterionCount(), 2);
  QCOMPARE(Test().CurrentCriterion(), 1);

  DoubleClickCell(Form1->StringGrid1, 1, 2);
  bool asked = false;
  AnswerNextQuestion(QStringLiteral("Скасувати"), &asked);
  Form1->RemoveCriterionItem->trigger();
  QVERIFY(asked);
  QCOMPARE(Test().CriterionCount(), 2);

  asked = false;
  AnswerNextQuestion(QStringLiteral("Видалити"), &asked);
  Form1->RemoveCriterionItem->trigger();
  QVERIFY(asked);
  QCOMPARE(Test().CriterionCount(), 1);
  QCOMPARE(Sociomatrix().Cells(2, 1), std::string("+"));
  QVERIFY(!Form1->CriterionBar->isVisible());

  Form1->UndoItem->trigger();
  QCOMPARE(Test().CriterionCount(), 2);
  QCOMPARE(Test().CurrentCriterion(), 1);
  QCOMPARE(Sociomatrix().Cells(1, 2), std::string("+"));
  QCOMPARE(Test().CriterionSociomatrix(0).Cells(2, 1), std::string("+"));
}

void TestCriteria::propertiesListTheCriteriaAndEditTheCurrentOne() {
  QString listed = QStringLiteral("none");
  QTimer::singleShot(0, [&listed] {
    auto* dialog = qobject_cast<TestPropertiesDialog*>(QApplication::activeModalWidget());
    QVERIFY(dialog);
    listed = dialog->CriteriaList->isVisible() ? dialog->CriteriaList->text() : QString();
    dialog->reject();
  });
  Form1->TestPropertiesItem->trigger();
  QCOMPARE(listed, QString());

  AddCriterionThroughTheDialog(QStringLiteral("Кого б ви обрали командиром?"), 2);
  QTimer::singleShot(0, [&listed] {
    auto* dialog = qobject_cast<TestPropertiesDialog*>(QApplication::activeModalWidget());
    QVERIFY(dialog);
    listed = dialog->CriteriaList->isVisible() ? dialog->CriteriaList->text() : QString();
    QCOMPARE(dialog->QuestionEdit->toPlainText(), QStringLiteral("Кого б ви обрали командиром?"));
    dialog->ChoiceLimitSpin->setValue(1);
    dialog->accept();
  });
  Form1->TestPropertiesItem->trigger();
  QVERIFY2(listed.contains(QStringLiteral("1. ")) &&
               listed.contains(QStringLiteral("▸ 2. Кого б ви обрали командиром? — лідерство")),
           qPrintable(listed));
  QCOMPARE(Test().Terms(1).choiceLimit, 1);
  QCOMPARE(Test().Terms(0).choiceLimit, 0);
}

WINDOW_TEST_MAIN(TestCriteria)
// The text file holds the criterion shown only: after it a test of one criterion counts as
// saved, as it always did, and a test of two still asks on closing, and then keeps both in a test
// file rather than in another text file.
void TestCriteria::theTextExportLeavesTheOtherCriteriaToBeSaved() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  QueueFileDialogAnswer(dir.filePath(QStringLiteral("one.txt")).toStdString());
  Form1->N8->trigger();
  QVERIFY(!Test().IsModified());

  AddCriterionThroughTheDialog(QStringLiteral("З ким у відпустку?"), 1);
  QCOMPARE(Test().CriterionCount(), 2);
  QueueFileDialogAnswer(dir.filePath(QStringLiteral("two.txt")).toStdString());
  Form1->N8->trigger();
  QVERIFY(QFile::exists(dir.filePath(QStringLiteral("two.txt"))));
  QVERIFY(Test().IsModified());

  const std::string testPath = dir.filePath(QStringLiteral("two.hurtohraf")).toStdString();
  bool asked = false;
  AnswerNextQuestion(QStringLiteral("Зберегти"), &asked);
  QueueFileDialogAnswer(testPath);
  QVERIFY(Form1->FormCloseQuery());
  QVERIFY(asked);
  QVERIFY(IsTestDocumentFile(testPath));
  const TestDocument::Contents saved = LoadAnyTest(testPath);
  QCOMPARE(saved.moreCriteria.size(), size_t{1});
  QCOMPARE(saved.moreCriteria[0].terms.question, Ansi("З ким у відпустку?"));
  QVERIFY(!Test().IsModified());
}

#include "tst_criteria.moc"
