/*
 * Keeps a list of tests and hand-made links between persons, computes a UnitHistory from them and
 * shows it in five tables. Opening, adding a test, following the main window and linking all
 * prepare copies of the entries and links and hand them to Rebuild. Rebuild computes through
 * RunInBackground and replaces m_entries, m_links and m_history only afterwards, so an exception
 * on the way leaves the window on its former data. Links name tests by lasting ids, because
 * positions shift whenever the tests are sorted by date again. The Show methods then refill each
 * table from m_history, and the save methods write that same object to a file.
 */
#include "comparison/UnitHistoryWindow.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "comparison/SparklineDelegate.h"
#include "comparison/UnitHistoryDocument.h"
#include "comparison/UnitHistoryWorkbook.h"
#include "platform/core/PlatformError.h"
#include "platform/core/Text.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Locale.h"
#include "platform/widgets/QtText.h"
#include "progress/ProgressDialog.h"
#include "report/IndexText.h"
#include "testdocument/TestDocumentFile.h"

namespace {

// The person a row of the table of persons shows, as UnitHistory::persons numbers them.
constexpr int kPersonRole = Qt::UserRole + 1;
// How long the main window must stay unchanged before the history is computed again. Each change
// restarts the count: changes at 0, 200 and 400 ms lead to one rebuild at about 700 ms.
constexpr int kFollowDelayMs = 300;

// The name must be Latin-1. The parent owns the table until a layout or tab page takes it over.
QTableWidget* ReadOnlyTable(const char* name, QWidget* parent) {
  auto* table = new QTableWidget(parent);
  table->setObjectName(QString::fromLatin1(name));
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->verticalHeader()->hide();
  return table;
}

// Takes UTF-8, so names kept in CP1251 must be converted before the call. The flags leave out
// editing and dragging; the table owns the item once it is set.
QTableWidgetItem* TextItem(const std::string& utf8) {
  auto* item = new QTableWidgetItem(ShownText(QString::fromStdString(utf8)));
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  return item;
}

// Shows a number's text and sorts by the number; an empty cell (a test the person missed) sorts
// as text, below every number.
class NumberCell : public QTableWidgetItem {
 public:
  NumberCell(double value, const std::string& text)
      : QTableWidgetItem(QString::fromStdString(text)), m_value(value) {
    setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }
  // Compares the stored numbers, so 9 comes before 10, where comparing the texts would put "10"
  // first. Against a cell of another class the answer is false.
  bool operator<(const QTableWidgetItem& other) const override {
    const auto* number = dynamic_cast<const NumberCell*>(&other);
    return number ? m_value < number->m_value : false;
  }

 private:
  // The sort key, kept apart from the text because the text follows the chosen decimal separator
  // and is empty in the column of small lines.
  double m_value;
};

QTableWidgetItem* NumberItem(double value, const std::string& text) { return new NumberCell(value, text); }

// The conversion to double is exact up to 2^53, so counts below that keep their order when sorted.
QTableWidgetItem* CountItem(long long count) {
  return NumberItem(static_cast<double>(count), std::to_string(count));
}

// Empties the table and gives it its new size, ready for filling. Sorting has to be off while
// cells are set: in a sorted table a row may move as soon as its sort cell is filled, and the
// remaining cells would land in another row. The labels come last because they apply only to
// columns that already exist.
void SetHeaders(QTableWidget* table, const std::vector<std::string>& headers, int rows) {
  table->clear();
  table->setSortingEnabled(false);
  table->setColumnCount(static_cast<int>(headers.size()));
  table->setRowCount(rows);
  QStringList labels;
  for (const std::string& header : headers) labels << QString::fromStdString(header);
  table->setHorizontalHeaderLabels(labels);
}

// The person's status index and group per test for the small line; sorted by the last change of
// the index (falling first).
QTableWidgetItem* SparklineItem(const HistoryPerson& person) {
  // Both lists get exactly one entry per test, so the same index means the same test in each. A
  // missed test adds an empty value and group -1 to hold its place.
  QVariantList values, groups;
  std::optional<double> last, beforeLast;
  for (size_t t = 0; t < person.figures.size(); ++t) {
    if (!person.figures[t]) {
      values << QVariant();
      groups << -1;
      continue;
    }
    values << person.figures[t]->statusIndex;
    // Relies on a group being present wherever the figures are; only the figures are tested above.
    groups << static_cast<int>(*person.groups[t]);
    // A missed test does not reach this line, so the change is taken between the last two tests
    // the person sat. Indices 0.5, missed, 0.2 give beforeLast 0.5, last 0.2 and the sort key
    // -0.3.
    beforeLast = last;
    last = person.figures[t]->statusIndex;
  }
  // With fewer than two tests there is no change to measure, and the key 0 places the person
  // between those who fell and those who rose. The text stays empty, as the column is drawn by its
  // own delegate.
  QTableWidgetItem* item = NumberItem(last && beforeLast ? *last - *beforeLast : 0, {});
  item->setData(kSparklineValuesRole, values);
  item->setData(kSparklineGroupsRole, groups);
  item->setToolTip(QStringLiteral("Індекс статусу в кожному тесті; колір точки — значущість"));
  return item;
}

std::string GroupWordIn(const HistoryPerson& person, int test) {
  return person.groups[test] ? SignificanceGroupWord(*person.groups[test]) : "—";
}

}  // namespace

// The owner controls the lifetime, while Qt::Window makes this a separate window despite having a
// parent. Nothing is computed here: m_history stays null until the first Open, and the methods
// that may run earlier check for that.
UnitHistoryWindow::UnitHistoryWindow(std::function<HistoryTest()> testOnScreen, QWidget* owner)
    : QWidget(owner, Qt::Window), m_testOnScreen(std::move(testOnScreen)), m_owner(owner) {
  setObjectName(QStringLiteral("UnitHistoryWindow"));
  setWindowTitle(QStringLiteral("Динаміка підрозділу"));
  resize(1100, 720);
  CreateComponents();
  // Marks come one cell at a time and a test opens cell by cell: the column follows once they
  // settle.
  m_followTimer = new QTimer(this);
  m_followTimer->setSingleShot(true);
  m_followTimer->setInterval(kFollowDelayMs);
  connect(m_followTimer, &QTimer::timeout, this,
          [this] { WhenNoLongWork(this, [this] { RunHandler([this] { FollowTestOnScreen(); }); }); });
}

// Defined here and not in the header because the dialogs are held by unique_ptr to types the
// header only declares; destroying them needs the full types.
UnitHistoryWindow::~UnitHistoryWindow() = default;

void UnitHistoryWindow::CreateComponents() {
  // The handler is copied into the connection, and the window as context object ends the
  // connection when it is destroyed. Each click goes through RunHandler.
  const auto button = [this](const char* name, const QString& caption, auto handler) {
    auto* result = new QPushButton(caption, this);
    result->setObjectName(QString::fromLatin1(name));
    connect(result, &QPushButton::clicked, this, [handler] { RunHandler(handler); });
    return result;
  };
  AddTestButton = button("AddTestButton", QStringLiteral("Додати тест…"), [this] { ChooseAndAddTest(); });
  LinkButton = button("LinkButton", QStringLiteral("Зіставити вручну"), [this] { LinkSelected(); });
  // The history is tested before the dialog runs, so no file name is asked for while there is
  // nothing to write. The PDF button keeps the same order.
  SaveHistoryWorkbookButton = button("SaveHistoryWorkbookButton", QStringLiteral("Зберегти книгу…"), [this] {
    if (m_history && WorkbookDialog->Execute()) SaveWorkbook(WorkbookDialog->FileName());
  });
  SaveHistoryPdfButton = button("SaveHistoryPdfButton", QStringLiteral("Зберегти PDF…"), [this] {
    if (m_history && PdfDialog->Execute()) SavePdf(PdfDialog->FileName());
  });
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(AddTestButton);
  buttons->addWidget(LinkButton);
  buttons->addWidget(SaveHistoryWorkbookButton);
  buttons->addWidget(SaveHistoryPdfButton);
  buttons->addStretch(1);

  Titles = new QLabel(this);
  Titles->setObjectName(QStringLiteral("Titles"));
  Titles->setTextFormat(Qt::PlainText);

  AttentionTable = ReadOnlyTable("AttentionTable", this);
  SuggestionTable = ReadOnlyTable("SuggestionTable", this);
  PersonTable = ReadOnlyTable("PersonTable", this);
  // Linking by hand needs two rows selected at once, and they need not be neighbours.
  PersonTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // A view does not own its column delegates, so the table is made its parent. The one object
  // serves every refill of the table.
  m_sparkline = new SparklineDelegate(PersonTable);
  auto* periods = new QWidget(this);
  PeriodTable = ReadOnlyTable("PeriodTable", periods);
  PeriodNote = new QLabel(periods);
  PeriodNote->setObjectName(QStringLiteral("PeriodNote"));
  PeriodNote->setWordWrap(true);
  auto* periodsLayout = new QVBoxLayout(periods);
  periodsLayout->addWidget(PeriodTable, 1);
  periodsLayout->addWidget(PeriodNote);
  SubunitTable = ReadOnlyTable("SubunitTable", this);

  Tabs = new QTabWidget(this);
  Tabs->setObjectName(QStringLiteral("Tabs"));
  Tabs->addTab(AttentionTable, QStringLiteral("Потребують уваги"));
  Tabs->addTab(PersonTable, QStringLiteral("Особи"));
  // The page is the widget that holds both the table and the note under it; adding the table alone
  // would take it out of that layout.
  Tabs->addTab(PeriodTable->parentWidget(), QStringLiteral("Періоди"));
  Tabs->addTab(SubunitTable, QStringLiteral("Підрозділи"));
  Tabs->addTab(SuggestionTable, QStringLiteral("Можливі збіги"));

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(Titles);
  layout->addWidget(Tabs, 1);

  OpenDialog = std::make_unique<TOpenDialog>(this);
  OpenDialog->SetFilter(QStringLiteral("Тест|*.hurtohraf;*.txt|Усі файли|*"));
  WorkbookDialog = MakeSaveDialog(this, QStringLiteral("Книга Excel|*.xlsx"), QStringLiteral("xlsx"));
  PdfDialog = MakeSaveDialog(this, QStringLiteral("Документ PDF|*.pdf"), QStringLiteral("pdf"));
}

// The first call builds the history from the test on screen alone. If copying or computing throws,
// m_history is still null, the window is not shown and the next call starts anew. Later calls keep
// the tests and links gathered so far.
void UnitHistoryWindow::Open() {
  if (!m_history) {
    std::vector<Entry> entries;
    m_onScreenId = m_nextId++;
    entries.push_back({m_onScreenId, m_testOnScreen()});
    Rebuild(std::move(entries), {});
    m_onScreenStale = false;
  }
  // Must come before the check of m_onScreenStale, because FollowTestOnScreen does nothing while
  // the window is hidden.
  show();
  raise();
  activateWindow();
  if (m_onScreenStale) FollowTestOnScreen();
}

// Before the first Open there is nothing to refresh, since Open takes a fresh copy itself. If the
// window is hidden when the timer fires, FollowTestOnScreen returns before clearing the flag, and
// the next Open catches up.
void UnitHistoryWindow::TestOnScreenChanged() {
  if (!m_history) return;
  m_onScreenStale = true;
  m_followTimer->start();
}

void UnitHistoryWindow::FollowTestOnScreen() {
  // Open also calls this directly, and a count still running would bring a second, needless
  // rebuild.
  m_followTimer->stop();
  if (!m_history || !isVisible()) return;
  m_onScreenStale = false;
  HistoryTest now;
  try {
    now = m_testOnScreen();
  } catch (const PlatformError&) {
    return;  // a test being made (no group yet): its last copy stays
  }
  // Works on a copy, so m_entries still matches m_history if the rebuild throws.
  std::vector<Entry> entries = m_entries;
  const auto onScreen = std::find_if(entries.begin(), entries.end(),
                                     [this](const Entry& entry) { return entry.id == m_onScreenId; });
  if (onScreen == entries.end()) return;
  const std::vector<std::string> namesBefore = onScreen->test.test.input.names;
  const std::vector<std::string>& namesNow = now.test.input.names;
  // Tells whether a link's end still means the same person. Ends in other tests always pass. In
  // the test on screen the number must exist in both name lists and carry the same name: a link to
  // person 5 is dropped if that name was changed or if only four persons are left.
  const auto samePerson = [&](int test, int person) {
    return test != m_onScreenId ||
           (static_cast<size_t>(person) < namesBefore.size() &&
            static_cast<size_t>(person) < namesNow.size() && namesBefore[person] == namesNow[person]);
  };
  // A link survives only if both of its ends do. This has to happen before the new test is moved
  // into its entry, because namesNow refers into it.
  std::vector<IdLink> links;
  for (const IdLink& link : m_links)
    if (samePerson(link.firstTest, link.firstPerson) && samePerson(link.secondTest, link.secondPerson))
      links.push_back(link);
  onScreen->test = std::move(now);
  Rebuild(std::move(entries), std::move(links));
}

// Two leading columns, three per test and the flags come before this one. With 4 tests that is 2 +
// 12 + 1 = 15, the last of 16 columns. Returns 0 while there is no history.
int UnitHistoryWindow::SparklineColumn() const {
  return m_history ? 2 + 3 * static_cast<int>(m_history->labels.size()) + 1 : 0;
}

void UnitHistoryWindow::ChooseAndAddTest() {
  if (OpenDialog->Execute()) AddTest(OpenDialog->FileName());
}

// The test is read first and joined to a copy of the entries afterwards, so a file that cannot be
// read changes nothing. The new entry goes at the end, and Rebuild moves it to its place by date.
// Adding the same path twice makes two entries with separate ids.
void UnitHistoryWindow::AddTest(const std::string& path) {
  HistoryTest added;
  RunInBackground(this, QStringLiteral("Читання тесту…"), [&](const ProgressCallback& progress) {
    added = HistoryTestFromContents(LoadAnyTest(path, progress), path);
  });
  std::vector<Entry> entries = m_entries;
  entries.push_back({m_nextId++, std::move(added)});
  Rebuild(std::move(entries), m_links);
}

// The one place where the entries, links and history change. Takes its arguments by value, so
// callers may pass the members themselves.
void UnitHistoryWindow::Rebuild(std::vector<Entry> entries, std::vector<IdLink> links) {
  // Sorted before the links are placed, since they refer to final positions. The sort is stable:
  // tests that EarlierTest does not tell apart keep the order they had.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return EarlierTest(a.test, b.test); });
  std::vector<HistoryTest> tests;
  tests.reserve(entries.size());
  for (const Entry& entry : entries) tests.push_back(entry.test);
  // Turns an id into a position after sorting. If test 0 is from May and test 1 from March, id 1
  // is at position 0 and id 0 at position 1, so a link from person 4 of test 0 to person 7 of test
  // 1 becomes {1, 4}, {0, 7}.
  const auto indexOf = [&](int id) {
    for (size_t i = 0; i < entries.size(); ++i)
      if (entries[i].id == id) return static_cast<int>(i);
    return -1;
  };
  HistoryLinks placed;
  for (const IdLink& link : links)
    placed.push_back(
        {{indexOf(link.firstTest), link.firstPerson}, {indexOf(link.secondTest), link.secondPerson}});
  std::shared_ptr<const UnitHistory> history;
  RunInBackground(this, QStringLiteral("Динаміка підрозділу…"), [&](const ProgressCallback& progress) {
    history =
        std::make_shared<const UnitHistory>(BuildUnitHistory(tests, placed, progress, NaturalTextOrder()));
  });
  // Reached only when the computation has succeeded. The three are replaced together because
  // ToIdLink takes test positions in m_history as indices into m_entries.
  m_entries = std::move(entries);
  m_links = std::move(links);
  m_history = std::move(history);
  ShowHistory();
}

// The reverse of the placing in Rebuild: positions in the current order become ids that outlast
// the next sort. Valid only for a link taken from the current m_history.
UnitHistoryWindow::IdLink UnitHistoryWindow::ToIdLink(const std::pair<PersonPlace, PersonPlace>& link) const {
  return {m_entries[link.first.test].id, link.first.person, m_entries[link.second.test].id,
          link.second.person};
}

// The indices hold for the current history alone, as a rebuild may number the persons differently.
// The link is therefore stored by test id and person number within the test, and joins m_links
// only if the rebuild succeeds.
void UnitHistoryWindow::LinkPersons(int a, int b) {
  if (!m_history) return;
  std::vector<IdLink> links = m_links;
  links.push_back(ToIdLink(LinkOfPersons(*m_history, a, b)));
  Rebuild(m_entries, std::move(links));
}

// The user may have sorted the table, so a row's position does not tell the person; the index is
// read from the first column's item, where ShowPersons put it. Any selection other than two rows
// ends in the exception.
void UnitHistoryWindow::LinkSelected() {
  std::vector<int> persons;
  for (const QModelIndex& index : PersonTable->selectionModel()->selectedRows())
    persons.push_back(PersonTable->item(index.row(), 0)->data(kPersonRole).toInt());
  if (persons.size() != 2) throw PlatformError("Виберіть у таблиці осіб дві особи, які є однією людиною.");
  LinkPersons(persons[0], persons[1]);
}

void UnitHistoryWindow::ConfirmSuggestion(int suggestion) {
  if (!m_history || suggestion < 0 || suggestion >= static_cast<int>(m_history->suggestions.size())) return;
  // Copied, because linking ends by replacing the history that holds the list.
  const SuggestedMatch match = m_history->suggestions[suggestion];
  LinkPersons(match.earlier, match.later);
}

// Needs a history to be present. The local shared pointer keeps that object alive through the
// writing even if m_history is replaced meanwhile.
void UnitHistoryWindow::SaveWorkbook(const std::string& path) {
  const std::shared_ptr<const UnitHistory> history = m_history;
  RunInBackground(this, QStringLiteral("Збереження книги…"), [&](const ProgressCallback& progress) {
    WriteUnitHistoryWorkbook(path, *history, progress);
  });
}

void UnitHistoryWindow::SavePdf(const std::string& path) {
  const std::shared_ptr<const UnitHistory> history = m_history;
  // Read before the background work starts and handed over as a plain value.
  const char separator = DecimalSeparator();
  RunInBackground(this, QStringLiteral("Збереження PDF…"), [&](const ProgressCallback& progress) {
    WriteUnitHistoryPdf(path, *history, separator, progress);
  });
}

void UnitHistoryWindow::ShowHistory() {
  QString titles = QStringLiteral("Тести за датами:");
  // The numbers start at 1 and match the "(1)", "(2)" in the headers of the table of persons. The
  // label is inserted last, so a "%1" inside it stays as it is.
  for (size_t t = 0; t < m_history->labels.size(); ++t)
    titles += QStringLiteral("\n%1. %2").arg(t + 1).arg(QString::fromStdString(m_history->labels[t]));
  Titles->setText(titles);
  ShowAttention();
  ShowSuggestions();
  ShowPersons();
  ShowPeriods();
  ShowSubunits();
}

// h.attention holds indices into h.persons, and its order is kept because sorting is never turned
// on for this table. Names and sub-units are stored in CP1251 and converted here; the flags' text
// is used as it comes.
void UnitHistoryWindow::ShowAttention() {
  const UnitHistory& h = *m_history;
  const char separator = DecimalSeparator();
  SetHeaders(AttentionTable, {"Особа", "Підрозділ", "Ознаки", "p в останньому тесті"},
             static_cast<int>(h.attention.size()));
  for (int row = 0; row < static_cast<int>(h.attention.size()); ++row) {
    const HistoryPerson& person = h.persons[h.attention[row]];
    AttentionTable->setItem(row, 0, TextItem(Cp1251ToUtf8(person.name)));
    AttentionTable->setItem(row, 1, TextItem(Cp1251ToUtf8(person.subunit)));
    AttentionTable->setItem(row, 2, TextItem(PersonFlagsText(person)));
    AttentionTable->setItem(row, 3, NumberItem(person.lastP, ProbabilityText(person.lastP, separator)));
  }
  AttentionTable->resizeColumnsToContents();
}

void UnitHistoryWindow::ShowSuggestions() {
  const UnitHistory& h = *m_history;
  SetHeaders(SuggestionTable, {"Раніше", "Пізніше", ""}, static_cast<int>(h.suggestions.size()));
  for (int row = 0; row < static_cast<int>(h.suggestions.size()); ++row) {
    const SuggestedMatch& match = h.suggestions[row];
    SuggestionTable->setItem(row, 0, TextItem(Cp1251ToUtf8(h.persons[match.earlier].name)));
    SuggestionTable->setItem(row, 1, TextItem(Cp1251ToUtf8(h.persons[match.later].name)));
    auto* confirm = new QPushButton(QStringLiteral("Так, це одна особа"), SuggestionTable);
    confirm->setObjectName(QStringLiteral("ConfirmMatchButton"));
    // The button remembers its row as the suggestion's index. That holds because this table is
    // never sorted and its buttons are made anew with each history.
    connect(confirm, &QPushButton::clicked, this,
            [this, row] { RunHandler([this, row] { ConfirmSuggestion(row); }); });
    SuggestionTable->setCellWidget(row, 2, confirm);
  }
  SuggestionTable->resizeColumnsToContents();
  Tabs->setTabText(Tabs->indexOf(SuggestionTable),
                   QStringLiteral("Можливі збіги (%1)").arg(static_cast<int>(h.suggestions.size())));
}

// Fills one row per person, with three columns for each test. The headers are built first, since
// their number sets the table's width and the place of the last two columns.
void UnitHistoryWindow::ShowPersons() {
  const UnitHistory& h = *m_history;
  const int tests = static_cast<int>(h.labels.size());
  std::vector<std::string> headers = {"Особа", "Підрозділ"};
  for (int t = 1; t <= tests; ++t) {
    const std::string number = " (" + std::to_string(t) + ")";
    headers.insert(headers.end(), {"\"+\"" + number, "\"-\"" + number, "Значущість" + number});
  }
  headers.emplace_back("Ознаки");
  headers.emplace_back("Індекс статусу за тестами");
  SetHeaders(PersonTable, headers, static_cast<int>(h.persons.size()));
  // The column of small lines moves three to the right with each added test, from 9 with two tests
  // to 12 with three. Without this reset the delegate would stay on column 9, which then holds the
  // "-" counts of test 3.
  for (int col = 0; col < PersonTable->columnCount(); ++col)
    PersonTable->setItemDelegateForColumn(col, nullptr);
  PersonTable->setItemDelegateForColumn(SparklineColumn(), m_sparkline);
  for (int row = 0; row < static_cast<int>(h.persons.size()); ++row) {
    const HistoryPerson& person = h.persons[row];
    QTableWidgetItem* name = TextItem(Cp1251ToUtf8(person.name));
    // Stored while the row still equals the index; LinkSelected depends on it after sorting.
    name->setData(kPersonRole, row);
    PersonTable->setItem(row, 0, name);
    PersonTable->setItem(row, 1, TextItem(Cp1251ToUtf8(person.subunit)));
    for (int t = 0; t < tests; ++t) {
      const int col = 2 + 3 * t;
      // A missed test leaves both count cells without an item and shows only a dash for the group,
      // so it cannot be read as zero choices.
      if (person.figures[t]) {
        PersonTable->setItem(row, col, CountItem(person.figures[t]->choicesReceived));
        PersonTable->setItem(row, col + 1, CountItem(person.figures[t]->rejectionsReceived));
      }
      QTableWidgetItem* group = TextItem(GroupWordIn(person, t));
      PersonTable->setItem(row, col + 2, group);
    }
    PersonTable->setItem(row, static_cast<int>(headers.size()) - 2, TextItem(PersonFlagsText(person)));
    PersonTable->setItem(row, SparklineColumn(), SparklineItem(person));
  }
  // Only now, with all cells set, may rows move. From here on a row's position says nothing about
  // the person in it.
  PersonTable->setSortingEnabled(true);
  PersonTable->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  PersonTable->resizeColumnsToContents();
}

void UnitHistoryWindow::ShowPeriods() {
  const UnitHistory& h = *m_history;
  const char separator = DecimalSeparator();
  // Every period takes one block of kTieSortCount rows for the whole group and one for each
  // sub-unit. Two periods with three sub-units each make 2 * (1 + 3) = 8 blocks.
  int rows = 0;
  for (const HistoryPeriod& period : h.periods)
    rows += kTieSortCount * (1 + static_cast<int>(period.subunits.size()));
  SetHeaders(PeriodTable, {"Період", "Підрозділ", "Вид", "З'явилися", "Зникли", "Збереглися", "Жаккар"},
             rows);
  int row = 0;
  QString note = QString::fromUtf8(kComparisonNote);
  // Writes one block and leaves the shared row counter just below it, so the calls must follow the
  // order wanted on screen.
  const auto add = [&](const std::string& label, const std::string& subunit,
                       const std::array<TieChange, kTieSortCount>& ties) {
    for (int sort = 0; sort < kTieSortCount; ++sort, ++row) {
      const TieChange& t = ties[sort];
      PeriodTable->setItem(row, 0, TextItem(label));
      PeriodTable->setItem(row, 1, TextItem(subunit));
      PeriodTable->setItem(row, 2, TextItem(TieSortName(static_cast<TieSort>(sort))));
      PeriodTable->setItem(row, 3, CountItem(t.formed));
      PeriodTable->setItem(row, 4, CountItem(t.broken));
      PeriodTable->setItem(row, 5, CountItem(t.kept));
      // The index may be absent, and the cell is then left empty instead of showing a number.
      const std::optional<double> jaccard = t.Jaccard();
      if (jaccard) PeriodTable->setItem(row, 6, NumberItem(*jaccard, IndexText(*jaccard, separator)));
    }
  };
  for (const HistoryPeriod& period : h.periods) {
    const std::string label = PeriodLabel(h, period);
    add(label, "уся група", period.ties);
    for (const SubunitTieChanges& subunit : period.subunits)
      add(label, Cp1251ToUtf8(subunit.name), subunit.ties);
    const std::string warning = PeriodWarning(h, period, separator);
    if (!warning.empty()) note += QLatin1Char('\n') + QString::fromStdString(warning);
  }
  PeriodNote->setText(note);
  PeriodTable->resizeColumnsToContents();
}

void UnitHistoryWindow::ShowSubunits() {
  const UnitHistory& h = *m_history;
  const char separator = DecimalSeparator();
  // One row per test for the whole group, then one for each test in which a sub-unit has figures.
  // With 3 tests and two sub-units present in 3 and 2 of them, that is 3 + 3 + 2 = 8. The
  // condition must match the one that skips tests in the filling loop below.
  int rows = static_cast<int>(h.groups.size());
  for (const SubunitHistory& subunit : h.subunits)
    rows += static_cast<int>(std::count_if(subunit.tests.begin(), subunit.tests.end(),
                                           [](const auto& f) { return f.has_value(); }));
  SetHeaders(SubunitTable,
             {"Підрозділ", "Тест", "Осіб", "\"+\" всередині", "\"-\" всередині", "\"+\" іншим", "\"-\" іншим",
              "Єдність", "Розрідність", "Згуртованість"},
             rows);
  int row = 0;
  // Writes into the current row, so it has to be called before the counter moves on.
  const auto indices = [&](double unity, double disunity, double cohesion) {
    SubunitTable->setItem(row, 7, NumberItem(unity, IndexText(unity, separator)));
    SubunitTable->setItem(row, 8, NumberItem(disunity, IndexText(disunity, separator)));
    SubunitTable->setItem(row, 9, NumberItem(cohesion, IndexText(cohesion, separator)));
  };
  // The whole group's rows leave the columns for size and counts empty.
  for (size_t t = 0; t < h.groups.size(); ++t, ++row) {
    SubunitTable->setItem(row, 0, TextItem("уся група"));
    SubunitTable->setItem(row, 1, TextItem(h.labels[t]));
    indices(h.groups[t].unity, h.groups[t].disunity, h.groups[t].cohesion);
  }
  for (const SubunitHistory& subunit : h.subunits)
    for (size_t t = 0; t < subunit.tests.size(); ++t) {
      if (!subunit.tests[t]) continue;
      const SubunitFigures& f = *subunit.tests[t];
      SubunitTable->setItem(row, 0, TextItem(Cp1251ToUtf8(subunit.name)));
      SubunitTable->setItem(row, 1, TextItem(h.labels[t]));
      SubunitTable->setItem(row, 2, CountItem(f.size));
      SubunitTable->setItem(row, 3, CountItem(f.choicesInside));
      SubunitTable->setItem(row, 4, CountItem(f.rejectionsInside));
      SubunitTable->setItem(row, 5, CountItem(f.choicesAcross));
      SubunitTable->setItem(row, 6, CountItem(f.rejectionsAcross));
      // A sub-unit with one member has no pair inside it, so its index cells stay empty while its
      // counts are still shown.
      if (f.size >= 2) indices(f.within.unity, f.within.disunity, f.within.cohesion);
      ++row;
    }
  SubunitTable->resizeColumnsToContents();
}
