/*
 * Drives the main window as a user would, by menu commands, double-clicks and keys, and checks the
 * resulting cells, row heights, menus and painted pixels. Every test gets forms created anew by
 * init() and destroyed by cleanup(), so the state the tests share is the global forms of the
 * moment. Most table tests first call BuildThreePersons(), which fills the roster window and
 * builds a seven by seven sociomatrix, and those that look at pixels or heights then call
 * PaintedGrid(), since painting itself can enlarge rows. CellArea() gives the place of a cell in
 * that picture. Qt Test runs the slots in the order they are declared, and the test that ends the
 * message loop has to stay last.
 */
#include <QImage>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <optional>

#include "WindowTestSupport.h"
#include "help/Unit5.h"
#include "help/Unit6.h"
#include "platform/core/Text.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Menu.h"
#include "report/Unit4.h"
#include "roster/Unit2.h"
#include "sociomatrix/Unit1.h"

namespace {

// Read through Form1 on each call, because a pointer kept from one test would dangle in the next:
// the forms are destroyed in between.
TStringGrid* Grid() { return Form1->StringGrid1; }

// The three persons of the roster used throughout.
const char* const kNames[] = {"Перший", "Другий", "Третій"};

// Fills the roster window with three persons and the count field with "3", and builds the
// sociomatrix on an emptied table, as the large "Примінити" does.
void BuildThreePersons() {
  // The count goes in before the two clicks, because the commands read it from this field:
  // N7Click() fails on a count that is no number.
  Form2->Edit1->SetText("3");
  for (int k = 1; k <= 3; ++k) Form2->StringGrid1->SetCells(1, k, Ansi(kNames[k - 1]));
  // Clearing comes before building, so that no mark of an earlier table is left in the new one.
  // The result has 1 header + 3 persons + 3 tallies = 7 columns and as many rows.
  Form1->N7Click();
  Form2->Button1Click();
  // Away from the diagonal and from the cells the drawing tests look at.
  Form1->StringGrid1->Table().SetCurrent(6, 1);
}

// Paints the grid until row heights stop growing and returns the last picture.
QImage PaintedGrid() {
  QImage picture;
  // A pass that enlarges a row shows the cells at their old places, so its picture is stale. The
  // loop takes another until a pass leaves the heights alone: the header goes from 150 to 182 in
  // one pass, and a later one finds it settled. At least two passes are made, and five at most, so
  // heights that keep changing cannot hang the test.
  for (int pass = 0; pass < 5; ++pass) {
    const std::map<int, int> heights = Sociomatrix().CustomRowHeights();
    picture = Grid()->viewport()->grab().toImage();
    if (Sociomatrix().CustomRowHeights() == heights && pass > 0) break;
  }
  return picture;
}

// In viewport coordinates, which are also those of the PaintedGrid() picture, so the rectangle can
// index its pixels directly. It is valid for the present row heights: take it after painting, not
// before.
QRect CellArea(int col, int row) { return Grid()->CellRect(col, row).ToQRect(); }

// Exact black, not merely dark, so that text smoothed at its edges or a grey background does not
// pass for the bar on the diagonal.
bool IsBlack(QRgb pixel) { return qRed(pixel) == 0 && qGreen(pixel) == 0 && qBlue(pixel) == 0; }

// Whether every pixel of the cell's inset rectangle (3 pixels in at the left and at the right) is
// black.
bool InsetIsBlack(const QImage& picture, int col, int row) {
  // A column 25 pixels wide leaves 25 - 3 - 3 = 19 to check; the top and bottom rows are included.
  // QRect's right() and bottom() are the last pixels inside, hence the <= in both loops.
  const QRect inset = CellArea(col, row).adjusted(3, 0, -3, 0);
  for (int y = inset.top(); y <= inset.bottom(); ++y) {
    for (int x = inset.left(); x <= inset.right(); ++x) {
      if (!IsBlack(picture.pixel(x, y))) return false;
    }
  }
  return true;
}

// The leftmost and rightmost x of the cell that hold text-coloured (dark) pixels.
std::optional<std::pair<int, int>> InkSpan(const QImage& picture, int col, int row) {
  // Scans column by column from the left. The first dark column sets both ends and later ones move
  // the right end alone, so gaps between letters do not matter. A cell with no pixel darker than
  // half grey gives an empty optional, which callers must check before reading the ends.
  const QRect area = CellArea(col, row);
  std::optional<std::pair<int, int>> span;
  for (int x = area.left(); x <= area.right(); ++x) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
      if (qGray(picture.pixel(x, y)) < 128) {
        span = span ? std::pair{span->first, x} : std::pair{x, x};
        break;
      }
    }
  }
  return span;
}

// The object name of a menu or item and its caption as shown, without the mnemonic's ampersand.
// Both are UTF-8 literals.
struct MenuEntry {
  const char* name;
  const char* caption;
};

}  // namespace

class TestMainWindow : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    CreateForms();
    Form1->show();
    // The tests need a window that is really on the screen: they read its layout and focus, and
    // send it mouse and key events.
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
  }
  // Qt Test calls this after a failed test too, so one failure leaves no forms behind for the
  // next.
  void cleanup() { DestroyForms(); }

  void windowAsDesigned() {
    // The "[*]" is Qt's placeholder for the mark of unsaved changes; windowTitle() returns it as
    // it was set, whether or not the mark shows.
    QCOMPARE(Form1->windowTitle(), QStringLiteral("Гуртограф[*]"));
    QCOMPARE(Form1->frameGeometry(), QRect(459, 187, 539, 419));
    QVERIFY(Form1->minimumSize() != Form1->maximumSize());
    QVERIFY(Form1->windowFlags() & Qt::WindowMinMaxButtonsHint);
    QCOMPARE(Form1->font().family(), QStringLiteral("Tahoma"));
    QCOMPARE(Form1->font().pixelSize(), 11);
    // The grid fills the client area below the menu bar and follows resizing.
    QCOMPARE(Grid()->geometry().bottomRight(), Form1->rect().bottomRight());
    // bottom() is the last pixel row inside the menu bar, so the grid starts one below it, with
    // neither gap nor overlap.
    QCOMPARE(Grid()->geometry().top(), Form1->MainMenu1->geometry().bottom() + 1);
    Form1->resize(600, 500);
    // The last pixel inside a client area of 600 by 500 is (599, 499), as both count from zero.
    QCOMPARE(Grid()->geometry().bottomRight(), QPoint(599, 499));
    Form1->SetBounds(459, 187, 539, 419);
    QCOMPARE(Grid()->font().pixelSize(), 11);
    QCOMPARE(Form1->SaveDialog1->DefaultExt(), QStringLiteral("txt"));
    QCOMPARE(Form1->SaveDialog1->Filter(), QStringLiteral("Таблиця|*.txt"));
  }

  void gridAtStart() {
    QCOMPARE(Grid()->objectName(), QStringLiteral("StringGrid1"));
    QCOMPARE(Grid()->ColCount(), 5);
    QCOMPARE(Grid()->RowCount(), 5);
    QCOMPARE(Grid()->FixedCols(), 1);
    QCOMPARE(Grid()->FixedRows(), 1);
    // The first column has the default width of 64; the other four have widths of their own.
    const int widths[] = {64, 25, 24, 26, 28};
    for (int i = 0; i < 5; ++i) {
      QCOMPARE(Grid()->ColWidths(i), widths[i]);
      QCOMPARE(Grid()->RowHeights(i), 20);
      for (int j = 0; j < 5; ++j) QVERIFY(Grid()->Cells(i, j).empty());
    }
    QCOMPARE(Grid()->DefaultColWidth(), 64);
    QCOMPARE(Grid()->Col(), 1);
    QCOMPARE(Grid()->Row(), 1);
    QCOMPARE(Grid()->Color, clWindow);
    QCOMPARE(Grid()->FixedColor, clBtnFace);
    QVERIFY(Grid()->DefaultDrawing);
    QCOMPARE(Form1->focusWidget(), Grid());
    // The count field holds "0": no cell is black, and painting changes no height.
    const QImage picture = PaintedGrid();
    for (int k = 1; k < 5; ++k) QVERIFY(!IsBlack(picture.pixel(CellArea(k, k).center())));
    for (int i = 0; i < 5; ++i) QCOMPARE(Grid()->RowHeights(i), 20);
  }

  void menuInDisplayOrder() {
    // The whole menu in order. The comparison below goes by position and by count, so an item
    // added, moved or renamed in the window has to be changed here as well. The second menu, index
    // 1, is the one treated apart below.
    const std::vector<std::pair<MenuEntry, std::vector<MenuEntry>>> expected = {
        {{"N1", "Файл"},
         {{"NewTestItem", "Новий тест"},
          {"OpenTestItem", "Відкрити…"},
          {"SaveTestItem", "Зберегти"},
          {"SaveTestAsItem", "Зберегти як…"},
          {"SaveEncryptedItem", "Зберегти з паролем…"},
          {"ChangePasswordItem", "Змінити пароль…"},
          {"TestPropertiesItem", "Властивості тесту…"},
          {"AddCriterionItem", "Додати критерій…"},
          {"RemoveCriterionItem", "Видалити критерій"},
          {"N7", "Очистити таблицю"},
          {"N8", "Зберегти тест в тхт файл"},
          {"SaveWorkbookItem", "Зберегти для електронних таблиць…"},
          {"PrintReportItem", "Друк звіту…"},
          {"SaveReportPdfItem", "Зберегти звіт у PDF…"},
          {"DocumentSectionsMenu", "Розділи документа"},
          {"ImportAnswersItem", "Імпортувати відповіді…"},
          {"ExportNetworkItem", "Експорт мережі…"},
          {"ExportPseudonymisedItem", "Експорт знеособлених даних…"},
          {"CodeSubunitsItem", "Кодувати підрозділи"},
          {"N14", "Вихід з програми"}}},
        {{"EditMenu", "Правка"}, {{"UndoItem", "Скасувати"}, {"RedoItem", "Повторити"}}},
        {{"N2", "База о\\с"},
         {{"N12", "Загрузити базу о\\с"},
          {"AnswersItem", "Анкети…"},
          {"SurveyItem", "Опитування"},
          {"SubunitsItem", "Підрозділи…"}}},
        {{"N3", "Звіт"},
         {{"N13", "Розрахувати тест"},
          {"N15", "Створити звіт"},
          {"SociogramItem", "Соціограма"},
          {"CompareTestItem", "Порівняти з тестом…"},
          {"CompareCriteriaItem", "Порівняти критерії…"},
          {"UnitHistoryItem", "Динаміка підрозділу…"},
          {"TeamsItem", "Розподіл на групи…"},
          {"CriteriaItem", "Критерії…"}}},
        {{"N4", "Допомога"}, {{"ManualItem", "Посібник"}, {"N5", "Справка"}, {"N6", "Про програму"}}},
    };
    QCOMPARE(Form1->MainMenu1->objectName(), QStringLiteral("MainMenu1"));
    const QList<QAction*> bar = Form1->MainMenu1->actions();
    // A failed QCOMPARE leaves the test function, so the indexing below cannot run past the end of
    // either list. The item counts are compared before their loop for the same reason.
    QCOMPARE(bar.size(), qsizetype(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
      const QAction* title = bar[static_cast<qsizetype>(i)];
      QCOMPARE(title->objectName(), QString::fromUtf8(expected[i].first.name));
      QCOMPARE(ShownCaption(title), QString::fromUtf8(expected[i].first.caption));
      QVERIFY(title->menu());
      const QList<QAction*> items = title->menu()->actions();
      QCOMPARE(static_cast<size_t>(items.size()), expected[i].second.size());
      for (qsizetype j = 0; j < items.size(); ++j) {
        QCOMPARE(items[j]->objectName(), QString::fromUtf8(expected[i].second[size_t(j)].name));
        QCOMPARE(ShownCaption(items[j]), QString::fromUtf8(expected[i].second[size_t(j)].caption));
        // Undo and redo have the standard shortcuts; of the others, the file commands, the
        // sociogram, the comparison, printing, the answers window and the manual.
        const std::string name = items[j]->objectName().toStdString();
        // An item not named in the chain must have no shortcut at all, so a new shortcut needs a
        // line here. For undo and redo it is enough that there is one, as the standard keys differ
        // between platforms.
        if (i != 1) {
          const QKeySequence shortcut =
              name == "NewTestItem"       ? QKeySequence(QKeySequence::New)
              : name == "OpenTestItem"    ? QKeySequence(QKeySequence::Open)
              : name == "SaveTestItem"    ? QKeySequence(QKeySequence::Save)
              : name == "SaveTestAsItem"  ? QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)
              : name == "SociogramItem"   ? QKeySequence(Qt::CTRL | Qt::Key_G)
              : name == "CompareTestItem" ? QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)
              : name == "PrintReportItem" ? QKeySequence(QKeySequence::Print)
              : name == "AnswersItem"     ? QKeySequence(Qt::CTRL | Qt::Key_E)
              : name == "ManualItem"      ? QKeySequence(Qt::Key_F1)
                                          : QKeySequence();
          QCOMPARE(items[j]->shortcut(), shortcut);
        } else {
          QVERIFY(!items[j]->shortcut().isEmpty());
        }
        QVERIFY(!items[j]->isSeparator());
        // Undo and redo are greyed while there is nothing to undo or redo, as at start.
        QCOMPARE(items[j]->isEnabled(), i != 1);
      }
    }
  }

  // Both columns are object names: of the menu item to trigger, and of the form that must then be
  // the active modal one.
  void menuItemsShowTheirWindowsModally_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("window");
    QTest::newRow("roster") << "N12"
                            << "Form2";
    QTest::newRow("report") << "N15"
                            << "Form4";
    QTest::newRow("help") << "N5"
                          << "Form5";
    QTest::newRow("about") << "N6"
                           << "Form6";
  }
  void menuItemsShowTheirWindowsModally() {
    QFETCH(QString, item);
    QFETCH(QString, window);
    ErrorCollector errors;  // the report of an empty table may fail; that is not shown here
    auto* action = Form1->findChild<TMenuItem*>(item);
    QVERIFY(action);
    QWidget* shownModally = nullptr;
    bool mainVisible = false;
    // trigger() does not return while the modal window is open, so the look at it is queued
    // beforehand and runs in that window's own event loop. It just records what it sees, and the
    // checks follow after trigger(): a failed QVERIFY in the lambda would leave the lambda alone.
    // Without Close() the test would hang.
    QTimer::singleShot(0, Form1, [&] {
      shownModally = QApplication::activeModalWidget();
      mainVisible = Form1->isVisible();
      if (shownModally) static_cast<TForm*>(shownModally)->Close();
    });
    action->trigger();
    QVERIFY(shownModally);
    QCOMPARE(shownModally->objectName(), window);
    // The form is hidden by closing, not deleted, so the pointer can still be used here.
    QVERIFY(!shownModally->isVisible());
    QVERIFY(mainVisible);
    QVERIFY(!QApplication::activeModalWidget());
  }

  void rosterWindowBuildsTheSociomatrixAndCloses() {
    Form2->Edit1->SetText("3");
    for (int k = 1; k <= 3; ++k) Form2->StringGrid1->SetCells(1, k, Ansi(kNames[k - 1]));
    bool wasModal = false;
    // Queued before N12Click(), which blocks until the roster window closes. The button both
    // builds the table and closes the window, which is what lets N12Click() return.
    QTimer::singleShot(0, Form1, [&] {
      wasModal = QApplication::activeModalWidget() == Form2;
      Form2->Button1Click();
    });
    Form1->N12Click();
    QVERIFY(wasModal);
    QVERIFY(!Form2->isVisible());
    QCOMPARE(Grid()->ColCount(), 7);
    QCOMPARE(Grid()->RowCount(), 7);
    QCOMPARE(Grid()->Cells(0, 2), Ansi("Другий"));
    // The last of the three tally rows: 3 persons + 3 = row 6.
    QCOMPARE(Grid()->Cells(0, 6), Ansi("Загальна сума:"));
  }

  void doubleClicksStepTheCurrentCell() {
    BuildThreePersons();
    // Lets the header row reach its final height first; growing from 150 to 182 pixels moves every
    // row under it, and the clicks should land on settled cells.
    PaintedGrid();
    ErrorCollector errors;

    // Arguments are column, then row. Three double-clicks make the full cycle: empty, "+", "-",
    // empty.
    DoubleClickCell(Grid(), 2, 1);
    QCOMPARE(Grid()->Cells(2, 1), std::string("+"));
    DoubleClickCell(Grid(), 2, 1);
    QCOMPARE(Grid()->Cells(2, 1), std::string("-"));
    DoubleClickCell(Grid(), 2, 1);
    QCOMPARE(Grid()->Cells(2, 1), std::string());

    QVERIFY(errors.Messages().empty());
  }

  // A double-click never steps a mark the user cannot see or did not point at.
  void doubleClicksOnHiddenOrUnpointedCellsChangeNothing() {
    BuildThreePersons();
    PaintedGrid();
    ErrorCollector errors;
    // On a header cell or beyond the last column: the current cell, left by the arrow keys, stays.
    QTest::keyClick(Grid(), Qt::Key_Down);
    QTest::keyClick(Grid(), Qt::Key_Left);
    // BuildThreePersons() leaves the current cell at column 6, row 1; Down and Left bring it to
    // column 5, row 2. The check makes sure that the later look at this cell is at the current
    // one.
    QCOMPARE(std::pair(Grid()->Col(), Grid()->Row()), std::pair(5, 2));
    DoubleClickCell(Grid(), 0, 3);
    DoubleClickCell(Grid(), 2, 0);
    // The centre of the last column moved right by that column's width lies outside the table. No
    // cell is there, so the event is sent to the viewport at a point.
    const QPoint beyond = CellArea(6, 1).center() + QPoint(CellArea(6, 1).width(), 0);
    QTest::mouseDClick(Grid()->viewport(), Qt::LeftButton, Qt::NoModifier, beyond);
    QCOMPARE(Grid()->Cells(5, 2), std::string());
    QVERIFY(Grid()->Cells(0, 3) == Ansi("Третій"));

    // On the blacked-out diagonal: the cell stays empty, and an older mark there stays as it is.
    DoubleClickCell(Grid(), 1, 1);
    QCOMPARE(Grid()->Cells(1, 1), std::string());
    // Written straight into the table, since a double-click cannot put a mark on the diagonal.
    Grid()->SetCells(2, 2, "-");
    DoubleClickCell(Grid(), 2, 2);
    QCOMPARE(Grid()->Cells(2, 2), std::string("-"));
    // Beyond the diagonal of the group size in the count field the cell is an ordinary one.
    Form2->Edit1->SetText("2");
    // With a count of 2 the diagonal covers (1, 1) and (2, 2), so (3, 3) steps from empty to "+"
    // although the table was built for three.
    DoubleClickCell(Grid(), 3, 3);
    QCOMPARE(Grid()->Cells(3, 3), std::string("+"));
    Form2->Edit1->SetText("3");
    QVERIFY(errors.Messages().empty());
  }

  void clearingEmptiesTheTableAndKeepsHeights() {
    BuildThreePersons();
    Grid()->SetCells(2, 1, "+");
    // Painted before the height is read, so that the height to be kept is the grown one of 182
    // pixels and not the 150 set by building.
    PaintedGrid();
    const int headerHeight = Grid()->RowHeights(0);
    Form1->N7->trigger();
    // Seven by seven takes in the headers and tallies too: clearing removes the names and labels
    // along with the marks.
    for (int col = 0; col < 7; ++col) {
      for (int row = 0; row < 7; ++row) QVERIFY(Grid()->Cells(col, row).empty());
    }
    QCOMPARE(Grid()->RowHeights(0), headerHeight);
  }

  void tallyCommandCountsTheMarks() {
    BuildThreePersons();
    DoubleClickCell(Grid(), 2, 1);                              // person 1 chooses person 2
    for (int i = 0; i < 2; ++i) DoubleClickCell(Grid(), 3, 1);  // and rejects person 3
    DoubleClickCell(Grid(), 1, 2);                              // person 2 chooses person 1
    Form1->N13->trigger();
    // Column, row and count. A mark stands in the column of the person it is for and the row of
    // the person who gave it. Rows 4 to 6 hold the choices, rejections and total received, columns
    // 4 to 6 the same as given. Person 1 gave one "+" and one "-", so column 6 of row 1 is 2;
    // person 3 gave none, so column 6 of row 3 is 0.
    const std::vector<std::tuple<int, int, const char*>> expected = {
        {1, 4, "1"}, {1, 5, "0"}, {1, 6, "1"}, {2, 4, "1"}, {3, 5, "1"}, {3, 6, "1"},
        {4, 1, "1"}, {5, 1, "1"}, {6, 1, "2"}, {4, 2, "1"}, {6, 3, "0"},
    };
    for (const auto& [col, row, count] : expected) QCOMPARE(Grid()->Cells(col, row), std::string(count));
  }

  void commandsReportACountFieldThatIsNoNumber_data() {
    QTest::addColumn<QString>("item");
    QTest::newRow("clearing") << "N7";
    QTest::newRow("tallies") << "N13";
  }
  // Both commands must read the count before they touch the table. One message appears, and the
  // mark, the name and the still empty tally cell (2, 4) show that nothing was cleared or counted
  // halfway.
  void commandsReportACountFieldThatIsNoNumber() {
    QFETCH(QString, item);
    BuildThreePersons();
    Grid()->SetCells(2, 1, "+");
    Form2->Edit1->SetText("abc");
    ErrorCollector errors;
    Form1->findChild<TMenuItem*>(item)->trigger();
    QCOMPARE(errors.Messages(), std::vector<std::string>{"'abc' is not a valid integer value."});
    QCOMPARE(Grid()->Cells(2, 1), std::string("+"));
    QCOMPARE(Grid()->Cells(0, 1), Ansi("Перший"));
    QVERIFY(Grid()->Cells(2, 4).empty());
  }

  void headerRowGrowsToItsTallestLabel() {
    BuildThreePersons();
    // Has to stand before PaintedGrid(): this is the height from building, and painting raises it.
    QCOMPARE(Grid()->RowHeights(0), 150);
    PaintedGrid();
    // The label of the third tally column: 14 lines of 13 pixels.
    QCOMPARE(Grid()->RowHeights(0), 182);
    QCOMPARE(Grid()->RowHeights(1), 20);
  }

  void longNameWrapsAndGrowsItsRow() {
    BuildThreePersons();
    Grid()->SetCells(0, 2, Ansi("Довгопрізвищенко-Задунайський Олександр Володимирович"));
    PaintedGrid();
    // Three lines of 13 pixels make 39. A grown row is a whole number of lines high, whereas the
    // ordinary height of 20 leaves a remainder of 7 and would fail the next check.
    QVERIFY(Grid()->RowHeights(2) >= 39);
    QCOMPARE(Grid()->RowHeights(2) % 13, 0);
  }

  void textIsAlignedByColumn() {
    BuildThreePersons();
    for (int col = 1; col <= 3; ++col) {
      // Wide columns leave room on both sides of the short text, so that left, centre and right
      // are far enough apart to tell from the pixels.
      Grid()->SetColWidths(col, 100);
      Grid()->SetCells(col, 4, "ab");
    }
    const QImage picture = PaintedGrid();
    // Column 3 is aligned left, column 1 centred and column 2 right. The text keeps 3 pixels from
    // the edge; the tolerances of 1 and 2 pixels allow for the blank space within the letters
    // themselves.
    const auto left = InkSpan(picture, 3, 4);
    const auto centre = InkSpan(picture, 1, 4);
    const auto right = InkSpan(picture, 2, 4);
    QVERIFY(left && centre && right);
    QVERIFY(std::abs(left->first - (CellArea(3, 4).left() + 3)) <= 1);
    QVERIFY(std::abs((centre->first + centre->second) / 2 - CellArea(1, 4).center().x()) <= 2);
    QVERIFY(std::abs(right->second - (CellArea(2, 4).right() - 3)) <= 2);
  }

  // Each row gives the text of the count field and the diagonal cells that must be black, where k
  // stands for column k, row k.
  void diagonalFollowsTheCountField_data() {
    QTest::addColumn<QString>("countField");
    QTest::addColumn<QList<int>>("blackCells");
    QTest::newRow("as built") << "3" << QList<int>{1, 2, 3};
    QTest::newRow("more than built: into the tallies") << "4" << QList<int>{1, 2, 3, 4};
    QTest::newRow("fewer than built") << "2" << QList<int>{1, 2};
    QTest::newRow("zero") << "0" << QList<int>{};
    QTest::newRow("negative") << "-1" << QList<int>{};
    QTest::newRow("typing: empty") << "" << QList<int>{};
    QTest::newRow("typing: no number") << "abc" << QList<int>{};
  }
  void diagonalFollowsTheCountField() {
    QFETCH(QString, countField);
    QFETCH(QList<int>, blackCells);
    BuildThreePersons();
    Grid()->SetCells(1, 1, "+");  // a mark on the diagonal is covered by the bar
    ErrorCollector errors;
    // The field is changed without building again, so the table keeps its three persons while the
    // drawing goes by the new count. With "4" the bar runs on into (4, 4), a tally cell.
    Form2->Edit1->SetText(countField.toStdString());
    const QImage picture = PaintedGrid();
    for (int k = 1; k <= 6; ++k) {
      QCOMPARE(InsetIsBlack(picture, k, k), blackCells.contains(k));
      // A 3-pixel strip of the background remains at the left.
      QVERIFY(!IsBlack(picture.pixel(CellArea(k, k).left() + 1, CellArea(k, k).center().y())));
    }
    // Painting takes a field that is empty or no number as no diagonal and reports nothing, unlike
    // the commands: the user may be in the middle of typing.
    QVERIFY(errors.Messages().empty());
  }

  // Last: the command ends the program's message loop.
  void exitCommandEndsTheProgram() {
    Form1->MarkTestSaved();  // nothing to ask about
    // Queued so that it runs inside exec() below; a request to quit made before the loop starts
    // would have no effect on it.
    QTimer::singleShot(0, Form1, [] { Form1->N14->trigger(); });
    QTimer giveUp;
    // Ends the loop after five seconds if the command did not. The code 99 then fails the
    // comparison with 0, so a command that does nothing is a failed test and not a hang.
    giveUp.callOnTimeout(qApp, [] { QCoreApplication::exit(99); });
    giveUp.start(5000);
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(!Form1->isVisible());
  }
};

WINDOW_TEST_MAIN(TestMainWindow)

#include "tst_main_window.moc"
