/*
 * Checks the roster window as a user meets it: its look when created, the count field with its two
 * apply buttons, the person editor opened by a double click, and saving and loading. Forms are
 * created anew for each test and start hidden; tests that click directly in the window show it
 * first, while others call the handlers or let WhileModal run it. Anything modal has its answer
 * prepared beforehand, as a timer, a callback or a queued dialog answer, because the test regains
 * control only once the modal part is over. Results are read from the shared roster table or from
 * the sociomatrix of the main window.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "WindowTestSupport.h"
#include "platform/core/Text.h"
#include "platform/widgets/Dialogs.h"
#include "roster/Roster.h"
#include "roster/Unit2.h"
#include "roster/Unit3.h"
#include "sociomatrix/Unit1.h"

class TestRosterWindow : public QObject {
  Q_OBJECT

 private slots:
  void windowAsCreated();
  void controlsAtTheirPlaces_data();
  void controlsAtTheirPlaces();
  void tabOrder();

  void spinButtonsStepTheCountField();
  void smallApplyKeepsRowsBeyondTheCount();
  void smallApplyWithZeroOrLessLosesTheFixedRow_data();
  void smallApplyWithZeroOrLessLosesTheFixedRow();
  void smallApplyTakesLargeGroup();
  void smallApplyWithNoNumberReportsAndChangesNothing_data();
  void smallApplyWithNoNumberReportsAndChangesNothing();

  void doubleClickOpensEditorOnClickedRow();
  void doubleClickOnHeaderRowActsOnCurrentRow();

  void largeApplyBuildsSociomatrixAndCloses();
  void largeApplyWithNoNumberStaysOpen();

  void saveAndLoadThroughTheDialogs();
  void cancelledDialogsDoNothing();

  void init() { CreateForms(); }
  void cleanup() { DestroyForms(); }

 private:
  void ShowRosterWindow();
};

// The QVERIFY leaves only this helper when it fails: the failure is recorded, but the calling test
// runs on.
void TestRosterWindow::ShowRosterWindow() {
  Form2->show();
  QVERIFY(QTest::qWaitForWindowExposed(Form2));
}

void TestRosterWindow::windowAsCreated() {
  QCOMPARE(Form2->windowTitle(), QStringLiteral("Створення бази о\\с"));
  QCOMPARE(Form2->size(), QSize(530, 456));
  // Equal minimum and maximum sizes mean that the user cannot resize the window.
  QCOMPARE(Form2->minimumSize(), Form2->maximumSize());
  QCOMPARE(Form2->font().family(), QStringLiteral("Tahoma"));
  QCOMPARE(Form2->font().pixelSize(), 11);
  QVERIFY(!Form2->isVisible());

  const CellTable& roster = Roster();
  QCOMPARE(roster.ColCount(), 2);
  QCOMPARE(roster.RowCount(), 2);
  QCOMPARE(roster.FixedRows(), 1);
  QCOMPARE(roster.FixedCols(), 0);
  QCOMPARE(roster.ColWidths(0), 180);
  QCOMPARE(roster.ColWidths(1), 315);
  // The table has only columns 0 and 1; asking for the width of column 2 gives the default of 64.
  QCOMPARE(roster.ColWidths(2), 64);
  QCOMPARE(roster.RowHeights(0), 24);
  QCOMPARE(roster.RowHeights(1), 24);
  // The current cell starts in row 1, the first row below the fixed heading.
  QCOMPARE(roster.Col(), 0);
  QCOMPARE(roster.Row(), 1);
  QCOMPARE(roster.Cells(0, 0), Ansi("Військове звання"));
  QCOMPARE(roster.Cells(1, 0), Ansi("Прізвище та ініціали"));
  QCOMPARE(roster.Cells(0, 1), std::string());
  QCOMPARE(roster.Cells(1, 1), std::string());

  QCOMPARE(Form2->Edit1->Text(), std::string("0"));
  QCOMPARE(Form2->UpDown1->Min(), 0);
  QCOMPARE(Form2->UpDown1->Max(), 100);
  QCOMPARE(Form2->UpDown1->Position(), 0);
  QCOMPARE(Form2->Label1->text(), QStringLiteral("Кількість військовослужбовців"));
  QCOMPARE(Form2->Label2->text(), QStringLiteral(" тестування:"));
  // Both share the same height range, with the label starting at x = 25 and the button at 194, so
  // the label's text has room for 169 pixels before it runs under the button.
  QVERIFY(!Form2->Label1->geometry().intersects(Form2->Button4->geometry()));
  QCOMPARE(Form2->Button1->text(), QStringLiteral("Примінити"));
  QCOMPARE(Form2->Button2->text(), QStringLiteral("Загрузити базу"));
  QCOMPARE(Form2->Button3->text(), QStringLiteral("Примінити"));
  QCOMPARE(Form2->Button4->text(), QStringLiteral("Зберегти базу"));
  // The two dialogs have different types; the casts to their common base let one list and one loop
  // take both.
  for (const TFileDialog* dialog : {static_cast<TFileDialog*>(Form2->SaveDialog1.get()),
                                    static_cast<TFileDialog*>(Form2->OpenDialog1.get())}) {
    QCOMPARE(dialog->Filter(), QStringLiteral("База о\\с|*.GrpLst"));
    QCOMPARE(dialog->DefaultExt(), QString());
  }
  // Qt lets Enter press a dialog's default or auto-default button. With both flags off, Enter in
  // the count field cannot set off a load or a save.
  for (const QPushButton* button : Form2->findChildren<QPushButton*>()) {
    QVERIFY(!button->isDefault());
    QVERIFY(!button->autoDefault());
  }
}

void TestRosterWindow::controlsAtTheirPlaces_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QRect>("geometry");
  // The numbers fit together: the spin buttons start at 34 + 59 = 93, right at the edge of the
  // count field, and Button1 spans the two rows of buttons beside it, from 376 to 408 + 28 = 436.
  QTest::newRow("StringGrid1") << "StringGrid1" << QRect(0, 0, 529, 369);
  QTest::newRow("Label1") << "Label1" << QRect(25, 381, 0, 0);
  QTest::newRow("Label2") << "Label2" << QRect(71, 395, 0, 0);
  QTest::newRow("Edit1") << "Edit1" << QRect(34, 411, 59, 21);
  QTest::newRow("UpDown1") << "UpDown1" << QRect(93, 411, 16, 21);
  QTest::newRow("Button3") << "Button3" << QRect(106, 408, 77, 28);
  QTest::newRow("Button4") << "Button4" << QRect(194, 376, 147, 28);
  QTest::newRow("Button2") << "Button2" << QRect(194, 408, 147, 28);
  QTest::newRow("Button1") << "Button1" << QRect(346, 376, 147, 60);
}

void TestRosterWindow::controlsAtTheirPlaces() {
  QFETCH(QString, name);
  QFETCH(QRect, geometry);
  CheckPlace(Form2, name, geometry);
}

void TestRosterWindow::tabOrder() {
  // The spin buttons take no focus (they never take it from the count field), so Tab passes them.
  const QStringList expected = {"Button2", "Edit1",   "Button3", "StringGrid1",
                                "Button1", "Button4", "Button2"};
  // The walk starts from the widget that has the focus in a new window. The expected list names
  // Button2 again at its end, which proves that the tab order closes into a ring.
  QCOMPARE(Form2->focusWidget(), Form2->Button2);
  QCOMPARE(TabOrder(Form2->Button2, int(expected.size())), expected);
}

void TestRosterWindow::spinButtonsStepTheCountField() {
  ShowRosterWindow();
  // The arrow keys go to the count field, not to the spin buttons: from 0, two steps up give 2 and
  // one down gives 1.
  QTest::keyClick(Form2->Edit1, Qt::Key_Up);
  QTest::keyClick(Form2->Edit1, Qt::Key_Up);
  QCOMPARE(Form2->Edit1->Text(), std::string("2"));
  QTest::keyClick(Form2->Edit1, Qt::Key_Down);
  QCOMPARE(Form2->Edit1->Text(), std::string("1"));
}

void TestRosterWindow::smallApplyKeepsRowsBeyondTheCount() {
  ShowRosterWindow();
  // A count of n makes n + 1 rows, one of them the heading: 3 gives 4 rows here, 1 gives 2 below,
  // and 3 gives 4 again.
  Form2->Edit1->SetText("3");
  QTest::mouseClick(Form2->Button3, Qt::LeftButton);
  QCOMPARE(Roster().RowCount(), 4);
  for (int k = 1; k <= 3; ++k)
    WritePersonRow(Roster(), std::to_string(k), Ansi("солдат"), "P" + std::to_string(k));

  // Shrinking takes rows 2 and 3 out of view, while their cells stay stored.
  Form2->Edit1->SetText("1");
  QTest::mouseClick(Form2->Button3, Qt::LeftButton);
  QCOMPARE(Roster().RowCount(), 2);
  QCOMPARE(Roster().FixedRows(), 1);

  Form2->Edit1->SetText("3");
  QTest::mouseClick(Form2->Button3, Qt::LeftButton);
  QCOMPARE(Roster().RowCount(), 4);
  // Nothing has written these rows since the shrink, so the texts can only be the stored ones.
  // This is what spares the user retyping after a count that was too small.
  QCOMPARE(Roster().Cells(1, 2), std::string("P2"));
  QCOMPARE(Roster().Cells(1, 3), std::string("P3"));
  QCOMPARE(Roster().Cells(0, 3), Ansi("солдат"));
}

void TestRosterWindow::smallApplyWithZeroOrLessLosesTheFixedRow_data() {
  QTest::addColumn<QString>("count");
  // By the count + 1 rule these two ask for 1 and 0 rows; one set of checks serves both, so they
  // must end in the same state.
  QTest::newRow("0") << "0";
  QTest::newRow("-1") << "-1";
}

void TestRosterWindow::smallApplyWithZeroOrLessLosesTheFixedRow() {
  QFETCH(QString, count);
  ShowRosterWindow();
  Form2->Edit1->SetText(count.toStdString());
  QTest::mouseClick(Form2->Button3, Qt::LeftButton);
  CheckRosterLostItsFixedRow();
  // The heading text outlives the loss of the fixed row: only its being fixed is gone.
  QCOMPARE(Roster().Cells(0, 0), Ansi("Військове звання"));
}

void TestRosterWindow::smallApplyTakesLargeGroup() {
  // The value lies above the spin buttons' maximum of 100, which therefore limits the stepping and
  // not a typed count.
  Form2->Edit1->SetText("150");
  Form2->Button3Click();
  QCOMPARE(Roster().RowCount(), 151);
}

void TestRosterWindow::smallApplyWithNoNumberReportsAndChangesNothing_data() {
  QTest::addColumn<QString>("count");
  QTest::addColumn<QString>("message");
  QTest::newRow("letters") << "abc"
                           << "'abc' is not a valid integer value.";
  // The whole text must be a number: a single blank after a valid 3 is enough for a refusal, and
  // the message quotes the text with that blank.
  QTest::newRow("trailing blank") << "3 "
                                  << "'3 ' is not a valid integer value.";
  QTest::newRow("empty") << ""
                         << "'' is not a valid integer value.";
}

void TestRosterWindow::smallApplyWithNoNumberReportsAndChangesNothing() {
  QFETCH(QString, count);
  QFETCH(QString, message);
  ShowRosterWindow();
  // Sets up a state unlike that of a new window, with 4 rows, the current row 3 and a name in the
  // last row, so that a partial change or a reset would be noticed.
  Form2->Edit1->SetText("3");
  Form2->Button3Click();
  Roster().SetCells(1, 3, "P3");
  Roster().SetCurrent(1, 3);

  ErrorCollector errors;
  Form2->Edit1->SetText(count.toStdString());
  QTest::mouseClick(Form2->Button3, Qt::LeftButton);
  QCOMPARE(errors.Messages(), std::vector<std::string>{message.toStdString()});
  QCOMPARE(Roster().RowCount(), 4);
  QCOMPARE(Roster().Row(), 3);
  QCOMPARE(Roster().Cells(1, 3), std::string("P3"));
  // The refused text stays in the field, where the user can correct it.
  QCOMPARE(Form2->Edit1->Text(), count.toStdString());
}

void TestRosterWindow::doubleClickOpensEditorOnClickedRow() {
  ShowRosterWindow();
  Form2->Edit1->SetText("3");
  Form2->Button3Click();
  WritePersonRow(Roster(), "2", Ansi("сержант"), Ansi("Петренко П.П."));

  std::string number, name, rank;
  // Armed before the double click, because the editor keeps control until it is closed. The timer
  // fires inside the editor's event loop, copies the fields out and closes it; without it the
  // double click would not return.
  QTimer::singleShot(0, Form3, [&] {
    number = Form3->Edit2->Text();
    name = Form3->Edit1->Text();
    rank = Form3->ComboBox1->Text();
    Form3->Button2Click();
  });
  // The arguments are column 1 and row 2, as the check of the current row below confirms.
  DoubleClickCell(Form2->StringGrid1, 1, 2);
  QVERIFY(!Form3->isVisible());
  QCOMPARE(Roster().Row(), 2);
  QCOMPARE(number, std::string("2"));
  QCOMPARE(name, Ansi("Петренко П.П."));
  QCOMPARE(rank, Ansi("сержант"));

  // A row never filled opens with empty fields.
  QTimer::singleShot(0, Form3, [&] {
    number = Form3->Edit2->Text();
    name = Form3->Edit1->Text();
    rank = Form3->ComboBox1->Text();
    Form3->Button2Click();
  });
  // The number comes from the row, so it is 3 even for an empty person. Empty name and rank also
  // show that the texts of person 2, shown a moment ago, do not linger in the editor.
  DoubleClickCell(Form2->StringGrid1, 0, 3);
  QCOMPARE(number, std::string("3"));
  QCOMPARE(name, std::string());
  QCOMPARE(rank, std::string());
}

void TestRosterWindow::doubleClickOnHeaderRowActsOnCurrentRow() {
  ShowRosterWindow();
  Form2->Edit1->SetText("3");
  Form2->Button3Click();
  // Row 3 is made current so that the answer is telling: a double click on the heading that moved
  // the selection would give another number.
  Roster().SetCurrent(0, 3);

  std::string number;
  QTimer::singleShot(0, Form3, [&] {
    number = Form3->Edit2->Text();
    Form3->Button2Click();
  });
  DoubleClickCell(Form2->StringGrid1, 1, 0);
  QCOMPARE(number, std::string("3"));
}

void TestRosterWindow::largeApplyBuildsSociomatrixAndCloses() {
  Form2->Edit1->SetText("2");
  Form2->Button3Click();
  WritePersonRow(Roster(), "1", Ansi("солдат"), Ansi("Ів"));
  WritePersonRow(Roster(), "2", Ansi("майор"), "Li");

  bool closedByTheButton = false;
  WhileModal(Form2, [&] {
    QTest::mouseClick(Form2->Button1, Qt::LeftButton);
    // Read inside the callback, straight after the click, so that the result is the button's doing
    // and not that of WhileModal ending.
    closedByTheButton = !Form2->isVisible();
  });
  QVERIFY(closedByTheButton);
  const CellTable& matrix = Form1->StringGrid1->Table();
  // Two persons give 6 by 6: the heading line, the two persons and three more lines, of which the
  // first, at index 3, is a sum.
  QCOMPARE(matrix.RowCount(), 6);
  QCOMPARE(matrix.ColCount(), 6);
  QCOMPARE(matrix.Cells(0, 1), Ansi("Ів"));
  QCOMPARE(matrix.Cells(0, 2), std::string("Li"));
  // The first index is the column. Names heading a column are written downwards, with a line break
  // after each letter including the last, while the same name heading a row stays in one piece.
  QCOMPARE(matrix.Cells(2, 0), std::string("L\r\ni\r\n"));
  QCOMPARE(matrix.Cells(0, 3), Ansi("Сума \"+\":"));
}

void TestRosterWindow::largeApplyWithNoNumberStaysOpen() {
  Form2->Edit1->SetText("2");
  // A successful build first, so that the matrix has contents which the failed attempt could
  // damage.
  WhileModal(Form2, [] { QTest::mouseClick(Form2->Button1, Qt::LeftButton); });
  const CellTable& matrix = Form1->StringGrid1->Table();
  // Copies are needed here: matrix refers to the live table, and comparing it with itself would
  // prove nothing.
  const int rows = matrix.RowCount();
  const std::string name = matrix.Cells(0, 1);

  ErrorCollector errors;
  bool stayedOpen = false;
  Form2->Edit1->SetText("x");
  WhileModal(Form2, [&] {
    QTest::mouseClick(Form2->Button1, Qt::LeftButton);
    stayedOpen = Form2->isVisible();
  });
  QVERIFY(stayedOpen);
  QCOMPARE(errors.Messages(), std::vector<std::string>{"'x' is not a valid integer value."});
  QCOMPARE(matrix.RowCount(), rows);
  QCOMPARE(matrix.Cells(0, 1), name);
}

void TestRosterWindow::saveAndLoadThroughTheDialogs() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  Form2->Edit1->SetText("2");
  Form2->Button3Click();
  WritePersonRow(Roster(), "1", Ansi("солдат"), Ansi("Ів І.І."));
  WritePersonRow(Roster(), "2", Ansi("майор"), "Li");

  // Chosen without an extension; the file must appear with .GrpLst added.
  const std::string chosen = dir.filePath(QStringLiteral("взвод")).toStdString();
  QueueFileDialogAnswer(chosen);
  QTest::mouseClick(Form2->Button4, Qt::LeftButton);
  QVERIFY(QFile::exists(QString::fromStdString(chosen + ".GrpLst")));

  // A new start of the program loads what the last one saved.
  DestroyForms();
  // The new forms start with an empty roster, so the names checked below can only come from the
  // file. The count 7 differs from its two persons, which shows that loading leaves the field
  // alone.
  CreateForms();
  Form2->Edit1->SetText("7");
  QueueFileDialogAnswer(chosen + ".GrpLst");
  QTest::mouseClick(Form2->Button2, Qt::LeftButton);
  QCOMPARE(Roster().RowCount(), 3);
  QCOMPARE(Roster().Cells(1, 1), Ansi("Ів І.І."));
  QCOMPARE(Roster().Cells(0, 2), Ansi("майор"));
  QCOMPARE(Form2->Edit1->Text(), std::string("7"));

  ErrorCollector errors;
  QueueFileDialogAnswer(dir.filePath(QStringLiteral("немає.GrpLst")).toStdString());
  QTest::mouseClick(Form2->Button2, Qt::LeftButton);
  QCOMPARE(errors.Messages().size(), std::size_t(1));
  // Only the beginning is compared, since the rest of the message depends on the temporary
  // folder's path.
  QVERIFY(QString::fromStdString(errors.Messages()[0]).startsWith(QStringLiteral("Cannot open file \"")));
  QCOMPARE(Roster().Cells(1, 1), Ansi("Ів І.І."));
}

void TestRosterWindow::cancelledDialogsDoNothing() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  // Makes the empty folder the current one, so that a file saved under a relative name in spite of
  // the cancel would turn up in the listing.
  QDir::setCurrent(dir.path());
  QueueFileDialogCancel();
  Form2->Button4Click();
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());

  Roster().SetCells(1, 1, "kept");
  QueueFileDialogCancel();
  Form2->Button2Click();
  QCOMPARE(Roster().Cells(1, 1), std::string("kept"));
  QCOMPARE(Roster().RowCount(), 2);
}

WINDOW_TEST_MAIN(TestRosterWindow)
#include "tst_roster_window.moc"
