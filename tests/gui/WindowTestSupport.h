#pragma once

#include <QFile>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "app/Startup.h"
#include "platform/core/Text.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/StringGrid.h"
#include "roster/Unit2.h"
#include "sociomatrix/Unit1.h"

// Helpers for tests that drive the program's windows.

// A main for window tests: the program's application object and its six windows, as at start-up.
#define WINDOW_TEST_MAIN(TestClass)         \
  int main(int argc, char** argv) {         \
    TApplication app(argc, argv);           \
    CreateForms();                          \
    TestClass test;                         \
    return QTest::qExec(&test, argc, argv); \
  }

// Runs `inside` once the window's modal showing has begun, then ends the showing if `inside` left
// it open, so that a failed check never leaves the test waiting.
inline void WhileModal(TForm* form, const std::function<void()>& inside) {
  QTimer::singleShot(0, form, [form, inside] {
    inside();
    if (form->isVisible()) form->Close();
  });
  form->ShowModal();
}

// Collects the messages the top-level error handler would show, while it lives.
class ErrorCollector {
 public:
  ErrorCollector() {
    SetErrorReporter([this](const std::string& message) { m_messages.push_back(message); });
  }
  ~ErrorCollector() { SetErrorReporter({}); }
  ErrorCollector(const ErrorCollector&) = delete;
  ErrorCollector& operator=(const ErrorCollector&) = delete;

  const std::vector<std::string>& Messages() const { return m_messages; }

 private:
  std::vector<std::string> m_messages;
};

// The names of the controls that Tab reaches, in order, starting with `first`: as Qt's own
// navigation, it passes controls that take no focus, are disabled or hand their focus to another.
inline QStringList TabOrder(QWidget* first, int count) {
  QStringList order = {first->objectName()};
  for (QWidget* w = first->nextInFocusChain(); order.size() < count; w = w->nextInFocusChain()) {
    if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && !w->focusProxy()) order << w->objectName();
  }
  return order;
}

// Double-clicks the middle of a visible cell with the events a real mouse gives: a click, then a
// press followed by the double-click, then the release.
inline void DoubleClickCell(TStringGrid* grid, int col, int row) {
  const QPoint centre = grid->CellRect(col, row).ToQRect().center();
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
  QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
  QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
}

// Checks where a control of `window` stands. A label sizes itself to its text, so for a label
// (`geometry` with an empty size) only its top-left corner is fixed.
inline void CheckPlace(const QWidget* window, const QString& name, const QRect& geometry) {
  const QWidget* control = window->findChild<QWidget*>(name);
  QVERIFY(control);
  if (geometry.size().isNull()) {
    QCOMPARE(control->pos(), geometry.topLeft());
  } else {
    QCOMPARE(control->geometry(), geometry);
  }
}

// The bytes of a file, or "(no file)" when it cannot be read.
inline QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return "(no file)";
  return file.readAll();
}
inline QByteArray ReadBytes(const std::string& path) { return ReadBytes(QString::fromStdString(path)); }

// The roster window's table.
inline CellTable& Roster() { return Form2->StringGrid1->Table(); }

// The three-person worked example of the report in the windows: солдат Перший, сержант Другий and
// лейтенант Третій in the roster, the count field at "3", the sociomatrix built, marked and tallied.
// Person 1 chooses 2 and rejects 3; person 2 chooses 1 and 3; person 3 rejects 1 and chooses 2.
inline void SetUpWorkedExample() {
  const char* persons[][2] = {{"солдат", "Перший"}, {"сержант", "Другий"}, {"лейтенант", "Третій"}};
  for (int k = 1; k <= 3; ++k) {
    Roster().SetCells(0, k, Ansi(persons[k - 1][0]));
    Roster().SetCells(1, k, Ansi(persons[k - 1][1]));
  }
  Form2->Edit1->SetText("3");
  Form2->Button1Click();
  // (receiver, giver, mark): cell (receiver, giver) holds the mark.
  const std::tuple<int, int, const char*> marks[] = {{2, 1, "+"}, {3, 1, "-"}, {1, 2, "+"},
                                                     {3, 2, "+"}, {1, 3, "-"}, {2, 3, "+"}};
  for (const auto& [receiver, giver, mark] : marks)
    Form1->StringGrid1->Table().SetCells(receiver, giver, mark);
  Form1->N13Click();
}

// Puts the roster window back as start-up made it: hidden, two columns, the header row and one
// empty person row with its first cell current, the count field "0".
inline void ResetRosterWindow() {
  Form2->hide();
  CellTable& roster = Roster();
  roster.SetColCount(2);
  roster.SetRowCount(2);
  if (roster.FixedRows() == 0) roster.SetFixedRows(1);
  for (int row = 0; row <= 200; ++row) roster.ClearRow(row);
  Form2->FormCreate();
  roster.SetCurrent(0, 1);
  Form2->Edit1->SetText("0");
}

// Checks that the roster has lost its fixed row: one row left and the current cell at (0, 0);
// the count field's "3" and the small "Примінити" then give four rows, still without a fixed one.
inline void CheckRosterLostItsFixedRow() {
  QCOMPARE(Roster().RowCount(), 1);
  QCOMPARE(Roster().FixedRows(), 0);
  QCOMPARE(Roster().Col(), 0);
  QCOMPARE(Roster().Row(), 0);

  Form2->Edit1->SetText("3");
  QTest::mouseClick(Form2->Button3, Qt::LeftButton);
  QCOMPARE(Roster().RowCount(), 4);
  QCOMPARE(Roster().FixedRows(), 0);
}
