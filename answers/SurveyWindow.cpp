/*
 * Lets one respondent after another enter answers on two pages: the first lists everybody, the
 * second lists the others twice, for choices and for rejections. PickRespondent sets m_respondent
 * and fills the second page, Ticked enforces the limits and keeps the two lists apart as boxes
 * change, and Done collects the ticks, has m_target write them and returns to the first page
 * through ShowWhoPage. Until then the ticks live only in the list items, so going back drops them.
 * Zero in m_respondent means nobody is answering, and m_ending decides whether closing is
 * accepted.
 */
#include "answers/SurveyWindow.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <unordered_set>

#include "answers/AnswerTarget.h"

namespace {

// Items carry the person's number because a row does not give it: FillPersons leaves the
// respondent out, so with person 3 answering, row 2 holds person 4.
constexpr int kPersonRole = Qt::UserRole;

int PersonOf(const QListWidgetItem* item) { return item->data(kPersonRole).toInt(); }

QLabel* Heading(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont font = label->font();
  font.setPointSizeF(font.pointSizeF() * 1.5);
  font.setBold(true);
  label->setFont(font);
  return label;
}

QLineEdit* SearchEdit(const QString& name, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setPlaceholderText(QStringLiteral("Пошук: номер або початок прізвища"));
  edit->setClearButtonEnabled(true);
  return edit;
}

QListWidget* PersonList(const QString& name, QWidget* parent) {
  auto* list = new QListWidget(parent);
  list->setObjectName(name);
  return list;
}

std::vector<int> TickedPersons(const QListWidget* list) {
  std::vector<int> persons;
  // Rows hidden by a search are walked too, so a filter never loses a tick or frees a place under
  // the limit.
  for (int row = 0; row < list->count(); ++row) {
    if (list->item(row)->checkState() == Qt::Checked) persons.push_back(PersonOf(list->item(row)));
  }
  return persons;
}

}  // namespace

SurveyWindow::SurveyWindow(AnswerTarget& target, QWidget* parent)
    : QWidget(parent, Qt::Window), m_target(target) {
  setObjectName(QStringLiteral("SurveyWindow"));
  setWindowTitle(QStringLiteral("Опитування"));
  // Read at arm's length on a laptop passed round the room.
  QFont larger = font();
  // Set before CreateComponents, so that Heading, which scales the font its label inherits, starts
  // from the larger size: 10 points become 15 here and 22.5 in a heading.
  larger.setPointSizeF(larger.pointSizeF() * 1.5);
  setFont(larger);
  CreateComponents();
  ConnectHandlers();
}

void SurveyWindow::CreateComponents() {
  Pages = new QStackedWidget(this);
  Pages->setObjectName(QStringLiteral("Pages"));

  auto* who = new QWidget(Pages);
  auto* whoLayout = new QVBoxLayout(who);
  whoLayout->addWidget(Heading(QStringLiteral("Знайдіть і оберіть своє прізвище"), who));
  WhoSearch = SearchEdit(QStringLiteral("WhoSearch"), who);
  WhoList = PersonList(QStringLiteral("WhoList"), who);
  WhoNote = new QLabel(who);
  WhoNote->setObjectName(QStringLiteral("WhoNote"));
  WhoNext = new QPushButton(QStringLiteral("Далі"), who);
  WhoNext->setObjectName(QStringLiteral("WhoNext"));
  whoLayout->addWidget(WhoSearch);
  whoLayout->addWidget(WhoList, 1);
  whoLayout->addWidget(WhoNote);
  whoLayout->addWidget(WhoNext);
  // Pages are switched by index, so the order of these calls counts: this page is 0, the answers
  // page 1.
  Pages->addWidget(who);

  auto* answers = new QWidget(Pages);
  auto* grid = new QGridLayout(answers);
  RespondentName = Heading(QString(), answers);
  RespondentName->setObjectName(QStringLiteral("RespondentName"));
  grid->addWidget(RespondentName, 0, 0, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Кого обираєте (+)"), answers), 1, 0);
  grid->addWidget(new QLabel(QStringLiteral("Кого відхиляєте (-)"), answers), 1, 1);
  ChoiceSearch = SearchEdit(QStringLiteral("ChoiceSearch"), answers);
  RejectionSearch = SearchEdit(QStringLiteral("RejectionSearch"), answers);
  ChoiceList = PersonList(QStringLiteral("ChoiceList"), answers);
  RejectionList = PersonList(QStringLiteral("RejectionList"), answers);
  grid->addWidget(ChoiceSearch, 2, 0);
  grid->addWidget(RejectionSearch, 2, 1);
  grid->addWidget(ChoiceList, 3, 0);
  grid->addWidget(RejectionList, 3, 1);
  grid->setRowStretch(3, 1);
  SurveyNote = new QLabel(answers);
  SurveyNote->setObjectName(QStringLiteral("SurveyNote"));
  grid->addWidget(SurveyNote, 4, 0, 1, 2);
  BackButton = new QPushButton(QStringLiteral("Назад"), answers);
  BackButton->setObjectName(QStringLiteral("BackButton"));
  DoneButton = new QPushButton(QStringLiteral("Готово"), answers);
  DoneButton->setObjectName(QStringLiteral("DoneButton"));
  grid->addWidget(BackButton, 5, 0);
  grid->addWidget(DoneButton, 5, 1);
  Pages->addWidget(answers);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Pages);
}

void SurveyWindow::ConnectHandlers() {
  auto* end = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Q), this);
  end->setObjectName(QStringLiteral("EndSurveyShortcut"));
  connect(end, &QShortcut::activated, this, [this] { AskToEnd(); });
  connect(WhoSearch, &QLineEdit::textChanged, this, [this](const QString& typed) { Filter(WhoList, typed); });
  connect(ChoiceSearch, &QLineEdit::textChanged, this,
          [this](const QString& typed) { Filter(ChoiceList, typed); });
  connect(RejectionSearch, &QLineEdit::textChanged, this,
          [this](const QString& typed) { Filter(RejectionList, typed); });
  connect(WhoSearch, &QLineEdit::returnPressed, this, [this] { PickRespondent(); });
  connect(ChoiceSearch, &QLineEdit::returnPressed, this, [this] { TickFound(ChoiceSearch, ChoiceList); });
  connect(RejectionSearch, &QLineEdit::returnPressed, this,
          [this] { TickFound(RejectionSearch, RejectionList); });
  connect(WhoList, &QListWidget::itemActivated, this, [this] { PickRespondent(); });
  connect(WhoNext, &QPushButton::clicked, this, [this] { PickRespondent(); });
  // itemChanged reports changes made by code as well as by the user. TickFound relies on that to
  // have its ticks checked, while FillPersons and Ticked block the signal around their own
  // changes.
  connect(ChoiceList, &QListWidget::itemChanged, this,
          [this](QListWidgetItem* item) { Ticked(ChoiceList, item); });
  connect(RejectionList, &QListWidget::itemChanged, this,
          [this](QListWidgetItem* item) { Ticked(RejectionList, item); });
  connect(DoneButton, &QPushButton::clicked, this, [this] { Done(); });
  connect(BackButton, &QPushButton::clicked, this, [this] { ShowWhoPage(QString()); });
}

void SurveyWindow::Start() {
  // Left true by the last AskToEnd, it would let a respondent close the survey started again.
  m_ending = false;
  ShowWhoPage(QString());
  // The whole screen also where no window manager grants full-screen windows (a kiosk session).
  if (const QScreen* screen = QGuiApplication::primaryScreen()) setGeometry(screen->geometry());
  showFullScreen();
  raise();
  activateWindow();
  WhoSearch->setFocus();
}

void SurveyWindow::ShowWhoPage(const QString& note) {
  // Must come before FillPersons, which skips this number: persons count from 1, so with 0 the
  // first page lists everybody.
  m_respondent = 0;
  // Nothing of the last respondent stays behind: the lists are made anew.
  for (QLineEdit* search : {WhoSearch, ChoiceSearch, RejectionSearch}) search->clear();
  ChoiceList->clear();
  RejectionList->clear();
  SurveyNote->clear();
  RespondentName->clear();
  FillPersons(WhoList, false);
  WhoNote->setText(note);
  Pages->setCurrentIndex(0);
  WhoSearch->setFocus();
}

void SurveyWindow::FillPersons(QListWidget* list, bool checkable) {
  // Setting data and check states would otherwise emit itemChanged and run Ticked for each person
  // while the list is still being built.
  const QSignalBlocker blocker(list);
  list->clear();
  const int n = m_target.GroupSize();
  for (int person = 1; person <= n; ++person) {
    if (person == m_respondent) continue;
    auto* item = new QListWidgetItem(m_target.Label(person), list);
    item->setData(kPersonRole, person);
    if (checkable) {
      // Without ItemIsSelectable a row is not highlighted as selected; the tick alone marks an
      // answer.
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
      item->setCheckState(Qt::Unchecked);
    }
  }
}

void SurveyWindow::Filter(QListWidget* list, const QString& typed) {
  const int n = m_target.GroupSize();
  // With the group's size as the limit no match is cut off. Empty text finds nobody in Complete,
  // so `all` handles it apart and shows every row.
  const std::vector<int> found = m_target.Matcher().Complete(typed.toStdString(), static_cast<size_t>(n));
  const std::unordered_set<int> shown(found.begin(), found.end());
  const bool all = typed.trimmed().isEmpty();
  for (int row = 0; row < list->count(); ++row) {
    QListWidgetItem* item = list->item(row);
    item->setHidden(!all && !shown.contains(PersonOf(item)));
  }
  // The first person shown is the one Enter takes.
  for (int row = 0; row < list->count(); ++row) {
    if (!list->item(row)->isHidden()) {
      // When no row is visible the current one stays where it was, perhaps hidden, which is why
      // PickRespondent and TickFound test isHidden before using it.
      list->setCurrentRow(row);
      break;
    }
  }
}

void SurveyWindow::PickRespondent() {
  QListWidgetItem* picked = WhoList->currentItem();
  if (!picked || picked->isHidden()) {
    WhoNote->setText(QStringLiteral("Оберіть своє прізвище у списку."));
    return;
  }
  const int person = PersonOf(picked);
  // Either list being filled counts as having answered. Saying no leaves the first page as it is,
  // with m_respondent still 0.
  const RespondentAnswers earlier = m_target.Answers(person);
  if ((!earlier.choices.empty() || !earlier.rejections.empty()) &&
      !Ask(QStringLiteral("AnswerAgainQuestion"),
           QStringLiteral("%1 уже відповідав(ла). Нові відповіді замінять попередні. Продовжити?")
               .arg(m_target.Label(person)))) {
    return;
  }
  // Set before both lists are filled, so that respondents do not find themselves among those to
  // choose or reject.
  m_respondent = person;
  RespondentName->setText(m_target.Label(person));
  FillPersons(ChoiceList, true);
  FillPersons(RejectionList, true);
  const auto limitText = [](int limit) {
    // A limit of zero or less means no limit, here as in Ticked.
    return limit > 0 ? QStringLiteral("не більше %1").arg(limit)
                     : QStringLiteral("скільки вважаєте за потрібне");
  };
  SurveyNote->setText(QStringLiteral("Оберіть %1, відхиліть %2; тоді «Готово».")
                          .arg(limitText(m_target.ChoiceLimit()), limitText(m_target.RejectionLimit())));
  Pages->setCurrentIndex(1);
  ChoiceSearch->setFocus();
}

void SurveyWindow::Ticked(QListWidget* list, QListWidgetItem* item) {
  const bool choices = list == ChoiceList;
  const int limit = choices ? m_target.ChoiceLimit() : m_target.RejectionLimit();
  const bool ticked = item->checkState() == Qt::Checked;
  // The new tick is already counted: with a limit of 3 the fourth makes 4 and is taken back. The
  // return comes before the other list is touched, so the person stays available there.
  if (ticked && limit > 0 && static_cast<int>(TickedPersons(list).size()) > limit) {
    const QSignalBlocker blocker(list);
    item->setCheckState(Qt::Unchecked);
    SurveyNote->setText(QStringLiteral("Можна обрати не більше %1.").arg(limit));
    return;
  }
  // A person chosen cannot be rejected too, and the other way round.
  QListWidget* other = choices ? RejectionList : ChoiceList;
  for (int row = 0; row < other->count(); ++row) {
    QListWidgetItem* twin = other->item(row);
    if (PersonOf(twin) != PersonOf(item)) continue;
    // Changing flags emits itemChanged too; unblocked, it would run Ticked for the other list,
    // which would in turn change the flags in this one.
    const QSignalBlocker blocker(other);
    // Without ItemIsEnabled the box cannot be clicked; unticking the person gives the flag back.
    twin->setFlags(ticked ? Qt::ItemIsUserCheckable : Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
  }
}

void SurveyWindow::TickFound(QLineEdit* search, QListWidget* list) {
  QListWidgetItem* found = list->currentItem();
  // setCheckState ignores the item's flags, so a person disabled by the other list must be turned
  // away here. Empty text is refused as well, or a second Enter after the field is cleared would
  // tick whoever is current.
  if (search->text().trimmed().isEmpty() || !found || found->isHidden() ||
      !(found->flags() & Qt::ItemIsEnabled)) {
    return;
  }
  found->setCheckState(found->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
  // Clearing runs Filter through textChanged, which shows the whole list again for the next
  // search.
  search->clear();
}

void SurveyWindow::Done() {
  if (m_respondent == 0) return;
  const RespondentAnswers answers{TickedPersons(ChoiceList), TickedPersons(RejectionList)};
  m_target.EndJoining();
  // A value returned is the reason for refusal. The page and its ticks then stay, so the
  // respondent can change them and press the button again.
  if (auto refusal = m_target.Write(m_respondent, answers)) {
    SurveyNote->setText(QString::fromStdString(*refusal));
    return;
  }
  m_target.EndJoining();
  ShowWhoPage(QStringLiteral("Дякуємо, відповіді записано. Передайте комп'ютер наступному."));
}

bool SurveyWindow::Ask(const QString& name, const QString& question) {
  QMessageBox box(QMessageBox::Question, windowTitle(), question, QMessageBox::NoButton, this);
  box.setObjectName(name);
  QPushButton* yes = box.addButton(QStringLiteral("Так"), QMessageBox::YesRole);
  box.addButton(QStringLiteral("Ні"), QMessageBox::NoRole);
  box.exec();
  // The keyboard comes back to the survey, whatever the desktop activates after the box.
  activateWindow();
  // Closing the box in some other way counts as no, since only this button gives true.
  return box.clickedButton() == yes;
}

void SurveyWindow::AskToEnd() {
  if (!Ask(QStringLiteral("EndSurveyQuestion"), QStringLiteral("Завершити опитування?"))) return;
  // Must precede close(), because closeEvent ignores the request while this is false. Ticks not
  // yet confirmed with DoneButton are dropped by ShowWhoPage, not written.
  m_ending = true;
  ShowWhoPage(QString());
  close();
}

void SurveyWindow::closeEvent(QCloseEvent* event) {
  // A respondent closing the window would end the survey for everyone: only Ctrl+Shift+Q does.
  if (!m_ending) {
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}
