/*
 * Drives the main window through its menu items, keys, combos and dialogs, and checks the test
 * document behind it against what the window shows. The tests start from a worked example of three
 * persons and one criterion, and most add a second criterion through the dialog and mark a cell in
 * it. From there they switch, remove, undo, export or look at the combined view. Modal dialogs are
 * answered by a callback or file name queued before the command that opens them. Criterion and
 * person indexes in the document count from 0, while the grid keeps row 0 and column 0 for
 * headings.
 */
#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "WindowTestSupport.h"
#include "platform/core/PlatformError.h"
#include "platform/core/Text.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Locale.h"
#include "platform/widgets/Menu.h"
#include "report/CombinedCriterion.h"
#include "report/Figures.h"
#include "report/IndexText.h"
#include "sociogram/Sociogram.h"
#include "sociogram/SociogramView.h"
#include "sociogram/SociogramWindow.h"
#include "testdocument/CriterionDialog.h"
#include "testdocument/TestDocument.h"
#include "testdocument/TestDocumentFile.h"
#include "testdocument/TestPropertiesDialog.h"

namespace {

TestDocument& Test() { return Form1->Test(); }

// Adds a criterion through "Додати критерій…", answering its dialog.
void AddCriterionThroughTheDialog(const QString& question, int kindIndex, double weight = 1) {
  // The callback must be queued before the menu item is triggered: the dialog holds trigger()
  // until it closes, and the zero timer fires in the dialog's own event loop. Queued afterwards,
  // it would never get to answer.
  QTimer::singleShot(0, [question, kindIndex, weight] {
    auto* dialog = qobject_cast<CriterionDialog*>(QApplication::activeModalWidget());
    QVERIFY(dialog);
    dialog->CriterionQuestionEdit->setText(question);
    dialog->CriterionKindCombo->setCurrentIndex(kindIndex);
    // A new criterion has to be offered with weight 1, so the default is checked before it is
    // overwritten.
    QCOMPARE(dialog->CriterionWeightEdit->value(), 1.0);
    dialog->CriterionWeightEdit->setValue(weight);
    // The button is found by its caption, so a changed caption would leave the dialog open and the
    // test waiting in trigger().
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
      if (button->text() == QStringLiteral("Гаразд")) button->click();
  });
  Form1->AddCriterionItem->trigger();
}

// Answers the next question box with the button of the given text.
void AnswerNextQuestion(const QString& buttonText, bool* asked) {
  // Queue this just before the command expected to ask. The flag is written later through the
  // pointer, so the caller's variable must still exist then, and it turns true only if a message
  // box is really the active modal widget.
  QTimer::singleShot(0, [buttonText, asked] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    QVERIFY(box);
    *asked = true;
    for (QAbstractButton* button : box->buttons())
      if (button->text() == buttonText) button->click();
  });
}

// Every text of a table, row by row.
std::string TableText(const CellTable& table) {
  // Cells takes the column first, then the row. Headings are included, so comparing two of these
  // texts covers the names as well as the marks.
  std::string text;
  for (int row = 0; row < table.RowCount(); ++row) {
    for (int col = 0; col < table.ColCount(); ++col) text += table.Cells(col, row) + "\t";
    text += "\n";
  }
  return text;
}

// The combined figures shown for a person (from 1) in a column of CombinedTable.
QString CombinedCell(int person, int col) {
  // Persons count from 1 but model rows from 0, while the column is passed on as it is:
  // CombinedCell(2, 8) reads row 1, column 8.
  const QAbstractItemModel* model = Form1->CombinedTable->model();
  return model->data(model->index(person - 1, col)).toString();
}

// Calls a handler as a test calls it, directly, and returns the message of the error it raised.
QString RefusalOf(const std::function<void()>& handler) {
  // A handler that raises nothing gives a null string, which fails the callers' check for the
  // start of the message. Exceptions other than PlatformError are not caught here.
  try {
    handler();
  } catch (const PlatformError& error) {
    return QString::fromUtf8(error.what());
  }
  return {};
}

QByteArray SavedExport(const QString& path) {
  // The answer has to be queued before N8Click, which asks for the file name while it runs. If the
  // file can't be opened the result is empty, so a caller should check for that before comparing
  // two exports.
  QueueFileDialogAnswer(path.toStdString());
  Form1->N8Click();
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool HasAnyMark(const CellTable& matrix) {
  // Rows and columns start at 1 to pass over the headings and end at 3, the number of persons in
  // the worked example.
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
  // Qt Test runs init() before and cleanup() after each test slot, so the forms are built anew and
  // no test depends on marks or criteria left by another.
  void init();
  void cleanup();

  void aTestOfOneCriterionLooksAsBefore();
  void anAddedCriterionIsCurrentEmptyAndUndone();
  void theComboAndTheKeysStepThroughTheCriteria();
  void removingAsksBeforeLosingMarksAndIsUndone();
  void propertiesListTheCriteriaAndEditTheCurrentOne();
  void theTextExportLeavesTheOtherCriteriaToBeSaved();
  void theCombinedCriterionIsReadOnlyAndLeavesEveryCriterionAsItWas();
  void theTextExportIsTheCurrentCriterionsWithTheCombinedCriterionShownOrNot();
  void theSociogramShowsTheCombinedTiesWhileTheCombinedCriterionIsShown();
  void undoFromTheCombinedCriterionShowsTheCriterionOfTheStep();
};

void TestCriteria::init() {
  // The forms must exist before Form1 is used, and the window must be exposed before the tests
  // send it keys and clicks. The worked example is loaded last, into the finished window.
  CreateForms();
  Form1->show();
  QVERIFY(QTest::qWaitForWindowExposed(Form1));
  SetUpWorkedExample();
}

void TestCriteria::cleanup() { DestroyForms(); }

void TestCriteria::aTestOfOneCriterionLooksAsBefore() {
  QVERIFY(!Form1->CriterionBar->isVisible());
  {
    // The last criterion can't be removed: the command reports one error, asks nothing and leaves
    // the marks alone. The block limits the collector to this one command.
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
  // Qt matches shortcuts only in the active window, so the key press has to wait for the
  // activation, which may arrive late.
  QTRY_VERIFY(Form1->isActiveWindow());
  QTest::keyClick(Form1->StringGrid1, Qt::Key_PageDown, Qt::ControlModifier);
  QCOMPARE(Test().CurrentCriterion(), 0);
}

void TestCriteria::anAddedCriterionIsCurrentEmptyAndUndone() {
  // Taken before the addition, because Sociomatrix() follows the current criterion and will soon
  // show the new, empty one.
  const CellTable marked = Sociomatrix().Detached();
  AddCriterionThroughTheDialog(QStringLiteral("З ким би ви провели відпустку?"), 1);
  QCOMPARE(Test().CriterionCount(), 2);
  QCOMPARE(Test().CurrentCriterion(), 1);
  QCOMPARE(Test().Terms(1).question, Ansi("З ким би ви провели відпустку?"));
  QCOMPARE(Test().Terms(1).kind, CriterionKind::Personal);
  QCOMPARE(Test().Properties().question, Ansi("З ким би ви провели відпустку?"));
  QVERIFY(Form1->CriterionBar->isVisible());
  // Two criteria and the closing entry "Разом" make three. The entries are numbered from 1 in
  // their text, so criterion index 1 reads "2. …".
  QCOMPARE(Form1->CriterionCombo->count(), 3);
  QCOMPARE(Form1->CriterionCombo->currentIndex(), 1);
  QCOMPARE(Form1->CriterionCombo->currentText(), QStringLiteral("2. З ким би ви провели відпустку?"));
  QCOMPARE(Form1->CriterionCombo->itemText(2), QStringLiteral("Разом"));
  QCOMPARE(Form1->CriterionCombo->itemData(2).toString(), QStringLiteral("CombinedCriterion"));
  // The same persons, no mark.
  QCOMPARE(Sociomatrix().Cells(0, 2), marked.Cells(0, 2));
  QVERIFY(!HasAnyMark(Sociomatrix()));

  // Adding a criterion is one step: a single undo takes it away and hides the bar, and a single
  // redo brings it back as the current one.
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
  // Column 3, row 1 is person 1's mark for person 3. The first criterion has "-" there, so this
  // one cell tells which criterion the grid is showing.
  DoubleClickCell(Form1->StringGrid1, 3, 1);
  QCOMPARE(Sociomatrix().Cells(3, 1), std::string("+"));
  Form1->activateWindow();
  QTRY_VERIFY(Form1->isActiveWindow());

  QTest::keyClick(Form1->StringGrid1, Qt::Key_PageUp, Qt::ControlModifier);
  QCOMPARE(Test().CurrentCriterion(), 0);
  QCOMPARE(Form1->CriterionCombo->currentIndex(), 0);
  QCOMPARE(Sociomatrix().Cells(2, 1), std::string("+"));
  QCOMPARE(Sociomatrix().Cells(3, 1), std::string("-"));
  // A second press at the first criterion stays there and doesn't wrap round to the end.
  QTest::keyClick(Form1->StringGrid1, Qt::Key_PageUp, Qt::ControlModifier);
  QCOMPARE(Test().CurrentCriterion(), 0);

  QTest::keyClick(Form1->StringGrid1, Qt::Key_PageDown, Qt::ControlModifier);
  QCOMPARE(Test().CurrentCriterion(), 1);
  QCOMPARE(Sociomatrix().Cells(3, 1), std::string("+"));
  QCOMPARE(Sociomatrix().Cells(2, 1), std::string());

  // Choosing in the combo, as the keyboard does it there.
  Form1->CriterionCombo->setFocus();
  // A key press is used because it makes the combo emit activated, as a user's choice does;
  // setCurrentIndex alone would not.
  QTest::keyClick(Form1->CriterionCombo, Qt::Key_Up);
  QCOMPARE(Test().CurrentCriterion(), 0);
  QCOMPARE(Sociomatrix().Cells(3, 1), std::string("-"));
  // Switching is no step: undo takes back the mark on criterion 2, where it was made.
  QVERIFY(!Test().IsModified() || Test().History().UndoName() == "зміна позначки");
  // Undo first goes back to criterion index 1, where the mark was made, and clears it there. The
  // "-" in the same cell of criterion 0 is read through CriterionSociomatrix, without switching to
  // it.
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
  // Undoing a removal also makes the restored criterion current again.
  Form1->UndoItem->trigger();
  QCOMPARE(Test().CriterionCount(), 2);
  QCOMPARE(Test().CurrentCriterion(), 1);

  // One mark is enough for the removal to ask from now on. Column 1, row 2 is person 2 choosing
  // person 1.
  DoubleClickCell(Form1->StringGrid1, 1, 2);
  bool asked = false;
  AnswerNextQuestion(QStringLiteral("Скасувати"), &asked);
  Form1->RemoveCriterionItem->trigger();
  QVERIFY(asked);
  QCOMPARE(Test().CriterionCount(), 2);

  // Reset so that the next check proves a second question was asked and doesn't pass on the first.
  asked = false;
  AnswerNextQuestion(QStringLiteral("Видалити"), &asked);
  Form1->RemoveCriterionItem->trigger();
  QVERIFY(asked);
  QCOMPARE(Test().CriterionCount(), 1);
  QCOMPARE(Sociomatrix().Cells(2, 1), std::string("+"));
  QVERIFY(!Form1->CriterionBar->isVisible());

  // The undo has to bring back the marks of the removed criterion too, and leave those of the
  // first as they were.
  Form1->UndoItem->trigger();
  QCOMPARE(Test().CriterionCount(), 2);
  QCOMPARE(Test().CurrentCriterion(), 1);
  QCOMPARE(Sociomatrix().Cells(1, 2), std::string("+"));
  QCOMPARE(Test().CriterionSociomatrix(0).Cells(2, 1), std::string("+"));
}

void TestCriteria::propertiesListTheCriteriaAndEditTheCurrentOne() {
  // The starting value is one the callback never writes, so an empty string afterwards proves that
  // the dialog was opened and its list was hidden.
  QString listed = QStringLiteral("none");
  QTimer::singleShot(0, [&listed] {
    auto* dialog = qobject_cast<TestPropertiesDialog*>(QApplication::activeModalWidget());
    QVERIFY(dialog);
    listed = dialog->CriteriaList->isVisible() ? dialog->CriteriaList->text() : QString();
    dialog->reject();
  });
  Form1->TestPropertiesItem->trigger();
  QCOMPARE(listed, QString());

  // Weight 2 differs from the first criterion's 1, so the list and the terms below show whether
  // the two weights get mixed up.
  AddCriterionThroughTheDialog(QStringLiteral("Кого б ви обрали командиром?"), 2, 2);
  QTimer::singleShot(0, [&listed] {
    auto* dialog = qobject_cast<TestPropertiesDialog*>(QApplication::activeModalWidget());
    QVERIFY(dialog);
    listed = dialog->CriteriaList->isVisible() ? dialog->CriteriaList->text() : QString();
    QCOMPARE(dialog->QuestionEdit->toPlainText(), QStringLiteral("Кого б ви обрали командиром?"));
    // The dialog edits the current criterion, index 1. The limit of 1 must reach its terms only,
    // while criterion 0 keeps its limit of 0.
    dialog->ChoiceLimitSpin->setValue(1);
    dialog->accept();
  });
  Form1->TestPropertiesItem->trigger();
  // The list marks the current criterion with "▸" and gives the kind and weight; the whole text is
  // printed if a part is absent.
  QVERIFY2(listed.contains(QStringLiteral("1. ")) &&
               listed.contains(QStringLiteral("▸ 2. Кого б ви обрали командиром? — лідерство")) &&
               listed.contains(QStringLiteral("вага 2")) && listed.contains(QStringLiteral("вага 1")),
           qPrintable(listed));
  QCOMPARE(Test().Terms(1).choiceLimit, 1);
  QCOMPARE(Test().Terms(0).choiceLimit, 0);
  QCOMPARE(Test().Terms(1).weight, 2.0);
  QCOMPARE(Test().Terms(0).weight, 1.0);
}

void TestCriteria::undoFromTheCombinedCriterionShowsTheCriterionOfTheStep() {
  AddCriterionThroughTheDialog(QStringLiteral("З ким би ви провели відпустку?"), 1);
  DoubleClickCell(Form1->StringGrid1, 3, 1);
  // Stepping back first makes criterion 0 current, so the undo really has to change criterion. The
  // step of 2 then goes from position 0 to position 2, which is "Разом", and passes criterion 1
  // without making it current.
  Form1->StepCriterion(-1);
  Form1->StepCriterion(2);
  QVERIFY(Form1->CombinedShown());
  QCOMPARE(Test().CurrentCriterion(), 0);
  Form1->UndoItem->trigger();
  QVERIFY(!Form1->CombinedShown());
  QVERIFY(Form1->StringGrid1->isVisible());
  QCOMPARE(Test().CurrentCriterion(), 1);
  QCOMPARE(Sociomatrix().Cells(3, 1), std::string());
  QCOMPARE(Form1->CriterionCombo->currentIndex(), 1);
}

// Only the class definition has to stand above this line; the member functions defined further
// down are found by the linker.
WINDOW_TEST_MAIN(TestCriteria)
// The text file holds the criterion shown only: after it a test of one criterion counts as
// saved, as it always did, and a test of two still asks on closing, and then keeps both in a test
// file rather than in another text file.
void TestCriteria::theTextExportLeavesTheOtherCriteriaToBeSaved() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  // The name is queued first because the menu item asks for it while trigger() runs.
  QueueFileDialogAnswer(dir.filePath(QStringLiteral("one.txt")).toStdString());
  Form1->N8->trigger();
  QVERIFY(!Test().IsModified());

  AddCriterionThroughTheDialog(QStringLiteral("З ким у відпустку?"), 1);
  QCOMPARE(Test().CriterionCount(), 2);
  QueueFileDialogAnswer(dir.filePath(QStringLiteral("two.txt")).toStdString());
  Form1->N8->trigger();
  QVERIFY(QFile::exists(dir.filePath(QStringLiteral("two.txt"))));
  // The file exists, yet the document still counts as modified, because the criterion not shown
  // was not written.
  QVERIFY(Test().IsModified());

  const std::string testPath = dir.filePath(QStringLiteral("two.hurtohraf")).toStdString();
  bool asked = false;
  // Closing needs two answers: the question box gets "Зберегти", then the file dialog takes the
  // queued path. Both must be waiting before FormCloseQuery is called.
  AnswerNextQuestion(QStringLiteral("Зберегти"), &asked);
  QueueFileDialogAnswer(testPath);
  QVERIFY(Form1->FormCloseQuery());
  QVERIFY(asked);
  QVERIFY(IsTestDocumentFile(testPath));
  const TestDocument::Contents saved = LoadAnyTest(testPath);
  // The further criteria are stored apart from the first, so a size of 1 here means two criteria
  // in the file.
  QCOMPARE(saved.moreCriteria.size(), size_t{1});
  QCOMPARE(saved.moreCriteria[0].terms.question, Ansi("З ким у відпустку?"));
  QVERIFY(!Test().IsModified());
}

#include "tst_criteria.moc"

void TestCriteria::theCombinedCriterionIsReadOnlyAndLeavesEveryCriterionAsItWas() {
  // Worked out while the first criterion is still the current one; after the addition
  // Sociomatrix() would give the marks of the second.
  const GroupFigures first = FiguresFromMarks(Sociomatrix(), 3);
  AddCriterionThroughTheDialog(QStringLiteral("З ким би ви провели відпустку?"), 1);
  DoubleClickCell(Form1->StringGrid1, 3, 1);  // person 1 chooses person 3
  // The marks and the step count are recorded here and compared again after the refused commands
  // and after the switching, to show that the combined view changed nothing.
  const std::string firstMarks = TableText(Test().CriterionSociomatrix(0));
  const std::string secondMarks = TableText(Test().CriterionSociomatrix(1));
  const std::size_t steps = Test().History().StepCount();
  Form1->activateWindow();
  QTRY_VERIFY(Form1->isActiveWindow());

  // Ctrl+PgDown goes on from the last criterion to "Разом".
  QTest::keyClick(Form1->StringGrid1, Qt::Key_PageDown, Qt::ControlModifier);
  QVERIFY(Form1->CombinedShown());
  QCOMPARE(Form1->CriterionCombo->currentIndex(), 2);
  QVERIFY(Form1->CombinedTable->isVisible());
  QVERIFY(!Form1->StringGrid1->isVisible());
  QVERIFY(Form1->CombinedKindCombo->isVisible());
  QVERIFY(!Form1->NextCriterionItem->isEnabled());
  // "Разом" is a view and not a criterion of the document, so the current criterion remains the
  // last one shown.
  QCOMPARE(Test().CurrentCriterion(), 1);
  QCOMPARE(Form1->CombinedTable->model()->rowCount(), 3);
  QCOMPARE(Form1->CombinedTable->model()->headerData(2, Qt::Horizontal).toString(),
           QStringLiteral("\"+\" отримано"));
  QCOMPARE(CombinedCell(2, 8), QStringLiteral("Зірка"));
  QCOMPARE(CombinedCell(1, 8), QStringLiteral("Зацькований"));
  // Both criteria of weight 1: the worked example's "+" for person 3 and the one just made.
  QCOMPARE(CombinedCell(3, 2), QString::number(first.persons[2].choicesReceived + 1));
  // Column 2 counts the "+" received and column 4 the "+" given. The new mark adds one to each:
  // received by person 3 (persons[2]) and given by person 1 (persons[0]).
  QCOMPARE(CombinedCell(1, 4), QString::number(first.persons[0].choicesGiven + 1));
  QCOMPARE(CombinedCell(1, 1), QStringLiteral("Перший"));
  // The index with three significant digits, as every window writes one.
  const CombinedFigures combined = CombineCriteria(WeightedMarksOf(Test(), 3), 3, std::nullopt);
  // The expected text is computed from the document, so this checks the column, the row and the
  // way the number is written, not the arithmetic. persons[1] is person 2.
  QCOMPARE(CombinedCell(2, 7).toStdString(), IndexText(combined.persons[1].statusIndex, DecimalSeparator()));
  QCOMPARE(Form1->CombinedTable->editTriggers(), QAbstractItemView::NoEditTriggers);
  // Only the personal criterion: the one "+" person 3 received there.
  Form1->CombinedKindCombo->setCurrentIndex(2);
  emit Form1->CombinedKindCombo->activated(2);
  QCOMPARE(CombinedCell(3, 2), QStringLiteral("1"));
  QCOMPARE(CombinedCell(2, 2), QStringLiteral("0"));

  // Nothing that changes the marks runs meanwhile.
  for (TMenuItem* command : {Form1->N7, Form1->N12, Form1->N13, Form1->N15})
    QVERIFY2(!command->isEnabled(), qPrintable(command->objectName()));
  // Called directly, the handlers bypass the disabled menu items, so each has to refuse by itself,
  // with a message starting with these words.
  for (const auto& handler : std::vector<std::function<void()>>{
           [] { Form1->N7Click(); }, [] { Form1->N12Click(); }, [] { Form1->N13Click(); },
           [] { Form1->N15Click(); }, [] { Form1->StringGrid1DblClick(); },
           [] { Form1->MarkCurrentCell(MarkChange::Choose); }})
    QVERIFY(RefusalOf(handler).startsWith(QStringLiteral("«Разом» лише показує суму критеріїв")));
  QCOMPARE(Test().History().StepCount(), steps);
  QCOMPARE(TableText(Test().CriterionSociomatrix(0)), firstMarks);
  QCOMPARE(TableText(Test().CriterionSociomatrix(1)), secondMarks);

  // Back by Ctrl+PgUp to the last criterion, then by the combo from "Разом" to the first.
  QTest::keyClick(Form1, Qt::Key_PageUp, Qt::ControlModifier);
  // The key went to the window itself, because the grid that usually receives it is hidden. One
  // step back from "Разом" is criterion index 1.
  QVERIFY(!Form1->CombinedShown());
  QVERIFY(Form1->StringGrid1->isVisible());
  QVERIFY(!Form1->CombinedTable->isVisible());
  QCOMPARE(Test().CurrentCriterion(), 1);
  QCOMPARE(Form1->CriterionCombo->currentIndex(), 1);
  QVERIFY(Form1->N13->isEnabled());
  Form1->CriterionCombo->setCurrentIndex(2);
  emit Form1->CriterionCombo->activated(2);
  QVERIFY(Form1->CombinedShown());
  Form1->CriterionCombo->setCurrentIndex(0);
  emit Form1->CriterionCombo->activated(0);
  QVERIFY(!Form1->CombinedShown());
  QCOMPARE(Test().CurrentCriterion(), 0);
  // Criterion 0 is current again, so the grid's own matrix must equal the text recorded at the
  // start.
  QCOMPARE(TableText(Sociomatrix()), firstMarks);
  QCOMPARE(TableText(Test().CriterionSociomatrix(1)), secondMarks);
  QCOMPARE(Test().History().StepCount(), steps);

  // Removing a criterion while "Разом" is shown leaves one: the grid is back.
  QTest::keyClick(Form1, Qt::Key_PageDown, Qt::ControlModifier);
  // Two presses are needed from the first criterion: one to index 1, the next to "Разом".
  QTest::keyClick(Form1, Qt::Key_PageDown, Qt::ControlModifier);
  QVERIFY(Form1->CombinedShown());
  bool asked = false;
  // The command removes the current criterion, index 1, which was passed on the way. It holds a
  // mark, so the question comes.
  AnswerNextQuestion(QStringLiteral("Видалити"), &asked);
  Form1->RemoveCriterionItem->trigger();
  QCOMPARE(Test().CriterionCount(), 1);
  QVERIFY(!Form1->CombinedShown());
  QVERIFY(Form1->StringGrid1->isVisible());
  // With one criterion left the entry "Разом" goes as well, so the combo falls from three entries
  // to one.
  QCOMPARE(Form1->CriterionCombo->count(), 1);
}

void TestCriteria::theTextExportIsTheCurrentCriterionsWithTheCombinedCriterionShownOrNot() {
  AddCriterionThroughTheDialog(QStringLiteral("З ким би ви провели відпустку?"), 1);
  DoubleClickCell(Form1->StringGrid1, 3, 1);
  QTemporaryDir folder;
  const QByteArray criterion = SavedExport(folder.filePath(QStringLiteral("criterion.txt")));
  // SavedExport returns an empty array on failure, and two failures would compare as equal below.
  QVERIFY(!criterion.isEmpty());
  Form1->StepCriterion(1);
  QVERIFY(Form1->CombinedShown());
  // Byte for byte the same: the export takes the current criterion, index 1, which the step to
  // "Разом" doesn't change.
  QCOMPARE(SavedExport(folder.filePath(QStringLiteral("combined.txt"))), criterion);
  QVERIFY(!criterion.contains("Разом"));
}

void TestCriteria::theSociogramShowsTheCombinedTiesWhileTheCombinedCriterionIsShown() {
  // The worked example's persons 1 and 3 reject each other; on the second criterion 1 chooses 3.
  AddCriterionThroughTheDialog(QStringLiteral("З ким би ви провели відпустку?"), 1);
  DoubleClickCell(Form1->StringGrid1, 3, 1);
  Form1->SociogramItemClick();
  // The one tie of persons 1 and 3 (0 and 2 in the picture).
  const auto tieOfOneAndThree = [] {
    std::vector<Tie> ties;
    // Persons count from 0 here, so 1 and 3 are 0 and 2, with the sum 2 in either direction.
    // Person 2 paired with itself (1 + 1) has the same sum and is kept out by the second
    // condition.
    for (const Tie& tie : SociogramForm->View->Scene()->data.ties)
      if (tie.from + tie.to == 2 && tie.from != tie.to) ties.push_back(tie);
    return ties;
  };
  SociogramForm->Refresh();
  // The wait has to come before the ties are read, since the picture may not be ready when Refresh
  // returns and the lambda dereferences the scene.
  QTRY_VERIFY_WITH_TIMEOUT(SociogramForm->IsCurrent() && SociogramForm->View->Scene(), 10000);
  QCOMPARE(tieOfOneAndThree().size(), size_t{1});
  QCOMPARE(tieOfOneAndThree()[0].kind, TieKind::Choice);

  // Together the "+" and the "-" of person 1 for person 3 cancel out: 3's "-" for 1 is left.
  Form1->StepCriterion(1);
  // The sociogram follows the main window's step without being told separately.
  QVERIFY(SociogramForm->CombinedShown());
  SociogramForm->Refresh();
  QTRY_VERIFY_WITH_TIMEOUT(SociogramForm->IsCurrent() && SociogramForm->View->Scene(), 10000);
  QCOMPARE(tieOfOneAndThree().size(), size_t{1});
  QCOMPARE(tieOfOneAndThree()[0].kind, TieKind::Rejection);
  // Index 2 is person 3, so the tie left is 3's rejection of 1. The kind alone would not show
  // which direction had cancelled out.
  QCOMPARE(tieOfOneAndThree()[0].from, 2);
  QVERIFY(SociogramForm->windowTitle().contains(QStringLiteral("Разом")));

  // One step back shows the second criterion again, where the only mark between the two is the
  // "+", so the tie is a choice once more and the title drops "Разом".
  Form1->StepCriterion(-1);
  QVERIFY(!SociogramForm->CombinedShown());
  SociogramForm->Refresh();
  QTRY_VERIFY_WITH_TIMEOUT(SociogramForm->IsCurrent() && SociogramForm->View->Scene(), 10000);
  QCOMPARE(tieOfOneAndThree()[0].kind, TieKind::Choice);
  QVERIFY(!SociogramForm->windowTitle().contains(QStringLiteral("Разом")));
}
