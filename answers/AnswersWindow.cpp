/*
 * Shows the persons in a list beside a form where one respondent's choices and rejections are
 * typed by number or surname. The window keeps no answers of its own: adding or removing a person
 * reads the respondent's row from the target, changes one side, writes it back and shows the row
 * again. Changes made elsewhere arrive by the target's signal and are gathered into one refresh.
 * What the window does hold is the current respondent and the completion state, whose list, side
 * and text belong together.
 */
#include "answers/AnswersWindow.h"

#include <QCheckBox>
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

namespace {

// The item is made on first use, without the editable flag. The text is set only when it differs,
// so a refresh of the whole list does not set off change signals for cells that stay the same.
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
  resize(960, 600);
  // The widgets must exist before the handlers are connected to them.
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
  PersonList->horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
  for (int col : {NumberColumn, ChoicesColumn, RejectionsColumn, NoAnswerColumn})
    PersonList->horizontalHeader()->setSectionResizeMode(col, QHeaderView::ResizeToContents);
  PersonList->setColumnWidth(RankColumn, 130);
  PersonList->setMinimumWidth(520);

  auto* panel = new QWidget(this);
  auto* form = new QVBoxLayout(panel);
  RespondentLabel = new QLabel(panel);
  RespondentLabel->setObjectName(QStringLiteral("RespondentLabel"));
  QFont bold = RespondentLabel->font();
  bold.setBold(true);
  RespondentLabel->setFont(bold);
  form->addWidget(RespondentLabel);

  // One side of the answers: the field, the chosen persons beside it and the note under it, named
  // `editName`, `itemsName` and `noteName`.
  const auto side = [&](const QString& caption, const char* editName, const char* itemsName,
                        const char* noteName, QLineEdit*& edit, QWidget*& items, QLabel*& note) {
    auto* label = new QLabel(caption, panel);
    edit = new QLineEdit(panel);
    edit->setObjectName(QString::fromLatin1(editName));
    edit->setPlaceholderText(QStringLiteral("номер або початок прізвища, Enter"));
    label->setBuddy(edit);
    items = new QWidget(panel);
    items->setObjectName(QString::fromLatin1(itemsName));
    // ShowItems finds this layout again through the widget, so no separate pointer is kept.
    new FlowLayout(items);
    note = NoteLabel(QString::fromLatin1(noteName), panel);
    form->addWidget(label);
    form->addWidget(edit);
    form->addWidget(items);
    form->addWidget(note);
  };
  side(QStringLiteral("Обирає (+)"), "ChoicesEdit", "ChoicesItems", "ChoicesNote", ChoicesEdit, ChoicesItems,
       ChoicesNote);
  side(QStringLiteral("Відхиляє (-)"), "RejectionsEdit", "RejectionsItems", "RejectionsNote", RejectionsEdit,
       RejectionsItems, RejectionsNote);

  NoAnswerCheck = new QCheckBox(QStringLiteral("Не відповів"), panel);
  NoAnswerCheck->setObjectName(QStringLiteral("NoAnswerCheck"));
  form->addWidget(NoAnswerCheck);
  CompletionList = new QListWidget(panel);
  CompletionList->setObjectName(QStringLiteral("CompletionList"));
  // Clicking a completion leaves the focus in the field, where typing goes on and the event filter
  // sees the keys.
  CompletionList->setFocusPolicy(Qt::NoFocus);
  form->addWidget(CompletionList, 1);
  auto* keys =
      new QLabel(QStringLiteral("Tab — до «Відхиляє»; Ctrl+Enter або PageDown — наступний респондент, "
                                "PageUp — попередній; Backspace у порожньому полі прибирає останнього."),
                 panel);
  keys->setWordWrap(true);
  form->addWidget(keys);

  auto* layout = new QHBoxLayout(this);
  layout->addWidget(PersonList, 3);
  layout->addWidget(panel, 2);
  setTabOrder(ChoicesEdit, RejectionsEdit);
  setTabOrder(RejectionsEdit, NoAnswerCheck);
}

void AnswersWindow::ConnectHandlers() {
  // With a zero interval the timer fires once control is back in the event loop, so a burst of
  // changes, such as an import writing many cells, ends in one refresh.
  m_refreshTimer.setSingleShot(true);
  m_refreshTimer.setInterval(0);
  // Long work may hold the test half changed, or read it on another thread: the list waits.
  connect(&m_refreshTimer, &QTimer::timeout, this, [this] { WhenNoLongWork(this, [this] { Refresh(); }); });
  connect(&m_target, &AnswerTarget::Changed, this, [this] {
    // A hidden window does no work for changes; ShowBeside refreshes everything before it is
    // shown.
    if (isVisible()) m_refreshTimer.start();
  });
  connect(PersonList, &QTableWidget::currentCellChanged, this, [this](int row) {
    // The row is -1 when the table has no current cell, which must not be taken for person 0.
    if (row >= 0) SetRespondent(row + 1);
  });
  for (Side side : {Side::Choices, Side::Rejections}) {
    QLineEdit* edit = EditOf(side);
    edit->installEventFilter(this);
    // textEdited comes only from the user's typing, so clearing a field from code does not start a
    // completion.
    connect(edit, &QLineEdit::textEdited, this, [this, side] { UpdateCompletion(side); });
  }
  // clicked, unlike toggled, is not sent by setChecked, so showing a respondent's state does not
  // write it back as a change.
  connect(NoAnswerCheck, &QCheckBox::clicked, this,
          [this](bool checked) { m_target.SetNoAnswer(m_respondent, checked); });
  // The click has made the item the list's current row, and AddTyped takes the current row. The
  // side is the one the completions were made for.
  connect(CompletionList, &QListWidget::itemClicked, this, [this] { AddTyped(m_completing); });
}

void AnswersWindow::ShowBeside(QWidget* mainWindow) {
  if (!isVisible() && mainWindow) {
    // Over the main window, a little lower and to the right, and whole on its screen.
    const QRect available = mainWindow->screen()->availableGeometry();
    const QPoint place = mainWindow->frameGeometry().topLeft() + QPoint(40, 40);
    // The upper bound is raised to the left edge so that std::clamp gets a valid range when the
    // window is wider than the screen. On a screen from 0 to 1919 a window 960 wide goes to 959 at
    // most, so a place of 1240 becomes 959.
    move(std::clamp(place.x(), available.left(), std::max(available.left(), available.right() - width())),
         std::clamp(place.y(), available.top(), std::max(available.top(), available.bottom() - height())));
  }
  // Must come before SetRespondent: the table needs its rows before one of them can be made
  // current.
  Refresh();
  SetRespondent(FirstWithoutAnswers());
  show();
  raise();
  activateWindow();
  ChoicesEdit->setFocus();
}

void AnswersWindow::Refresh() {
  // A refresh still waiting would only repeat this one.
  m_refreshTimer.stop();
  const int n = m_target.GroupSize();
  // While the count stays the same the rows are kept and only their texts updated, so the
  // selection and the scroll position survive.
  if (n != m_listedSize) RebuildPersonList();
  for (int person = 1; person <= n; ++person) UpdatePersonRow(person);
  ShowAnswers();
}

void AnswersWindow::RebuildPersonList() {
  const int n = m_target.GroupSize();
  m_listedSize = n;
  // Removing rows can move the current cell, and its signal would change the respondent in the
  // middle of the rebuild.
  const QSignalBlocker blocker(PersonList);
  PersonList->setRowCount(n);
  // Keeps the respondent within the new size: 12 becomes 10 in a group of 10 and 0 in an empty
  // one, while 0 becomes 1 as soon as there are persons.
  if (m_respondent > n || (m_respondent == 0 && n > 0)) m_respondent = std::min(std::max(m_respondent, 1), n);
}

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

void AnswersWindow::SetRespondent(int person) {
  const int n = m_target.GroupSize();
  // Out-of-range numbers are pulled to the nearest person, so stepping past either end stays
  // there; 0 stands for an empty group.
  person = n > 0 ? std::clamp(person, 1, n) : 0;
  // Only a real change of respondent ends the joined undo step and drops the typed text, notes and
  // completions. Choosing the same person again keeps them.
  if (person != m_respondent) {
    m_target.EndJoining();
    m_respondent = person;
    for (Side side : {Side::Choices, Side::Rejections}) {
      EditOf(side)->clear();
      NoteOf(side)->clear();
    }
    CompletionList->clear();
    m_completions.clear();
  }
  if (person > 0 && PersonList->currentRow() != person - 1) {
    // Without the blocker, making the row current would call this method again through
    // currentCellChanged.
    const QSignalBlocker blocker(PersonList);
    PersonList->setCurrentCell(person - 1, NameColumn);
    PersonList->scrollToItem(PersonList->item(person - 1, NameColumn));
  }
  ShowAnswers();
}

void AnswersWindow::ShowAnswers() {
  const bool any = m_respondent > 0;
  for (QWidget* control : std::initializer_list<QWidget*>{ChoicesEdit, RejectionsEdit, NoAnswerCheck}) {
    control->setEnabled(any);
  }
  if (!any) {
    // With nobody to show, the buttons of the previous respondent are removed too, since a click
    // on one would still try to write.
    RespondentLabel->setText(QStringLiteral("Список осіб порожній: задайте кількість у вікні бази о\\с."));
    ShowItems(Side::Choices, {});
    ShowItems(Side::Rejections, {});
    return;
  }
  const std::string& rank = m_target.Rank(m_respondent);
  RespondentLabel->setText(QStringLiteral("Респондент ") + m_target.Label(m_respondent) +
                           (rank.empty() ? QString() : QStringLiteral(", ") + ToQString(rank)));
  const RespondentAnswers answers = m_target.Answers(m_respondent);
  ShowItems(Side::Choices, answers.choices);
  ShowItems(Side::Rejections, answers.rejections);
  NoAnswerCheck->setChecked(m_target.NoAnswer(m_respondent));
}

void AnswersWindow::ShowItems(Side side, const std::vector<int>& persons) {
  QWidget* items = side == Side::Choices ? ChoicesItems : RejectionsItems;
  QLayout* layout = items->layout();
  // The buttons carry their persons as a property, so the widget's children are themselves the
  // record of what is shown, in the order they were made.
  std::vector<int> shown;
  for (QToolButton* button : items->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
    shown.push_back(button->property("person").toInt());
  }
  // The same persons in the same order keep their buttons, so a refresh does not replace one under
  // the mouse.
  if (shown == persons) return;
  // A button may be the one being clicked: it leaves now and is deleted once its signal is done.
  for (QToolButton* button : items->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
    layout->removeWidget(button);
    button->hide();
    // Without a parent the button is no longer found by findChildren, so the next call does not
    // count it although it is not deleted yet.
    button->setParent(nullptr);
    button->deleteLater();
  }
  for (int person : persons) {
    auto* button = new QToolButton(items);
    button->setObjectName(QStringLiteral("Item%1").arg(person));
    button->setProperty("person", person);
    button->setText(m_target.Label(person) + QStringLiteral("  ✕"));
    button->setToolTip(QStringLiteral("Прибрати"));
    button->setFocusPolicy(Qt::NoFocus);
    // Side and person are captured by value, because the button outlives this loop and its
    // parameters.
    connect(button, &QToolButton::clicked, this, [this, side, person] { Remove(side, person); });
    layout->addWidget(button);
  }
}

void AnswersWindow::UpdateCompletion(Side side) {
  // The side and the exact text are remembered so that AddTyped can tell whether the list still
  // fits the field.
  m_completing = side;
  m_completedText = EditOf(side)->text();
  const std::string typed = m_completedText.toStdString();
  m_completions = m_target.Matcher().Complete(typed, kCompletions);
  CompletionList->clear();
  // The list's rows follow the order of m_completions, which lets a row number serve as an index
  // into it.
  for (int person : m_completions) {
    const std::string& rank = m_target.Rank(person);
    CompletionList->addItem(
        m_target.Label(person) +
        (rank.empty() ? QString() : QStringLiteral(" (") + ToShownQString(rank) + QStringLiteral(")")));
  }
}

void AnswersWindow::AddTyped(Side side) {
  // The list may belong to the other field or to an earlier text; it is then made anew, so that
  // Enter does not add a person found for something else.
  if (m_completing != side || m_completedText != EditOf(side)->text()) UpdateCompletion(side);
  const QString typed = EditOf(side)->text().trimmed();
  if (typed.isEmpty()) return;
  // Read after the completions may have been remade, as clearing the list also clears its current
  // row.
  const int highlighted = CompletionList->currentRow();
  if (m_completions.empty()) {
    NoteOf(side)->setText(QStringLiteral("Нікого не знайдено: «") + typed + QStringLiteral("»."));
    return;
  }
  // Without a highlighted row the first completion is taken, so Enter alone accepts the first one
  // listed. The index is held within the list below.
  const size_t index = highlighted >= 0 ? static_cast<size_t>(highlighted) : 0;
  Add(side, m_completions[std::min(index, m_completions.size() - 1)]);
}

void AnswersWindow::Add(Side side, int person) {
  RespondentAnswers answers = m_target.Answers(m_respondent);
  std::vector<int>& list = side == Side::Choices ? answers.choices : answers.rejections;
  // A person already on this side is not added twice, but the write still runs and clears the
  // field. One who stands on the other side is not moved: the write is refused and the note says
  // why.
  if (std::find(list.begin(), list.end(), person) == list.end()) list.push_back(person);
  WriteOrRefuse(side, answers);
}

void AnswersWindow::Remove(Side side, int person) {
  RespondentAnswers answers = m_target.Answers(m_respondent);
  std::vector<int>& list = side == Side::Choices ? answers.choices : answers.rejections;
  list.erase(std::remove(list.begin(), list.end(), person), list.end());
  WriteOrRefuse(side, answers);
}

void AnswersWindow::RemoveLast(Side side) {
  const RespondentAnswers answers = m_target.Answers(m_respondent);
  const std::vector<int>& list = side == Side::Choices ? answers.choices : answers.rejections;
  // This is the last in the row's order, the button shown at the end, which need not be the person
  // added last.
  if (!list.empty()) Remove(side, list.back());
}

void AnswersWindow::WriteOrRefuse(Side side, const RespondentAnswers& answers) {
  QLineEdit* edit = EditOf(side);
  if (auto refusal = m_target.Write(m_respondent, answers)) {
    NoteOf(side)->setText(QString::fromStdString(*refusal));
    // The refused text stays, selected, so that the next key replaces it. moveBy also relies on it
    // staying: a field that is not empty keeps the respondent.
    edit->selectAll();
    return;
  }
  edit->clear();
  CompletionList->clear();
  m_completions.clear();
  const std::string warning = LimitWarning(answers, m_target.ChoiceLimit(), m_target.RejectionLimit());
  // An empty warning also clears the note an earlier refusal left here.
  NoteOf(side)->setText(QString::fromStdString(warning));
  NoteOf(side == Side::Choices ? Side::Rejections : Side::Choices)->clear();
  // The row and the form are shown anew at once, without waiting for the refresh the write has set
  // going.
  UpdatePersonRow(m_respondent);
  ShowAnswers();
}

void AnswersWindow::MoveRespondent(int step) {
  // At the first or last person the step leads to the same respondent, and only the focus goes
  // back to the choices.
  SetRespondent(m_respondent + step);
  ChoicesEdit->setFocus();
}

int AnswersWindow::FirstWithoutAnswers() const {
  const int n = m_target.GroupSize();
  for (int person = 1; person <= n; ++person) {
    const RespondentAnswers answers = m_target.Answers(person);
    // Persons marked as not having answered are passed over, since their empty row is expected.
    if (answers.choices.empty() && answers.rejections.empty() && !m_target.NoAnswer(person)) return person;
  }
  // When everyone is done the list opens at its start; in an empty group SetRespondent turns this
  // 1 into 0.
  return 1;
}

bool AnswersWindow::eventFilter(QObject* watched, QEvent* event) {
  // Only key presses in the two answer fields are handled here. Returning true below keeps a key
  // from the field; the other keys go on to it.
  if (event->type() != QEvent::KeyPress || (watched != ChoicesEdit && watched != RejectionsEdit)) {
    return QWidget::eventFilter(watched, event);
  }
  const Side side = watched == ChoicesEdit ? Side::Choices : Side::Rejections;
  const auto* key = static_cast<QKeyEvent*>(event);
  const bool control = key->modifiers() & Qt::ControlModifier;
  // Moving on takes what is typed first; a text that adds no one keeps the respondent.
  const auto moveBy = [this, side](int step) {
    if (!EditOf(side)->text().trimmed().isEmpty()) AddTyped(side);
    // The field is looked at again because a successful write empties it, while a refusal or a
    // name not found leaves the text. So "Іва" with a match is added and the window moves on;
    // without one it stays.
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
      // With text in the field Backspace goes on to it and deletes a character as usual.
      if (!EditOf(side)->text().isEmpty()) break;
      RemoveLast(side);
      return true;
    case Qt::Key_Down:
    case Qt::Key_Up: {
      // The arrows in a field the completions were not made for first list those of its own text.
      if (m_completing != side) UpdateCompletion(side);
      const int count = CompletionList->count();
      if (count == 0) return true;
      // With nothing highlighted the current row is -1: Down leads to 0, and Up to -2, which is
      // clamped to 0. Of 3 rows, Down on row 2 stays there.
      const int row = CompletionList->currentRow() + (key->key() == Qt::Key_Down ? 1 : -1);
      CompletionList->setCurrentRow(std::clamp(row, 0, count - 1));
      return true;
    }
    case Qt::Key_Escape:
      EditOf(side)->clear();
      CompletionList->clear();
      // Emptied together with the list, so that no index into persons no longer shown remains.
      m_completions.clear();
      return true;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}
