#include "report/CriteriaWindow.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include "platform/core/Text.h"
#include "progress/ProgressDialog.h"
#include "testdocument/TestDocument.h"

namespace {

// A person as the table names them: "сержант Другий", "№ 4" without a name.
QString PersonLabel(const CellTable& roster, int person) {
  const std::string name = Cp1251ToUtf8(roster.Cells(1, person));
  if (name.empty()) return QStringLiteral("№ %1").arg(person);
  const std::string rank = Cp1251ToUtf8(roster.Cells(0, person));
  return QString::fromStdString(rank.empty() ? name : rank + " " + name);
}

QTableWidgetItem* NumberItem(long long value) {
  auto* item = new QTableWidgetItem;
  item->setData(Qt::DisplayRole, value);
  item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return item;
}

QTableWidgetItem* TextItem(const std::string& utf8) {
  return new QTableWidgetItem(QString::fromStdString(utf8));
}

}  // namespace

CriteriaWindow::CriteriaWindow(TestDocument& test, QWidget* parent)
    : QWidget(parent, Qt::Window), m_test(test) {
  CreateComponents();
  m_refresh.setSingleShot(true);
  m_refresh.setInterval(150);
  connect(&m_refresh, &QTimer::timeout, this, [this] { WhenNoLongWork(this, [this] { Refresh(); }); });
  m_listener = m_test.AddChangeListener([this] {
    if (isVisible()) m_refresh.start();
  });
}

CriteriaWindow::~CriteriaWindow() { m_test.RemoveChangeListener(m_listener); }

void CriteriaWindow::CreateComponents() {
  setObjectName(QStringLiteral("CriteriaWindow"));
  setWindowTitle(QStringLiteral("Критерії"));
  resize(900, 520);
  CriteriaLabel = new QLabel(this);
  CriteriaLabel->setObjectName(QStringLiteral("CriteriaLabel"));
  CriteriaLabel->setWordWrap(true);
  CriteriaLabel->setTextFormat(Qt::PlainText);
  CriteriaTable = new QTableWidget(this);
  CriteriaTable->setObjectName(QStringLiteral("CriteriaTable"));
  CriteriaTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  CriteriaTable->setSelectionBehavior(QAbstractItemView::SelectRows);
  CriteriaTable->verticalHeader()->hide();
  CriteriaTable->horizontalHeader()->setStretchLastSection(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(CriteriaLabel);
  layout->addWidget(CriteriaTable, 1);
}

void CriteriaWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) m_refresh.start();
}

void CriteriaWindow::ShowBeside(QWidget* mainWindow) {
  if (!isVisible() && mainWindow) move(mainWindow->geometry().topRight() + QPoint(8, 0));
  Refresh();
  show();
  raise();
  activateWindow();
}

void CriteriaWindow::Refresh() { ShowTable(AcrossCriteriaOfTest(m_test, kDefaultSignificanceLevel)); }

void CriteriaWindow::ShowTable(const AcrossTable& table) {
  QStringList criteria;
  for (std::size_t c = 0; c < table.criteria.size(); ++c) {
    const CriterionTerms& terms = table.criteria[c];
    criteria << QString::fromStdString(CriterionHeading(terms, static_cast<int>(c))) + QStringLiteral(" (") +
                    QString::fromUtf8(CriterionKindName(terms.kind)) + QStringLiteral(")");
  }
  CriteriaLabel->setText(table.persons.empty()
                             ? QStringLiteral("Для таблиці потрібно щонайменше двоє опитаних.")
                             : criteria.join(QLatin1Char('\n')));
  const int count = static_cast<int>(table.criteria.size());
  const int flagsColumn = 2 + 3 * count;
  CriteriaTable->setSortingEnabled(false);
  CriteriaTable->clear();
  CriteriaTable->setColumnCount(flagsColumn + 1);
  CriteriaTable->setRowCount(static_cast<int>(table.persons.size()));
  QStringList headers = {QStringLiteral("№"), QStringLiteral("Особа")};
  for (int c = 1; c <= count; ++c) {
    const QString criterion = QStringLiteral("Критерій %1\n").arg(c);
    headers << criterion + QStringLiteral("\"+\" отримано") << criterion + QStringLiteral("\"-\" отримано")
            << criterion + QStringLiteral("Значущість");
  }
  headers << QStringLiteral("Відмінності між критеріями");
  CriteriaTable->setHorizontalHeaderLabels(headers);
  for (int c = 0; c < count; ++c)
    for (int column = 2 + 3 * c; column < 5 + 3 * c; ++column)
      CriteriaTable->horizontalHeaderItem(column)->setToolTip(criteria[c]);
  const CellTable& roster = m_test.Roster();
  const QBrush flagged(QColor(255, 243, 205));
  for (int row = 0; row < static_cast<int>(table.persons.size()); ++row) {
    const PersonAcross& person = table.persons[static_cast<std::size_t>(row)];
    CriteriaTable->setItem(row, 0, NumberItem(person.number));
    CriteriaTable->setItem(row, 1, new QTableWidgetItem(PersonLabel(roster, person.number)));
    for (int c = 0; c < count; ++c) {
      const CriterionStanding& standing = person.criteria[static_cast<std::size_t>(c)];
      CriteriaTable->setItem(row, 2 + 3 * c, NumberItem(standing.choices));
      CriteriaTable->setItem(row, 3 + 3 * c, NumberItem(standing.rejections));
      CriteriaTable->setItem(row, 4 + 3 * c, TextItem(SignificanceGroupWord(standing.group)));
    }
    CriteriaTable->setItem(row, flagsColumn, TextItem(AcrossFlagsText(person)));
    if (!person.flags.empty())
      for (int column = 0; column <= flagsColumn; ++column)
        CriteriaTable->item(row, column)->setBackground(flagged);
  }
  CriteriaTable->resizeColumnsToContents();
  CriteriaTable->setSortingEnabled(true);
}
