/*
 * Previews an answers file and writes it on confirmation. Load parses the file, ShowColumns fills
 * the role boxes with guesses, and Rematch turns the table and those boxes into m_rows, which the
 * preview, the notes and the import all read. A changed role box matches everything again, while a
 * changed pairing box alters m_rows in place. Pairings are kept in m_pairs by the name's text, so
 * they survive a rematch until another file is loaded.
 */
#include "answers/ImportAnswersDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "answers/AnswerTarget.h"
#include "platform/widgets/QtText.h"

namespace {

QTableWidget* ReadOnlyTable(const QString& name, const QStringList& headers, QWidget* parent) {
  auto* table = new QTableWidget(0, static_cast<int>(headers.size()), parent);
  table->setObjectName(name);
  table->setHorizontalHeaderLabels(headers);
  table->verticalHeader()->hide();
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Columns share the width, so no name or header is cut to a few letters.
  table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  return table;
}

void SetText(QTableWidget* table, int row, int col, const QString& text) {
  // The table takes ownership of the new item and deletes the one it replaces, so refilling a cell
  // is enough to refresh it.
  table->setItem(row, col, new QTableWidgetItem(text));
}

}  // namespace

// The target is held by reference and must outlive the dialog.
ImportAnswersDialog::ImportAnswersDialog(AnswerTarget& target, QWidget* parent)
    : QDialog(parent), m_target(target) {
  setObjectName(QStringLiteral("ImportAnswersDialog"));
  setWindowTitle(QStringLiteral("Імпорт відповідей"));
  resize(1100, 760);
  CreateComponents();
}

void ImportAnswersDialog::CreateComponents() {
  FileLabel = new QLabel(this);
  FileLabel->setObjectName(QStringLiteral("FileLabel"));
  ColumnTable = ReadOnlyTable(
      QStringLiteral("ColumnTable"),
      {QStringLiteral("Заголовок"), QStringLiteral("Приклад"), QStringLiteral("Що містить")}, this);
  PreviewTable = ReadOnlyTable(QStringLiteral("PreviewTable"),
                               {QStringLiteral("Рядок"), QStringLiteral("Респондент"),
                                QStringLiteral("Обирає (+)"), QStringLiteral("Відхиляє (-)")},
                               this);
  // Overrides the stretching set for the whole header, so the short line numbers leave their width
  // to the names.
  PreviewTable->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  // Rows take the height of their texts at the columns' present widths, also after the dialog is
  // laid out or resized.
  connect(PreviewTable->horizontalHeader(), &QHeaderView::sectionResized, PreviewTable,
          [this] { PreviewTable->resizeRowsToContents(); });
  UnmatchedTable = ReadOnlyTable(QStringLiteral("UnmatchedTable"),
                                 {QStringLiteral("Не знайдено у списку"), QStringLiteral("Це особа")}, this);
  NotesText = new QPlainTextEdit(this);
  NotesText->setObjectName(QStringLiteral("NotesText"));
  NotesText->setReadOnly(true);

  auto* buttons = new QDialogButtonBox(this);
  ImportButton = buttons->addButton(QStringLiteral("Імпортувати"), QDialogButtonBox::AcceptRole);
  ImportButton->setObjectName(QStringLiteral("ImportButton"));
  QPushButton* cancel = buttons->addButton(QStringLiteral("Скасувати"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  // Import() closes the dialog itself, so the button box's accepted signal is not connected.
  connect(ImportButton, &QPushButton::clicked, this, [this] { Import(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FileLabel);
  layout->addWidget(new QLabel(QStringLiteral("Стовпці файлу:"), this));
  layout->addWidget(ColumnTable, 2);
  layout->addWidget(new QLabel(QStringLiteral("Що буде записано:"), this));
  layout->addWidget(PreviewTable, 4);
  layout->addWidget(
      new QLabel(QStringLiteral("Імена, яких немає у списку, — оберіть особу або пропустіть:"), this));
  layout->addWidget(UnmatchedTable, 2);
  layout->addWidget(NotesText, 1);
  layout->addWidget(buttons);
}

void ImportAnswersDialog::Load(const std::string& path) {
  // Read into a local first: if this throws, m_table, the pairings and the widgets are still those
  // of the previous file.
  DelimitedTable table = ReadDelimitedFile(path);
  m_table = std::move(table);
  // Pairings belong to the texts of the earlier file and must not be applied to this one.
  m_pairs.clear();
  // The first row is the header and is not counted. The size is made signed before subtracting, so
  // an empty table gives -1, shown as 0, instead of wrapping round to a huge number.
  FileLabel->setText(
      QStringLiteral("Файл: ") + QString::fromStdString(path) + QStringLiteral(" (") +
      (m_table.utf8 ? QStringLiteral("UTF-8") : QStringLiteral("Windows-1251")) +
      QStringLiteral(", рядків з відповідями: ") +
      QString::number(std::max<qsizetype>(static_cast<qsizetype>(m_table.rows.size()) - 1, 0)) +
      QStringLiteral(")"));
  // The order matters: Rematch reads the roles back from the boxes that ShowColumns creates.
  ShowColumns();
  Rematch();
}

void ImportAnswersDialog::ShowColumns() {
  // A file without rows gives an empty header, hence no columns and no role boxes.
  const std::vector<std::string> header = m_table.rows.empty() ? std::vector<std::string>{} : m_table.rows[0];
  const AnswerColumns guessed = GuessAnswerColumns(header);
  ColumnTable->setRowCount(static_cast<int>(header.size()));
  for (int col = 0; col < static_cast<int>(header.size()); ++col) {
    SetText(ColumnTable, col, 0, ShownText(QString::fromStdString(header[static_cast<size_t>(col)])));
    // Rows keep the length they have in the file, so the first data row may be shorter than the
    // header.
    const bool hasExample = m_table.rows.size() > 1 && static_cast<size_t>(col) < m_table.rows[1].size();
    SetText(ColumnTable, col, 1,
            hasExample ? ShownText(QString::fromStdString(m_table.rows[1][static_cast<size_t>(col)]))
                       : QString());
    auto* box = new QComboBox(ColumnTable);
    box->setObjectName(QStringLiteral("RoleBox%1").arg(col));
    // The entries must stay in the order of ColumnRole, because the box index is used directly as
    // the role here, in the handler below and in Columns().
    box->addItems({QStringLiteral("не враховувати"), QStringLiteral("респондент"),
                   QStringLiteral("обирає (+)"), QStringLiteral("відхиляє (-)")});
    const auto has = [col](const std::vector<int>& cols) {
      return std::find(cols.begin(), cols.end(), col) != cols.end();
    };
    // Set before the signal is connected, so filling the boxes does not start a rematch while
    // later columns still lack theirs. A column guessed for several roles gets the first that
    // applies: respondent, then choices, then rejections.
    box->setCurrentIndex(col == guessed.respondent ? RespondentRole
                         : has(guessed.choices)    ? ChoicesRole
                         : has(guessed.rejections) ? RejectionsRole
                                                   : Ignored);
    connect(box, &QComboBox::currentIndexChanged, this, [this, col](int role) {
      // One respondent column: choosing another one makes the earlier one ignored.
      if (role == RespondentRole) {
        for (int other = 0; other < ColumnTable->rowCount(); ++other) {
          if (other != col && RoleBox(other)->currentIndex() == RespondentRole) {
            // Without the blocker the other box would run this same handler and rematch once more;
            // the single Rematch below covers both changes.
            const QSignalBlocker blocker(RoleBox(other));
            RoleBox(other)->setCurrentIndex(Ignored);
          }
        }
      }
      Rematch();
    });
    ColumnTable->setCellWidget(col, 2, box);
  }
}

QComboBox* ImportAnswersDialog::RoleBox(int col) const {
  // Gives null for a column outside the table, so callers that use the result directly must stay
  // within rowCount().
  return qobject_cast<QComboBox*>(ColumnTable->cellWidget(col, 2));
}

QComboBox* ImportAnswersDialog::PairBox(int row) const {
  return qobject_cast<QComboBox*>(UnmatchedTable->cellWidget(row, 1));
}

// Collects the roles from left to right, so the choice and rejection columns come out in ascending
// order. With no respondent box set, that field keeps its default.
AnswerColumns ImportAnswersDialog::Columns() const {
  AnswerColumns columns;
  for (int col = 0; col < ColumnTable->rowCount(); ++col) {
    switch (RoleBox(col)->currentIndex()) {
      case RespondentRole:
        columns.respondent = col;
        break;
      case ChoicesRole:
        columns.choices.push_back(col);
        break;
      case RejectionsRole:
        columns.rejections.push_back(col);
        break;
      default:
        break;
    }
  }
  return columns;
}

// Matching starts from the file again, so earlier pairings are lost from m_rows and have to be
// applied anew. The unmatched names are listed before that, from the plain matching result, and
// their boxes take the earlier selection from m_pairs. Preview and notes come last because they
// show the paired rows.
void ImportAnswersDialog::Rematch() {
  m_rows = MatchAnswerRows(m_table, Columns(), m_target.Matcher());
  ShowUnmatched();
  for (const auto& [text, person] : m_pairs) PairName(m_rows, text, person);
  ShowPreview();
  ShowNotes();
}

QString ImportAnswersDialog::Described(const ImportedName& name) const {
  const QString text = ShownText(QString::fromStdString(name.text));
  // An unmatched name shows just the reason; a matched one also shows the person's label, so a
  // doubtful match can be judged before importing.
  if (!name.match.Matched())
    return text + QStringLiteral(" — ") + QString::fromUtf8(MatchKindText(name.match.kind));
  return text + QStringLiteral(" → ") + m_target.Label(name.match.person) + QStringLiteral(" (") +
         QString::fromUtf8(MatchKindText(name.match.kind)) + QStringLiteral(")");
}

QString ImportAnswersDialog::Described(const std::vector<ImportedName>& names) const {
  QStringList described;
  for (const ImportedName& name : names) described << Described(name);
  return described.join(QStringLiteral("\n"));
}

void ImportAnswersDialog::ShowPreview() {
  PreviewTable->setRowCount(static_cast<int>(m_rows.size()));
  for (int r = 0; r < static_cast<int>(m_rows.size()); ++r) {
    const ImportedRow& row = m_rows[static_cast<size_t>(r)];
    SetText(PreviewTable, r, 0, QString::number(row.line));
    SetText(PreviewTable, r, 1, Described(row.respondent));
    SetText(PreviewTable, r, 2, Described(row.choices));
    SetText(PreviewTable, r, 3, Described(row.rejections));
  }
  // A cell has one line per name, and new texts do not change column widths, so the sectionResized
  // handler would not adjust the heights.
  PreviewTable->resizeRowsToContents();
}

void ImportAnswersDialog::ShowUnmatched() {
  const std::vector<std::string> unmatched = UnmatchedNames(m_rows);
  if (!m_persons) {
    // One list of the roster for every box, each entry with its person (0 skips the name); the
    // modal dialog keeps the roster from changing while it is open.
    m_persons = new QStandardItemModel(this);
    const auto addChoice = [this](const QString& text, int person) {
      auto* item = new QStandardItem(text);
      item->setData(person, Qt::UserRole);
      m_persons->appendRow(item);
    };
    // Stands first so that entry k is person k and entry 0 means skipping.
    addChoice(QStringLiteral("— пропустити —"), 0);
    for (int person = 1; person <= m_target.GroupSize(); ++person) addChoice(m_target.Label(person), person);
  }
  UnmatchedTable->setRowCount(static_cast<int>(unmatched.size()));
  for (int row = 0; row < static_cast<int>(unmatched.size()); ++row) {
    const std::string& text = unmatched[static_cast<size_t>(row)];
    SetText(UnmatchedTable, row, 0, ShownText(QString::fromStdString(text)));
    auto* box = new QComboBox(UnmatchedTable);
    box->setObjectName(QStringLiteral("PairBox%1").arg(row));
    // The box does not own the model; the dialog does, as its parent. A fresh box starts on the
    // first entry, which skips the name.
    box->setModel(m_persons);
    const auto paired = m_pairs.find(text);
    // findData gives -1 for a person not in the list, which becomes entry 0. This runs before the
    // connection below, so restoring a selection does not count as a new pairing.
    if (paired != m_pairs.end()) box->setCurrentIndex(std::max(box->findData(paired->second), 0));
    // The text is captured by value because the list it comes from is local to this method.
    // ShowUnmatched is not called from here, since it would replace the very box whose signal is
    // being handled.
    connect(box, &QComboBox::currentIndexChanged, this, [this, box, text] {
      const int person = box->currentData().toInt();
      // Skipping is stored as well, as 0, so that a rematch applies it again.
      m_pairs[text] = person;
      PairName(m_rows, text, person);
      ShowPreview();
      ShowNotes();
    });
    UnmatchedTable->setCellWidget(row, 1, box);
  }
}

// Runs the same collection as Import() on the same rows, so the count and notes describe what
// would be written. The button is disabled when nothing would be.
void ImportAnswersDialog::ShowNotes() {
  const ImportOutcome outcome = CollectImportedAnswers(m_rows, m_target.GroupSize());
  QStringList lines;
  lines << QStringLiteral("Буде записано відповіді респондентів: %1.").arg(outcome.answers.size());
  for (const std::string& note : outcome.notes) lines << ShownText(QString::fromStdString(note));
  NotesText->setPlainText(lines.join(QStringLiteral("\n")));
  ImportButton->setEnabled(!outcome.answers.empty());
}

void ImportAnswersDialog::Import() {
  // Written before accept(), so an exception from the write would leave the dialog open with its
  // preview.
  m_target.WriteImported(CollectImportedAnswers(m_rows, m_target.GroupSize()));
  accept();
}
