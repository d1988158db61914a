/*
 * The table of the dialog is a working copy: the constructor fills it from the test, and typing,
 * pasting and assigning change only its cells. On acceptance each row is compared with the test
 * and only the differences are written back, so cancelling needs no undoing. Row r stands for
 * person r + 1 throughout. One string list model, refilled by UpdateCompletion from the cells
 * themselves, feeds the completers of both the cell editors and the assignment field.
 */
#include "sociogram/SubunitsDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <set>

#include "platform/core/Text.h"
#include "platform/widgets/QtText.h"
#include "testdocument/TestDocument.h"

namespace {

constexpr int kSubunitColumn = 3;

// "\r" is among the dropped characters because PastedColumn splits at "\n" only, which leaves one
// at the end of a Windows line. Text of nothing but blanks gives an empty string.
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Editors of the sub-unit column complete from the names already used.
class SubunitDelegate : public QStyledItemDelegate {
 public:
  SubunitDelegate(QStringListModel* names, QObject* parent) : QStyledItemDelegate(parent), m_names(names) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    // An editor that is not a line edit is returned as it is. The line edit owns its completer, so
    // both go when editing ends.
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
      auto* completer = new QCompleter(m_names, line);
      completer->setCaseSensitivity(Qt::CaseInsensitive);
      // Matches anywhere in the name, so typing the section finds it behind the platoon it belongs
      // to.
      completer->setFilterMode(Qt::MatchContains);
      line->setCompleter(completer);
    }
    return editor;
  }

 private:
  // Borrowed: the model has to outlive this delegate. The dialog is the parent of both.
  QStringListModel* m_names;
};

}  // namespace

// An empty line in the middle still makes an entry, which keeps later entries level with their
// rows: "a\tb\r\n\r\nc\n" gives "a", "" and "c".
std::vector<std::string> PastedColumn(const std::string& text) {
  std::vector<std::string> entries;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    // Cut at the TAB before trimming, so a line that begins with a TAB gives an empty entry
    // instead of its second field. Without a TAB, npos keeps the whole line.
    entries.push_back(Trimmed(line.substr(0, line.find('\t'))));
    start = end + 1;
  }
  return entries;
}

SubunitsDialog::SubunitsDialog(TestDocument& test, QWidget* parent) : QDialog(parent), m_test(test) {
  setObjectName(QStringLiteral("SubunitsDialog"));
  setWindowTitle(QStringLiteral("Підрозділи"));
  resize(640, 560);
  // A missing or negative group size gives a table without rows.
  const int persons = std::max(0, test.GroupSize().value_or(0));
  Table = new QTableWidget(persons, 4, this);
  Table->setObjectName(QStringLiteral("SubunitsTable"));
  Table->setHorizontalHeaderLabels({QStringLiteral("№"), QStringLiteral("Військове звання"),
                                    QStringLiteral("Прізвище та ініціали"), QStringLiteral("Підрозділ")});
  Table->verticalHeader()->hide();
  Table->horizontalHeader()->setStretchLastSection(true);
  Table->setSelectionBehavior(QAbstractItemView::SelectRows);
  for (int k = 1; k <= persons; ++k) {
    const QString cells[] = {QString::number(k), ToShownQString(test.Roster().Cells(0, k)),
                             ToShownQString(test.Roster().Cells(1, k)), ToQString(test.Details(k).subunit)};
    for (int col = 0; col < 4; ++col) {
      auto* item = new QTableWidgetItem(cells[col]);
      if (col != kSubunitColumn) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
      Table->setItem(k - 1, col, item);
    }
  }
  Table->resizeColumnsToContents();
  auto* names = new QStringListModel(this);
  Table->setItemDelegateForColumn(kSubunitColumn, new SubunitDelegate(names, this));

  SelectedSubunit = new QLineEdit(this);
  SelectedSubunit->setObjectName(QStringLiteral("SelectedSubunit"));
  SelectedSubunit->setCompleter(new QCompleter(names, SelectedSubunit));
  AssignButton = new QPushButton(QStringLiteral("Призначити вибраним"), this);
  AssignButton->setObjectName(QStringLiteral("AssignButton"));
  auto* assign = new QHBoxLayout;
  assign->addWidget(new QLabel(QStringLiteral("Підрозділ:"), this));
  assign->addWidget(SelectedSubunit, 1);
  assign->addWidget(AssignButton);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Гаразд"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Скасувати"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(
      QStringLiteral("Рівні підрозділу розділяйте «/», напр. «1 взвод / 2 відділення». Стовпець можна "
                     "вставити з електронної таблиці (Ctrl+V)."),
      this));
  layout->addWidget(Table);
  layout->addLayout(assign);
  layout->addWidget(buttons);

  connect(buttons, &QDialogButtonBox::accepted, this, &SubunitsDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &SubunitsDialog::reject);
  connect(AssignButton, &QPushButton::clicked, this, &SubunitsDialog::AssignToSelected);
  // Connected only once every row has its items: UpdateCompletion dereferences the item of each
  // row and must not run on a half-filled table.
  connect(Table, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (item->column() == kSubunitColumn) UpdateCompletion();
  });
  UpdateCompletion();
}

// Rebuilds the whole list from the cells, so a name that no row uses any longer stops being
// offered. The set drops duplicates and sorts.
void SubunitsDialog::UpdateCompletion() {
  std::set<QString> used;
  for (int row = 0; row < Table->rowCount(); ++row) {
    const QString text = Table->item(row, kSubunitColumn)->text().trimmed();
    if (!text.isEmpty()) used.insert(text);
  }
  // The cast relies on the constructor having given this completer the shared QStringListModel;
  // giving it another kind of model would break it.
  auto* names = static_cast<QStringListModel*>(SelectedSubunit->completer()->model());
  names->setStringList(QStringList(used.begin(), used.end()));
}

// With no current row, currentRow() is -1 and the paste starts at the top. Entries beyond the last
// row are dropped: 4 entries pasted at row 3 of 5 (from 0) fill rows 3 and 4. Empty entries clear
// their cells.
void SubunitsDialog::PasteColumn(const QString& text) {
  const std::vector<std::string> entries = PastedColumn(text.toStdString());
  const int first = std::max(0, Table->currentRow());
  // Keeps itemChanged from rebuilding the completion list for every cell; the one call after the
  // loop does it instead.
  const QSignalBlocker blocker(Table);
  for (size_t i = 0; i < entries.size() && first + static_cast<int>(i) < Table->rowCount(); ++i)
    Table->item(first + static_cast<int>(i), kSubunitColumn)->setText(QString::fromStdString(entries[i]));
  UpdateCompletion();
}

// An empty field is accepted too and clears the sub-unit of the selected rows.
void SubunitsDialog::AssignToSelected() {
  const QString subunit = SelectedSubunit->text().trimmed();
  const QSignalBlocker blocker(Table);
  for (const QModelIndex& index : Table->selectionModel()->selectedRows())
    Table->item(index.row(), kSubunitColumn)->setText(subunit);
  UpdateCompletion();
}

// A key press gets here when the focused child has not taken it, so a paste into an open line edit
// stays in that edit.
void SubunitsDialog::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Paste)) {
    PasteColumn(QApplication::clipboard()->text());
    return;
  }
  QDialog::keyPressEvent(event);
}

void SubunitsDialog::accept() {
  // Collected before the step starts, so that unchanged rows are not written and an acceptance
  // without changes records no step. The step captures this list by reference and so has to run
  // before accept returns.
  std::vector<std::pair<int, std::string>> changes;
  for (int row = 0; row < Table->rowCount(); ++row) {
    const std::string subunit = FromQString(Table->item(row, kSubunitColumn)->text().trimmed());
    if (subunit != m_test.Details(row + 1).subunit) changes.emplace_back(row + 1, subunit);
  }
  if (!changes.empty()) {
    m_test.RunStep("зміна підрозділів", [this, &changes] {
      for (const auto& [person, subunit] : changes) {
        // The details are read, changed in one field and set as a whole, which keeps the person's
        // other details.
        PersonDetails details = m_test.Details(person);
        details.subunit = subunit;
        m_test.SetDetails(person, details);
      }
    });
  }
  QDialog::accept();
}
