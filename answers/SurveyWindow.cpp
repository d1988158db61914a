/*
 * Runs a full-screen survey on one computer passed from respondent to respondent. Start takes a
 * PIN into m_lock, hides the other windows and shows page 0, where PickRespondent sets
 * m_respondent, m_steps and empty m_records. Page 1 then shows one step at a time: Ticked stores
 * ticks in m_records and ShowStep redraws the lists from there, so moving between steps loses
 * nothing. On the last step Done has WriteAnswers put the records into the test, and ShowWhoPage
 * clears the state for the next person. AskToEnd checks the PIN before End brings the windows
 * back.
 */
#include "answers/SurveyWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <string>
#include <unordered_set>

#include "answers/AnswerTarget.h"
#include "answers/Survey.h"
#include "answers/SurveyPinDialog.h"
#include "platform/widgets/QtText.h"
#include "testdocument/TestDocument.h"

namespace {

// The person's number is kept in the item itself, since neither the row (shuffled per respondent)
// nor the text (which may carry a rank) gives it.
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
  // Nothing typed here is learned or offered again to the next respondent.
  edit->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
  return edit;
}

QListWidget* PersonList(const QString& name, QWidget* parent) {
  auto* list = new QListWidget(parent);
  list->setObjectName(name);
  return list;
}

// Whether a window of this kind is one the user placed and would miss: not a menu, tooltip or the like.
bool IsPlacedWindow(const QWidget* window) {
  switch (window->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Drawer:
    case Qt::Tool:
      return true;
    default:
      return false;
  }
}

}  // namespace

SurveyWindow::SurveyWindow(AnswerTarget& target, TestDocument& test, QWidget* parent)
    : QWidget(parent, Qt::Window), m_target(target), m_test(test) {
  setObjectName(QStringLiteral("SurveyWindow"));
  setWindowTitle(QStringLiteral("Опитування"));
  // Read at arm's length on a laptop passed round the room.
  QFont larger = font();
  larger.setPointSizeF(larger.pointSizeF() * 1.5);
  setFont(larger);
  // Headings take 1.5 times the font they find when made, so the larger font must be set first: 10
  // pt becomes 15 here and 22.5 in a heading.
  CreateComponents();
  ConnectHandlers();
}

void SurveyWindow::CreateComponents() {
  // The order in which pages are added matters: setCurrentIndex(0) means the list of names and
  // setCurrentIndex(1) the answers.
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
  Pages->addWidget(who);

  auto* answers = new QWidget(Pages);
  auto* grid = new QGridLayout(answers);
  RespondentName = Heading(QString(), answers);
  RespondentName->setObjectName(QStringLiteral("RespondentName"));
  grid->addWidget(RespondentName, 0, 0, 1, 2);
  Question = new QLabel(answers);
  Question->setObjectName(QStringLiteral("SurveyQuestion"));
  Question->setWordWrap(true);
  grid->addWidget(Question, 1, 0, 1, 2);
  ChoiceCaption = new QLabel(answers);
  ChoiceCaption->setObjectName(QStringLiteral("ChoiceCaption"));
  ChoiceCaption->setWordWrap(true);
  RejectionCaption = new QLabel(answers);
  RejectionCaption->setObjectName(QStringLiteral("RejectionCaption"));
  RejectionCaption->setWordWrap(true);
  grid->addWidget(ChoiceCaption, 2, 0);
  grid->addWidget(RejectionCaption, 2, 1);
  ChoiceSearch = SearchEdit(QStringLiteral("ChoiceSearch"), answers);
  RejectionSearch = SearchEdit(QStringLiteral("RejectionSearch"), answers);
  ChoiceList = PersonList(QStringLiteral("ChoiceList"), answers);
  RejectionList = PersonList(QStringLiteral("RejectionList"), answers);
  grid->addWidget(ChoiceSearch, 3, 0);
  grid->addWidget(RejectionSearch, 3, 1);
  grid->addWidget(ChoiceList, 4, 0);
  grid->addWidget(RejectionList, 4, 1);
  grid->setRowStretch(4, 1);
  SurveyNote = new QLabel(answers);
  SurveyNote->setObjectName(QStringLiteral("SurveyNote"));
  grid->addWidget(SurveyNote, 5, 0, 1, 2);
  BackButton = new QPushButton(QStringLiteral("Назад"), answers);
  BackButton->setObjectName(QStringLiteral("BackButton"));
  DoneButton = new QPushButton(QStringLiteral("Готово"), answers);
  DoneButton->setObjectName(QStringLiteral("DoneButton"));
  grid->addWidget(BackButton, 6, 0);
  grid->addWidget(DoneButton, 6, 1);
  Pages->addWidget(answers);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Pages);
}

void SurveyWindow::ConnectHandlers() {
  // A shortcut of this window: it works while the survey is the active window, and there is no
  // visible button for it.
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
  // itemChanged also fires when the program changes an item's text, flags or tick. Code that
  // redraws the lists therefore blocks their signals, while TickFound leaves them on so that its
  // tick is handled like a click.
  connect(ChoiceList, &QListWidget::itemChanged, this,
          [this](QListWidgetItem* item) { Ticked(ChoiceList, item); });
  connect(RejectionList, &QListWidget::itemChanged, this,
          [this](QListWidgetItem* item) { Ticked(RejectionList, item); });
  connect(DoneButton, &QPushButton::clicked, this, [this] { Done(); });
  connect(BackButton, &QPushButton::clicked, this, [this] { Back(); });
}

SurveyWindow::~SurveyWindow() = default;

// Nothing is changed before the PIN dialog is accepted: cancelling it leaves the test and the
// other windows as they were.
void SurveyWindow::Start() {
  if (IsRunning()) return;
  SurveyPinDialog dialog(parentWidget());
  if (dialog.exec() != QDialog::Accepted) return;
  m_lock = dialog.TakeLock();
  // Seed 0 stands for "none drawn yet", so a drawn 0 is thrown away and drawn again. A seed the
  // test already has is kept, and with it each respondent's order of names.
  if (m_test.SurveySeed() == 0) {
    std::uint32_t seed = 0;
    while (seed == 0) seed = QRandomGenerator::system()->generate();
    m_test.SetSurveySeed(seed);
  }
  // A survey ended earlier left this true, and closeEvent would then let anyone close the new one.
  m_ending = false;
  HideOtherWindows();
  ShowWhoPage(QString());
  // The whole screen also where no window manager grants full-screen windows (a kiosk session).
  if (const QScreen* screen = QGuiApplication::primaryScreen()) setGeometry(screen->geometry());
  showFullScreen();
  raise();
  activateWindow();
  // Focused again although ShowWhoPage did so: at that time the window was not yet shown or
  // active.
  WhoSearch->setFocus();
}

void SurveyWindow::HideOtherWindows() {
  // Read before the loop, as hiding the windows changes which one is active.
  m_activeBefore = QApplication::activeWindow();
  m_hidden.clear();
  for (QWidget* window : QApplication::topLevelWidgets()) {
    // The survey itself must stay out of the loop, and windows already hidden must not be
    // recorded, or ShowHiddenWindows would show them at the end. Menus and tooltips are hidden
    // below too, but not recorded, so they do not return.
    if (window == this || !window->isVisible()) continue;
    // Hidden, not covered: an unmapped window is out of reach of the window manager's switcher
    // too, and its shortcuts are off while it is hidden.
    if (IsPlacedWindow(window)) m_hidden.push_back({window, window->saveGeometry(), window->windowState()});
    window->hide();
  }
}

void SurveyWindow::ShowHiddenWindows() {
  for (const HiddenWindow& hidden : m_hidden) {
    if (!hidden.window) continue;
    // Place and state are restored before show(), so that a window reappears where it was,
    // maximized if it was so.
    hidden.window->restoreGeometry(hidden.geometry);
    hidden.window->setWindowState(hidden.state);
    hidden.window->show();
  }
  m_hidden.clear();
}

void SurveyWindow::ShowWhoPage(const QString& note) {
  // Set to 0 first: Ticked and Done do nothing without a respondent, and m_records, which Ticked
  // would index, is emptied below.
  m_respondent = 0;
  m_steps.clear();
  m_step = 0;
  m_records.clear();
  // Nothing of the last respondent stays behind: setting the texts also empties the fields' undo
  // histories, the lists are made anew, and what the program put on the clipboard is gone.
  for (QLineEdit* search : {WhoSearch, ChoiceSearch, RejectionSearch}) search->setText(QString());
  ChoiceList->clear();
  RejectionList->clear();
  SurveyNote->clear();
  RespondentName->clear();
  if (QClipboard* clipboard = QGuiApplication::clipboard()) {
    // Clears only what this program put there; text copied in another program is left alone. The
    // selection is the separate one that X11 fills when text is marked.
    if (clipboard->ownsClipboard()) clipboard->clear(QClipboard::Clipboard);
    if (clipboard->ownsSelection()) clipboard->clear(QClipboard::Selection);
  }
  std::vector<int> everyone;
  for (int person = 1; person <= m_target.GroupSize(); ++person) everyone.push_back(person);
  FillPersons(WhoList, everyone, false);
  WhoNote->setText(note);
  Pages->setCurrentIndex(0);
  WhoSearch->setFocus();
}

void SurveyWindow::FillPersons(QListWidget* list, const std::vector<int>& persons, bool checkable) {
  // Without the blocker, setting the first check state would emit itemChanged and reach Ticked as
  // if the respondent had unticked someone.
  const QSignalBlocker blocker(list);
  list->clear();
  for (int person : persons) {
    auto* item = new QListWidgetItem(m_target.Label(person), list);
    item->setData(kPersonRole, person);
    if (checkable) {
      // The items are not selectable: a row on the answers page can be ticked, but not highlighted
      // as a selection.
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
      item->setCheckState(Qt::Unchecked);
    }
  }
}

// Outside a respondent's turn m_steps is empty, and this gives criterion 0, not expected, instead
// of reading past the end.
SurveyStep SurveyWindow::Step() const { return m_step < m_steps.size() ? m_steps[m_step] : SurveyStep{}; }

// Gives the stored order behind a list on the current step, by reference, so that Ticked can
// change it in place. m_records must hold an entry for the step's criterion, which is so from
// PickRespondent until ShowWhoPage.
std::vector<int>& SurveyWindow::TickedOrder(const QListWidget* list) {
  const SurveyStep step = Step();
  RespondentRecord& record = m_records[static_cast<std::size_t>(step.criterion)];
  if (list == ChoiceList) return step.expected ? record.expectedChoosers : record.choiceOrder;
  return step.expected ? record.expectedRejecters : record.rejectionOrder;
}

void SurveyWindow::ShowStep(std::size_t step) {
  // Set before anything else, because Step and TickedOrder, and through it ShowRanks, read m_step
  // to find what to show.
  m_step = step;
  const SurveyStep shown = Step();
  const std::vector<std::string> questions = SurveyQuestions(m_test);
  const std::string& question = questions[static_cast<std::size_t>(shown.criterion)];
  QString text = ToQString(question);
  // With several criteria the number comes first, as in "Запитання 2 з 3: …", and stands alone for
  // a criterion without a question. With one criterion the question stands alone, and the label is
  // hidden if it is empty.
  if (questions.size() > 1) {
    text = QStringLiteral("Запитання %1 з %2").arg(shown.criterion + 1).arg(questions.size()) +
           (question.empty() ? QString() : QStringLiteral(": ") + text);
  }
  Question->setText(text);
  Question->setVisible(!text.isEmpty());
  ChoiceCaption->setText(shown.expected ? QString::fromUtf8(kExpectedChoosersQuestion)
                                        : QStringLiteral("Кого обираєте (+)"));
  RejectionCaption->setText(shown.expected ? QString::fromUtf8(kExpectedRejectersQuestion)
                                           : QStringLiteral("Кого відхиляєте (-)"));
  // Each page lists the others in the respondent's own order, ticked as the respondent left it.
  const std::vector<int> order = SurveyOrder(m_test.SurveySeed(), m_respondent, m_target.GroupSize());
  // Cleared before the lists are refilled: the change runs Filter on the old rows, and the new
  // ones start out all visible, matching the empty fields.
  for (QLineEdit* search : {ChoiceSearch, RejectionSearch}) search->setText(QString());
  for (QListWidget* list : {ChoiceList, RejectionList}) FillPersons(list, order, true);
  // A separate loop, since ticking in one list disables rows in the other: both must be filled
  // before either is marked, or the refill would undo it.
  for (QListWidget* list : {ChoiceList, RejectionList}) {
    const std::vector<int>& ticked = TickedOrder(list);
    QListWidget* other = list == ChoiceList ? RejectionList : ChoiceList;
    // These ticks are already in the records. Let through, each would reach Ticked and be counted
    // against the limit a second time.
    const QSignalBlocker blockList(list);
    const QSignalBlocker blockOther(other);
    for (int row = 0; row < list->count(); ++row) {
      if (std::find(ticked.begin(), ticked.end(), PersonOf(list->item(row))) == ticked.end()) continue;
      list->item(row)->setCheckState(Qt::Checked);
      // The lists hold the same persons in the same order: a person ticked on one side cannot be
      // ticked on the other.
      other->item(row)->setFlags(Qt::ItemIsUserCheckable);
    }
    ShowRanks(list);
  }
  // A limit of 0 or less means no limit, as in Ticked.
  const auto limitText = [](int limit) {
    return limit > 0 ? QStringLiteral("не більше %1").arg(limit)
                     : QStringLiteral("скільки вважаєте за потрібне");
  };
  const CriterionTerms terms = m_test.Terms(shown.criterion);
  // With two criteria there are four steps: choices on the first, expectations about it, then the
  // same for the second. Only at m_step 3 does 3 + 1 == 4 hold and the button read "Готово".
  const bool last = m_step + 1 == m_steps.size();
  const QString next = last ? QStringLiteral("«Готово»") : QStringLiteral("«Далі»");
  SurveyNote->setText(
      shown.expected
          ? QStringLiteral(
                "Позначте, кого вважаєте за потрібне; першим — того, у кому певні найбільше; тоді %1.")
                .arg(next)
          : QStringLiteral("Оберіть %1, відхиліть %2; першим позначайте найважливішого; тоді %3.")
                .arg(limitText(terms.choiceLimit), limitText(terms.rejectionLimit), next));
  DoneButton->setText(last ? QStringLiteral("Готово") : QStringLiteral("Далі"));
  ChoiceSearch->setFocus();
}

// Rewrites the text of every row from its plain label, so that old ranks vanish and the rest close
// up. With persons 7 and 3 ticked in that order, 7 shows 1 and 3 shows 2; once 7 is unticked, 3
// shows 1.
void SurveyWindow::ShowRanks(QListWidget* list) {
  const std::vector<int>& ticked = TickedOrder(list);
  // setText emits itemChanged too, which would lead through Ticked back into this method.
  const QSignalBlocker blocker(list);
  for (int row = 0; row < list->count(); ++row) {
    QListWidgetItem* item = list->item(row);
    const auto at = std::find(ticked.begin(), ticked.end(), PersonOf(item));
    const QString label = m_target.Label(PersonOf(item));
    item->setText(at == ticked.end() ? label
                                     : QStringLiteral("%1   — %2").arg(label).arg(at - ticked.begin() + 1));
  }
}

void SurveyWindow::Filter(QListWidget* list, const QString& typed) {
  const int n = m_target.GroupSize();
  const std::vector<int> found = m_target.Matcher().Complete(typed.toStdString(), static_cast<size_t>(n));
  const std::unordered_set<int> shown(found.begin(), found.end());
  // A blank search shows everyone, whatever Complete finds for it.
  const bool all = typed.trimmed().isEmpty();
  for (int row = 0; row < list->count(); ++row) {
    QListWidgetItem* item = list->item(row);
    item->setHidden(!all && !shown.contains(PersonOf(item)));
  }
  // The first person shown is the one Enter takes.
  for (int row = 0; row < list->count(); ++row) {
    // If nobody matches, no row is made current and the old one stays current though hidden. That
    // is why PickRespondent and TickFound check isHidden() before they use the current item.
    if (!list->item(row)->isHidden()) {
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
  // Whether anyone answered is not for respondents to learn: the psychologist decides.
  bool answered = false;
  // Stops at the first criterion with an answer or a record for this person; one is enough to call
  // for the PIN.
  for (int k = 0; k < m_test.CriterionCount() && !answered; ++k)
    answered = m_target.Answers(k, person) != RespondentAnswers{} || !m_target.Record(k, person).Empty();
  if (answered && !AskPin(QStringLiteral("Покличте, будь ласка, психолога. Продовжити можна лише з його PIN "
                                         "(відповіді буде записано замість попередніх)."),
                          QStringLiteral("Дозволити"))) {
    return;
  }
  // Set only after the PIN check, so a cancelled dialog leaves the list of names with no
  // respondent chosen.
  m_respondent = person;
  RespondentName->setText(m_target.Label(person));
  m_steps = SurveySteps(m_test.CriterionCount());
  // One blank record per criterion, indexed by criterion and not by step. Earlier answers are not
  // loaded: the respondent starts with nothing ticked.
  m_records.assign(static_cast<std::size_t>(m_test.CriterionCount()), RespondentRecord{});
  // Needs m_respondent, m_steps and m_records as set above, and fills the page before it is
  // brought to the front.
  ShowStep(0);
  Pages->setCurrentIndex(1);
  // ShowStep gave the field the focus while its page was still behind the other one.
  ChoiceSearch->setFocus();
}

// Takes a click on a checkbox as well as Enter in a search field, so that the limit and the ban on
// ticking one person on both sides hold for both.
void SurveyWindow::Ticked(QListWidget* list, QListWidgetItem* item) {
  if (m_respondent == 0) return;
  const bool choices = list == ChoiceList;
  const SurveyStep step = Step();
  const CriterionTerms terms = m_test.Terms(step.criterion);
  // Whom one expects to choose or reject one has no limit.
  const int limit = step.expected ? 0 : choices ? terms.choiceLimit : terms.rejectionLimit;
  const bool ticked = item->checkState() == Qt::Checked;
  std::vector<int>& order = TickedOrder(list);
  // `order` does not contain the new tick yet: with a limit of 3, the third finds 2 entries and
  // passes, the fourth finds 3 and is refused. Unticking is never refused.
  if (ticked && limit > 0 && static_cast<int>(order.size()) >= limit) {
    // Taking the tick back must not arrive here as an untick by the respondent.
    const QSignalBlocker blocker(list);
    item->setCheckState(Qt::Unchecked);
    SurveyNote->setText(QStringLiteral("Можна обрати не більше %1.").arg(limit));
    return;
  }
  order = TickedInOrder(order, PersonOf(item), ticked);
  // A person chosen cannot be rejected too, and the other way round.
  QListWidget* other = choices ? RejectionList : ChoiceList;
  // Without ItemIsEnabled the same person's row in the other list can be neither clicked nor
  // ticked by TickFound; unticking here gives the flag back.
  for (int row = 0; row < other->count(); ++row) {
    QListWidgetItem* twin = other->item(row);
    if (PersonOf(twin) != PersonOf(item)) continue;
    const QSignalBlocker blocker(other);
    twin->setFlags(ticked ? Qt::ItemIsUserCheckable : Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
  }
  ShowRanks(list);
}

void SurveyWindow::TickFound(QLineEdit* search, QListWidget* list) {
  QListWidgetItem* found = list->currentItem();
  // With a blank search the first row is current merely because Filter made it so, and Enter must
  // not tick that person. A disabled row belongs to someone ticked in the other list.
  if (search->text().trimmed().isEmpty() || !found || found->isHidden() ||
      !(found->flags() & Qt::ItemIsEnabled)) {
    return;
  }
  // Enter on a person already ticked unticks them. Signals stay on, so Ticked records the change
  // or refuses it at the limit.
  found->setCheckState(found->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
  // Emptying the field runs Filter again, which shows the whole list for the next name.
  search->clear();
}

void SurveyWindow::Done() {
  if (m_respondent == 0) return;
  if (m_step + 1 < m_steps.size()) {
    ShowStep(m_step + 1);
    return;
  }
  // After a refusal the respondent stays on the last step with all ticks kept, and can correct
  // them and try again.
  if (auto refusal = WriteAnswers()) {
    SurveyNote->setText(QString::fromStdString(*refusal));
    return;
  }
  ShowWhoPage(QStringLiteral("Дякуємо, відповіді записано. Передайте комп'ютер наступному."));
}

void SurveyWindow::Back() {
  if (m_respondent != 0 && m_step > 0) {
    ShowStep(m_step - 1);
    return;
  }
  // From the first step this drops all of the respondent's ticks; nothing was written to the test.
  ShowWhoPage(QString());
}

std::optional<std::string> SurveyWindow::WriteAnswers() {
  // Checked for all criteria before the first write, so a refusal leaves the test untouched.
  if (auto refusal = RecordsRefusal(m_target.GroupSize(), m_respondent, m_records)) return refusal;
  // Without expected steps nobody was asked those questions, so SetExpected is not called: it
  // would pass empty lists as if they were answers.
  const bool expected =
      std::any_of(m_steps.begin(), m_steps.end(), [](const SurveyStep& step) { return step.expected; });
  m_target.EndJoining();
  // One step for the respondent's answers on every criterion: undoing it takes them all back.
  m_test.RunStep("відповіді №" + std::to_string(m_respondent), [&] {
    for (int k = 0; k < static_cast<int>(m_records.size()); ++k) {
      const RespondentRecord& record = m_records[static_cast<std::size_t>(k)];
      m_target.Write(k, m_respondent, AnswersOfRecord(record));
      if (expected) m_target.SetExpected(k, m_respondent, record.expectedChoosers, record.expectedRejecters);
    }
  });
  m_target.EndJoining();
  return std::nullopt;
}

// Serves both for ending the survey and for letting someone answer again. Both use the same
// m_lock, so wrong PINs typed for one also make the other wait. m_lock must not be null.
bool SurveyWindow::AskPin(const QString& prompt, const QString& confirm) {
  SurveyPinDialog dialog(*m_lock, prompt, confirm, this);
  const bool right = dialog.exec() == QDialog::Accepted;
  // The keyboard comes back to the survey, whatever the desktop activates after the dialog.
  activateWindow();
  return right;
}

void SurveyWindow::AskToEnd() {
  if (!IsRunning() ||
      !AskPin(QStringLiteral("Введіть PIN, щоб завершити опитування."), QStringLiteral("Завершити")))
    return;
  End();
}

void SurveyWindow::End() {
  // Must come before close(), which closeEvent would otherwise ignore.
  m_ending = true;
  // Clears the current respondent's ticks; answers not yet confirmed with "Готово" on the last
  // step are not saved.
  ShowWhoPage(QString());
  // The windows come back before the survey closes, so that its closing is never the closing of
  // the program's last window.
  ShowHiddenWindows();
  close();
  // This PIN ends with the survey; the next Start asks for a new one.
  m_lock.reset();
  // A window that did not come back is not activated.
  if (m_activeBefore && m_activeBefore->isVisible()) {
    m_activeBefore->raise();
    m_activeBefore->activateWindow();
  }
}

void SurveyWindow::closeEvent(QCloseEvent* event) {
  // Closed by the window manager or a respondent, the survey would end for everyone without the
  // PIN: only Ctrl+Shift+Q with it does.
  if (!m_ending) {
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}
