/*
 * Lets the user choose participants, sizes and conditions, runs the search in the background and
 * shows the groups in a tree where persons can be dragged between them. Start launches a worker
 * that shares its best split through a mutex; Poll shows it on a timer and Finished takes the
 * outcome. m_computed is the split as found and m_shown the one on screen, so changes by hand are
 * their difference. m_variants collects results to exclude from the next search. The split shown
 * is also stored in the test, and TestChanged compares against that copy.
 */
#include "teams/TeamsWindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDropEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/core/PlatformError.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/Locale.h"
#include "platform/widgets/QtText.h"
#include "progress/BackgroundWork.h"
#include "progress/Progress.h"
#include "report/IndexText.h"
#include "sociomatrix/Sociomatrix.h"
#include "testdocument/TestDocument.h"

// The window's constructor and destructor do not touch this pointer, so whoever sets it must also
// clear it.
TeamsWindow* TeamsForm = nullptr;

namespace {

// Set on members only, so its presence tells a person's item from a group's heading.
constexpr int kPersonRole = Qt::UserRole;
// Up to this many persons each better split is shown as the search finds it.
constexpr size_t kLiveSplitLimit = 2'000;
// Set on headings and members alike, so that a point over either one resolves to a group.
constexpr int kGroupRole = Qt::UserRole + 1;

QString Utf8(const std::string& text) { return QString::fromStdString(text); }

// "12" or, when it changed, "12 (+2)".
QString WithChange(long long value, std::optional<long long> before) {
  QString text = QString::number(value);
  // A negative difference brings its own minus sign, so only the plus is added: 12 after 14 reads
  // "12 (-2)". An unchanged value gets no brackets.
  if (before && *before != value)
    text += QStringLiteral(" (%1%2)").arg(value > *before ? "+" : "").arg(value - *before);
  return text;
}

QString Decimal(double value) { return QString::fromStdString(IndexText(value, DecimalSeparator())); }

QString CohesionText(double value, std::optional<double> before) {
  QString text = Decimal(value);
  // The texts are compared, not the doubles, so a difference that rounding hides is not announced
  // as a change.
  if (before && Decimal(*before) != text) text += QStringLiteral(" (було %1)").arg(Decimal(*before));
  return text;
}

}  // namespace

namespace {

// The tree's items of a split: a group per top-level item, its members below, made apart from any
// tree (so on any thread); with the figures' changes against `before` when given.
QList<QTreeWidgetItem*> SplitItems(const SociogramData& data, const TeamProblem& problem,
                                   const TeamSplit& split, const std::optional<TeamSplit>& before) {
  const std::vector<TeamGroupFigures> figures = TeamFigures(problem, split);
  std::vector<TeamGroupFigures> figuresBefore;
  if (before) figuresBefore = TeamFigures(problem, *before);
  QList<QTreeWidgetItem*> groupItems;
  for (size_t g = 0; g < figures.size(); ++g) {
    const TeamGroupFigures& group = figures[g];
    // Groups are matched by number, so both splits need the same group count; WithPersonMoved
    // keeps it.
    const TeamGroupFigures* was = before ? &figuresBefore[g] : nullptr;
    auto old = [&](long long TeamGroupFigures::*field) {
      return was ? std::optional<long long>(was->*field) : std::nullopt;
    };
    const QString title =
        QStringLiteral("Група %1: %2 ос.; «+» %3, «−» %4, згуртованість %5")
            .arg(g + 1)
            .arg(WithChange(static_cast<long long>(group.members.size()),
                            was ? std::optional<long long>(was->members.size()) : std::nullopt))
            .arg(WithChange(group.choices, old(&TeamGroupFigures::choices)))
            .arg(WithChange(group.rejections, old(&TeamGroupFigures::rejections)))
            .arg(CohesionText(group.cohesion, was ? std::optional<double>(was->cohesion) : std::nullopt));
    auto* groupItem = new QTreeWidgetItem(QStringList{title});
    groupItems.append(groupItem);
    groupItem->setData(0, kGroupRole, static_cast<int>(g));
    // Headings take drops but can be neither selected nor dragged.
    groupItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsDropEnabled);
    for (const TeamMemberFigures& member : group.members) {
      // The heading owns its members' items, so deleting the heading deletes them too.
      auto* item = new QTreeWidgetItem(
          groupItem, {ToQString(PersonLabel(data, member.person)), ToQString(data.ranks[member.person]),
                      QString::number(member.choicesGiven), QString::number(member.rejectionsGiven),
                      member.withoutSupport ? QStringLiteral("без опори") : QString()});
      item->setData(0, kPersonRole, member.person);
      item->setData(0, kGroupRole, static_cast<int>(g));
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
    }
  }
  return groupItems;
}

}  // namespace

TeamTree::TeamTree(QWidget* parent) : QTreeWidget(parent) {
  setDragDropMode(QAbstractItemView::InternalMove);
  setSelectionMode(QAbstractItemView::SingleSelection);
}

// Gives -1 for no item, as when the point is over empty space, and for an item without a group.
int TeamTree::GroupOfItem(const QTreeWidgetItem* item) {
  if (!item) return -1;
  const QVariant group = item->data(0, kGroupRole);
  return group.isValid() ? group.toInt() : -1;
}

// Qt's view removes the dragged row itself after a drop that ends as a move. Ignoring the action
// prevents that, and the base class's handler is left out for the same reason.
void TeamTree::dropEvent(QDropEvent* event) {
  // The window moves the person and shows the groups anew; the view itself moves nothing.
  event->setDropAction(Qt::IgnoreAction);
  event->accept();
  DropCurrentAt(event->position().toPoint());
}

// The dragged item is taken to be the current one, which single selection allows. Returns false,
// with nothing called, when that item is no person, the point is over no group or no handler is
// set.
bool TeamTree::DropCurrentAt(QPoint point) {
  const QTreeWidgetItem* dragged = currentItem();
  const int group = GroupOfItem(itemAt(point));
  if (!dragged || !dragged->data(0, kPersonRole).isValid() || group < 0 || !OnPersonDropped) return false;
  // The window's handler rebuilds the tree and deletes its items, so dragged must not be used
  // after this call.
  OnPersonDropped(dragged->data(0, kPersonRole).toInt(), group);
  return true;
}

TeamsWindow::TeamsWindow(TestDocument& test, QWidget* parent)
    : QWidget(parent, Qt::Window), m_test(test), m_sociomatrix(test.Sociomatrix()), m_roster(test.Roster()) {
  setObjectName(QStringLiteral("TeamsWindow"));
  setWindowTitle(QStringLiteral("Розподіл на групи"));
  resize(900, 700);
  // The widgets must exist before ConnectHandlers connects their signals.
  CreateComponents();
  ConnectHandlers();
  // Remembered before the listener is added, so that the first notice is compared with the test
  // the window was opened for.
  m_testSeen = {m_test.FileName(), m_test.CountText()};
  m_testListener = m_test.AddChangeListener([this] { TestChanged(); });
  // The thread pool waits for its work when the program ends: a quit stops the search first.
  if (QCoreApplication::instance())
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] { StopSearch(); });
}

TeamsWindow::~TeamsWindow() {
  // The listener captures this window, so it goes first: no notice may arrive while the window is
  // being torn down.
  m_test.RemoveChangeListener(m_testListener);
  StopSearch();
  // Cancelling only asks the search to stop; waiting here keeps it from outliving the window.
  m_watcher.waitForFinished();
}

// A closed window needs no result, so the search is discarded rather than merely cancelled.
void TeamsWindow::closeEvent(QCloseEvent* event) {
  StopSearch();
  QWidget::closeEvent(event);
}

void TeamsWindow::CreateComponents() {
  // Returns the widget with its own type, so a widget can be created, named and assigned in one
  // expression.
  auto named = [](auto* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
  };
  Participants = named(new QListWidget(this), "TeamParticipants");
  ParticipantsCombo = named(new QComboBox(this), "TeamParticipantsCombo");
  TeamCountSpin = named(new QSpinBox(this), "TeamCountSpin");
  TeamCountSpin->setSpecialValueText(QStringLiteral("за розміром"));
  TeamMinSpin = named(new QSpinBox(this), "TeamMinSpin");
  TeamMaxSpin = named(new QSpinBox(this), "TeamMaxSpin");
  TeamMaxSpin->setSpecialValueText(QStringLiteral("без меж"));
  // Qt shows the special text at a spin box's minimum, so 0 must be in range for "за розміром" and
  // "без меж". The same zeros mean "no count given" and "no upper bound" in TeamConstraints.
  for (QSpinBox* spin : {TeamCountSpin, TeamMinSpin, TeamMaxSpin}) spin->setRange(0, kMaxGroupSize);
  // Must follow the loop, which sets the minimum of all three to 0.
  TeamMinSpin->setMinimum(1);
  FirstPerson = named(new QComboBox(this), "TeamFirstPerson");
  SecondPerson = named(new QComboBox(this), "TeamSecondPerson");
  FixGroupSpin = named(new QSpinBox(this), "TeamFixGroupSpin");
  // Groups are numbered from 1 for the user; AddFixed takes the 1 off again.
  FixGroupSpin->setRange(1, kMaxGroupSize);
  FixGroupSpin->setPrefix(QStringLiteral("група "));
  TogetherButton = named(new QPushButton(QStringLiteral("Разом"), this), "TeamTogetherButton");
  ApartButton = named(new QPushButton(QStringLiteral("Окремо"), this), "TeamApartButton");
  FixButton = named(new QPushButton(QStringLiteral("Закріпити першого"), this), "TeamFixButton");
  ConditionList = named(new QListWidget(this), "TeamConditionList");
  RemoveConditionButton =
      named(new QPushButton(QStringLiteral("Прибрати умову"), this), "TeamRemoveConditionButton");
  TeamsRunButton = named(new QPushButton(QStringLiteral("Розподілити"), this), "TeamsRunButton");
  AnotherButton = named(new QPushButton(QStringLiteral("Інший варіант"), this), "TeamsAnotherButton");
  // Another variant needs an earlier one to differ from, so Finished enables the button once there
  // is one.
  AnotherButton->setEnabled(false);
  CancelButton = named(new QPushButton(QStringLiteral("Скасувати"), this), "TeamsCancelButton");
  CancelButton->setEnabled(false);
  Progress = named(new QProgressBar(this), "TeamsProgress");
  Progress->setRange(0, kProgressSteps);
  Progress->setValue(0);
  Objective = named(new QLabel(Utf8(TeamObjectiveStatement()), this), "TeamsObjective");
  Objective->setWordWrap(true);
  Status = named(new QLabel(this), "TeamsStatus");
  Status->setWordWrap(true);
  Result = named(new TeamTree(this), "TeamsResult");
  Result->setHeaderLabels({QStringLiteral("Група / особа"), QStringLiteral("Звання"),
                           QStringLiteral("Обрав у групі"), QStringLiteral("Відхилив у групі"),
                           QStringLiteral("Опора")});
  // The figures' columns as wide as their headers; the names take the rest.
  Result->header()->setStretchLastSection(false);
  Result->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  for (int col = 1; col < Result->columnCount(); ++col)
    Result->header()->setSectionResizeMode(col, QHeaderView::ResizeToContents);
  WhatIf = named(new QLabel(this), "TeamsWhatIf");
  WhatIf->setWordWrap(true);

  auto* sizes = new QFormLayout;
  sizes->addRow(QStringLiteral("Кількість груп:"), TeamCountSpin);
  sizes->addRow(QStringLiteral("Розмір групи від:"), TeamMinSpin);
  sizes->addRow(QStringLiteral("до:"), TeamMaxSpin);
  auto* conditionInput = new QHBoxLayout;
  for (QWidget* widget : std::initializer_list<QWidget*>{FirstPerson, SecondPerson, TogetherButton,
                                                         ApartButton, FixGroupSpin, FixButton})
    conditionInput->addWidget(widget);
  auto* conditions = new QVBoxLayout;
  conditions->addLayout(conditionInput);
  conditions->addWidget(ConditionList);
  conditions->addWidget(RemoveConditionButton);
  auto* conditionBox = new QGroupBox(QStringLiteral("Умови"), this);
  conditionBox->setLayout(conditions);
  auto* participantBox = new QGroupBox(QStringLiteral("Беруть участь"), this);
  auto* participantLayout = new QVBoxLayout(participantBox);
  participantLayout->addWidget(ParticipantsCombo);
  participantLayout->addWidget(Participants);
  auto* settings = new QHBoxLayout;
  settings->addWidget(participantBox, 1);
  auto* middle = new QVBoxLayout;
  middle->addLayout(sizes);
  middle->addWidget(conditionBox);
  settings->addLayout(middle, 2);
  auto* commands = new QHBoxLayout;
  for (QWidget* widget : std::initializer_list<QWidget*>{TeamsRunButton, AnotherButton, CancelButton})
    commands->addWidget(widget);
  commands->addWidget(Progress, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(settings);
  layout->addWidget(Objective);
  layout->addLayout(commands);
  layout->addWidget(Status);
  layout->addWidget(Result, 1);
  layout->addWidget(WhatIf);
  // The timer runs only during a search: Start starts it and Finished stops it.
  m_pollTimer.setInterval(100);
}

void TeamsWindow::ConnectHandlers() {
  connect(TeamsRunButton, &QPushButton::clicked, this, [this] { RunClick(); });
  connect(AnotherButton, &QPushButton::clicked, this, [this] { AnotherClick(); });
  connect(CancelButton, &QPushButton::clicked, this, [this] { CancelClick(); });
  connect(TogetherButton, &QPushButton::clicked, this, [this] { AddPair(true); });
  connect(ApartButton, &QPushButton::clicked, this, [this] { AddPair(false); });
  connect(FixButton, &QPushButton::clicked, this, [this] { AddFixed(); });
  // The list shows the pairs to keep together, then the pairs to keep apart, then the fixed
  // persons, so a row is mapped back by subtracting the lengths before it. With two together and
  // one apart, row 2 is apart[0] and row 3 is fixed[0].
  connect(RemoveConditionButton, &QPushButton::clicked, this, [this] {
    const int row = ConditionList->currentRow();
    if (row < 0) return;
    const int together = static_cast<int>(m_conditions.together.size());
    const int apart = static_cast<int>(m_conditions.apart.size());
    if (row < together)
      m_conditions.together.erase(m_conditions.together.begin() + row);
    else if (row < together + apart)
      m_conditions.apart.erase(m_conditions.apart.begin() + (row - together));
    else
      m_conditions.fixed.erase(m_conditions.fixed.begin() + (row - together - apart));
    // takeItem gives up the list's ownership, so the item has to be deleted here.
    delete ConditionList->takeItem(row);
  });
  connect(TeamCountSpin, &QSpinBox::valueChanged, this, [this] { CountChanged(); });
  connect(Participants, &QListWidget::itemChanged, this, [this] { CountChanged(); });
  // activated comes only from the user's choice, so refilling the box in ReadPersons does not
  // change the check marks.
  connect(ParticipantsCombo, &QComboBox::activated, this, [this] { TakeParticipantsChosen(); });
  connect(&m_pollTimer, &QTimer::timeout, this, [this] { Poll(); });
  connect(&m_watcher, &QFutureWatcher<Outcome>::finished, this, [this] { Finished(); });
  connect(&m_watcher, &QFutureWatcher<Outcome>::progressValueChanged, Progress, &QProgressBar::setValue);
  Result->OnPersonDropped = [this](int person, int group) { MovePerson(person, group); };
}

// A visible window is only brought to the front with its settings kept. A hidden one reads the
// persons anew, which drops its conditions and splits.
void TeamsWindow::ShowBeside(QWidget* mainWindow) {
  if (!isVisible()) {
    ReadPersons();
    if (mainWindow) PlaceBesideMainWindow(*this, *mainWindow);
  }
  show();
  raise();
  activateWindow();
}

int TeamsWindow::CurrentGroupSize() const { return m_test.GroupSize().value_or(0); }

// Fills the three lists in the order of the persons, so that a row is the person's number;
// CurrentProblem, AddPair and AddFixed rely on this.
void TeamsWindow::ReadPersons() {
  m_data = BuildSociogramData(CopySociogramInput(m_sociomatrix, m_roster, CurrentGroupSize()));
  // Without the blocker, the check marks set below would run CountChanged over and over on a
  // half-filled list.
  const QSignalBlocker blocker(Participants);
  Participants->clear();
  FirstPerson->clear();
  SecondPerson->clear();
  for (int person = 0; person < m_data.PersonCount(); ++person) {
    const QString label = ToQString(PersonLabel(m_data, person));
    auto* item = new QListWidgetItem(label, Participants);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
    FirstPerson->addItem(label);
    SecondPerson->addItem(label);
  }
  // The source of subunits is an optional callback; without it the box offers the whole group
  // alone.
  m_subunits = SubunitsOf ? SubunitsOf(m_data.PersonCount()) : std::vector<std::string>{};
  ParticipantsCombo->clear();
  // The whole group must stay at index 0, by which TakeParticipantsChosen recognises it.
  ParticipantsCombo->addItem(QStringLiteral("Уся група"));
  for (const std::string& subunit : SubunitChoices(m_subunits, NaturalTextOrder()))
    ParticipantsCombo->addItem(ToShownQString(subunit));
  ParticipantsCombo->setEnabled(ParticipantsCombo->count() > 1);
  // Conditions refer to persons by number, and after a new reading a number may belong to someone
  // else.
  m_conditions = {};
  ConditionList->clear();
  ForgetSplit();
  // setValue signals only a real change. If the count is 2 already, the sizes have to be worked
  // out by a direct call; otherwise the line below triggers it.
  if (TeamCountSpin->value() == 2) CountChanged();
  TeamCountSpin->setValue(2);
}

void TeamsWindow::TakeParticipantsChosen() {
  // Starts with everyone taking part for the whole group and with nobody for a subunit, whose
  // persons are then switched on one by one.
  std::vector<bool> taking(static_cast<size_t>(Participants->count()),
                           ParticipantsCombo->currentIndex() == 0);
  if (ParticipantsCombo->currentIndex() > 0) {
    for (const int person : PersonsOfSubunit(m_subunits, FromQString(ParticipantsCombo->currentText())))
      if (person >= 0 && person < Participants->count()) taking[static_cast<size_t>(person)] = true;
  }
  {
    // The signals are held back within this block, so that the sizes are worked out once, after
    // the last check mark.
    const QSignalBlocker blocker(Participants);
    for (int row = 0; row < Participants->count(); ++row)
      Participants->item(row)->setCheckState(taking[static_cast<size_t>(row)] ? Qt::Checked : Qt::Unchecked);
  }
  CountChanged();
}

int TeamsWindow::ParticipantCount() const {
  int count = 0;
  for (int row = 0; row < Participants->count(); ++row)
    count += Participants->item(row)->checkState() == Qt::Checked;
  return count;
}

// A count given: the sizes as equal as they can be, which the user may widen.
void TeamsWindow::CountChanged() {
  const int count = TeamCountSpin->value();
  const int n = ParticipantCount();
  // With a count of 0 the sizes decide the number of groups, so the user's bounds are left alone.
  if (count <= 0 || n <= 0) return;
  // The bounds are the quotient rounded down and up: 23 persons in 5 groups give 4 and 5, while 20
  // persons give 4 and 4.
  TeamMinSpin->setValue(std::max(1, n / count));
  TeamMaxSpin->setValue((n + count - 1) / count);
}

void TeamsWindow::AddPair(bool together) {
  const int first = FirstPerson->currentIndex();
  const int second = SecondPerson->currentIndex();
  if (first < 0 || second < 0) return;
  if (first == second) {
    Status->setText(QStringLiteral("Оберіть двох різних осіб."));
    return;
  }
  (together ? m_conditions.together : m_conditions.apart).push_back({first, second});
  const QString text = QStringLiteral("%1 і %2 — %3")
                           .arg(FirstPerson->currentText(), SecondPerson->currentText(),
                                together ? QStringLiteral("разом") : QStringLiteral("окремо"));
  // The new line goes to the end of its own section, so that rows keep matching the vectors when a
  // condition is removed. With two together and one apart, a new pair to keep together lands in
  // row 2 and a new pair to keep apart in row 3.
  const int row = together ? static_cast<int>(m_conditions.together.size()) - 1
                           : static_cast<int>(m_conditions.together.size() + m_conditions.apart.size()) - 1;
  ConditionList->insertItem(row, text);
}

void TeamsWindow::AddFixed() {
  const int person = FirstPerson->currentIndex();
  if (person < 0) return;
  // The fixed persons are the list's last section, so here the line is simply appended.
  m_conditions.fixed.push_back({person, FixGroupSpin->value() - 1});
  ConditionList->addItem(
      QStringLiteral("%1 — у групі %2").arg(FirstPerson->currentText()).arg(FixGroupSpin->value()));
}

TeamProblem TeamsWindow::CurrentProblem() const {
  TeamProblem problem;
  // Rows are persons in rising order, so the participants come out ascending and distinct.
  for (int row = 0; row < Participants->count(); ++row)
    if (Participants->item(row)->checkState() == Qt::Checked) problem.participants.push_back(row);
  problem.ties = m_data.ties;
  // Labels cover all persons, not just those taking part, because they are looked up by person
  // number.
  for (int person = 0; person < m_data.PersonCount(); ++person)
    problem.labels.push_back(Cp1251ToUtf8(PersonLabel(m_data, person)));
  // m_conditions supplies the pairs and fixed persons; the count and sizes are read from the spin
  // boxes.
  problem.constraints = m_conditions;
  problem.constraints.groupCount = TeamCountSpin->value();
  problem.constraints.minSize = TeamMinSpin->value();
  problem.constraints.maxSize = TeamMaxSpin->value();
  return problem;
}

// The splits and their variants belong to one problem, so they are dropped together. The signal
// comes last, when listeners already find no split shown.
void TeamsWindow::ForgetSplit() {
  m_variants.clear();
  m_computed.reset();
  m_shown.reset();
  Result->clear();
  WhatIf->clear();
  AnotherButton->setEnabled(false);
  emit ShownSplitChanged();
}

void TeamsWindow::RunClick() {
  if (IsComputing()) return;
  // The marks as they are now; the choices made here stay while the persons are the same number.
  SociogramData fresh = BuildSociogramData(CopySociogramInput(m_sociomatrix, m_roster, CurrentGroupSize()));
  // With another number of persons, the rows and conditions no longer match them, so everything is
  // read again with default settings.
  if (fresh.PersonCount() != Participants->count()) {
    ReadPersons();
  } else {
    // Compared before fresh is moved into m_data, since afterwards nothing would be left to
    // compare with.
    const bool relabel = fresh.names != m_data.names || fresh.ranks != m_data.ranks;
    m_data = std::move(fresh);
    for (int person = 0; relabel && person < m_data.PersonCount(); ++person) {
      const QString label = ToQString(PersonLabel(m_data, person));
      // Each change of a list's item is a signal to its view: only the names that changed.
      if (Participants->item(person)->text() == label) continue;
      Participants->item(person)->setText(label);
      FirstPerson->setItemText(person, label);
      SecondPerson->setItemText(person, label);
    }
  }
  // The problem is frozen here. Further variants, moves by hand and the figures use this copy, so
  // later changes to the controls take effect only with the next run.
  m_problem = CurrentProblem();
  // A split of the marks as they were is no split of these: it is shown no more, even if this run
  // is cancelled before it finds one.
  ForgetSplit();
  Start({});
}

// Searches the same m_problem again with all variants so far excluded, even if the controls have
// been changed since.
void TeamsWindow::AnotherClick() {
  if (IsComputing() || m_variants.empty()) return;
  Start(m_variants);
}

// Unlike StopSearch this does not set discard, so the worker still prepares its best split and
// Finished shows it.
void TeamsWindow::CancelClick() { m_watcher.cancel(); }

void TeamsWindow::StopSearch() {
  if (!m_shared) return;
  // Set before the cancel, so that the worker sees it by the time it stops and skips building the
  // tree.
  m_shared->discard = true;
  m_watcher.cancel();
}

void TeamsWindow::Start(std::vector<TeamSplit> excluded) {
  // Each run gets a new Shared that the worker co-owns, so nothing left from an earlier run can be
  // taken for this one's.
  m_shared = std::make_shared<Shared>();
  const std::shared_ptr<Shared> shared = m_shared;
  // One copy of what the search reads, shared: at 46 341 persons each copy takes milliseconds.
  struct Input {
    TeamProblem problem;
    SociogramData data;
  };
  const auto input = std::make_shared<const Input>(Input{m_problem, m_data});
  Status->setText(QStringLiteral("Пошук розподілу…"));
  Progress->setValue(0);
  for (QPushButton* button : {TeamsRunButton, AnotherButton}) button->setEnabled(false);
  CancelButton->setEnabled(true);
  // The worker captures only shared data and copies, not the window, so it touches no widget;
  // results reach the window through Shared and the future.
  m_watcher.setFuture(
      StartInBackground([shared, input, excluded = std::move(excluded)](const ProgressCallback& progress) {
        const TeamProblem& problem = input->problem;
        TeamSearchOptions options;
        options.excluded = excluded;
        options.progress = progress;
        Outcome outcome;
        // outcome is captured by reference because the callback is used only while SplitIntoTeams
        // runs. The worker alone writes outcome, so just the copy for Poll needs the lock.
        options.improved = [shared, &outcome](const TeamSplit& split) {
          outcome.bestBeforeCancel = split;
          const std::lock_guard lock(shared->mutex);
          shared->best = split;
        };
        try {
          outcome.split = SplitIntoTeams(problem, options);
        } catch (const PlatformError& error) {
          outcome.error = error.what();
        } catch (const OperationCancelled&) {
          outcome.cancelled = true;
        }
        // The interim split matters only after a cancel; otherwise the final split or the error
        // takes its place.
        if (!outcome.cancelled) outcome.bestBeforeCancel.reset();
        // The tree of a large split takes longer to make than the window may stall: it is made here.
        const std::optional<TeamSplit>& shown = outcome.split ? outcome.split : outcome.bestBeforeCancel;
        if (shown && !shared->discard) {
          outcome.items = std::make_shared<PreparedItems>();
          outcome.items->items = SplitItems(input->data, problem, *shown, std::nullopt);
        }
        // A cancelled future does not deliver its result, so the outcome is also kept in Shared,
        // where Finished reads it after a cancel.
        const std::lock_guard lock(shared->mutex);
        shared->ended = outcome;
        return outcome;
      }));
  m_pollTimer.start();
}

// Shows the work done and the best split so far, at most ten times a second.
void TeamsWindow::Poll() {
  if (!m_shared) return;
  std::optional<TeamSplit> best;
  {
    const std::lock_guard lock(m_shared->mutex);
    // Swapping empties the shared slot, so each split is taken once, and the lock is released
    // before any drawing starts.
    best.swap(m_shared->best);
  }
  if (!best) return;
  // Set before ShowSplit: with both splits equal, ShowFigures does not take the interim split for
  // one changed by hand.
  m_computed = best;
  // A large group's tree takes longer to build than the window may stall: it shows the split
  // once the search ends, and meanwhile the status shows how good the best so far is.
  if (best->participants.size() <= kLiveSplitLimit) {
    ShowSplit(*best);
    return;
  }
  Status->setText(QStringLiteral("Пошук розподілу… Найкращий поки: взаємних «−» у групах %1, «−» %2, «+» %3.")
                      .arg(best->score.mutualRejections)
                      .arg(best->score.rejections)
                      .arg(best->score.choices));
}

void TeamsWindow::Finished() {
  m_pollTimer.stop();
  // Picks up a split reported after the timer's last tick.
  Poll();
  Outcome outcome;
  if (!m_watcher.isCanceled()) {
    outcome = m_watcher.result();
  } else {
    const std::lock_guard lock(m_shared->mutex);
    // Nothing is stored when the work was cancelled before it ran, which counts as a plain cancel.
    if (m_shared->ended)
      outcome = *m_shared->ended;
    else
      outcome.cancelled = true;
  }
  CancelButton->setEnabled(false);
  TeamsRunButton->setEnabled(true);
  if (outcome.split) {
    m_computed = outcome.split;
    // Remembered so that the next search can exclude it; the number of variants is also the number
    // shown to the user.
    m_variants.push_back(*outcome.split);
    ShowSplit(*outcome.split, outcome.items ? outcome.items->Take() : QList<QTreeWidgetItem*>{});
    Progress->setValue(Progress->maximum());
    Status->setText(
        outcome.split->proven
            ? QStringLiteral("Варіант %1: доведено найкращий розподіл, кращого немає.").arg(m_variants.size())
            : QStringLiteral("Варіант %1: найкращий знайдений розподіл; довести, що кращого "
                             "немає, за %2 с не вдалося.")
                  .arg(m_variants.size())
                  .arg(TeamSearchOptions{}.proofBudget.count() / 1000));
  } else if (outcome.cancelled) {
    // The best split of a cancelled search counts as a variant too, so "Інший варіант" will look
    // for a different one.
    if (outcome.bestBeforeCancel) {
      m_computed = outcome.bestBeforeCancel;
      m_variants.push_back(*m_computed);
      // Items are missing only when the search was discarded, and then the tree is not built here
      // either.
      if (outcome.items) ShowSplit(*m_computed, outcome.items->Take());
    }
    Status->setText(m_shown ? QStringLiteral("Пошук скасовано; показано найкращий знайдений розподіл.")
                            : QStringLiteral("Пошук скасовано."));
  } else {
    // If a search for another variant fails, the earlier ones remain valid and stay on screen.
    if (m_variants.empty()) ForgetSplit();
    Status->setText(Utf8(outcome.error));
  }
  AnotherButton->setEnabled(!m_variants.empty());
  // From here on StopSearch has nothing to stop and returns at once.
  m_shared.reset();
  KeepSplitInTest();
}

void TeamsWindow::ShowSplit(const TeamSplit& split, QList<QTreeWidgetItem*> items) {
  m_shown = split;
  ShowFigures(std::move(items));
}

// Starts from the split shown, so moves add up, while m_computed stays as it was and the changes
// are still measured from the search's result.
void TeamsWindow::MovePerson(int person, int group) {
  if (!m_shown || IsComputing()) return;
  m_shown = WithPersonMoved(m_problem, *m_shown, person, group);
  ShowFigures({});
  KeepSplitInTest();
}

void TeamsWindow::KeepSplitInTest() {
  if (!m_shown) return;
  const bool movedByHand = m_computed && m_computed->groupOf != m_shown->groupOf;
  // Stored before SetSplit, so that a change notice sent from there finds both copies equal and
  // TestChanged leaves the window as it is.
  m_keptInTest = TestSplit{m_problem.constraints, m_shown->groupCount, m_shown->participants,
                           m_shown->groupOf,      m_shown->proven,     movedByHand};
  m_test.SetSplit(m_keptInTest);
}

void TeamsWindow::TestChanged() {
  // A search of a test that another one took the place of ("Відкрити…", "Новий тест": the file
  // name or the count changes) is of no more use: it stops.
  std::pair<std::string, std::string> test{m_test.FileName(), m_test.CountText()};
  if (test != m_testSeen) {
    m_testSeen = std::move(test);
    StopSearch();
  }
  // Nothing to do while the test still holds the split put there by this window, or during a
  // search, whose end stores a split anew. Otherwise the test has another split or none, and the
  // one shown is dropped.
  if (!m_keptInTest || m_test.Split() == m_keptInTest || IsComputing()) return;
  m_keptInTest.reset();
  ForgetSplit();
}

// The groups of the split shown; after a move by hand, every figure with its change against the
// split as computed. Items made beforehand (on the search's thread) are taken as they are.
void TeamsWindow::ShowFigures(QList<QTreeWidgetItem*> items) {
  emit ShownSplitChanged();
  // Deletes the items shown until now, so no pointer to them may be kept across this call.
  Result->clear();
  WhatIf->clear();
  if (!m_shown) {
    // No tree has taken these items over, so they must be deleted here.
    qDeleteAll(items);
    return;
  }
  // Only the groups are compared, so moving a person away and back again makes the changes
  // disappear.
  const bool moved = m_computed && m_computed->groupOf != m_shown->groupOf;
  // The computed split is passed for comparison only after a move; without one the figures carry
  // no changes.
  if (items.isEmpty()) items = SplitItems(m_data, m_problem, *m_shown, moved ? m_computed : std::nullopt);
  // Put in at once: each change of an item already in the tree would cost a pass over the rows
  // above it.
  Result->addTopLevelItems(items);
  // Qt applies the span only to an item that is already in a tree, so this must follow
  // addTopLevelItems.
  for (QTreeWidgetItem* groupItem : items) groupItem->setFirstColumnSpanned(true);
  Result->expandAll();
  if (!moved) return;
  const TeamScore& now = m_shown->score;
  const TeamScore& then = m_computed->score;
  QString text = QStringLiteral("Що як: взаємних «−» у групах %1, «−» %2, «+» %3.")
                     .arg(WithChange(now.mutualRejections, then.mutualRejections))
                     .arg(WithChange(now.rejections, then.rejections))
                     .arg(WithChange(now.choices, then.choices));
  // A move by hand may break the conditions; it is allowed, and each broken one is listed on its
  // own line.
  for (const std::string& line : BrokenConstraints(m_problem, *m_shown))
    text += QStringLiteral("\nПорушено: ") + Utf8(line);
  WhatIf->setText(text);
}

// The result is indexed by the number NumberOf gives, not by the person's index, and holds -1 for
// those who take no part. It has one entry more than there are persons, so that a number equal to
// PersonCount() still fits: 3 persons give 4 entries.
std::vector<int> TeamsWindow::ShownGroupOfNumber() const {
  if (!m_shown) return {};
  std::vector<int> groupOf(static_cast<size_t>(m_data.PersonCount()) + 1, -1);
  for (size_t i = 0; i < m_shown->participants.size(); ++i) {
    // A negative number becomes a huge one in this cast, so the single comparison below rejects it
    // as well.
    const auto number = static_cast<size_t>(m_data.NumberOf(m_shown->participants[i]));
    if (number < groupOf.size()) groupOf[number] = m_shown->groupOf[i];
  }
  return groupOf;
}
