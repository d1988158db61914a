#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>

#include "WindowTestSupport.h"
#include "sociomatrix/Sociomatrix.h"
#include "sociomatrix/Unit1.h"

namespace {

QLabel* Label() { return Form1->StaleCountsLabel; }

bool Shown() { return !Label()->isHidden(); }

// The mark person 1 gives person 3 ("-" in the worked example), changed as the user changes it:
// one undo step.
void MarkOneThree(MarkChange change) {
  Form1->StringGrid1->Table().SetCurrent(3, 1);
  Form1->MarkCurrentCell(change);
}

}  // namespace

// The main window says when the tallies no longer tell the marks, and only then.
class TestStaleCounts : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    CreateForms();
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
  }
  void cleanup() { DestroyForms(); }

  void labelSitsInTheMenuBarsCornerAndIsHiddenAtStart() {
    QCOMPARE(Label()->objectName(), QStringLiteral("StaleCountsLabel"));
    QCOMPARE(Label()->text(), QStringLiteral("Підсумки застаріли — Розрахувати тест"));
    QCOMPARE(Form1->MainMenu1->cornerWidget(Qt::TopRightCorner), Label());
    QVERIFY(!Shown());
    SetUpWorkedExample();  // built, marked and tallied
    QTest::qWait(0);
    QVERIFY(!Shown());
  }

  void followsMarksCountsUndoAndRedo() {
    SetUpWorkedExample();
    MarkOneThree(MarkChange::Choose);
    QTRY_VERIFY(Shown());
    // The whole label shows, in the bar, right of the last menu.
    QVERIFY(Form1->MainMenu1->rect().contains(Label()->geometry()));
    QAction* lastMenu = Form1->MainMenu1->actions().last();
    QVERIFY(Form1->MainMenu1->actionGeometry(lastMenu).right() < Label()->geometry().left());
    QVERIFY(Label()->width() >= Label()->sizeHint().width());

    Form1->N13Click();
    QTRY_VERIFY(!Shown());
    Form1->UndoItemClick();  // the count taken back: the mark is uncounted again
    QTRY_VERIFY(Shown());
    Form1->UndoItemClick();  // the mark taken back: the earlier counts tell the marks again
    QTRY_VERIFY(!Shown());
    Form1->RedoItemClick();
    QTRY_VERIFY(Shown());
    // The mark changed back by hand: the counts are as true as before.
    MarkOneThree(MarkChange::Reject);
    QTRY_VERIFY(!Shown());
  }

  void theReportCountsToo() {
    SetUpWorkedExample();
    MarkOneThree(MarkChange::Choose);
    QTRY_VERIFY(Shown());
    ErrorCollector errors;
    QTimer::singleShot(0, Form1, [] {
      if (QWidget* report = QApplication::activeModalWidget()) static_cast<TForm*>(report)->Close();
    });
    Form1->N15Click();
    QTRY_VERIFY(!Shown());
  }

  void followsNewAndOpenedTests() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string path = dir.filePath(QStringLiteral("stale.hurtohraf")).toStdString();
    SetUpWorkedExample();
    MarkOneThree(MarkChange::Choose);
    Form1->SaveTestFile(path);  // kept with counts that miss a mark
    QTRY_VERIFY(Shown());

    Form1->NewTestClick();
    QTRY_VERIFY(!Shown());
    Form1->OpenTest(path);
    QTRY_VERIFY(Shown());
    Form1->N7Click();  // cleared: nothing left to count
    QTRY_VERIFY(!Shown());
  }

  // A count field that gives no group leaves nothing to count.
  void aGroupSizeThatIsNoneHidesTheLabel() {
    SetUpWorkedExample();
    MarkOneThree(MarkChange::Choose);
    QTRY_VERIFY(Shown());
    Form2->Edit1->SetText("x");
    QTRY_VERIFY(!Shown());
    Form2->Edit1->SetText("3");
    QTRY_VERIFY(Shown());
  }
};

WINDOW_TEST_MAIN(TestStaleCounts)
#include "tst_stale_counts.moc"
