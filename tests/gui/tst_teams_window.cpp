/*
 * Drives the window that splits a group into teams through its own widgets and checks the split in
 * each place it reaches: the result tree, the status line, the sociogram, the saved workbook and
 * the PDF report. A test fills the roster and sociomatrix, shows the window, starts a search with
 * a click and waits for it to end before reading anything. The forms, the roster and the
 * sociomatrix are global, so the helpers take no handle to them and each test gets newly created
 * forms. Marks have to be in place before the run that should see them, and the answer to a file
 * dialog is queued before the click that asks for it.
 */
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <cstdio>
#include <random>

#include "WindowTestSupport.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Menu.h"
#include "sociogram/SociogramView.h"
#include "sociogram/SociogramWindow.h"
#include "sociomatrix/Sociomatrix.h"
#include "teams/TeamsWindow.h"
#include "testdocument/TestDocument.h"
#include "testdocument/TestDocumentFile.h"

namespace {

// Row 0 of the roster is left alone and persons take rows 1 to n, hence n + 1 rows. The
// sociomatrix is built last because it takes the filled roster.
void BuildGroup(int n) {
  Form2->Edit1->SetText(IntToStr(n));
  Roster().SetRowCount(n + 1);
  for (int k = 1; k <= n; ++k) {
    Roster().SetCells(0, k, Ansi("солдат"));
    Roster().SetCells(1, k, Ansi("Особа") + IntToStr(k));
  }
  BuildSociomatrix(Sociomatrix(), Roster(), IntToStr(n));
}

// Cells are addressed column first: the giver is the row and the receiver the column. GiveMark(1,
// 4, "-") writes column 4 of row 1, and a second mark for the same pair writes the same cell
// again.
void GiveMark(int giver, int receiver, const char* mark) { Sociomatrix().SetCells(receiver, giver, mark); }

// Persons 1..n, each giving `choices` "+" and then `rejections` "-" to persons drawn at random.
void BuildRandomGroup(int n, unsigned seed, int choices, int rejections) {
  BuildGroup(n);
  // The generator is fixed by the standard and reduced with a plain remainder, so one seed gives
  // the same group on every platform. A draw may repeat a person or hit the giver, so the two
  // counts are upper limits for distinct receivers.
  std::mt19937 random(seed);
  for (int giver = 1; giver <= n; ++giver)
    for (int m = 0; m < choices + rejections; ++m)
      GiveMark(giver, 1 + static_cast<int>(random() % n), m < choices ? "+" : "-");
}

// Two trios that choose each other all round; Особа1 and Особа4 reject each other.
void BuildTwoTrios() {
  BuildGroup(6);
  // Each trio holds 3 * 2 = 6 choices, so keeping both whole gives 12. The expected totals in the
  // tests below are counted from this.
  for (int base : {1, 4})
    for (int a = base; a < base + 3; ++a)
      for (int b = base; b < base + 3; ++b)
        if (a != b) GiveMark(a, b, "+");
  GiveMark(1, 4, "-");
  GiveMark(4, 1, "-");
}

// The members of each group the result shows, as names.
QList<QStringList> ShownGroups() {
  // Groups and members come in the order the tree lists them, so a comparison with this result
  // checks the order as well as the membership.
  QList<QStringList> groups;
  for (int g = 0; g < TeamsForm->Result->topLevelItemCount(); ++g) {
    QStringList names;
    const QTreeWidgetItem* group = TeamsForm->Result->topLevelItem(g);
    for (int i = 0; i < group->childCount(); ++i) names << group->child(i)->text(0);
    groups << names;
  }
  return groups;
}

void RunAndWait(QPushButton* button) {
  QTest::mouseClick(button, Qt::LeftButton);
  // The wait keeps the event loop running, so the search can deliver its result. The run button
  // must be enabled too, which means the window is ready for the next click; this holds for
  // whichever button started the search.
  QTRY_VERIFY_WITH_TIMEOUT(!TeamsForm->IsComputing() && TeamsForm->TeamsRunButton->isEnabled(), 20000);
}

// Drops the member `name` onto the group `group` (from 0), as a drag with the mouse ends.
void DropOnGroup(const QString& name, int group) {
  TeamTree* tree = TeamsForm->Result;
  // Members are children of the group items, so the search has to be recursive. Exactly one match
  // is required, otherwise the wrong person could be moved.
  const QList<QTreeWidgetItem*> found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
  QCOMPARE(found.size(), 1);
  // The drop takes only a point, and the person it moves is the tree's current item, so this must
  // come first.
  tree->setCurrentItem(found.front());
  const QPoint target = tree->visualItemRect(tree->topLevelItem(group)).center();
  // Qt delivers drop events only while a real drag runs: the drop's own step is called.
  QVERIFY(tree->DropCurrentAt(target));
}

// The rows of a workbook's sheet as openpyxl reads them: "row,column,kind,value" per cell.
QStringList SheetCells(const QString& path, const QString& sheet) {
  const std::string command =
      "/usr/bin/python3 '" TEST_DATA_DIR "/../core/read_workbook.py' '" + path.toStdString() + "'";
  // The command goes through a shell; the single quotes keep a path with spaces in one piece.
  FILE* pipe = ::popen(command.c_str(), "r");
  QByteArray output;
  char buffer[4096];
  while (pipe && std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
  if (pipe) ::pclose(pipe);
  QStringList cells;
  for (const QString& line : QString::fromUtf8(output).split(QLatin1Char('\n'))) {
    const QStringList f = line.split(QLatin1Char('\t'));
    // A line holds sheet, row, column, kind and value, parted by tabs. Shorter lines, such as the
    // empty one after the last line break, are skipped.
    if (f.size() > 4 && f[0] == sheet) cells << QStringList{f[1], f[2], f[3], f[4]}.join(QLatin1Char(','));
  }
  return cells;
}

}  // namespace

// Qt Test runs the private slots as separate tests, with init before and cleanup after each, so no
// test may rely on what another left behind.
class TestTeamsWindow : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    CreateForms();
    // Replacing the pointer destroys the previous folder object, which removes that folder with
    // its files. Tests can therefore reuse file names.
    m_dir = std::make_unique<QTemporaryDir>();
  }
  void cleanup() { DestroyForms(); }

  void menuOpensTheWindowWithEveryPersonTakingPart() {
    BuildTwoTrios();
    TMenuItem* item = Form1->findChild<TMenuItem*>(QStringLiteral("TeamsItem"));
    QVERIFY(item);
    QCOMPARE(ShownCaption(item), QStringLiteral("Розподіл на групи…"));
    QVERIFY(Form1->N3->Submenu()->actions().contains(item));
    item->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(TeamsForm));
    QVERIFY(!TeamsForm->isModal());
    QCOMPARE(TeamsForm->Participants->count(), 6);
    // Two groups are proposed at first, and six persons in two groups make 3 both the smallest and
    // the largest size.
    QCOMPARE(TeamsForm->TeamCountSpin->value(), 2);
    QCOMPARE(TeamsForm->TeamMinSpin->value(), 3);
    QCOMPARE(TeamsForm->TeamMaxSpin->value(), 3);
    QCOMPARE(TeamsForm->TeamsRunButton->text(), QStringLiteral("Розподілити"));
    QVERIFY(TeamsForm->Objective->text().startsWith(QStringLiteral("Найкращий розподіл")));
    for (const char* name : {"TeamCountSpin", "TeamMinSpin", "TeamMaxSpin", "TeamsRunButton"})
      QVERIFY2(TeamsForm->findChild<QWidget*>(QString::fromLatin1(name)), name);
  }

  void theSociogramColoursPersonsByTheSplitShown() {
    BuildTwoTrios();
    TeamsForm->ShowBeside(Form1);
    RunAndWait(TeamsForm->TeamsRunButton);
    const std::vector<int> groups = TeamsForm->ShownGroupOfNumber();
    // The index is the person's number from 1, so entry 0 belongs to nobody and holds -1. Groups
    // count from 0.
    QCOMPARE(groups, (std::vector<int>{-1, 0, 0, 0, 1, 1, 1}));
    SociogramForm->ShowBeside(Form1);
    // A split alone does not colour the sociogram: the options stay empty until the toggle is
    // switched on.
    QVERIFY(SociogramForm->View->Options().splitGroupOfNumber.empty());
    SociogramForm->SplitColoursToggle->trigger();
    QCOMPARE(SociogramForm->View->Options().splitGroupOfNumber, groups);
    // A person moved by hand recolours at once; a split forgotten leaves the usual colours.
    TeamsForm->MovePerson(0, 1);
    // MovePerson counts persons from 0, unlike this vector: person 0 is Особа1, whose entry at
    // index 1 goes from 0 to 1.
    QCOMPARE(SociogramForm->View->Options().splitGroupOfNumber, (std::vector<int>{-1, 1, 0, 0, 1, 1, 1}));
    TeamsForm->ForgetSplit();
    QVERIFY(SociogramForm->View->Options().splitGroupOfNumber.empty());
  }

  void aSubunitChosenTakesPartAlone() {
    BuildTwoTrios();
    TestDocument& test = Form1->Test();
    // The slash parts the levels of a subunit, so these persons belong to the platoon and to a
    // squad in it. Особа6 gets no subunit and is ticked only with the whole group.
    for (int person : {1, 2, 3}) test.SetDetails(person, {Ansi("1 взвод / 1 відділення"), "", false, {}, ""});
    for (int person : {4, 5}) test.SetDetails(person, {Ansi("1 взвод / 2 відділення"), "", false, {}, ""});
    TeamsForm->ShowBeside(Form1);
    QComboBox* combo = TeamsForm->ParticipantsCombo;
    QCOMPARE(combo->count(), 4);  // the whole group, the platoon and its two squads
    const auto checked = [] {
      QList<int> persons;
      for (int row = 0; row < TeamsForm->Participants->count(); ++row)
        if (TeamsForm->Participants->item(row)->checkState() == Qt::Checked) persons << row + 1;
      return persons;
    };
    const auto choose = [combo](const QString& text) {
      combo->setCurrentIndex(combo->findText(text));
      QVERIFY(combo->currentIndex() >= 0);
      // Setting the index from code does not emit activated, which Qt keeps for a choice by the
      // user, so the signal is sent by hand.
      emit combo->activated(combo->currentIndex());
    };
    choose(QStringLiteral("1 взвод / 2 відділення"));
    QCOMPARE(checked(), (QList<int>{4, 5}));
    // The sizes follow the number of persons ticked: two persons in two groups leave one for each.
    QCOMPARE(TeamsForm->TeamMaxSpin->value(), 1);
    choose(QStringLiteral("1 взвод"));
    QCOMPARE(checked(), (QList<int>{1, 2, 3, 4, 5}));
    choose(QStringLiteral("Уся група"));
    QCOMPARE(checked(), (QList<int>{1, 2, 3, 4, 5, 6}));
  }

  void splitAnotherVariantAndADrag() {
    BuildTwoTrios();
    TeamsForm->ShowBeside(Form1);
    RunAndWait(TeamsForm->TeamsRunButton);
    const QList<QStringList> best = ShownGroups();
    QCOMPARE(best, (QList<QStringList>{{"Особа1", "Особа2", "Особа3"}, {"Особа4", "Особа5", "Особа6"}}));
    QVERIFY2(TeamsForm->Status->text().contains(QStringLiteral("доведено найкращий")),
             qPrintable(TeamsForm->Status->text()));
    QVERIFY(TeamsForm->Result->topLevelItem(0)->text(0).startsWith(
        QStringLiteral("Група 1: 3 ос.; «+» 6, «−» 0")));
    // Особа1 has both other members of the trio in the group, hence 2.
    QCOMPARE(TeamsForm->Result->topLevelItem(0)->child(0)->text(2), QStringLiteral("2"));

    RunAndWait(TeamsForm->AnotherButton);
    QVERIFY(ShownGroups() != best);
    QVERIFY(TeamsForm->Status->text().startsWith(QStringLiteral("Варіант 2")));
    // The next best keeps Особа1 and Особа4 apart: one person of each trio changes places.
    QCOMPARE(TeamsForm->ShownSplit()->score.mutualRejections, 0LL);
    // Each group now has two persons of one trio, who choose each other, and one stranger: 2 + 2 =
    // 4. Five splits reach this without a mutual rejection, so the score is checked and not the
    // names.
    QCOMPARE(TeamsForm->ShownSplit()->score.choices, 4LL);

    // A plain run starts over from the best split instead of going on to a third variant.
    RunAndWait(TeamsForm->TeamsRunButton);
    QCOMPARE(ShownGroups(), best);
    DropOnGroup(QStringLiteral("Особа3"), 1);
    // Особа3 is listed first in the new group, ahead of Особа4, so the checks below find that
    // person as child 0. The first group keeps only the two choices between Особа1 and Особа2, 4
    // fewer than its 6.
    QCOMPARE(ShownGroups(),
             (QList<QStringList>{{"Особа1", "Особа2"}, {"Особа3", "Особа4", "Особа5", "Особа6"}}));
    QVERIFY(TeamsForm->Result->topLevelItem(0)->text(0).startsWith(
        QStringLiteral("Група 1: 2 (-1) ос.; «+» 2 (-4)")));
    QCOMPARE(TeamsForm->Result->topLevelItem(1)->child(0)->text(4), QStringLiteral("без опори"));
    // Both groups together: 2 + 6 = 8 choices against 12 before the move. Особа3 brings none to
    // the second group.
    QVERIFY(TeamsForm->WhatIf->text().contains(QStringLiteral("«+» 8 (-4)")));
    QVERIFY(TeamsForm->WhatIf->text().contains(
        QStringLiteral("Порушено: Група 1: 2 ос., а треба щонайменше 3.")));
  }

  // The marks change after the window is shown, so a run that used marks read at opening would
  // still return the two trios.
  void runReadsTheMarksAsTheyAreNow() {
    BuildTwoTrios();
    TeamsForm->ShowBeside(Form1);
    // Особа1 now rejects and is rejected by Особа2 and Особа3, and chooses Особа4, who answers.
    for (int other : {2, 3}) {
      GiveMark(1, other, "-");
      GiveMark(other, 1, "-");
    }
    GiveMark(1, 4, "+");
    GiveMark(4, 1, "+");
    RunAndWait(TeamsForm->TeamsRunButton);
    const std::vector<int>& groupOf = TeamsForm->ShownSplit()->groupOf;
    // Here persons count from 0, so entries 0 and 3 are Особа1 and Особа4.
    QCOMPARE(groupOf[0], groupOf[3]);
    QVERIFY(groupOf[0] != groupOf[1] && groupOf[0] != groupOf[2]);
    QCOMPARE(TeamsForm->ShownSplit()->score.mutualRejections, 0LL);
  }

  void documentsGetTheSplitShown() {
    BuildTwoTrios();
    TeamsForm->ShowBeside(Form1);
    RunAndWait(TeamsForm->TeamsRunButton);
    // The move by hand makes the split differ from the one the search found, so the documents can
    // pass only by using the split on screen.
    DropOnGroup(QStringLiteral("Особа3"), 1);
    const QString path = m_dir->filePath(QStringLiteral("групи.xlsx"));
    QueueFileDialogAnswer(path.toStdString());
    Form1->SaveWorkbookClick();
    const QStringList cells = SheetCells(path, QStringLiteral("Групи"));
    // Five headings, then one row of five cells per person, ordered by group and then by number.
    // Row 8 stays empty, so it gives no cells, and the broken sizes follow from row 9.
    const QStringList expected = {
        "1,1,s,Група",
        "1,2,s,Особа",
        "1,3,s,Звання",
        "1,4,s,Обрав у групі",
        "1,5,s,Відхилив у групі",
        "2,1,n,1.0",
        "2,2,s,Особа1",
        "2,3,s,солдат",
        "2,4,n,1.0",
        "2,5,n,0.0",
        "3,1,n,1.0",
        "3,2,s,Особа2",
        "3,3,s,солдат",
        "3,4,n,1.0",
        "3,5,n,0.0",
        "4,1,n,2.0",
        "4,2,s,Особа3",
        "4,3,s,солдат",
        "4,4,n,0.0",
        "4,5,n,0.0",
        "5,1,n,2.0",
        "5,2,s,Особа4",
        "5,3,s,солдат",
        "5,4,n,2.0",
        "5,5,n,0.0",
        "6,1,n,2.0",
        "6,2,s,Особа5",
        "6,3,s,солдат",
        "6,4,n,2.0",
        "6,5,n,0.0",
        "7,1,n,2.0",
        "7,2,s,Особа6",
        "7,3,s,солдат",
        "7,4,n,2.0",
        "7,5,n,0.0",
        // The split moved by hand breaks the sizes the search kept.
        "9,1,s,Порушено: Група 1: 2 ос., а треба щонайменше 3.",
        "10,1,s,Порушено: Група 2: 4 ос., а можна щонайбільше 3.",
    };
    QCOMPARE(cells, expected);
    QVERIFY(Form1->Test().Split()->movedByHand);

    const QString pdf = m_dir->filePath(QStringLiteral("звіт.pdf"));
    QueueFileDialogAnswer(pdf.toStdString());
    Form1->SaveReportPdfClick();
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    // The wait also fails when pdftotext could not be started, so the test needs that program on
    // the path.
    QVERIFY(reader.waitForFinished(30000));
    // Empty lines are dropped so that the checks below can expect lines to follow each other
    // directly, whatever spacing the page layout adds.
    const QString text = QString::fromUtf8(reader.readAllStandardOutput())
                             .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                             .join('\n');
    QVERIFY(text.contains(
        QStringLiteral("щонайбільше 3.\nГрупа 1\nсолдат Особа1 — обрав у групі 1, відхилив у групі 0")));
    QVERIFY(text.contains(QStringLiteral("Група 2\nсолдат Особа3 — обрав у групі 0, відхилив у групі 0")));
    QVERIFY(
        text.contains(QStringLiteral("Розподіл на групи\nПорушено: Група 1: 2 ос., а треба щонайменше 3.\n"
                                     "Порушено: Група 2: 4 ос., а можна щонайбільше 3.")));
  }

  void aSplitGoesWithItsTest() {
    BuildTwoTrios();
    TeamsForm->ShowBeside(Form1);
    RunAndWait(TeamsForm->TeamsRunButton);
    QVERIFY(Form1->Test().Split());
    QVERIFY(!Form1->Test().Split()->movedByHand);
    QVERIFY(Form1->Test().IsModified());
    // A heading row and six persons, five cells each: 7 * 5 = 35. A split that keeps its sizes
    // adds no further rows.
    QCOMPARE(GroupsSheetOfSavedWorkbook("до.xlsx").size(), 35);

    // Another test of other persons, opened while the window still shows the split.
    TestDocument::Contents other = Form1->Test().Snapshot();
    // The snapshot carries the split along, so it is taken out to make a test that has none of its
    // own.
    other.split.reset();
    // The other test also has six persons, so a split left over would fit it by size; only the
    // change of test can be the reason for its absence.
    for (int k = 1; k <= 6; ++k) other.roster.SetCells(1, k, Ansi("Інша") + IntToStr(k));
    const QString testFile = m_dir->filePath(QStringLiteral("інший.hurtohraf"));
    SaveTestDocumentFile(testFile.toStdString(), other);
    Form1->OpenTest(testFile.toStdString());
    QVERIFY(!Form1->Test().Split());
    // Nor does the window show it any more: a move by hand cannot bring it into this test.
    QVERIFY(!TeamsForm->ShownSplit());
    QCOMPARE(TeamsForm->Result->topLevelItemCount(), 0);
    QVERIFY(GroupsSheetOfSavedWorkbook("після.xlsx").isEmpty());
  }

  // A split of six persons in a group of four would name persons it no longer has: it is left out.
  void aSplitOfMorePersonsThanTheGroupHasIsLeftOut() {
    BuildTwoTrios();
    TeamsForm->ShowBeside(Form1);
    RunAndWait(TeamsForm->TeamsRunButton);
    Form2->Edit1->SetText("4");
    // The document still holds the split after the group shrinks; only the saved workbook leaves
    // it out.
    QVERIFY(Form1->Test().Split());
    QVERIFY(GroupsSheetOfSavedWorkbook("менше.xlsx").isEmpty());
  }

  void constraintsThatCannotHoldProposeNothing() {
    BuildTwoTrios();
    TeamsForm->ShowBeside(Form1);
    // This first run succeeds, so that the failing run later has a shown split to take away.
    RunAndWait(TeamsForm->TeamsRunButton);
    QVERIFY(TeamsForm->ShownSplit());
    // Особа1 with Особа2, and Особа2 with Особа1's rival Особа4, yet Особа1 apart from Особа4.
    TeamsForm->FirstPerson->setCurrentIndex(0);
    TeamsForm->SecondPerson->setCurrentIndex(1);
    QTest::mouseClick(TeamsForm->TogetherButton, Qt::LeftButton);
    TeamsForm->FirstPerson->setCurrentIndex(1);
    TeamsForm->SecondPerson->setCurrentIndex(3);
    QTest::mouseClick(TeamsForm->TogetherButton, Qt::LeftButton);
    TeamsForm->FirstPerson->setCurrentIndex(0);
    TeamsForm->SecondPerson->setCurrentIndex(3);
    QTest::mouseClick(TeamsForm->ApartButton, Qt::LeftButton);
    QCOMPARE(TeamsForm->ConditionList->count(), 3);
    RunAndWait(TeamsForm->TeamsRunButton);
    QCOMPARE(
        TeamsForm->Status->text(),
        QStringLiteral("Особа1 і Особа4 мають бути окремо, але умови «разом» ставлять їх в одну групу."));
    QCOMPARE(TeamsForm->Result->topLevelItemCount(), 0);
    QVERIFY(!TeamsForm->ShownSplit());
    QVERIFY(!TeamsForm->AnotherButton->isEnabled());
    // Without the last condition the split keeps the first two.
    TeamsForm->ConditionList->setCurrentRow(2);
    QTest::mouseClick(TeamsForm->RemoveConditionButton, Qt::LeftButton);
    RunAndWait(TeamsForm->TeamsRunButton);
    const std::vector<int>& groupOf = TeamsForm->ShownSplit()->groupOf;
    QCOMPARE(groupOf[0], groupOf[1]);
    QCOMPARE(groupOf[1], groupOf[3]);
  }

  void cancelKeepsTheBestSplitSoFar() {
    // The group is large so that the search is still running at the checks after the click.
    // RunAndWait would not do here, as it returns only when the search has ended.
    BuildRandomGroup(400, 4, 5, 3);
    TeamsForm->ShowBeside(Form1);
    TeamsForm->TeamCountSpin->setValue(40);
    QTest::mouseClick(TeamsForm->TeamsRunButton, Qt::LeftButton);
    QVERIFY(TeamsForm->IsComputing());
    QVERIFY(TeamsForm->CancelButton->isEnabled());
    QTest::mouseClick(TeamsForm->CancelButton, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!TeamsForm->IsComputing() && TeamsForm->TeamsRunButton->isEnabled(), 20000);
    QVERIFY2(TeamsForm->Status->text().startsWith(QStringLiteral("Пошук скасовано")),
             qPrintable(TeamsForm->Status->text()));
    // The cancel may come before any split was found, so having none is accepted; one that is
    // shown must have all 40 groups.
    if (TeamsForm->ShownSplit()) QCOMPARE(TeamsForm->Result->topLevelItemCount(), 40);
  }

  // A search of 3 000 persons in two groups runs for minutes; closing the window, opening another
  // test (here a new one) or quitting stops it at once, keeping the best split found.
  void closingOrANewTestStopsTheSearch() {
    BuildRandomGroup(3000, 6, 4, 2);
    TeamsForm->ShowBeside(Form1);
    for (int way = 0; way < 2; ++way) {
      QTest::mouseClick(TeamsForm->TeamsRunButton, Qt::LeftButton);
      // Lets the search get under way while events are still handled, so that a running search is
      // stopped and not one about to start.
      QTest::qWait(300);
      QVERIFY(TeamsForm->IsComputing());
      QElapsedTimer stopping;
      stopping.start();
      if (way == 0)
        TeamsForm->close();
      else
        Form1->Test().Replace(TestDocument::Blank(), "новий тест");
      QTRY_VERIFY_WITH_TIMEOUT(!TeamsForm->IsComputing(), 5000);
      qInfo("the search stopped %lld ms after %s", static_cast<long long>(stopping.elapsed()),
            way == 0 ? "the close" : "the new test");
      QVERIFY2(TeamsForm->Status->text().startsWith(QStringLiteral("Пошук скасовано")),
               qPrintable(TeamsForm->Status->text()));
      // The second pass clicks the run button again, so the closed window has to be shown first.
      if (way == 0) TeamsForm->ShowBeside(Form1);
    }
  }

 private:
  // Saves the workbook as the user does, under `name` in the test's folder: the cells of its
  // "Групи" sheet, none when it has no such sheet.
  QStringList GroupsSheetOfSavedWorkbook(const char* name) {
    const QString path = m_dir->filePath(QString::fromUtf8(name));
    QueueFileDialogAnswer(path.toStdString());
    Form1->SaveWorkbookClick();
    // Without the file the sheet would read as empty, just what some callers expect, so the run is
    // aborted. QVERIFY cannot serve here, since it returns without a value.
    if (!QFileInfo::exists(path)) qFatal("the workbook was not saved");
    return SheetCells(path, QStringLiteral("Групи"));
  }

  // Empty until the first init; later each test's own folder for the files it saves.
  std::unique_ptr<QTemporaryDir> m_dir;
};

// The class with Q_OBJECT is defined in a .cpp, so the output of moc is included after it, where
// the full definition is known.
WINDOW_TEST_MAIN(TestTeamsWindow)
#include "tst_teams_window.moc"
