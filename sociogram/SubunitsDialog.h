#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QLineEdit;
class QPushButton;
class QTableWidget;
class TestDocument;

// The text pasted into a column: one entry per line, the first field of a line copied from a
// spreadsheet (fields parted by TABs), spaces around it dropped; a last empty line is no entry.
std::vector<std::string> PastedColumn(const std::string& text);

// "Підрозділи…": every person of the test with an editable "Підрозділ" column. A cell offers the
// sub-units already used as it is typed; "Призначити вибраним" gives the selected rows one
// sub-unit; a column pasted from a spreadsheet (Ctrl+V) fills the rows from the current one down.
// "Гаразд" writes every changed sub-unit as one undo step of the test; "Скасувати" changes nothing.
class SubunitsDialog : public QDialog {
  Q_OBJECT

 public:
  explicit SubunitsDialog(TestDocument& test, QWidget* parent = nullptr);

  QTableWidget* Table = nullptr;
  QLineEdit* SelectedSubunit = nullptr;
  QPushButton* AssignButton = nullptr;

  // Pastes text into the "Підрозділ" column from the current row down, as Ctrl+V does.
  void PasteColumn(const QString& text);
  // Gives the selected rows the sub-unit typed in SelectedSubunit.
  void AssignToSelected();
  // Writes the sub-units into the test as one undo step, and closes.
  void accept() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void UpdateCompletion();

  TestDocument& m_test;
};
