/*
 * Turns a delimited answers file into sociomatrix answers: the user checks what each column holds
 * and pairs the names that were not found before anything is written. Load reads the table and
 * profiles its columns, ShowColumns fills the role and criterion boxes with guesses, and Rematch
 * builds the rows from those boxes. A changed box leads back to Rematch, while a pairing takes the
 * shorter way through Pair; both end in ShowOutcome, which collects m_outcome and redraws the
 * views from it. The two table models hold no data of their own and read the dialog's members
 * live, so a change to m_rows or m_unmatched has to be announced through them. Import hands over
 * the last m_outcome, the one the preview and notes were drawn from.
 */
#include "answers/ImportAnswersDialog.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "answers/AnswerTarget.h"
#include "platform/core/Text.h"
#include "platform/widgets/QtText.h"
#include "progress/ProgressDialog.h"

namespace {

// The table owns the new item and deletes the one it replaces, so a cell can be filled again on a
// later load.
void SetText(QTableWidget* table, int row, int col, const QString& text) {
  table->setItem(row, col, new QTableWidgetItem(text));
}

// Rows of one line each, all of one height: a view of many thousand rows then lays out only the
// rows it shows, whatever the model holds.
void ShowOneLineRows(QTableView* view) {
  view->verticalHeader()->hide();
  // Fixed keeps the view from asking the model for row heights; the default size set next then
  // applies to every row.
  view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
  view->setWordWrap(false);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  // Columns share the width, so no name or header is cut to a few letters.
  view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
}

// The scale both parts of the work report on, so that bytes read and names matched add up to one
// bar.
constexpr long long kProgressWhole = 1000;

// The progress of one part of the work, which takes the share from `from` to `to` of
// kProgressWhole.
ProgressCallback PartOf(const ProgressCallback& whole, long long from, long long to) {
  // Holds `whole` by reference, so the result may be used only while that callback lives. With the
  // share 100 to 1000, 50 done of 200 reports 100 + 900 * 50 / 200 = 325. A total of 0 is taken as
  // 1 to keep the division defined.
  return [&whole, from, to](long long done, long long total) {
    whole(from + (to - from) * done / std::max(total, 1LL), kProgressWhole);
  };
}

// Positions in ColumnTable; the header, the example and the role box before them are columns 0, 1
// and 2.
constexpr int kMarksColumn = 3;
constexpr int kCriterionColumn = 4;

// Relies on the order of the roles: ChoicesRole and whatever is numbered above it count as
// answers, while Ignored and RespondentRole have to stay below it.
bool IsAnswerRole(int role) { return role >= ImportAnswersDialog::ChoicesRole; }

// A column absent from the map has no marks and counts as 0; the lookup adds no entry.
int Count(const std::map<int, int>& counts, int key) {
  const auto found = counts.find(key);
  return found == counts.end() ? 0 : found->second;
}

}  // namespace

// The rows as matched: what each name is taken for, read from the dialog's rows as they are shown.
class ImportAnswersDialog::PreviewModel : public QAbstractTableModel {
 public:
  explicit PreviewModel(ImportAnswersDialog& dialog) : QAbstractTableModel(&dialog), m_dialog(dialog) {}

  // Called after m_rows has already changed. The view drops its indexes and asks for the row count
  // again, so it does not keep indexes to rows that are gone.
  void Reset() {
    beginResetModel();
    endResetModel();
  }

  int rowCount(const QModelIndex& parent) const override {
    // A valid parent means a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_dialog.m_rows.size());
  }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 6; }

  QVariant data(const QModelIndex& index, int role) const override {
    // Texts are made only when a cell is drawn or hovered over, so a long file costs nothing for
    // rows out of sight.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) return {};
    const ImportedRow& row = m_dialog.m_rows[static_cast<size_t>(index.row())];
    // One line a row in the table; the tooltip has a name a line.
    const QString separator = role == Qt::DisplayRole ? QStringLiteral("; ") : QStringLiteral("\n");
    switch (index.column()) {
      case 0:
        return QString::number(row.line);
      case 1:
        return m_dialog.Described(row.respondent);
      case 2:
        return m_dialog.Described(row.choices, separator);
      case 3:
        return m_dialog.Described(row.rejections, separator);
      case 4:
        return m_dialog.Described(row.expectedChoosers, separator);
      default:
        return m_dialog.Described(row.expectedRejecters, separator);
    }
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const kHeaders[] = {"Рядок",        "Респондент",         "Обирає (+)",
                                           "Відхиляє (-)", "Очікує, що оберуть", "Очікує, що відхилять"};
    return QString::fromUtf8(kHeaders[std::clamp(section, 0, 5)]);
  }

 private:
  ImportAnswersDialog& m_dialog;
};

// The names no rule found, each with the person it is paired with; the person is edited.
class ImportAnswersDialog::UnmatchedModel : public QAbstractTableModel {
 public:
  explicit UnmatchedModel(ImportAnswersDialog& dialog) : QAbstractTableModel(&dialog), m_dialog(dialog) {}

  void Reset() {
    beginResetModel();
    endResetModel();
  }
  // Announces one row instead of resetting the model: a reset would close the pairing box whose
  // own signal led here.
  void RowChanged(int row) { emit dataChanged(index(row, 0), index(row, 1)); }

  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(m_dialog.m_unmatched.size());
  }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 2; }

  // The person paired, 0 for none.
  int Person(int row) const {
    // The pairing is read from the name cache and not stored here, so the cache stays the one
    // place that knows it. A match of a kind other than Manual reads as 0, which is the entry that
    // skips the name.
    const NameMatch& match = m_dialog.m_names->Match(m_dialog.m_unmatched[static_cast<size_t>(row)]);
    return match.kind == MatchKind::Manual ? match.person : 0;
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    const int row = index.row();
    if (index.column() == 0) {
      if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
      return ShownText(QString::fromStdString(m_dialog.m_unmatched[static_cast<size_t>(row)]));
    }
    // The edit role gives the person's number, which setData takes back; the display role gives
    // the label for the same number.
    if (role == Qt::EditRole) return Person(row);
    if (role != Qt::DisplayRole) return {};
    const int person = Person(row);
    return person > 0 ? m_dialog.m_target.Label(person) : QStringLiteral("— пропустити —");
  }

  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    // Emits nothing itself: Pair changes the cache and the rows first and then calls RowChanged,
    // so the view redraws from finished data.
    if (!index.isValid() || index.column() != 1 || role != Qt::EditRole) return false;
    m_dialog.Pair(index.row(), value.toInt());
    return true;
  }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    const Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Without the flag the view would refuse to open the pairing box; the name in column 0 stays
    // read-only.
    return index.column() == 1 ? flags | Qt::ItemIsEditable : flags;
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return section == 0 ? QStringLiteral("Не знайдено у списку") : QStringLiteral("Це особа");
  }

 private:
  ImportAnswersDialog& m_dialog;
};

// The one pairing box, over the roster, opened on the name being paired; choosing a person pairs
// at once.
class ImportAnswersDialog::PairDelegate : public QStyledItemDelegate {
 public:
  PairDelegate(UnmatchedModel& model, QStandardItemModel& persons, QObject* parent)
      : QStyledItemDelegate(parent), m_model(model), m_persons(persons) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& /*option*/,
                        const QModelIndex& index) const override {
    auto* box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("PairBox"));
    // Neither the box nor its list measures every person of a large roster.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    auto* list = new QListView(box);
    list->setUniformItemSizes(true);
    box->setView(list);
    // The roster model belongs to the dialog, so closing a box leaves it intact for the next one.
    box->setModel(&m_persons);
    // findData looks in Qt::UserRole, where Load puts the person's number. Entry 0 is the skipping
    // one, so person 7 is found at entry 7; a number that is not found gives -1 and falls back to
    // entry 0.
    box->setCurrentIndex(std::max(box->findData(m_model.Person(index.row())), 0));
    const int row = index.row();
    UnmatchedModel* model = &m_model;
    // Connected after the index is set, so merely opening the box writes no pairing. The row is
    // kept by number, which holds because a new list of names comes with a model reset that closes
    // the box.
    connect(box, &QComboBox::currentIndexChanged, box,
            [model, box, row] { model->setData(model->index(row, 1), box->currentData(), Qt::EditRole); });
    return box;
  }
  // The box shows the pairing when made and writes it when changed.
  void setEditorData(QWidget* /*editor*/, const QModelIndex& /*index*/) const override {}
  void setModelData(QWidget* /*editor*/, QAbstractItemModel* /*model*/,
                    const QModelIndex& /*index*/) const override {}
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& /*index*/) const override {
    editor->setGeometry(option.rect);
  }

 private:
  UnmatchedModel& m_model;
  QStandardItemModel& m_persons;
};

ImportAnswersDialog::ImportAnswersDialog(AnswerTarget& target, QWidget* parent)
    : QDialog(parent), m_target(target) {
  setObjectName(QStringLiteral("ImportAnswersDialog"));
  setWindowTitle(QStringLiteral("Імпорт відповідей"));
  resize(1100, 760);
  CreateComponents();
}

ImportAnswersDialog::~ImportAnswersDialog() = default;

void ImportAnswersDialog::CreateComponents() {
  FileLabel = new QLabel(this);
  FileLabel->setObjectName(QStringLiteral("FileLabel"));
  // Starts without rows: their number is known only once a file's header has been read.
  ColumnTable = new QTableWidget(0, 5, this);
  ColumnTable->setObjectName(QStringLiteral("ColumnTable"));
  ColumnTable->setHorizontalHeaderLabels({QStringLiteral("Заголовок"), QStringLiteral("Приклад"),
                                          QStringLiteral("Що містить"), QStringLiteral("Буде записано"),
                                          QStringLiteral("Критерій")});
  ColumnTable->verticalHeader()->hide();
  ColumnTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ColumnTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

  m_preview = new PreviewModel(*this);
  PreviewTable = new QTableView(this);
  PreviewTable->setObjectName(QStringLiteral("PreviewTable"));
  PreviewTable->setModel(m_preview);
  ShowOneLineRows(PreviewTable);
  // Has to follow ShowOneLineRows, which sets every column to stretch; the line number then takes
  // just the width it needs.
  PreviewTable->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  PreviewTable->setEditTriggers(QAbstractItemView::NoEditTriggers);

  m_persons = new QStandardItemModel(this);
  m_unmatchedModel = new UnmatchedModel(*this);
  UnmatchedTable = new QTableView(this);
  UnmatchedTable->setObjectName(QStringLiteral("UnmatchedTable"));
  UnmatchedTable->setModel(m_unmatchedModel);
  ShowOneLineRows(UnmatchedTable);
  // The delegate keeps references to both models, so they are made before it. The view does not
  // own its delegate; the parent given here deletes it.
  UnmatchedTable->setItemDelegateForColumn(1,
                                           new PairDelegate(*m_unmatchedModel, *m_persons, UnmatchedTable));
  // CurrentChanged opens the box as soon as a row is reached by mouse or keyboard, and PairBox
  // makes use of this too.
  UnmatchedTable->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::DoubleClicked |
                                  QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);

  NotesText = new QPlainTextEdit(this);
  NotesText->setObjectName(QStringLiteral("NotesText"));
  NotesText->setReadOnly(true);
  UnusedColumnsLabel = new QLabel(this);
  UnusedColumnsLabel->setObjectName(QStringLiteral("UnusedColumnsLabel"));
  UnusedColumnsLabel->setWordWrap(true);
  UnusedColumnsLabel->setStyleSheet(QStringLiteral("QLabel { color: #a40000; font-weight: bold; }"));
  UnusedColumnsLabel->hide();

  auto* buttons = new QDialogButtonBox(this);
  ImportButton = buttons->addButton(QStringLiteral("Імпортувати"), QDialogButtonBox::AcceptRole);
  ImportButton->setObjectName(QStringLiteral("ImportButton"));
  QPushButton* cancel = buttons->addButton(QStringLiteral("Скасувати"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  // Import calls accept itself once the answers are written, so the button is not connected to
  // accept.
  connect(ImportButton, &QPushButton::clicked, this, [this] { Import(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FileLabel);
  layout->addWidget(new QLabel(QStringLiteral("Стовпці файлу:"), this));
  // The stretch factors share the height 2 : 4 : 2 : 1 among the tables and the notes, with the
  // preview getting the most.
  layout->addWidget(ColumnTable, 2);
  layout->addWidget(new QLabel(QStringLiteral("Що буде записано:"), this));
  layout->addWidget(PreviewTable, 4);
  layout->addWidget(
      new QLabel(QStringLiteral("Імена, яких немає у списку, — оберіть особу або пропустіть:"), this));
  layout->addWidget(UnmatchedTable, 2);
  layout->addWidget(NotesText, 1);
  layout->addWidget(UnusedColumnsLabel);
  layout->addWidget(buttons);
}

void ImportAnswersDialog::Load(const std::string& path) {
  // Matching every name of a large file to a large roster takes seconds: the windows stay alive.
  DelimitedTable table;
  // The work fills locals, not members, so an exception that leaves the progress call finds the
  // dialog's earlier table, names and profiles unchanged.
  auto names = std::make_unique<NameMatchCache>(m_target.Matcher());
  std::vector<ColumnProfile> profiles;
  RunWithProgress(
      parentWidget(), QStringLiteral("Читання відповідей…"), [&](const ProgressCallback& progress) {
        // Reading the text is about a tenth of the work, matching its names the rest.
        table = ReadDelimitedFile(path, PartOf(progress, 0, kProgressWhole / 10));
        // Runs after the reading because it needs the finished table; it also fills the name cache
        // that Rematch uses later, so changing a column's role need not start the matching with a
        // new cache.
        profiles = ProfileColumns(table, *names, PartOf(progress, kProgressWhole / 10, kProgressWhole));
      });
  // The rows' texts live in the cache of names: they go first.
  m_rows.clear();
  // The preview has to learn at once that the rows are gone, before the cache their texts point
  // into is replaced.
  m_preview->Reset();
  m_table = std::move(table);
  m_names = std::move(names);
  m_profiles = std::move(profiles);
  // The first row is the header and is not counted: 31 rows show as 30. The size is made signed
  // before 1 is taken off, so an empty table gives -1, raised to 0, and not a huge unsigned
  // number.
  FileLabel->setText(
      QStringLiteral("Файл: ") + QString::fromStdString(path) + QStringLiteral(" (") +
      QString::fromUtf8(TextEncodingName(m_table.encoding)) + QStringLiteral(", рядків з відповідями: ") +
      QString::number(std::max<qsizetype>(static_cast<qsizetype>(m_table.rows.size()) - 1, 0)) +
      QStringLiteral(")"));
  // One list of the roster for the pairing box, each entry with its person (0 skips the name); the
  // modal dialog keeps the roster from changing while it is open.
  m_persons->clear();
  const auto addChoice = [this](const QString& text, int person) {
    auto* item = new QStandardItem(text);
    // Qt::UserRole is the role that findData and currentData use by default, so the pairing box
    // finds and returns the person without naming a role.
    item->setData(person, Qt::UserRole);
    m_persons->appendRow(item);
  };
  addChoice(QStringLiteral("— пропустити —"), 0);
  for (int person = 1; person <= m_target.GroupSize(); ++person) addChoice(m_target.Label(person), person);
  // The boxes come first because Rematch learns the columns' roles from them.
  ShowColumns();
  Rematch();
}

QString ImportAnswersDialog::Header(int col) const {
  // False for a table without rows and for a column past the end of the header row; both show an
  // empty header.
  const bool has = !m_table.rows.empty() && static_cast<size_t>(col) < m_table.rows[0].size();
  return has ? ShownText(QString::fromStdString(m_table.rows[0][static_cast<size_t>(col)])) : QString();
}

void ImportAnswersDialog::ShowColumns() {
  const std::vector<std::string> header = m_table.rows.empty() ? std::vector<std::string>{} : m_table.rows[0];
  const int criteria = m_target.CriterionCount();
  std::vector<std::string> questions;
  QStringList criterionNames;
  for (int k = 0; k < criteria; ++k) {
    const std::string question = m_target.Terms(k).question;
    // The file's cells are UTF-8 and the test's questions are Windows-1251, so they are converted
    // before the guess compares them with the headers.
    questions.push_back(Cp1251ToUtf8(question));
    criterionNames << (question.empty() ? QString::number(k + 1)
                                        : QStringLiteral("%1. %2").arg(k + 1).arg(ToShownQString(question)));
  }
  const AnswerColumns guessed =
      GuessAnswerColumns(header, m_profiles, questions, m_target.CurrentCriterion());
  // The header row decides how many columns are offered; cells of longer rows beyond it get no
  // role.
  ColumnTable->setRowCount(static_cast<int>(header.size()));
  // A test of one criterion shows the table as it always was.
  ColumnTable->setColumnHidden(kCriterionColumn, criteria < 2);
  for (int col = 0; col < static_cast<int>(header.size()); ++col) {
    SetText(ColumnTable, col, 0, Header(col));
    // The example is the first row below the header, which may be missing or shorter than the
    // header.
    const bool hasExample = m_table.rows.size() > 1 && static_cast<size_t>(col) < m_table.rows[1].size();
    SetText(ColumnTable, col, 1,
            hasExample ? ShownText(QString::fromStdString(m_table.rows[1][static_cast<size_t>(col)]))
                       : QString());
    // The empty item has to exist before the first ShowMarks, which sets the text of the item it
    // finds here.
    SetText(ColumnTable, col, kMarksColumn, QString());
    auto* box = new QComboBox(ColumnTable);
    box->setObjectName(QStringLiteral("RoleBox%1").arg(col));
    box->addItems({QStringLiteral("не враховувати"), QStringLiteral("респондент"),
                   QStringLiteral("обирає (+)"), QStringLiteral("відхиляє (-)"),
                   QStringLiteral("очікує, що оберуть"), QStringLiteral("очікує, що відхилять")});
    const auto has = [col](const std::vector<int>& cols) {
      return std::find(cols.begin(), cols.end(), col) != cols.end();
    };
    // The index in the box is the role itself, so the items added above must stay in the order of
    // the role values. The tests run in order, so a column guessed as the respondent takes that
    // role whatever else lists it.
    box->setCurrentIndex(col == guessed.respondent        ? RespondentRole
                         : has(guessed.choices)           ? ChoicesRole
                         : has(guessed.rejections)        ? RejectionsRole
                         : has(guessed.expectedChoosers)  ? ExpectedChoosersRole
                         : has(guessed.expectedRejecters) ? ExpectedRejectersRole
                                                          : Ignored);
    // Connected once the guess is in place; otherwise each column would set off a Rematch while
    // later rows still have no boxes.
    connect(box, &QComboBox::currentIndexChanged, this, [this, col](int role) { RoleChosen(col, role); });
    ColumnTable->setCellWidget(col, 2, box);
    auto* criterionBox = new QComboBox(ColumnTable);
    criterionBox->setObjectName(QStringLiteral("CriterionBox%1").arg(col));
    criterionBox->addItems(criterionNames);
    // A column without an answer role is preset to the current criterion, which then applies if
    // the user later makes it an answer column.
    criterionBox->setCurrentIndex(IsAnswerRole(box->currentIndex()) ? guessed.CriterionOf(col)
                                                                    : m_target.CurrentCriterion());
    connect(criterionBox, &QComboBox::currentIndexChanged, this, [this] { Rematch(); });
    ColumnTable->setCellWidget(col, kCriterionColumn, criterionBox);
    // Finds both boxes through the table, so it can run only after they have been set as cell
    // widgets.
    EnableCriterionBox(col);
  }
}

void ImportAnswersDialog::EnableCriterionBox(int col) {
  CriterionBox(col)->setEnabled(IsAnswerRole(RoleBox(col)->currentIndex()));
}

void ImportAnswersDialog::RoleChosen(int col, int role) {
  // One respondent column: choosing another one makes the earlier one ignored.
  if (role == RespondentRole) {
    for (int other = 0; other < ColumnTable->rowCount(); ++other) {
      if (other != col && RoleBox(other)->currentIndex() == RespondentRole) {
        // Blocked so that the change does not enter RoleChosen again and match the whole file a
        // second time. The handler is skipped for that column, which is why its criterion box is
        // updated by hand below.
        const QSignalBlocker blocker(RoleBox(other));
        RoleBox(other)->setCurrentIndex(Ignored);
        EnableCriterionBox(other);
      }
    }
  }
  EnableCriterionBox(col);
  // One Rematch covers both columns, after all boxes hold their final state.
  Rematch();
}

QComboBox* ImportAnswersDialog::RoleBox(int col) const {
  return qobject_cast<QComboBox*>(ColumnTable->cellWidget(col, 2));
}

QComboBox* ImportAnswersDialog::CriterionBox(int col) const {
  return qobject_cast<QComboBox*>(ColumnTable->cellWidget(col, kCriterionColumn));
}

QComboBox* ImportAnswersDialog::PairBox(int row) {
  const QModelIndex index = m_unmatchedModel->index(row, 1);
  // Becoming current opens the editor; it is opened here when it did not.
  UnmatchedTable->setCurrentIndex(index);
  // The view opens no second editor for a cell, so a box opened by the row becoming current is
  // looked for first.
  if (!UnmatchedTable->indexWidget(index)) UnmatchedTable->edit(index);
  return qobject_cast<QComboBox*>(UnmatchedTable->indexWidget(index));
}

AnswerColumns ImportAnswersDialog::Columns() const {
  AnswerColumns columns;
  // The boxes are the only record of the user's choice, so it is read anew on each call. Columns
  // of one role are listed from left to right.
  for (int col = 0; col < ColumnTable->rowCount(); ++col) {
    const int role = RoleBox(col)->currentIndex();
    switch (role) {
      case RespondentRole:
        columns.respondent = col;
        break;
      case ChoicesRole:
        columns.choices.push_back(col);
        break;
      case RejectionsRole:
        columns.rejections.push_back(col);
        break;
      case ExpectedChoosersRole:
        columns.expectedChoosers.push_back(col);
        break;
      case ExpectedRejectersRole:
        columns.expectedRejecters.push_back(col);
        break;
      default:
        break;
    }
    // Only a criterion above the first gets an entry: the third item of the box, index 2, is
    // stored as 2, and a column set to the first criterion is left out of criterionOf.
    if (IsAnswerRole(role) && CriterionBox(col)->currentIndex() > 0)
      columns.criterionOf[col] = CriterionBox(col)->currentIndex();
  }
  return columns;
}

void ImportAnswersDialog::Rematch() {
  // Builds every row again from the table, since a changed role or criterion can move any cell.
  // The cache is kept, and with it the pairings already made.
  m_rows = MatchAnswerRows(m_table, Columns(), *m_names);
  m_unmatched = UnmatchedNames(m_rows);
  m_unmatchedModel->Reset();
  ShowOutcome();
}

void ImportAnswersDialog::Pair(int unmatchedRow, int person) {
  // A reference into m_unmatched, so that list must not be rebuilt while this runs. The name also
  // keeps its row after being paired, which lets the user change the person or go back to skipping
  // it.
  const std::string& text = m_unmatched[static_cast<size_t>(unmatchedRow)];
  m_names->Pair(text, person);
  // Updates the rows already built instead of calling Rematch: a pairing changes who a name is,
  // not which columns are read.
  RematchName(m_rows, text, *m_names);
  m_unmatchedModel->RowChanged(unmatchedRow);
  ShowOutcome();
}

void ImportAnswersDialog::ShowOutcome() {
  const AnswerColumns columns = Columns();
  // Comes before the views below, because the marks, the notes and the state of the import button
  // are all taken from m_outcome.
  m_outcome = CollectImportedAnswers(m_rows, columns, m_target.GroupSize());
  m_preview->Reset();
  // A file without a column for expectations shows the preview without the matching column,
  // leaving its width to the others.
  PreviewTable->setColumnHidden(4, columns.expectedChoosers.empty());
  PreviewTable->setColumnHidden(5, columns.expectedRejecters.empty());
  ShowMarks();
  ShowUnusedColumns();
  ShowNotes();
}

void ImportAnswersDialog::ShowMarks() {
  for (int col = 0; col < ColumnTable->rowCount(); ++col) {
    const int marks = Count(m_outcome.marksByColumn, col);
    QString text;
    switch (RoleBox(col)->currentIndex()) {
      case RespondentRole:
        // Counts the respondents with collected answers, not the filled cells of the column.
        text = QStringLiteral("респондентів: %1").arg(m_outcome.answers.size());
        break;
      case ChoicesRole:
        text = QStringLiteral("«+»: %1").arg(marks);
        break;
      case RejectionsRole:
        text = QStringLiteral("«-»: %1").arg(marks);
        break;
      case ExpectedChoosersRole:
      case ExpectedRejectersRole:
        text = QStringLiteral("очікувань: %1").arg(marks);
        break;
      default:
        break;
    }
    ColumnTable->item(col, kMarksColumn)->setText(text);
  }
}

void ImportAnswersDialog::ShowUnusedColumns() {
  // Uses the current roles, so a column leaves the warning as soon as it is given one that uses
  // its names.
  const std::vector<int> unused = UnusedNameColumns(Columns(), m_profiles);
  QStringList named;
  for (int col : unused) {
    named << QStringLiteral("«%1» (рядків з іменами: %2)")
                 .arg(Header(col))
                 .arg(m_profiles[static_cast<size_t>(col)].namingRoster);
  }
  UnusedColumnsLabel->setText(
      named.isEmpty() ? QString()
                      : QStringLiteral("Не враховано стовпці, у яких є імена зі списку: ") +
                            named.join(QStringLiteral(", ")) +
                            QStringLiteral(". Якщо це вибори чи відхилення, вкажіть це в «Що містить»."));
  UnusedColumnsLabel->setVisible(!named.isEmpty());
}

QString ImportAnswersDialog::Described(const ImportedName& name) const {
  // The text is a piece of a longer-lived string with no terminator of its own, so its length is
  // passed along.
  const QString text =
      ShownText(QString::fromUtf8(name.text.data(), static_cast<qsizetype>(name.text.size())));
  // An unmatched name shows only the reason; a matched one also shows the person, so the user can
  // see by which rule it was found.
  if (!name.match.Matched())
    return text + QStringLiteral(" — ") + QString::fromUtf8(MatchKindText(name.match.kind));
  return text + QStringLiteral(" → ") + m_target.Label(name.match.person) + QStringLiteral(" (") +
         QString::fromUtf8(MatchKindText(name.match.kind)) + QStringLiteral(")");
}

QString ImportAnswersDialog::Described(const std::vector<ImportedName>& names,
                                       const QString& separator) const {
  QStringList described;
  // On a test of several criteria each answer says which one it is for.
  const bool criteria = m_target.CriterionCount() > 1;
  // Criteria are numbered from 0 inside and from 1 for the user: criterion 0 is shown as "[1]".
  for (const ImportedName& name : names)
    described << (criteria ? QStringLiteral("[%1] ").arg(name.criterion + 1) : QString()) + Described(name);
  return described.join(separator);
}

void ImportAnswersDialog::ShowNotes() {
  int choices = 0;
  int rejections = 0;
  int expected = 0;
  // A respondent can have several records, so the totals run over all of them, while the
  // respondent is counted once by the size of the map.
  for (const auto& [respondent, records] : m_outcome.answers) {
    for (const RespondentRecord& record : records) {
      choices += static_cast<int>(record.choiceOrder.size());
      rejections += static_cast<int>(record.rejectionOrder.size());
      expected += static_cast<int>(record.expectedChoosers.size() + record.expectedRejecters.size());
    }
  }
  QStringList lines;
  lines << QStringLiteral("Буде записано відповіді респондентів: %1.").arg(m_outcome.answers.size());
  lines << QStringLiteral("Позначок «+»: %1, «-»: %2.").arg(choices).arg(rejections);
  if (expected > 0) lines << QStringLiteral("Очікуваних виборів і відхилень: %1.").arg(expected);
  for (const std::string& note : m_outcome.notes) lines << ShownText(QString::fromStdString(note));
  NotesText->setPlainText(lines.join(QStringLiteral("\n")));
  // With no respondent collected there is nothing to write, so the button stays off until a role
  // or a pairing yields one.
  ImportButton->setEnabled(!m_outcome.answers.empty());
}

void ImportAnswersDialog::Import() {
  // Writes before closing: if this throws, accept is not reached and the dialog does not report
  // success.
  m_target.WriteImported(m_outcome);
  accept();
}
