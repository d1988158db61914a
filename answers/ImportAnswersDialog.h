#pragma once

#include <QDialog>
#include <memory>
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
class QTableView;
class QTableWidget;

// The preview of an answers file before anything is written: which column holds what (guessed
// from the headers and the cells, changeable) and how many marks each gives, each row's names
// with the person found and how, the names no person was found for, to pair by hand or leave
// out, and a warning for columns naming roster persons that are left out. "Імпортувати" writes
// every respondent's answers as one undo step; closing the dialog otherwise writes nothing. The
// rows and names are shown by models, so that a file of many thousand rows stays quick to work on.
class ImportAnswersDialog : public QDialog {
  Q_OBJECT

 public:
  // What each column of the file is taken for, as ColumnTable's boxes offer it.
  enum ColumnRoleBox {
    Ignored,
    RespondentRole,
    ChoicesRole,
    RejectionsRole,
    ExpectedChoosersRole,
    ExpectedRejectersRole
  };

  explicit ImportAnswersDialog(AnswerTarget& target, QWidget* parent = nullptr);
  ~ImportAnswersDialog() override;

  // Reads the file and shows its preview. Throws PlatformError when it cannot be read or is no
  // table; the dialog then keeps what it showed.
  void Load(const std::string& path);

  QLabel* FileLabel = nullptr;
  // Per column of the file: header, example, role box, marks, and on a test of several criteria
  // the criterion box.
  QTableWidget* ColumnTable = nullptr;
  QTableView* PreviewTable = nullptr;    // per row: line, respondent, choices, rejections as matched
  QTableView* UnmatchedTable = nullptr;  // per name not found by a rule: the text, the person paired
  QPlainTextEdit* NotesText = nullptr;   // what the import would write and leave out
  QLabel* UnusedColumnsLabel = nullptr;  // the columns naming roster persons that are left out
  QPushButton* ImportButton = nullptr;

  // The role box and the criterion box (its index is the criterion) of column `col`.
  QComboBox* RoleBox(int col) const;
  QComboBox* CriterionBox(int col) const;
  // Opens the pairing box of the unmatched name in row `row` (the one editor of that table) and
  // returns it: choosing a person in it pairs the name at once.
  QComboBox* PairBox(int row);

  // The columns as the role boxes set them.
  AnswerColumns Columns() const;
  // Writes the answers as the preview shows them, as one undo step, and closes the dialog.
  void Import();

 private:
  class PreviewModel;
  class UnmatchedModel;
  class PairDelegate;

  void CreateComponents();
  void ShowColumns();
  void RoleChosen(int col, int role);
  // A criterion box means something only for a column of answers.
  void EnableCriterionBox(int col);
  // Matches the rows anew for the columns chosen, with the pairings made, and shows the result.
  void Rematch();
  void Pair(int unmatchedRow, int person);
  // What the rows give, in every part of the dialog that shows it.
  void ShowOutcome();
  void ShowMarks();
  void ShowUnusedColumns();
  void ShowNotes();
  QString Described(const ImportedName& name) const;
  QString Described(const std::vector<ImportedName>& names, const QString& separator) const;
  QString Header(int col) const;

  AnswerTarget& m_target;
  DelimitedTable m_table;
  std::unique_ptr<NameMatchCache> m_names;
  std::vector<ColumnProfile> m_profiles;
  std::vector<ImportedRow> m_rows;
  std::vector<std::string> m_unmatched;
  ImportOutcome m_outcome;
  PreviewModel* m_preview = nullptr;
  UnmatchedModel* m_unmatchedModel = nullptr;
  QStandardItemModel* m_persons = nullptr;  // what the pairing box offers
};
