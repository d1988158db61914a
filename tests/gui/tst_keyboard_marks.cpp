#include <QImage>
#include <QTest>

#include "WindowTestSupport.h"
#include "platform/widgets/StringGrid.h"
#include "roster/Unit2.h"
#include "sociomatrix/Unit1.h"

namespace {

// Three persons, "Особа 1" to "Особа 3", person 1 choosing person 2.
void BuildMarkedGroup() {
  BuildSoldiersGroup({"Особа 1", "Особа 2", "Особа 3"});
  Sociomatrix().SetCells(2, 1, "+");
}

// Presses a key in the grid and lets the events run.
void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(Form1->StringGrid1, key, modifiers);
}

}  // namespace

// Marks typed on the keyboard in the main window's grid, and how the current cell shows whose
// mark it holds.
class TestKeyboardMarks : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void keyboardMarksAWholeRowAndMovesOn();
  void keyMarksScrollTheNextCellIntoView();
  void otherTextsAndBlackedOutCellsTakeNoKeyMark();
  void currentRowAndColumnStandOutWithWhoMarksWhom();
};

void TestKeyboardMarks::init() {
  CreateForms();
  Form1->show();
  Form1->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(Form1));
  Form1->StringGrid1->setFocus();
}

void TestKeyboardMarks::cleanup() { DestroyForms(); }

void TestKeyboardMarks::keyboardMarksAWholeRowAndMovesOn() {
  BuildMarkedGroup();
  Sociomatrix().SetCells(2, 1, "");
  Sociomatrix().SetCells(3, 2, "+");
  Sociomatrix().SetCurrent(2, 1);
  Press(Qt::Key_Plus);
  QCOMPARE(std::pair(Sociomatrix().Col(), Sociomatrix().Row()), std::pair(3, 1));
  Press(Qt::Key_Minus);
  QCOMPARE(std::pair(Sociomatrix().Col(), Sociomatrix().Row()), std::pair(1, 2));  // wrapped to the next row
  Press(Qt::Key_Space);
  QCOMPARE(std::pair(Sociomatrix().Col(), Sociomatrix().Row()), std::pair(3, 2));  // past the diagonal
  Press(Qt::Key_Delete);
  Press(Qt::Key_Plus, Qt::KeypadModifier);
  Press(Qt::Key_Backspace);
  QCOMPARE(std::pair(Sociomatrix().Col(), Sociomatrix().Row()),
           std::pair(2, 3));  // stays on the last choice cell

  const std::string expected[4][4] = {{}, {"", "", "+", "-"}, {"", "+", "", ""}, {"", "+", "", ""}};
  for (int row = 1; row <= 3; ++row)
    for (int col = 1; col <= 3; ++col) QCOMPARE(Sociomatrix().Cells(col, row), expected[row][col]);

  Press(Qt::Key_Up);
  QCOMPARE(std::pair(Sociomatrix().Col(), Sociomatrix().Row()), std::pair(2, 2));  // arrows move as before
  Press(Qt::Key_Home);
  QCOMPARE(Sociomatrix().Col(), 1);
}

void TestKeyboardMarks::keyMarksScrollTheNextCellIntoView() {
  Form2->Edit1->SetText("60");
  Roster().SetRowCount(61);
  Form1->N7Click();
  Form2->Button1Click();
  Sociomatrix().SetCurrent(1, 2);
  for (int k = 1; k < 59; ++k) Press(Qt::Key_Plus);
  QCOMPARE(std::pair(Sociomatrix().Col(), Sociomatrix().Row()), std::pair(60, 2));
  QVERIFY(!Form1->StringGrid1->CellRect(60, 2).ToQRect().isEmpty());
}

void TestKeyboardMarks::otherTextsAndBlackedOutCellsTakeNoKeyMark() {
  BuildMarkedGroup();
  Sociomatrix().SetCells(3, 1, "x");
  Sociomatrix().SetCurrent(3, 1);
  Press(Qt::Key_Plus);
  QCOMPARE(Sociomatrix().Cells(3, 1), std::string("x"));
  Sociomatrix().SetCurrent(2, 2);
  Press(Qt::Key_Plus);
  QCOMPARE(Sociomatrix().Cells(2, 2), std::string());
  QCOMPARE(std::pair(Sociomatrix().Col(), Sociomatrix().Row()), std::pair(2, 2));
  Sociomatrix().SetCurrent(4, 1);  // a tally cell steps as with a double-click, then the cell moves right
  Press(Qt::Key_Space);
  QCOMPARE(Sociomatrix().Cells(4, 1), std::string("+"));
  QCOMPARE(Sociomatrix().Col(), 5);
}

void TestKeyboardMarks::currentRowAndColumnStandOutWithWhoMarksWhom() {
  BuildMarkedGroup();
  Sociomatrix().SetCurrent(3, 2);
  QCOMPARE(Form1->StringGrid1->toolTip(), QStringLiteral("Особа 2 → Особа 3: "));
  Press(Qt::Key_Minus);
  Sociomatrix().SetCurrent(3, 2);
  QCOMPARE(Form1->StringGrid1->toolTip(), QStringLiteral("Особа 2 → Особа 3: -"));

  Form1->StringGrid1->viewport()->grab();  // the header row grows to its tallest label while painted
  const QImage picture = Form1->StringGrid1->viewport()->grab().toImage();
  const QColor highlight = Form1->StringGrid1->palette().color(QPalette::Active, QPalette::Highlight);
  const auto pixelOf = [&](int col, int row) {
    return picture.pixelColor(Form1->StringGrid1->CellRect(col, row).ToQRect().bottomRight() - QPoint(4, 3));
  };
  QCOMPARE(pixelOf(0, 2), highlight);
  QCOMPARE(pixelOf(3, 0), highlight);
  QVERIFY(pixelOf(0, 1) != highlight);
  QVERIFY(pixelOf(2, 0) != highlight);
}

WINDOW_TEST_MAIN(TestKeyboardMarks)
#include "tst_keyboard_marks.moc"
