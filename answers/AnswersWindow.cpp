/*
 * Shows the roster beside a form with the selected respondent's answers, and takes new answers by
 * number or by the start of a name. The window keeps no answers of its own: each edit reads the
 * list from the target, changes it, writes it back and redraws from the target. Typed text goes
 * through UpdateCompletion to AddTyped, Add and WriteOrRefuse; the item buttons enter the same
 * path through Remove. Changes made elsewhere arrive by the target's Changed signal and a timer
 * that calls Refresh. Shared state is the current respondent (0 when the roster is empty) and the
 * last completion with its side and text.
 */
#include "answers/AnswersWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "answers/AnswerTarget.h"
#include "answers/FlowLayout.h"
#include "platform/widgets/QtText.h"
#include "progress/ProgressDialog.h"
#include "testdocument/Criterion.h"

namespace {

// Makes the item on first use, read-only, and later changes the text only when it differs, so a
// refresh of the whole list leaves unchanged cells alone.
void SetCellText(QTableWidget* table, int row, int col, const QString& text) {
  QTableWidgetItem* item = table->item(row, col);
  if (!item) {
    item = new QTableWidgetItem;
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    table->setItem(row, col, item);
  }
  if (item->text() != text) item->setText(text);
}

QLabel* NoteLabel(const QString& name, QWidget* parent) {
  auto* note = new QLabel(parent);
  note->setObjectName(name);
  note->setWordWrap(true);
  note->setStyleSheet(QStringLiteral("color: #a00000"));
  return note;
}

}  // namespace

AnswersWindow::AnswersWindow(AnswerTarget& target, QWidget* parent)
    : QWidget(parent, Qt::Window), m_target(target) {
  setObjectName(QStringLiteral("AnswersWindow"));
  setWindowTitle(QStringLiteral("Анкети"));
  resize(960, 680);
  // The handlers attach to the widgets, so the widgets have to exist first.
  CreateComponents();
  ConnectHandlers();
}

void AnswersWindow::CreateComponents() {
  PersonList = new QTableWidget(0, 6, this);
  PersonList->setObjectName(QStringLiteral("PersonList"));
  PersonList->setHorizontalHeaderLabels({QStringLiteral("№"), QStringLiteral("Звання"),
                                         QStringLiteral("Прізвище та ініціали"), QStringLiteral("+"),
                                         QStringLiteral("-"), QStringLiteral("Не відповів")});
  PersonList->verticalHeader()->hide();
  PersonList->setSelectionBehavior(QAbstractItemView::SelectRows);
  PersonList->setSelectionMode(QAbstractItemView::SingleSelection);
  PersonList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The names take what the narrow columns leave; a name is never cut to dots behind a rank.
  PersonList->setWordWrap(false);
  // The name column takes the spare width, the rank column keeps a fixed starting width, and the
  // rest fit their contents.
  PersonList->horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
  for (int col : {NumberColumn, ChoicesColumn, RejectionsColumn, NoAnswerColumn})
    PersonList->horizontalHeader()->setSectionResizeMode(col, QHeaderView::ResizeToContents);
  PersonList->setColumnWidth(RankColumn, 130);
  PersonList->setMinimumWidth(520);

  auto* panel = new QWidget(this);
  auto* form = new QVBoxLayout(panel);
  CriterionSelector = new QComboBox(panel);
  CriterionSelector->setObjectName(QStringLiteral("AnswersCriterionCombo"));
  CriterionSelector->setAccessibleName(QStringLiteral("Критерій"));
  // Long questions are cut in the field, not widening the window; the list shows them whole.
  CriterionSelector->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  CriterionSelector->setMinimumContentsLength(20);
  CriterionSelector->hide();
  form->addWidget(CriterionSelector);
  RespondentLabel = new QLabel(panel);
  RespondentLabel->setObjectName(QStringLiteral("RespondentLabel"));
  QFont bold = RespondentLabel->font();
  bold.setBold(true);
  RespondentLabel->setFont(bold);
  form->addWidget(RespondentLabel);

  // One side of the questionnaire: the field, the persons given beside it and the note under it.
  struct SideNames {
    QString edit;
    QString items;
    QString note;
  };
  const auto side = [&](Side which, const QString& caption, const SideNames& names) {
    // The side's number is its index into m_sides, so the array needs a slot for each Side value.
    SideControls& controls = m_sides[static_cast<int>(which)];
    auto* label = new QLabel(caption, panel);
    controls.edit = new QLineEdit(panel);
    controls.edit->setObjectName(names.edit);
    controls.edit->setPlaceholderText(QStringLiteral("номер або початок прізвища, Enter"));
    label->setBuddy(controls.edit);
    controls.items = new QWidget(panel);
    controls.items->setObjectName(names.items);
    // The pointer isn't kept: ShowItems gets the layout back through items->layout().
    new FlowLayout(controls.items);
    controls.note = NoteLabel(names.note, panel);
    form->addWidget(label);
    form->addWidget(controls.edit);
    form->addWidget(controls.items);
    form->addWidget(controls.note);
  };
  side(Side::Choices, QStringLiteral("Обирає (+)"),
       {QStringLiteral("ChoicesEdit"), QStringLiteral("ChoicesItems"), QStringLiteral("ChoicesNote")});
  side(Side::Rejections, QStringLiteral("Відхиляє (-)"),
       {QStringLiteral("RejectionsEdit"), QStringLiteral("RejectionsItems"),
        QStringLiteral("RejectionsNote")});
  side(Side::ExpectedChoosers, QStringLiteral("Очікує, що оберуть"),
       {QStringLiteral("ExpectedChoicesEdit"), QStringLiteral("ExpectedChoicesItems"),
        QStringLiteral("ExpectedChoicesNote")});
  side(Side::ExpectedRejecters, QStringLiteral("Очікує, що відхилять"),
       {QStringLiteral("ExpectedRejectionsEdit"), QStringLiteral("ExpectedRejectionsItems"),
        QStringLiteral("ExpectedRejectionsNote")});
  // Copies the controls made above into the window's named pointers, so it has to run after the
  // four side calls. The tab order below and the focus calls use these pointers.
  const auto publish = [this](Side which, QLineEdit*& edit, QWidget*& items, QLabel*& note) {
    edit = EditOf(which);
    items = ControlsOf(which).items;
    note = NoteOf(which);
  };
  publish(Side::Choices, ChoicesEdit, ChoicesItems, ChoicesNote);
  publish(Side::Rejections, RejectionsEdit, RejectionsItems, RejectionsNote);
  publish(Side::ExpectedChoosers, ExpectedChoicesEdit, ExpectedChoicesItems, ExpectedChoicesNote);
  publish(Side::ExpectedRejecters, ExpectedRejectionsEdit, ExpectedRejectionsItems, ExpectedRejectionsNote);
  NoAnswerCheck = new QCheckBox(QStringLiteral("Не відповів"), panel);
  NoAnswerCheck->setObjectName(QStringLiteral("NoAnswerCheck"));
  form->addWidget(NoAnswerCheck);
  CompletionList = new QListWidget(panel);
  CompletionList->setObjectName(QStringLiteral("CompletionList"));
  // A click on a completion leaves the focus in the field, so typing can go on at once.
  CompletionList->setFocusPolicy(Qt::NoFocus);
  form->addWidget(CompletionList, 1);
  auto* keys =
      new QLabel(QStringLiteral("Tab — до наступного поля; Ctrl+Enter або PageDown — наступний респондент, "
                                "PageUp — попередній; Backspace у порожньому полі прибирає останнього."),
                 panel);
  keys->setWordWrap(true);
  form->addWidget(keys);

  auto* layout = new QHBoxLayout(this);
  layout->addWidget(PersonList, 3);
  layout->addWidget(panel, 2);
  // Tab runs down the four fields and then to the check box. The item buttons and the completion
  // list take no focus, so they don't interrupt it.
  setTabOrder(ChoicesEdit, RejectionsEdit);
  setTabOrder(RejectionsEdit, ExpectedChoicesEdit);
  setTabOrder(ExpectedChoicesEdit, ExpectedRejectionsEdit);
  setTabOrder(ExpectedRejectionsEdit, NoAnswerCheck);
}

void AnswersWindow::ConnectHandlers() {
  // With a zero interval and a single shot, a burst of changes handled in one go restarts the same
  // timer and ends in one Refresh.
  m_refreshTimer.setSingleShot(true);
  m_refreshTimer.setInterval(0);
  // Long work may hold the test half changed, or read it on another thread: the list waits.
  connect(&m_refreshTimer, &QTimer::timeout, this, [this] { WhenNoLongWork(this, [this] { Refresh(); }); });
  // A hidden window ignores changes, because ShowBeside refreshes it before it is shown again.
  connect(&m_target, &AnswerTarget::Changed, this, [this] {
    if (isVisible()) m_refreshTimer.start();
  });
  // Row 0 is person 1. The row is -1 when the table has no current cell, and the respondent then
  // stays as they were.
  connect(PersonList, &QTableWidget::currentCellChanged, this, [this](int row) {
    if (row >= 0) SetRespondent(row + 1);
  });
  // The signal activated comes only from the user's own choice, so setting the index in
  // UpdateCriterionSelector doesn't lead back here.
  connect(CriterionSelector, &QComboBox::activated, this, [this](int criterion) {
    m_target.ChooseCriterion(criterion);
    Refresh();
  });
  for (Side side : kSides) {
    QLineEdit* edit = EditOf(side);
    edit->installEventFilter(this);
    // The signal textEdited is sent for the user's typing but not for clear(). That is why the
    // places that clear a field also empty the completions themselves.
    connect(edit, &QLineEdit::textEdited, this, [this, side] { UpdateCompletion(side); });
  }
  // The signal clicked isn't sent by setChecked, so showing another respondent's state in
  // ShowAnswers writes nothing to the test.
  connect(NoAnswerCheck, &QCheckBox::clicked, this,
          [this](bool checked) { m_target.SetNoAnswer(m_respondent, checked); });
  // The clicked row is the list's current row by now, and that is the one AddTyped takes.
  connect(CompletionList, &QListWidget::itemClicked, this, [this] { AddTyped(m_completing); });
}

// Opens the window, or brings it forward when it is already open, at the first person still
// without answers. An open window keeps its place on the screen. Refresh comes before
// SetRespondent because the latter scrolls to a table row that must already be filled.
void AnswersWindow::ShowBeside(QWidget* mainWindow) {
  if (!isVisible() && mainWindow) {
    // Over the main window, a little lower and to the right, and whole on its screen.
    const QRect available = mainWindow->screen()->availableGeometry();
    const QPoint place = mainWindow->frameGeometry().topLeft() + QPoint(40, 40);
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires. On a screen running from 0 to 1919, a window 960 wide starts at 959 at most; one
    // wider than the screen starts at its left edge.
    move(std::clamp(place.x(), available.left(), std::max(available.left(), available.right() - width())),
         std::clamp(place.y(), available.top(), std::max(available.top(), available.bottom() - height())));
  }
  Refresh();
  SetRespondent(FirstWithoutAnswers());
  show();
  raise();
  activateWindow();
  ChoicesEdit->setFocus();
}

// Brings the whole window in line with the target. The order matters: the criterion is settled
// first, since the counts and answers are read for the current one, and the rows are made before
// they are filled.
void AnswersWindow::Refresh() {
  // This call already does the work of a pending timer, so that one is dropped.
  m_refreshTimer.stop();
  UpdateCriterionSelector();
  if (m_target.CurrentCriterion() != m_shownCriterion) {
    // Another criterion asks another question: what was typed for the last one is dropped.
    m_shownCriterion = m_target.CurrentCriterion();
    // The next write belongs to another criterion, so it starts an undo step of its own.
    m_target.EndJoining();
    ClearEntry();
  }
  const int n = m_target.GroupSize();
  if (n != m_listedSize) RebuildPersonList();
  for (int person = 1; person <= n; ++person) UpdatePersonRow(person);
  ShowAnswers();
}

void AnswersWindow::UpdateCriterionSelector() {
  const int count = m_target.CriterionCount();
  QStringList captions;
  for (int k = 0; k < count; ++k)
    captions.push_back(QString::fromStdString(CriterionCaption(k, m_target.Terms(k))));
  QStringList shown;
  for (int k = 0; k < CriterionSelector->count(); ++k) shown.push_back(CriterionSelector->itemText(k));
  // Refilling the list and setting its index would otherwise send index changes that no user made.
  const QSignalBlocker blocker(CriterionSelector);
  // The list is refilled only when a caption differs; the refreshes that follow ordinary answers
  // leave it as it is.
  if (shown != captions) {
    CriterionSelector->clear();
    CriterionSelector->addItems(captions);
    for (int k = 0; k < count; ++k) CriterionSelector->setItemData(k, captions[k], Qt::ToolTipRole);
  }
  CriterionSelector->setCurrentIndex(m_target.CurrentCriterion());
  CriterionSelector->setToolTip(CriterionSelector->currentText());
  // With a single criterion there is nothing to choose, so the selector stays hidden.
  CriterionSelector->setVisible(count > 1);
}

void AnswersWindow::RebuildPersonList() {
  const int n = m_target.GroupSize();
  m_listedSize = n;
  // Dropping rows can move the table's current cell, and the handler would then call SetRespondent
  // in the middle of the rebuild.
  const QSignalBlocker blocker(PersonList);
  PersonList->setRowCount(n);
  // Keeps the respondent within the new size: person 12 becomes 10 when the roster shrinks to 10,
  // 0 becomes 1 once there are persons, and anyone becomes 0 when the roster is emptied.
  if (m_respondent > n || (m_respondent == 0 && n > 0)) m_respondent = std::min(std::max(m_respondent, 1), n);
}

// The two counts are for the current criterion, so a change of criterion needs each row updated
// again.
void AnswersWindow::UpdatePersonRow(int person) {
  const RespondentAnswers answers = m_target.Answers(person);
  const int row = person - 1;
  SetCellText(PersonList, row, NumberColumn, QString::number(person));
  SetCellText(PersonList, row, RankColumn, ToShownQString(m_target.Rank(person)));
  SetCellText(PersonList, row, NameColumn, ToShownQString(m_target.Name(person)));
  SetCellText(PersonList, row, ChoicesColumn, QString::number(answers.choices.size()));
  SetCellText(PersonList, row, RejectionsColumn, QString::number(answers.rejections.size()));
  SetCellText(PersonList, row, NoAnswerColumn, m_target.NoAnswer(person) ? QStringLiteral("✓") : QString());
}

// Makes a person current, taking the nearest valid number: 0 gives 1, n + 1 gives n, and an empty
// roster gives 0. MoveRespondent relies on this at both ends of the list. Choosing the person
// already shown keeps the typed text and lets further writes join the same undo step.
void AnswersWindow::SetRespondent(int person) {
  const int n = m_target.GroupSize();
  person = n > 0 ? std::clamp(person, 1, n) : 0;
  if (person != m_respondent) {
    m_target.EndJoining();
    m_respondent = person;
    ClearEntry();
  }
  if (person > 0 && PersonList->currentRow() != person - 1) {
    // Without the blocker, moving the table's current cell would call this method again through
    // currentCellChanged.
    const QSignalBlocker blocker(PersonList);
    PersonList->setCurrentCell(person - 1, NameColumn);
    PersonList->scrollToItem(PersonList->item(person - 1, NameColumn));
  }
  ShowAnswers();
}

void AnswersWindow::ClearEntry() {
  for (Side side : kSides) {
    EditOf(side)->clear();
    NoteOf(side)->clear();
  }
  CompletionList->clear();
  m_completions.clear();
}

// Redraws the form for the current respondent and leaves typed text and notes alone, so a refresh
// caused by a change elsewhere doesn't disturb an entry in progress.
void AnswersWindow::ShowAnswers() {
  const bool any = m_respondent > 0;
  for (Side side : kSides) EditOf(side)->setEnabled(any);
  NoAnswerCheck->setEnabled(any);
  for (Side side : kSides) ShowItems(side);
  // With respondent 0 there is no rank, label or check state to read, so the method ends before
  // asking the target for them.
  if (!any) {
    RespondentLabel->setText(QStringLiteral("Список осіб порожній: задайте кількість у вікні бази о\\с."));
    return;
  }
  const std::string& rank = m_target.Rank(m_respondent);
  RespondentLabel->setText(QStringLiteral("Респондент ") + m_target.Label(m_respondent) +
                           (rank.empty() ? QString() : QStringLiteral(", ") + ToQString(rank)));
  NoAnswerCheck->setChecked(m_target.NoAnswer(m_respondent));
}

// Gives one side's persons as a fresh copy in the respondent's order, which callers may change
// before writing it back. Without a respondent it is empty. The last side leaves the switch by
// break, so the function ends in a return on each path.
std::vector<int> AnswersWindow::Persons(Side side) const {
  if (m_respondent < 1) return {};
  const int criterion = m_target.CurrentCriterion();
  switch (side) {
    case Side::Choices:
      return m_target.Answers(criterion, m_respondent).choices;
    case Side::Rejections:
      return m_target.Answers(criterion, m_respondent).rejections;
    case Side::ExpectedChoosers:
      return m_target.Record(criterion, m_respondent).expectedChoosers;
    case Side::ExpectedRejecters:
      break;
  }
  return m_target.Record(criterion, m_respondent).expectedRejecters;
}

void AnswersWindow::ShowItems(Side side) {
  const std::vector<int> persons = Persons(side);
  // An answer given in order shows its rank; a mark set in the grid has none.
  const bool answered = side == Side::Choices || side == Side::Rejections;
  const RespondentRecord record = m_target.Record(m_target.CurrentCriterion(), m_respondent);
  // For the two expected sides this picks a list that goes unused, since a rank is looked up only
  // for choices and rejections.
  const std::vector<int>& order = side == Side::Choices ? record.choiceOrder : record.rejectionOrder;
  std::vector<std::pair<int, QString>> wanted;
  for (int person : persons) {
    // With the order {7, 2} and a mark for 5 set in the grid, the captions begin "1. " for 7 and
    // "2. " for 2, while 5 shows the name alone.
    const std::optional<int> rank = answered ? RankIn(order, person) : std::nullopt;
    const QString caption = answered ? (rank ? QString::number(*rank) + QStringLiteral(". ") : QString()) +
                                           ToShownQString(m_target.Name(person))
                                     : m_target.Label(person);
    wanted.emplace_back(person, caption + QStringLiteral("  ✕"));
  }
  QWidget* items = ControlsOf(side).items;
  QLayout* layout = items->layout();
  std::vector<std::pair<int, QString>> shown;
  for (QToolButton* button : items->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
    shown.emplace_back(button->property("person").toInt(), button->text());
  }
  // An empty side leaves its room to the others.
  items->setVisible(!wanted.empty());
  // Unchanged items keep their buttons. The comparison covers the captions too, so a new name or
  // rank rebuilds the side even when the persons are the same.
  if (shown == wanted) return;
  // A button may be the one being clicked: it leaves now and is deleted once its signal is done.
  for (QToolButton* button : items->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
    layout->removeWidget(button);
    button->hide();
    // Taken from its parent, the button is no longer found by findChildren. Otherwise it would
    // count as shown in a further call that comes before its deletion.
    button->setParent(nullptr);
    button->deleteLater();
  }
  for (const auto& item : wanted) {
    const int person = item.first;
    auto* button = new QToolButton(items);
    button->setObjectName(QStringLiteral("Item%1").arg(person));
    // The comparison above reads the person back from this property.
    button->setProperty("person", person);
    button->setText(item.second);
    button->setToolTip(QStringLiteral("№%1. Прибрати").arg(person));
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QToolButton::clicked, this, [this, side, person] { Remove(side, person); });
    layout->addWidget(button);
  }
}

// Remembers the side and the exact text the completions were made for, so AddTyped can tell
// whether they still fit. Row i of the list stands for m_completions[i]; the two have to be filled
// and cleared together.
void AnswersWindow::UpdateCompletion(Side side) {
  m_completing = side;
  m_completedText = EditOf(side)->text();
  const std::string typed = m_completedText.toStdString();
  m_completions = m_target.Matcher().Complete(typed, kCompletions);
  CompletionList->clear();
  for (int person : m_completions) {
    const std::string& rank = m_target.Rank(person);
    CompletionList->addItem(
        m_target.Label(person) +
        (rank.empty() ? QString() : QStringLiteral(" (") + ToShownQString(rank) + QStringLiteral(")")));
  }
}

// Adds the highlighted completion, or the first one when none is highlighted. If nobody matches,
// it leaves the text in the field with a note, and eventFilter takes the remaining text as a sign
// to stay with the respondent.
void AnswersWindow::AddTyped(Side side) {
  // The completions may belong to another field or an earlier text. Making them again also drops
  // the highlight, so the first match is taken.
  if (m_completing != side || m_completedText != EditOf(side)->text()) UpdateCompletion(side);
  const QString typed = EditOf(side)->text().trimmed();
  if (typed.isEmpty()) return;
  const int highlighted = CompletionList->currentRow();
  if (m_completions.empty()) {
    NoteOf(side)->setText(QStringLiteral("Нікого не знайдено: «") + typed + QStringLiteral("»."));
    return;
  }
  const size_t index = highlighted >= 0 ? static_cast<size_t>(highlighted) : 0;
  Add(side, m_completions[std::min(index, m_completions.size() - 1)]);
}

// A person already on the side keeps their place. The list is still written, which clears the
// field as for a new person.
void AnswersWindow::Add(Side side, int person) {
  std::vector<int> persons = Persons(side);
  if (std::find(persons.begin(), persons.end(), person) == persons.end()) persons.push_back(person);
  WriteOrRefuse(side, persons);
}

void AnswersWindow::Remove(Side side, int person) {
  std::vector<int> persons = Persons(side);
  persons.erase(std::remove(persons.begin(), persons.end(), person), persons.end());
  WriteOrRefuse(side, persons);
}

// Takes the last person in Persons' order. For choices and rejections, marks without a rank come
// after the ranked ones, so such a mark goes before the lowest rank does.
void AnswersWindow::RemoveLast(Side side) {
  const std::vector<int> persons = Persons(side);
  if (!persons.empty()) Remove(side, persons.back());
}

// Replaces one side of the respondent's answers and shows the outcome. Write and SetExpected each
// take a pair of lists, so the partner side is read from the target and passed back unchanged. A
// refusal leaves the stored answers and the typed text as they were; an excess over a limit is
// written and only noted.
void AnswersWindow::WriteOrRefuse(Side side, const std::vector<int>& persons) {
  const int criterion = m_target.CurrentCriterion();
  std::optional<std::string> refusal;
  std::string warning;
  if (side == Side::Choices || side == Side::Rejections) {
    RespondentAnswers answers = m_target.Answers(criterion, m_respondent);
    (side == Side::Choices ? answers.choices : answers.rejections) = persons;
    refusal = m_target.Write(criterion, m_respondent, answers);
    const CriterionTerms terms = m_target.Terms(criterion);
    warning = LimitWarning(answers, terms.choiceLimit, terms.rejectionLimit);
  } else {
    RespondentRecord record = m_target.Record(criterion, m_respondent);
    (side == Side::ExpectedChoosers ? record.expectedChoosers : record.expectedRejecters) = persons;
    refusal =
        m_target.SetExpected(criterion, m_respondent, record.expectedChoosers, record.expectedRejecters);
  }
  QLineEdit* edit = EditOf(side);
  if (refusal) {
    NoteOf(side)->setText(QString::fromStdString(*refusal));
    // The refused text stays selected, so the next key typed replaces it.
    edit->selectAll();
    return;
  }
  edit->clear();
  CompletionList->clear();
  m_completions.clear();
  // A success clears the notes of all sides, since a clash noted under one may have been resolved
  // in another. The warning is set afterwards, or it would be wiped too.
  for (Side other : kSides) NoteOf(other)->clear();
  NoteOf(side)->setText(QString::fromStdString(warning));
  // The window shows the new state at once, without waiting for the timer that the target's
  // Changed starts.
  UpdatePersonRow(m_respondent);
  ShowAnswers();
}

void AnswersWindow::MoveRespondent(int step) {
  SetRespondent(m_respondent + step);
  ChoicesEdit->setFocus();
}

// Finds the first person with no marks on the current criterion and no "Не відповів". Expected
// answers don't count. It gives 1 when everyone is done and also for an empty roster, where
// SetRespondent turns it into 0.
int AnswersWindow::FirstWithoutAnswers() const {
  const int n = m_target.GroupSize();
  for (int person = 1; person <= n; ++person) {
    const RespondentAnswers answers = m_target.Answers(person);
    if (answers.choices.empty() && answers.rejections.empty() && !m_target.NoAnswer(person)) return person;
  }
  return 1;
}

// Handles the keys of the four fields before the fields see them. Returning true ends the key's
// handling, while the keys that leave the switch reach the field as usual.
bool AnswersWindow::eventFilter(QObject* watched, QEvent* event) {
  const auto* watchedSide =
      std::find_if(std::begin(kSides), std::end(kSides), [&](Side side) { return EditOf(side) == watched; });
  if (event->type() != QEvent::KeyPress || watchedSide == std::end(kSides)) {
    return QWidget::eventFilter(watched, event);
  }
  const Side side = *watchedSide;
  const auto* key = static_cast<QKeyEvent*>(event);
  const bool control = key->modifiers() & Qt::ControlModifier;
  // Moving on takes what is typed first; a text that adds no one keeps the respondent.
  const auto moveBy = [this, side](int step) {
    if (!EditOf(side)->text().trimmed().isEmpty()) AddTyped(side);
    // The text is checked again because AddTyped empties the field only when the write succeeded.
    // An unknown name or a refused person keeps the window on this respondent, with the note in
    // view.
    if (EditOf(side)->text().trimmed().isEmpty()) MoveRespondent(step);
  };
  switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      control ? moveBy(1) : AddTyped(side);
      return true;
    case Qt::Key_PageDown:
      moveBy(1);
      return true;
    case Qt::Key_PageUp:
      moveBy(-1);
      return true;
    case Qt::Key_Backspace:
      // While there is text, Backspace goes on to the field and deletes a character.
      if (!EditOf(side)->text().isEmpty()) break;
      RemoveLast(side);
      return true;
    case Qt::Key_Down:
    case Qt::Key_Up: {
      // The arrows may be pressed in a field other than the one last completed, so the list is
      // first made for this one.
      if (m_completing != side) UpdateCompletion(side);
      const int count = CompletionList->count();
      if (count == 0) return true;
      // With no highlight the current row is -1: Down gives 0, and Up gives -2, which is clamped
      // to 0. At either end of the list the highlight stays where it is.
      const int row = CompletionList->currentRow() + (key->key() == Qt::Key_Down ? 1 : -1);
      CompletionList->setCurrentRow(std::clamp(row, 0, count - 1));
      return true;
    }
    case Qt::Key_Escape:
      EditOf(side)->clear();
      CompletionList->clear();
      m_completions.clear();
      return true;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}
