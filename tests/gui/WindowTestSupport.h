#pragma once

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "app/Startup.h"
#include "platform/core/Convert.h"
#include "platform/core/Text.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/StringGrid.h"
#include "roster/Roster.h"
#include "roster/Unit2.h"
#include "sociomatrix/Unit1.h"
#include "tests/support/GroupFixtures.h"

// Helpers for tests that drive the program's windows.

// A main for window tests: the program's application object, no window yet. Each test class
// starts every test function from fresh windows: its init() calls CreateForms() first, its
// cleanup() calls DestroyForms() last, so no test sees what another left behind.
#define WINDOW_TEST_MAIN(TestClass)         \
  int main(int argc, char** argv) {         \
    TApplication app(argc, argv);           \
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

// Hands every progress dialog that shows, while it lives, to OnShow.
class ProgressDialogWatch : public QObject {
 public:
  ProgressDialogWatch() { qApp->installEventFilter(this); }
  ~ProgressDialogWatch() override { qApp->removeEventFilter(this); }
  ProgressDialogWatch(const ProgressDialogWatch&) = delete;
  ProgressDialogWatch& operator=(const ProgressDialogWatch&) = delete;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (auto* dialog = qobject_cast<QProgressDialog*>(watched); dialog && event->type() == QEvent::Show)
      OnShow(*dialog);
    return false;
  }

 protected:
  virtual void OnShow(QProgressDialog& dialog) = 0;
};

// Clicks "Скасувати" the moment a progress dialog shows, while it lives: with the dialog's delay
// set to 0, before the work has begun.
class CancelOnShow : public ProgressDialogWatch {
 protected:
  void OnShow(QProgressDialog& dialog) override {
    emit dialog.canceled();
    dialog.cancel();
  }
};

// Notes whether a progress dialog showed while it lives.
class ProgressDialogSpy : public ProgressDialogWatch {
 public:
  bool Shown() const { return m_shown; }

 protected:
  void OnShow(QProgressDialog& /*dialog*/) override { m_shown = true; }

 private:
  bool m_shown = false;
};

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

// Pictures and documents for a look are left beside the test program, whichever folder it was
// started from.
inline QString BesideTheTestProgram(const QString& name) {
  return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

// The bytes of a file, or "(no file)" when it cannot be read.
inline QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return "(no file)";
  return file.readAll();
}
inline QByteArray ReadBytes(const std::string& path) { return ReadBytes(QString::fromStdString(path)); }

// The lines tests/core/read_workbook.py prints for a workbook: what openpyxl reads in it.
inline QStringList ReadWorkbook(const std::string& path) {
  const std::string command = "/usr/bin/python3 '" TEST_DATA_DIR "/../core/read_workbook.py' '" + path + "'";
  FILE* pipe = ::popen(command.c_str(), "r");
  std::string output;
  char buffer[4096];
  while (pipe && std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
  if (pipe) ::pclose(pipe);
  return QString::fromStdString(output).split('\n', Qt::SkipEmptyParts);
}

// The roster window's table.
inline CellTable& Roster() { return Form2->StringGrid1->Table(); }

// The main window's sociomatrix.
inline CellTable& Sociomatrix() { return Form1->StringGrid1->Table(); }

// Soldiers of the given names (UTF-8) in the roster, the count field set to their number and the
// sociomatrix built through the large "Примінити".
inline void BuildSoldiersGroup(const std::vector<const char*>& names) {
  for (size_t k = 0; k < names.size(); ++k) {
    WritePersonRow(Roster(), IntToStr(static_cast<long long>(k) + 1), Ansi("солдат"), Ansi(names[k]));
  }
  Form2->Edit1->SetText(IntToStr(static_cast<long long>(names.size())));
  Form2->Button1Click();
}

// The worked example of the report in the windows: its roster, the count field, the sociomatrix
// built through the large "Примінити", marked and tallied.
inline void SetUpWorkedExample() {
  const GroupFixture example = WorkedExampleGroup();
  for (size_t k = 0; k < example.persons.size(); ++k) {
    WritePersonRow(Roster(), IntToStr(static_cast<long long>(k) + 1), example.persons[k].first,
                   example.persons[k].second);
  }
  Form2->Edit1->SetText(example.Size());
  Form2->Button1Click();
  for (const Mark& m : example.marks) Sociomatrix().SetCells(m.receiver, m.giver, m.mark);
  Form1->N13Click();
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
