/*
 * Applies a person count through the commands of the forms, undoes and redoes it, and checks that
 * the count field and the table's rows move together. The forms are created before each data row
 * and destroyed after it. One test runs the same steps through either button and reads the row
 * count of the table chosen for that button.
 */
#include <QtTest>

#include "WindowTestSupport.h"
#include "platform/widgets/Controls.h"

// Undo and redo of every command that applies the count field bring the count back with the tables.
class CountUndoTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { CreateForms(); }
  void cleanup() { DestroyForms(); }

  void TheCountAppliedByACommandComesBackWithItsUndo_data() {
    QTest::addColumn<bool>("largeApply");
    QTest::newRow("large \"Примінити\"") << true;
    QTest::newRow("small \"Примінити\"") << false;
  }

  void TheCountAppliedByACommandComesBackWithItsUndo() {
    QFETCH(bool, largeApply);
    const auto apply = [&](const char* count) {
      Form2->Edit1->SetText(count);  // typed: no step of its own
      if (largeApply) {
        Form2->Button1Click();
      } else {
        Form2->Button3Click();
      }
    };
    const auto rows = [&] {
      return largeApply ? Form1->StringGrid1->Table().RowCount() : Roster().RowCount();
    };
    apply("5");
    const int rowsOfFive = rows();
    apply("7");
    const int rowsOfSeven = rows();
    // Without this growth the row checks after undo and redo would pass even if nothing had
    // changed.
    QVERIFY(rowsOfSeven > rowsOfFive);

    Form1->UndoItemClick();
    QCOMPARE(Form2->Edit1->Text(), std::string("5"));
    QCOMPARE(rows(), rowsOfFive);
    Form1->RedoItemClick();
    QCOMPARE(Form2->Edit1->Text(), std::string("7"));
    QCOMPARE(rows(), rowsOfSeven);
  }

  void TheReportAfterAnUndoCountsTheGroupTheTableHolds() {
    SetUpWorkedExample();  // three persons, built, marked and tallied
    Form2->Edit1->SetText("5");
    Form2->Button1Click();
    Form1->UndoItemClick();
    QCOMPARE(Form2->Edit1->Text(), std::string("3"));
    // Three persons, and the four further rows the table has beside them.
    QCOMPARE(Form1->StringGrid1->Table().RowCount(), 3 + 4);
  }
};

WINDOW_TEST_MAIN(CountUndoTest)
#include "tst_count_undo.moc"
