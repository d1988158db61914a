#pragma once

#include <QDialog>
#include <map>
#include <string>
#include <vector>

#include "answers/AnswerImport.h"
#include "answers/DelimitedText.h"

class AnswerTarget;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStandardItemModel;
class QTableWidget;

// The preview of an answers file before anything is written: which column holds what (guessed
// from the headers, changeable), each row's names with the person found and how, the names no
// person was found for, to pair by hand or leave out. "Імпортувати" writes every respondent's
// answers as one undo step; closing the dialog otherwise writes nothing.
class ImportAnswersDialog : public QDialog {
  Q_OBJECT

 public:
  // What each column of the file is taken for, as ColumnTable's boxes offer it.
  enum ColumnRole { Ignored, RespondentRole, ChoicesRole, RejectionsRole };

  explicit ImportAnswersDialog(AnswerTarget& target, QWidget* parent = nullptr);

  // Reads the file and shows its preview. Throws PlatformError when it cannot be read or is no
  // table; the dialog then keeps what it showed.
  void Load(const std::string& path);

  QLabel* FileLabel = nullptr;
  QTableWidget* ColumnTable = nullptr;     // per column of the file: header, example, role box
  QTableWidget* PreviewTable = nullptr;    // per row: respondent, choices, rejections as matched
  QTableWidget* UnmatchedTable = nullptr;  // per name not found: the text, a box to pair it
  QPlainTextEdit* NotesText = nullptr;     // what the import would leave out
  QPushButton* ImportButton = nullptr;

  // The role box of column `col` and the pairing box of the unmatched name in row `row`.
  QComboBox* RoleBox(int col) const;
  QComboBox* PairBox(int row) const;

  // The columns as the role boxes set them.
  AnswerColumns Columns() const;
  // Writes the answers as the preview shows them, as one undo step, and closes the dialog.
  void Import();

 private:
  void CreateComponents();
  void ShowColumns();
  // Matches the rows anew for the columns chosen, keeps the pairings made, and shows the result.
  void Rematch();
  void ShowPreview();
  void ShowUnmatched();
  void ShowNotes();
  QString Described(const ImportedName& name) const;
  QString Described(const std::vector<ImportedName>& names) const;

  AnswerTarget& m_target;
  DelimitedTable m_table;
  std::vector<ImportedRow> m_rows;
  QStandardItemModel* m_persons = nullptr;  // what each pairing box offers
  std::map<std::string, int> m_pairs;       // the user's pairings: text -> person, 0 left out
};
