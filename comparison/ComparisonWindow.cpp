/*
 * Runs comparisons of two tests in the background, shows the result in tabs and saves it as a
 * workbook or a PDF. Opening a file, swapping the tests and changing the hand pairs all end in
 * Start, whose work compares the tests, then builds the scenes and the table's texts. Finished
 * receives the Outcome on the GUI thread and replaces the members together, so that rows, scenes
 * and persons belong to one comparison. Until then the old result stays, as it does after a cancel
 * or an error. While m_busy is set, requests for another comparison are ignored.
 */
#include "comparison/ComparisonWindow.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <array>
#include <cmath>
#include <limits>
#include <numeric>

#include "comparison/ComparisonDocument.h"
#include "comparison/ComparisonSociograms.h"
#include "comparison/ComparisonText.h"
#include "comparison/ComparisonWorkbook.h"
#include "platform/core/PlatformError.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Locale.h"
#include "platform/widgets/Menu.h"
#include "platform/widgets/QtText.h"
#include "progress/BackgroundWork.h"
#include "progress/ProgressDialog.h"
#include "testdocument/TestDocumentFile.h"

namespace {

// The column numbers are written out in PersonNumber, PersonText, the model's headers, its
// alignment and its sorting. A column added or moved must be changed in all of them.
constexpr int kPersonColumns = 12;

// The number behind a cell, which serves as its sort key and, for most columns, as the source of
// its text. Nothing is returned for the name and the rank, which sort by their own keys, and for
// figures of a test the person is absent from.
std::optional<double> PersonNumber(const ComparedPerson& p, int column) {
  const auto& before = p.figuresBefore;
  const auto& after = p.figuresAfter;
  const auto count = [](const std::optional<PersonFigures>& f, long long PersonFigures::*field) {
    return f ? std::optional(static_cast<double>((*f).*field)) : std::nullopt;
  };
  const auto label = [](const std::optional<PersonFigures>& f) {
    // The label's place in its enum is the key, so the column sorts in the order of the enum and
    // not by the alphabet.
    return f ? std::optional(static_cast<double>(f->status)) : std::nullopt;
  };
  switch (column) {
    case 2:
      return static_cast<double>(p.presence);
    case 3:
      return before ? std::optional(before->statusIndex) : std::nullopt;
    case 4:
      return after ? std::optional(after->statusIndex) : std::nullopt;
    case 5:
      // A change needs a figure on both sides, so those who left or arrived have an empty cell
      // here.
      return p.presence == Presence::Both ? std::optional(p.StatusChange()) : std::nullopt;
    case 6:
      return label(before);
    case 7:
      return label(after);
    case 8:
      return count(before, &PersonFigures::choicesReceived);
    case 9:
      return count(after, &PersonFigures::choicesReceived);
    case 10:
      return count(before, &PersonFigures::rejectionsReceived);
    case 11:
      return count(after, &PersonFigures::rejectionsReceived);
    default:
      return std::nullopt;
  }
}

// Columns 2, 6 and 7 have numbers as well, but those are enum values meant for sorting, so their
// words are made here. The remaining columns print the number itself.
QString PersonText(const ComparedPerson& p, int column, char separator) {
  switch (column) {
    case 0:
      return QString::fromStdString(ComparedPersonName(p));
    case 1:
      return QString::fromStdString(RankText(p));
    case 2:
      return QString::fromStdString(PresenceText(p));
    case 6:
      return QString::fromStdString(StatusLabelOf(p.figuresBefore));
    case 7:
      return QString::fromStdString(StatusLabelOf(p.figuresAfter));
    default: {
      const std::optional<double> number = PersonNumber(p, column);
      if (!number) return QString();
      // The columns from 8 on are counts, held as double just to share one type with the indices,
      // and are printed as whole numbers again.
      if (column >= 8) return QString::number(static_cast<long long>(*number));
      return QString::fromStdString(RealText(number, separator));
    }
  }
}

}  // namespace

// What the window shows of a comparison, made on the comparison's thread: every cell's text and
// sort key of the table of persons, and the lists of changes.
struct ComparisonWindow::ShownTexts {
  struct Row {
    std::array<QString, kPersonColumns> texts;
    std::array<double, kPersonColumns> numbers;  // absent figures sort below every present one
    QString nameKey, rankKey;
  };
  std::vector<Row> rows;
  QString lists;

  // Everything slow about the table is done here, once for each comparison: the model then looks
  // texts up and compares ready keys. Rows follow Comparison::persons, so a row's index here is
  // also the person's index there.
  ShownTexts(const Comparison& c, char separator) {
    rows.reserve(c.persons.size());
    for (const ComparedPerson& p : c.persons) {
      Row row;
      for (int column = 0; column < kPersonColumns; ++column) {
        row.texts[column] = ShownText(PersonText(p, column, separator));
        // A person who arrived has no earlier status index; minus infinity puts them below even an
        // index of -0.25, so they come first when ascending and last when descending.
        row.numbers[column] = PersonNumber(p, column).value_or(-std::numeric_limits<double>::infinity());
      }
      // Lower case is made once here, since a sort compares the same names many times over.
      row.nameKey = row.texts[0].toLower();
      row.rankKey = row.texts[1].toLower();
      rows.push_back(std::move(row));
    }
    // The lists become one plain text: a title with a colon, its lines set in by two spaces, and
    // an empty line after each list.
    for (const ComparisonList& list : ComparisonLists(c, separator)) {
      lists += QString::fromStdString(list.title) + QStringLiteral(":\n");
      for (const std::string& line : list.lines) lists += QStringLiteral("  ") + ShownLines(line) + '\n';
      lists += '\n';
    }
  }
};

namespace {

// The table of persons over texts made beforehand; it sorts itself, by the numbers behind the
// texts, in a few milliseconds even for the largest groups.
class PersonModel : public QAbstractTableModel {
 public:
  using Texts = ComparisonWindow::ShownTexts;

  // m_order takes its size from m_texts, which must therefore stay declared before it. At first
  // row i shows person i.
  PersonModel(std::shared_ptr<const Texts> texts, QObject* parent)
      : QAbstractTableModel(parent), m_texts(std::move(texts)), m_order(m_texts->rows.size()) {
    std::iota(m_order.begin(), m_order.end(), 0);
  }

  // The person (index into Comparison::persons) a row shows.
  int PersonAt(int row) const { return m_order[row]; }

  // A table has no children, so any valid parent has 0 rows and 0 columns.
  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(m_order.size());
  }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : kPersonColumns; }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    static const char* const headers[kPersonColumns] = {
        "Особа",      "Звання",      "Присутність", "Статус було", "Статус стало", "Зміна",
        "Мітка було", "Мітка стало", "+ було",      "+ стало",     "- було",       "- стало"};
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) return QString::fromUtf8(headers[section]);
    return QAbstractTableModel::headerData(section, orientation, role);
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (role == Qt::DisplayRole) return m_texts->rows[m_order[index.row()]].texts[index.column()];
    // Columns 3 to 5 and 8 to 11 hold numbers and go to the right; 6 and 7 between them hold
    // labels and stay on the left.
    if (role == Qt::TextAlignmentRole && index.column() >= 3 && index.column() != 6 && index.column() != 7)
      return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return {};
  }

  // Sorts the order of the persons, not the texts, which are shared and constant. A column of -1,
  // the header's sign for no sorting, leaves the present order.
  void sort(int column, Qt::SortOrder order) override {
    if (column < 0 || column >= kPersonColumns) return;
    // Has to come before m_order changes, so that views can turn what they hold into persistent
    // indexes, which are then moved below.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const auto& rows = m_texts->rows;
    const auto less = [&](int a, int b) {
      if (column == 0) return rows[a].nameKey < rows[b].nameKey;
      if (column == 1) return rows[a].rankKey < rows[b].rankKey;
      return rows[a].numbers[column] < rows[b].numbers[column];
    };
    std::vector<int> before = m_order;
    // Equal keys keep their present order, so sorting by name and then by label gives the names in
    // order within each label. Descending exchanges the arguments instead of negating the result:
    // a negated comparison would call equal keys less than each other, which the sort does not
    // allow.
    std::stable_sort(m_order.begin(), m_order.end(),
                     [&](int a, int b) { return order == Qt::AscendingOrder ? less(a, b) : less(b, a); });
    // The inverse of m_order: the row at which each person now stands.
    std::vector<int> rowOf(m_order.size());
    for (int row = 0; row < static_cast<int>(m_order.size()); ++row) rowOf[m_order[row]] = row;
    QModelIndexList from = persistentIndexList(), to;
    // Keeps the selection on its persons. If the order goes from 0, 1, 2 to 2, 0, 1, an index at
    // row 0 stood for person 0, whose row is now 1, so it moves to row 1.
    for (const QModelIndex& index : from) to << this->index(rowOf[before[index.row()]], index.column());
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
  }

 private:
  // Shared with the window, so the texts live as long as this model even after the window has
  // taken those of a newer comparison.
  std::shared_ptr<const Texts> m_texts;
  std::vector<int> m_order;
};

void FillTable(QTableWidget* table, const std::vector<std::string>& headers,
               const std::vector<std::vector<std::string>>& rows) {
  // The old cells go first, then the size is set, then the labels, because Qt gives labels just to
  // the columns that exist at the time.
  table->clear();
  table->setColumnCount(static_cast<int>(headers.size()));
  table->setRowCount(static_cast<int>(rows.size()));
  QStringList labels;
  for (const std::string& header : headers) labels << QString::fromStdString(header);
  table->setHorizontalHeaderLabels(labels);
  for (int r = 0; r < static_cast<int>(rows.size()); ++r)
    for (int c = 0; c < static_cast<int>(rows[r].size()); ++c) {
      // setItem hands the item over to the table, which deletes it when it is replaced or cleared.
      auto* item = new QTableWidgetItem(QString::fromStdString(rows[r][c]));
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      if (c > 0) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      table->setItem(r, c, item);
    }
  table->resizeColumnsToContents();
}

QTableWidget* ReadOnlyTable(const char* name, QWidget* parent) {
  auto* table = new QTableWidget(parent);
  table->setObjectName(QString::fromLatin1(name));
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->verticalHeader()->hide();
  return table;
}

}  // namespace

ComparisonWindow::ComparisonWindow(std::function<ComparedTest()> testOnScreen, QWidget* owner)
    : QWidget(owner, Qt::Window), m_testOnScreen(std::move(testOnScreen)), m_owner(owner) {
  setObjectName(QStringLiteral("ComparisonWindow"));
  setWindowTitle(QStringLiteral("Порівняння тестів"));
  resize(1100, 720);
  // The components come first, since CreateToolBar fills the tool bar that they create.
  CreateComponents();
  CreateToolBar();
  // The watcher serves one comparison after another, so it is connected once here. A step that
  // arrives after the dialog is gone finds m_progress null and is dropped.
  connect(&m_watcher, &QFutureWatcher<std::shared_ptr<Outcome>>::progressValueChanged, this,
          [this](int value) {
            if (m_progress) m_progress->setValue(value);
          });
  connect(&m_watcher, &QFutureWatcher<std::shared_ptr<Outcome>>::finished, this, &ComparisonWindow::Finished);
}

ComparisonWindow::~ComparisonWindow() {
  // Cancelling asks the work to end early, and the wait makes sure that none is still running when
  // the window's members are destroyed.
  m_watcher.cancel();
  m_watcher.waitForFinished();
}

void ComparisonWindow::CreateComponents() {
  Titles = new QLabel(this);
  Titles->setObjectName(QStringLiteral("Titles"));
  Titles->setTextFormat(Qt::PlainText);
  Titles->setContentsMargins(8, 4, 8, 4);

  PersonTable = new QTableView(this);
  PersonTable->setObjectName(QStringLiteral("PersonTable"));
  // Persons stand in the comparison's order until the user sorts by a column.
  PersonTable->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  // Turning sorting on sorts at once by the section indicated, so the indicator has to be cleared
  // before this line.
  PersonTable->setSortingEnabled(true);
  PersonTable->setSelectionBehavior(QAbstractItemView::SelectRows);
  PersonTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
  PersonTable->verticalHeader()->hide();
  ChangeLists = new QPlainTextEdit(this);
  ChangeLists->setObjectName(QStringLiteral("ChangeLists"));
  ChangeLists->setReadOnly(true);
  auto* persons = new QSplitter(Qt::Horizontal, this);
  persons->addWidget(PersonTable);
  persons->addWidget(ChangeLists);
  persons->setStretchFactor(0, 3);
  persons->setStretchFactor(1, 1);

  auto* ties = new QWidget(this);
  TieTable = ReadOnlyTable("TieTable", ties);
  Note = new QLabel(ties);
  Note->setObjectName(QStringLiteral("Note"));
  Note->setWordWrap(true);
  auto* tiesLayout = new QVBoxLayout(ties);
  tiesLayout->addWidget(TieTable, 1);
  tiesLayout->addWidget(Note);

  auto* subunits = new QWidget(this);
  SubunitTieTable = ReadOnlyTable("SubunitTieTable", subunits);
  SubunitNote = new QLabel(subunits);
  SubunitNote->setObjectName(QStringLiteral("SubunitNote"));
  SubunitNote->setWordWrap(true);
  auto* subunitsLayout = new QVBoxLayout(subunits);
  subunitsLayout->addWidget(SubunitNote);
  subunitsLayout->addWidget(SubunitTieTable, 1);

  GroupTable = ReadOnlyTable("GroupTable", this);
  Sociograms = new ComparisonSociograms(this);
  Sociograms->setObjectName(QStringLiteral("Sociograms"));

  Tabs = new QTabWidget(this);
  Tabs->setObjectName(QStringLiteral("Tabs"));
  Tabs->addTab(persons, QStringLiteral("Особи"));
  Tabs->addTab(ties, QStringLiteral("Зв'язки"));
  Tabs->addTab(subunits, QStringLiteral("Підрозділи"));
  Tabs->addTab(GroupTable, QStringLiteral("Група"));
  Tabs->addTab(Sociograms, QStringLiteral("Соціограми"));

  m_toolBar = new QToolBar(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(m_toolBar);
  layout->addWidget(Titles);
  layout->addWidget(Tabs, 1);

  // The file is chosen before the first comparison makes this window visible, so the dialog
  // belongs to the owner; the save dialogs belong to this window.
  OpenDialog = std::make_unique<TOpenDialog>(m_owner);
  OpenDialog->SetFilter(QStringLiteral("Тест|*.hurtohraf;*.txt|Усі файли|*"));
  WorkbookDialog = MakeSaveDialog(this, QStringLiteral("Книга Excel|*.xlsx"), QStringLiteral("xlsx"));
  PdfDialog = MakeSaveDialog(this, QStringLiteral("Документ PDF|*.pdf"), QStringLiteral("pdf"));
}

void ComparisonWindow::CreateToolBar() {
  // A toggle starts checked, in agreement with the defaults of TieChangesShown, where all three
  // changes are drawn.
  const auto item = [this](const char* name, const QString& caption, bool toggle = false) {
    auto* action = new TMenuItem(QString::fromLatin1(name), caption, this);
    action->setCheckable(toggle);
    action->setChecked(toggle);
    m_toolBar->addAction(action);
    return action;
  };
  SwapCommand = item("SwapCommand", QStringLiteral("Поміняти місцями"));
  PairCommand = item("PairCommand", QStringLiteral("Зіставити вручну"));
  PairSuggestedCommand = item("PairSuggestedCommand", QStringLiteral("Зіставити запропоновані"));
  UnpairCommand = item("UnpairCommand", QStringLiteral("Скасувати ручні пари"));
  m_toolBar->addSeparator();
  SaveWorkbookCommand = item("SaveWorkbookCommand", QStringLiteral("Зберегти порівняння…"));
  PdfCommand = item("PdfCommand", QStringLiteral("PDF…"));
  m_toolBar->addSeparator();
  FormedToggle = item("FormedToggle", QStringLiteral("З'явилися"), true);
  BrokenToggle = item("BrokenToggle", QStringLiteral("Зникли"), true);
  KeptToggle = item("KeptToggle", QStringLiteral("Збереглися"), true);

  SwapCommand->OnClick = [this] { SwapTests(); };
  PairCommand->OnClick = [this] { PairSelected(); };
  UnpairCommand->OnClick = [this] { ForgetHandPairs(); };
  PairSuggestedCommand->OnClick = [this] { PairSuggested(); };
  // The comparison is tested before the dialog runs, so without one the command does nothing and
  // asks for no file name.
  SaveWorkbookCommand->OnClick = [this] {
    if (m_comparison && WorkbookDialog->Execute()) SaveWorkbook(WorkbookDialog->FileName());
  };
  PdfCommand->OnClick = [this] {
    if (m_comparison && PdfDialog->Execute()) SavePdf(PdfDialog->FileName());
  };
  for (TMenuItem* toggle : {FormedToggle, BrokenToggle, KeptToggle})
    toggle->OnClick = [this] { ApplyToggles(); };
}

void ComparisonWindow::ChooseAndCompare() {
  if (OpenDialog->Execute()) CompareWithFile(OpenDialog->FileName());
}

void ComparisonWindow::CompareWithFile(const std::string& path) {
  if (m_busy) return;
  // The test on screen is taken now, on the GUI thread, and the work keeps its own copy, so later
  // changes to it do not reach the comparison under way.
  ComparedTest later = m_testOnScreen();
  Start([path, later = std::move(later)](const ProgressCallback& progress) {
    // Reading the file is the first half of the bar, comparing the second.
    const TestDocument::Contents saved =
        LoadAnyTest(path, [&](long long done, long long total) { progress(done, 2 * std::max(1LL, total)); });
    ComparedTest earlier = ComparedTestFromContents(saved, TestLabel(path, saved.properties.date));
    // The empty third member drops the hand pairs of the comparison before, whose places would
    // mean nothing in another file. The scenes and texts are left empty for Start to fill.
    Outcome outcome{std::move(earlier), later, {}, {}, {}, {}, {}};
    outcome.comparison = std::make_shared<const Comparison>(CompareTests(
        outcome.before, outcome.after, {},
        [&](long long done, long long total) { progress(total + done, 2 * total); }, NaturalTextOrder()));
    return outcome;
  });
}

void ComparisonWindow::CompareGiven(ComparedTest earlier, ComparedTest later) {
  if (m_busy) return;
  Recompare(std::move(earlier), std::move(later), {});
}

// A hand pair has the earlier test's place first, so each is turned round with the tests: (2, 5)
// becomes (5, 2). The members keep the old order until the new comparison has finished.
void ComparisonWindow::SwapTests() {
  if (m_busy || !m_comparison) return;
  HandPairs swapped;
  for (const auto& [earlier, later] : m_handPairs) swapped.emplace_back(later, earlier);
  Recompare(m_after, m_before, std::move(swapped));
}

// The arguments are places in each test's own list, not indices into Comparison::persons. The pair
// is added to a copy, so a comparison that is cancelled or fails leaves m_handPairs as it was.
void ComparisonWindow::PairByHand(int earlierPerson, int laterPerson) {
  if (m_busy || !m_comparison) return;
  HandPairs pairs = m_handPairs;
  pairs.emplace_back(earlierPerson, laterPerson);
  Recompare(m_before, m_after, std::move(pairs));
}

void ComparisonWindow::PairSuggested() {
  if (m_busy || !m_comparison || m_comparison->suggestedPairs.empty()) return;
  HandPairs pairs = m_handPairs;
  // Suggestions are indices into Comparison::persons, while hand pairs are places in the tests, so
  // each is translated: the one who left by `before`, the one who arrived by `after`. Pairs made
  // earlier are kept.
  for (const auto& [left, arrived] : m_comparison->suggestedPairs)
    pairs.emplace_back(m_comparison->persons[left].before, m_comparison->persons[arrived].after);
  Recompare(m_before, m_after, std::move(pairs));
}

void ComparisonWindow::ForgetHandPairs() {
  // Without hand pairs the result would be the same, so nothing is computed again.
  if (m_busy || !m_comparison || m_handPairs.empty()) return;
  Recompare(m_before, m_after, {});
}

void ComparisonWindow::PairSelected() {
  if (!m_comparison) return;
  int left = -1, arrived = -1;
  bool other = false;
  for (const QModelIndex& index : PersonTable->selectionModel()->selectedRows()) {
    // After sorting, a row is no longer the person's index, so the model has to translate it. The
    // cast holds because ShowComparison, which follows each new m_comparison, gives the table a
    // PersonModel.
    const auto* model = static_cast<const PersonModel*>(PersonTable->model());
    const ComparedPerson& person = m_comparison->persons[model->PersonAt(index.row())];
    if (person.presence == Presence::Left && left < 0) {
      left = person.before;
    } else if (person.presence == Presence::Arrived && arrived < 0) {
      arrived = person.after;
    } else {
      // Reached by a person present in both tests, but also by a second one who left or arrived,
      // so that exactly one of each is accepted, in either order.
      other = true;
    }
  }
  if (left < 0 || arrived < 0 || other)
    throw PlatformError("Виберіть у таблиці дві особи: одну, що вибула, і одну, що прибула.");
  PairByHand(left, arrived);
}

// The tests and pairs are taken by value and moved into the work, so it reads no member of the
// window from the other thread.
void ComparisonWindow::Recompare(ComparedTest before, ComparedTest after, HandPairs handPairs) {
  Start([before = std::move(before), after = std::move(after),
         handPairs = std::move(handPairs)](const ProgressCallback& progress) {
    Outcome outcome{before, after, handPairs, {}, {}, {}, {}};
    outcome.comparison = std::make_shared<const Comparison>(
        CompareTests(before, after, handPairs, progress, NaturalTextOrder()));
    return outcome;
  });
}

// Callers test m_busy first; it stays set until Finished. `work` supplies the tests, the pairs and
// the comparison, and what is derived from them is made here for every kind of request.
void ComparisonWindow::Start(Work work) {
  m_busy = true;
  // Before the first result this window is still hidden, so the progress dialog then stands over
  // the owner.
  QWidget* over = isVisible() ? this : m_owner;
  m_progress = new QProgressDialog(QStringLiteral("Порівняння тестів…"), QStringLiteral("Скасувати"), 0,
                                   kProgressSteps, over);
  m_progress->setObjectName(QStringLiteral("ComparisonProgress"));
  m_progress->setWindowModality(Qt::WindowModal);
  // A comparison done within 300 ms shows no dialog at all.
  m_progress->setMinimumDuration(300);
  // The comparison can bring the bar to its end while the scenes and texts are still to be made.
  // Without these two settings the dialog would close or start over then; Finished is what removes
  // it.
  m_progress->setAutoClose(false);
  m_progress->setAutoReset(false);
  connect(m_progress, &QProgressDialog::canceled, &m_watcher,
          &QFutureWatcher<std::shared_ptr<Outcome>>::cancel);
  m_progress->setValue(0);
  // The separator is read here, on the GUI thread, and goes into the work by value.
  m_watcher.setFuture(StartInBackground([work = std::move(work),
                                         separator = DecimalSeparator()](const ProgressCallback& progress) {
    auto outcome = std::make_shared<Outcome>();
    try {
      *outcome = work(progress);
      outcome->scenes = std::make_shared<const ComparisonScenes>(BuildComparisonScenes(*outcome->comparison));
      outcome->texts = std::make_shared<const ShownTexts>(*outcome->comparison, separator);
      progress(1, 1);
    } catch (...) {
      // The error travels to the GUI thread inside the outcome, where Finished can report it; the
      // work itself still ends with a result.
      outcome->error = std::current_exception();
    }
    return outcome;
  }));
}

void ComparisonWindow::Finished() {
  // The dialog, its pointer and m_busy are cleared before any return below, so a cancelled or
  // failed comparison leaves the window ready for the next one.
  delete m_progress;
  m_progress = nullptr;
  m_busy = false;
  // A cancelled future keeps no result, even of work that got to its end: nothing is shown.
  if (m_watcher.isCanceled() || m_watcher.future().resultCount() == 0) return;
  const std::shared_ptr<Outcome> outcome = m_watcher.result();
  if (outcome->error) {
    // Thrown again inside RunHandler so that it is dealt with like an error of a command on this
    // thread. The members are untouched, and the comparison before stays on show.
    RunHandler([&] { std::rethrow_exception(outcome->error); });
    return;
  }
  m_before = std::move(outcome->before);
  m_after = std::move(outcome->after);
  m_handPairs = std::move(outcome->handPairs);
  m_comparison = std::move(outcome->comparison);
  m_scenes = std::move(outcome->scenes);
  m_texts = std::move(outcome->texts);
  ShowComparison();
  // The window first appears with its first result; a first attempt that is cancelled or fails
  // leaves it hidden.
  if (!isVisible()) show();
  raise();
  activateWindow();
}

void ComparisonWindow::ShowComparison() {
  const Comparison& c = *m_comparison;
  QString titles = QStringLiteral("Було: %1\nСтало: %2")
                       .arg(QString::fromStdString(c.beforeLabel), QString::fromStdString(c.afterLabel));
  if (c.repeatedNames)
    titles += QStringLiteral(
        "\nОднакові імена зіставлено за порядком у списку: перевірте позначені «за порядком».");
  Titles->setText(titles);
  // The view hands over neither its old model nor its old selection model.
  QAbstractItemModel* oldModel = PersonTable->model();
  // Both old objects are fetched before setModel, which replaces them in the view, and deleted
  // after it, so the view does not point at a deleted one. Before the first comparison both are
  // null, and deleting null does nothing.
  QItemSelectionModel* oldSelection = PersonTable->selectionModel();
  PersonTable->setModel(new PersonModel(m_texts, PersonTable));
  delete oldSelection;
  delete oldModel;
  const QHeaderView* header = PersonTable->horizontalHeader();
  // The new model starts in the comparison's order, so a sort chosen by the user is applied again.
  // A section of -1 means that none was chosen.
  if (header->sortIndicatorSection() >= 0)
    PersonTable->sortByColumn(header->sortIndicatorSection(), header->sortIndicatorOrder());
  PersonTable->resizeColumnsToContents();
  ChangeLists->setPlainText(m_texts->lists);
  ShowTies();
  ShowGroup();
  Sociograms->SetComparison(m_comparison, m_scenes);
  ApplyToggles();
}

void ComparisonWindow::ShowTies() {
  FillTable(TieTable, kTieColumns, TieRows(*m_comparison, DecimalSeparator()));
  QString note = QString::fromUtf8(kComparisonNote);
  const std::optional<double> choices = m_comparison->ties[static_cast<int>(TieSort::Choice)].Jaccard();
  // Without an index there is nothing to warn of. An index of 0.25 brings the warning, one of
  // exactly 0.3 does not.
  if (choices && *choices < 0.3) {
    note += QStringLiteral("\nУвага: індекс Жаккара виборів %1 — ці тести навряд чи порівнянні.")
                .arg(QString::fromStdString(RealText(choices, DecimalSeparator())));
  }
  Note->setText(note);
  FillTable(SubunitTieTable, kSubunitTieColumns, SubunitTieRows(*m_comparison, DecimalSeparator()));
  SubunitNote->setText(m_comparison->subunits.empty()
                           ? QStringLiteral("Тест «стало» не ділить осіб на підрозділи.")
                           : QStringLiteral("Зв'язки між особами одного підрозділу (за тестом «стало»)."));
}

void ComparisonWindow::ShowGroup() {
  FillTable(GroupTable, kGroupColumns, GroupRows(*m_comparison, DecimalSeparator()));
}

void ComparisonWindow::ApplyToggles() {
  // The values fill TieChangesShown by position, so they must stay in its order: formed, broken,
  // kept.
  Sociograms->SetShown({FormedToggle->isChecked(), BrokenToggle->isChecked(), KeptToggle->isChecked()});
}

// The documents are written on another thread from the comparison shown now, which a comparison
// finished meanwhile may replace on the window but not in the work's hands.
void ComparisonWindow::SaveWorkbook(const std::string& path) {
  const std::shared_ptr<const Comparison> comparison = m_comparison;
  // The work captures `path` and the local pointer by reference, so this call has to last until
  // the work is done.
  RunInBackground(this, QStringLiteral("Збереження порівняння…"), [&](const ProgressCallback& progress) {
    WriteComparisonWorkbook(path, *comparison, progress);
  });
}

void ComparisonWindow::SavePdf(const std::string& path) {
  const std::shared_ptr<const Comparison> comparison = m_comparison;
  const std::shared_ptr<const ComparisonScenes> scenes = m_scenes;
  // The toggles are copied before the work starts, so the PDF draws the changes shown at that
  // moment and the widget is not read from another thread.
  const TieChangesShown shown = Sociograms->Shown();
  RunInBackground(this, QStringLiteral("Збереження PDF…"), [&](const ProgressCallback& progress) {
    WriteComparisonPdf(path, *comparison, *scenes, shown, progress);
  });
}
