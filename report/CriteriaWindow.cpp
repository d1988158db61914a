/*
 * Shows a sortable table of persons across the test's criteria and keeps it in step with the test.
 * Refresh computes an AcrossTable, labels its persons and hands both to CriteriaTableModel, which
 * the view reads through a sorting proxy. A change to the test, or the window becoming active,
 * only starts a short timer that leads to Refresh, while ShowBeside refreshes at once. The label
 * above the table is filled from the model, so the model has to be updated first.
 */
#include "report/CriteriaWindow.h"

#include <QAbstractTableModel>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

#include "platform/core/Text.h"
#include "platform/widgets/Form.h"
#include "progress/ProgressDialog.h"
#include "testdocument/TestDocument.h"

namespace {

// The widths follow the first rows only: measuring every row of a large group would stall.
constexpr int kMeasuredRows = 200;

// A person as the table names them: "сержант Другий", "№ 4" without a name.
QString PersonLabel(const CellTable& roster, int person) {
  // The roster keeps the rank in column 0 and the name in column 1, a row per person. Without a
  // name the rank is not shown either.
  const std::string name = Cp1251ToUtf8(roster.Cells(1, person));
  if (name.empty()) return QStringLiteral("№ %1").arg(person);
  const std::string rank = Cp1251ToUtf8(roster.Cells(0, person));
  return QString::fromStdString(rank.empty() ? name : rank + " " + name);
}

}  // namespace

// The table's rows as a model: cells are made as the view asks for them, so a large group costs
// no more than the rows shown.
class CriteriaTableModel : public QAbstractTableModel {
 public:
  explicit CriteriaTableModel(QObject* parent) : QAbstractTableModel(parent) {}

  // Takes over a new table and its labels; persons[i] must belong to table.persons[i], since
  // data() reads both by the same row. The reset around the change makes the view and the proxy
  // drop indexes into the old rows, whose number may differ.
  void Show(AcrossTable table, std::vector<QString> persons) {
    beginResetModel();
    m_table = std::move(table);
    m_persons = std::move(persons);
    m_flagged = QColor(255, 243, 205);
    // Show runs again on each refresh, so the old headings would otherwise pile up in front of the
    // new ones.
    m_headings.clear();
    for (std::size_t c = 0; c < m_table.criteria.size(); ++c) {
      const CriterionTerms& terms = m_table.criteria[c];
      m_headings << QString::fromStdString(CriterionHeading(terms, static_cast<int>(c))) +
                        QStringLiteral(" (") + QString::fromUtf8(CriterionKindName(terms.kind)) +
                        QStringLiteral(")");
    }
    endResetModel();
  }
  const QStringList& Headings() const { return m_headings; }
  bool Empty() const { return m_table.persons.empty(); }

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(m_table.persons.size());
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : FlagsColumn() + 1;
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal) return {};
    // Three columns a criterion, after number and name: section 6 gives (6 - 2) / 3 = 1, the
    // second criterion, and (6 - 2) % 3 = 1, its "-" received. The result means nothing outside
    // the criterion columns, hence ofCriterion.
    const int criterion = (section - 2) / 3;
    const bool ofCriterion = section >= 2 && section < FlagsColumn();
    // The column header carries only the criterion's number; its full heading is given here.
    if (role == Qt::ToolTipRole && ofCriterion) return m_headings[criterion];
    if (role != Qt::DisplayRole) return {};
    if (section == 0) return QStringLiteral("№");
    if (section == 1) return QStringLiteral("Особа");
    if (!ofCriterion) return QStringLiteral("Відмінності між критеріями");
    static const QString parts[] = {QStringLiteral("\"+\" отримано"), QStringLiteral("\"-\" отримано"),
                                    QStringLiteral("Значущість")};
    return QStringLiteral("Критерій %1\n").arg(criterion + 1) + parts[(section - 2) % 3];
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    const PersonAcross& person = m_table.persons[static_cast<std::size_t>(index.row())];
    const int column = index.column();
    // Decided before the column is looked at, so a person with flags has the whole row coloured.
    if (role == Qt::BackgroundRole) return person.flags.empty() ? QVariant() : QVariant(m_flagged);
    if (role == Qt::TextAlignmentRole && IsCount(column))
      return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    if (role != Qt::DisplayRole) return {};
    // Returned as a number rather than text, so that the proxy sorts 2 before 10.
    if (column == 0) return person.number;
    if (column == 1) return m_persons[static_cast<std::size_t>(index.row())];
    if (column == FlagsColumn()) return QString::fromStdString(AcrossFlagsText(person));
    const CriterionStanding& standing = person.criteria[static_cast<std::size_t>((column - 2) / 3)];
    switch ((column - 2) % 3) {
      case 0:
        return standing.choices;
      case 1:
        return standing.rejections;
      default:
        return QString::fromStdString(SignificanceGroupWord(standing.group));
    }
  }

 private:
  // The last column, which moves with the number of criteria: 2 + 3 * 2 = 8 for two of them, nine
  // columns in all.
  int FlagsColumn() const { return 2 + 3 * static_cast<int>(m_table.criteria.size()); }
  bool IsCount(int column) const {
    return column == 0 || (column >= 2 && column < FlagsColumn() && (column - 2) % 3 < 2);
  }

  AcrossTable m_table;
  std::vector<QString> m_persons;
  QStringList m_headings;
  QColor m_flagged;
};

CriteriaWindow::CriteriaWindow(TestDocument& test, QWidget* parent)
    : QWidget(parent, Qt::Window), m_test(test) {
  // Comes before the timer and the listener are connected, because Refresh uses the model and the
  // widgets made here.
  CreateComponents();
  // Starting a running timer begins its 150 ms anew, so a burst of changes ends in one refresh
  // after the last of them.
  m_refresh.setSingleShot(true);
  m_refresh.setInterval(150);
  connect(&m_refresh, &QTimer::timeout, this, [this] { WhenNoLongWork(this, [this] { Refresh(); }); });
  // A hidden window skips changes; ShowBeside catches up when it is next opened.
  m_listener = m_test.AddChangeListener([this] {
    if (isVisible()) m_refresh.start();
  });
}

// The listener captures this window, so it must be gone from the test before the window is.
CriteriaWindow::~CriteriaWindow() { m_test.RemoveChangeListener(m_listener); }

void CriteriaWindow::CreateComponents() {
  setObjectName(QStringLiteral("CriteriaWindow"));
  setWindowTitle(QStringLiteral("Критерії"));
  resize(900, 520);
  CriteriaLabel = new QLabel(this);
  CriteriaLabel->setObjectName(QStringLiteral("CriteriaLabel"));
  CriteriaLabel->setWordWrap(true);
  CriteriaLabel->setTextFormat(Qt::PlainText);
  m_model = new CriteriaTableModel(this);
  m_sorted = new QSortFilterProxyModel(this);
  // The proxy reorders rows for the view only; the model keeps the order of AcrossTable and gets
  // indexes already mapped back to it.
  m_sorted->setSourceModel(m_model);
  CriteriaTable = new QTableView(this);
  CriteriaTable->setObjectName(QStringLiteral("CriteriaTable"));
  CriteriaTable->setModel(m_sorted);
  CriteriaTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  CriteriaTable->setSelectionBehavior(QAbstractItemView::SelectRows);
  CriteriaTable->setSortingEnabled(true);
  CriteriaTable->sortByColumn(0, Qt::AscendingOrder);
  CriteriaTable->verticalHeader()->hide();
  CriteriaTable->horizontalHeader()->setStretchLastSection(true);
  CriteriaTable->horizontalHeader()->setResizeContentsPrecision(kMeasuredRows);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(CriteriaLabel);
  layout->addWidget(CriteriaTable, 1);
}

void CriteriaWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The event also comes when the window loses activation, which needs no refresh. Going through
  // the timer merges this with a refresh already pending.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) m_refresh.start();
}

void CriteriaWindow::ShowBeside(QWidget* mainWindow) {
  // Placed only when hidden, so an open window stays where the user moved it.
  if (!isVisible() && mainWindow) PlaceBesideMainWindow(*this, *mainWindow);
  Refresh();
  show();
  raise();
  activateWindow();
}

void CriteriaWindow::Refresh() {
  // Uses the default significance level; the groups and flags shown rest on it.
  AcrossTable table = AcrossCriteriaOfTest(m_test, kDefaultSignificanceLevel);
  std::vector<QString> persons;
  // The labels are made while the table is still here, since Show takes it over by move.
  persons.reserve(table.persons.size());
  for (const PersonAcross& person : table.persons)
    persons.push_back(PersonLabel(m_test.Roster(), person.number));
  m_model->Show(std::move(table), std::move(persons));
  // Read after Show, so that Empty and Headings speak of the new table: one heading a line, or a
  // notice when there are no persons.
  CriteriaLabel->setText(m_model->Empty() ? QStringLiteral("Для таблиці потрібно щонайменше двоє опитаних.")
                                          : m_model->Headings().join(QLatin1Char('\n')));
  // Widths are fitted again on each refresh, as texts and the number of columns may have changed;
  // this replaces widths the user has dragged.
  CriteriaTable->resizeColumnsToContents();
}
