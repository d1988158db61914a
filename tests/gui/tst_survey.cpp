/*
 * Drives the survey mode through its real widgets and then checks what reaches the test document
 * and the undo history. Each test starts the survey from the main window's menu item, gets past a
 * modal PIN dialog, picks a respondent by typing, ticks people in the choice and rejection lists
 * and presses the button that moves on. The PIN dialogs block their caller, so the reaction to a
 * dialog has to be queued before the action that opens it. Respondents and the people in the lists
 * are known by their number in the group, counted from 1, whatever row they stand in.
 */
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <functional>

#include "WindowTestSupport.h"
#include "answers/AnswerTarget.h"
#include "answers/Survey.h"
#include "answers/SurveyLock.h"
#include "answers/SurveyPinDialog.h"
#include "answers/SurveyWindow.h"
#include "history/TableHistory.h"
#include "platform/widgets/Menu.h"
#include "testdocument/TestDocument.h"

namespace {

// The position here gives the person's number: "Дяченко О.О." is third, so tests type "дяч" and
// expect person 3. The first letters all differ, so a short beginning is enough to find one
// person; a new name should keep that true.
const std::vector<const char*> kNames = {"Бондар А.В.", "Гнатюк В.П.", "Дяченко О.О.", "Євтушенко І.М.",
                                         "Жук П.С."};
// Must equal the number of names above: it is compared with the rows of the name list and passed
// to AnswersOf and SurveyOrder.
constexpr int kGroup = 5;
// Four digits, the shortest PIN the start dialog accepts. It is typed key by key or copied into a
// field, so the constant itself stays whole although SurveyLock empties the strings it is handed.
const QString kPin = QStringLiteral("2580");

// Searches by the number kept in Qt::UserRole, because each respondent sees the list in a
// different order and a row says nothing about who is in it. Gives null for a person who is not
// listed, such as the respondent; callers that use the result at once must name someone who is.
QListWidgetItem* ItemOf(QListWidget* list, int person) {
  for (int row = 0; row < list->count(); ++row) {
    if (list->item(row)->data(Qt::UserRole).toInt() == person) return list->item(row);
  }
  return nullptr;
}

// Person numbers from the top row down, so that two lists can be compared by order and not only by
// content.
std::vector<int> Listed(QListWidget* list) {
  std::vector<int> persons;
  persons.reserve(static_cast<std::size_t>(list->count()));
  for (int row = 0; row < list->count(); ++row)
    persons.push_back(list->item(row)->data(Qt::UserRole).toInt());
  return persons;
}

// Each comparison adds 1 or 0, so the sum is the number of ticked rows.
int Ticked(QListWidget* list) {
  int ticked = 0;
  for (int row = 0; row < list->count(); ++row) ticked += list->item(row)->checkState() == Qt::Checked;
  return ticked;
}

// The program's windows on screen.
QStringList VisibleWindows() {
  QStringList shown;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible()) shown << window->objectName();
  }
  // Qt promises no order for its top-level widgets; sorted, the lists taken before and after a
  // survey can be compared directly.
  shown.sort();
  return shown;
}

// Runs `inside` on the next PIN dialog once it shows, then closes it if `inside` left it open, so
// that a failed check never leaves the test waiting. Counts the dialogs seen.
int g_pinDialogs = 0;
void OnPinDialog(const std::function<void(SurveyPinDialog&)>& inside) {
  // Call this before the action that opens the dialog: that action does not return until the
  // dialog closes, and the timer fires inside the dialog's own event loop. The function is copied
  // into the lambda because the timer runs after the caller's argument may be gone.
  QTimer::singleShot(0, qApp, [inside] {
    auto* dialog = qobject_cast<SurveyPinDialog*>(QApplication::activeModalWidget());
    // A failed check returns from this lambda only. The failure is recorded, but the test that
    // opened the dialog goes on.
    QVERIFY(dialog);
    ++g_pinDialogs;
    QCOMPARE(dialog->objectName(), QStringLiteral("SurveyPinDialog"));
    inside(*dialog);
    if (dialog->isVisible()) dialog->reject();
  });
}

// Types a PIN and its repetition, when the dialog asks for one, and presses the dialog's button.
void EnterPins(SurveyPinDialog& dialog, const QString& pin, const QString& repeat) {
  // Sent as key presses, not set as text, so the field's own limits on length and characters
  // apply.
  QTest::keyClicks(dialog.PinEdit, pin);
  // The repeat field exists only when a new PIN is being set; elsewhere the pointer is null and
  // `repeat` goes unused.
  if (dialog.PinRepeatEdit) QTest::keyClicks(dialog.PinRepeatEdit, repeat);
  QTest::mouseClick(dialog.ConfirmButton, Qt::LeftButton);
}

// Fits both kinds of dialog: with a repeat field the two entries agree, without one the second is
// ignored.
void EnterPin(SurveyPinDialog& dialog, const QString& pin) { EnterPins(dialog, pin, pin); }

// Looked up by object name among the main window's children. Tests keep the pointer from the first
// start and use it again after later starts, so they rely on the same window serving every run.
SurveyWindow* Survey() { return Form1->findChild<SurveyWindow*>(QStringLiteral("SurveyWindow")); }

// "Опитування" started with the PIN.
SurveyWindow* StartSurvey() {
  // If the caption check fails, no PIN is typed and OnPinDialog rejects the dialog, so the survey
  // does not start and the caller's check of IsRunning shows it.
  OnPinDialog([](SurveyPinDialog& dialog) {
    QCOMPARE(dialog.ConfirmButton->text(), QStringLiteral("Почати"));
    EnterPin(dialog, kPin);
  });
  Form1->findChild<TMenuItem*>(QStringLiteral("SurveyItem"))->trigger();
  return Survey();
}

// Ctrl+Shift+Q, then `inside` on the PIN dialog it asks.
void PressEnd(SurveyWindow* survey, const std::function<void(SurveyPinDialog&)>& inside) {
  // The shortcut is the survey window's: it works while that window is active.
  QVERIFY(QTest::qWaitForWindowActive(survey));
  // Queued before the shortcut, since the key press below returns only when the dialog has closed.
  OnPinDialog(inside);
  QTest::keyClick(survey->WhoSearch, Qt::Key_Q, Qt::ControlModifier | Qt::ShiftModifier);
}

// Ends the survey the proper way, with the PIN it was started with. Tests call it before they
// change the test's properties or seed and start another run.
void EndSurvey(SurveyWindow* survey) {
  PressEnd(survey, [](SurveyPinDialog& dialog) { EnterPin(dialog, kPin); });
  QVERIFY(!survey->IsRunning());
}

// Types text as the keyboard does, letter by letter.
void Type(QWidget* widget, const QString& text) {
  // QTest::keyClicks passes each character through Latin-1, which would lose the Cyrillic letters.
  // Here the letter travels as the event's text and the key code is left unknown.
  for (const QChar c : text)
    QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Enter takes the current row of the filtered list. For a person who already has answers this
// opens a PIN dialog, so such a call needs OnPinDialog first.
void PickByTyping(SurveyWindow* survey, const QString& search) {
  Type(survey->WhoSearch, search);
  QTest::keyClick(survey->WhoSearch, Qt::Key_Return);
}

// A respondent finds their name by typing, ticks and presses "Готово".
void Answer(SurveyWindow* survey, const QString& search, const std::vector<int>& choices,
            const std::vector<int>& rejections) {
  // Choices are ticked in the order given, which is also their rank. One press of the button
  // finishes the respondent only when the test has a single criterion without expected answers;
  // with more pages it merely moves to the next one.
  PickByTyping(survey, search);
  for (int person : choices) ItemOf(survey->ChoiceList, person)->setCheckState(Qt::Checked);
  for (int person : rejections) ItemOf(survey->RejectionList, person)->setCheckState(Qt::Checked);
  QTest::mouseClick(survey->DoneButton, Qt::LeftButton);
}

// Ctrl+Z in `edit`, as the keyboard gives it.
void PressUndo(QLineEdit* edit) { QTest::keySequence(edit, QKeySequence::Undo); }

}  // namespace

// Qt Test runs init and cleanup around every slot, so each test gets fresh forms, the same five
// people and no answers, and the tests do not depend on their order.
class SurveyTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    CreateForms();
    BuildSoldiersGroup(kNames);
    Form1->show();
    // A global that would otherwise carry over from the test before; some tests compare it with
    // exact numbers.
    g_pinDialogs = 0;
  }
  void cleanup() { DestroyForms(); }

  void twoRespondentsEachSeeAnEmptyForm();
  void startAsksForANewPinTwice();
  void otherWindowsAreHiddenWhileItRuns();
  void endsOnlyWithTheRightPin();
  void wrongPinsMakeItWait();
  void freshFieldsHaveNoUndo();
  void repeatedRespondentNeedsThePin();
  void limitsAndExclusiveTicks();
  void orderPerRespondentFromTheTestsSeed();
  void showsTheQuestion();
  void lockKeepsNoPin();
  void asksEveryCriterionInTurnWithRanksAndExpectedAnswers();
};

void SurveyTest::twoRespondentsEachSeeAnEmptyForm() {
  SurveyWindow* survey = StartSurvey();
  QVERIFY(survey);
  QVERIFY(survey->IsRunning());
  QVERIFY(survey->isFullScreen());
  QCOMPARE(survey->WhoList->count(), kGroup);

  // Lower case on purpose: the search must find "Дяченко" whatever the case. The row shows the
  // person's number before the name.
  Type(survey->WhoSearch, QStringLiteral("дяч"));
  QCOMPARE(survey->WhoList->currentItem()->text(), QStringLiteral("3. Дяченко О.О."));
  QTest::keyClick(survey->WhoSearch, Qt::Key_Return);
  QCOMPARE(survey->Pages->currentIndex(), 1);
  QCOMPARE(survey->Respondent(), 3);
  QVERIFY(!ItemOf(survey->ChoiceList, 3));  // nobody is offered themselves
  ItemOf(survey->ChoiceList, 1)->setCheckState(Qt::Checked);
  ItemOf(survey->ChoiceList, 2)->setCheckState(Qt::Checked);
  ItemOf(survey->RejectionList, 5)->setCheckState(Qt::Checked);
  QTest::mouseClick(survey->DoneButton, Qt::LeftButton);
  // The braces hold the choices, then the rejections. The answers are read while the survey still
  // runs, which shows that they are stored at "Готово" and not at the end.
  QCOMPARE(AnswersOf(Sociomatrix(), kGroup, 3), (RespondentAnswers{{1, 2}, {5}}));

  // The next respondent starts from an empty form and sees nothing of the first one's answers.
  QCOMPARE(survey->Pages->currentIndex(), 0);
  QVERIFY(survey->WhoSearch->text().isEmpty());
  QCOMPARE(survey->WhoList->count(), kGroup);
  // The lists are emptied, not just unticked, so nothing of the first respondent stays behind the
  // first page.
  QCOMPARE(survey->ChoiceList->count(), 0);
  QCOMPARE(survey->RejectionList->count(), 0);
  PickByTyping(survey, QStringLiteral("Жук"));
  QCOMPARE(survey->Respondent(), 5);
  QCOMPARE(Ticked(survey->ChoiceList) + Ticked(survey->RejectionList), 0);
  QVERIFY(survey->ChoiceSearch->text().isEmpty());
  // Found by typing and ticked with Enter.
  Type(survey->RejectionSearch, QStringLiteral("дя"));
  QTest::keyClick(survey->RejectionSearch, Qt::Key_Return);
  QVERIFY(survey->RejectionSearch->text().isEmpty());
  QTest::mouseClick(survey->DoneButton, Qt::LeftButton);
  // Person 3 is checked again below, to show that the second respondent's answers leave the first
  // one's row alone.
  QCOMPARE(AnswersOf(Sociomatrix(), kGroup, 5), (RespondentAnswers{{}, {3}}));
  QCOMPARE(AnswersOf(Sociomatrix(), kGroup, 3), (RespondentAnswers{{1, 2}, {5}}));

  EndSurvey(survey);
  // One undo step per respondent.
  QCOMPARE(QString::fromStdString(Form1->History().UndoName()), QStringLiteral("відповіді №5"));
  // The last respondent goes first: with the answers of person 5 taken back, the step for person 3
  // is the next to undo.
  Form1->UndoItemClick();
  QCOMPARE(AnswersOf(Sociomatrix(), kGroup, 5), RespondentAnswers{});
  QCOMPARE(QString::fromStdString(Form1->History().UndoName()), QStringLiteral("відповіді №3"));
}

void SurveyTest::startAsksForANewPinTwice() {
  OnPinDialog([](SurveyPinDialog& dialog) {
    QVERIFY(dialog.PinRepeatEdit);
    QCOMPARE(dialog.PinRepeatEdit->objectName(), QStringLiteral("SurveyPinRepeatEdit"));
    QCOMPARE(dialog.PinEdit->objectName(), QStringLiteral("SurveyPinEdit"));
    QCOMPARE(dialog.PinEdit->echoMode(), QLineEdit::Password);
    QCOMPARE(dialog.CancelButton->text(), QStringLiteral("Скасувати"));
    struct Attempt {
      const char* pin;
      const char* repeat;
      const char* message;
    };
    // The first two pairs agree, so only the length can refuse them. In the last two the PIN is
    // long enough and only the repeat is wrong: once with two digits swapped, once left empty.
    const std::vector<Attempt> refused = {
        {"", "", "PIN має складатися з 4–8 цифр."},
        {"123", "123", "PIN має складатися з 4–8 цифр."},
        {"1234", "1243", "PIN і повтор не збігаються. Введіть PIN ще раз."},
        {"1234", "", "PIN і повтор не збігаються. Введіть PIN ще раз."},
    };
    // All attempts go to one dialog, as a refusal must leave it open for another try; the count of
    // dialogs checked below is therefore 1.
    for (const Attempt& attempt : refused) {
      EnterPins(dialog, QString::fromUtf8(attempt.pin), QString::fromUtf8(attempt.repeat));
      QVERIFY(dialog.isVisible());
      QCOMPARE(dialog.Message->text(), QString::fromUtf8(attempt.message));
      // What was typed is gone, undo history and all.
      QVERIFY(dialog.PinEdit->text().isEmpty());
      QVERIFY(dialog.PinRepeatEdit->text().isEmpty());
      // An empty text is not enough: with undo left, Ctrl+Z would bring the typed PIN back.
      QVERIFY(!dialog.PinEdit->isUndoAvailable());
    }
    // Nine digits do not fit, and letters are not taken.
    QTest::keyClicks(dialog.PinEdit, QStringLiteral("12a3456789"));
    // The letter is dropped and the ninth digit cut: "12a3456789" leaves "12345678", eight digits.
    QCOMPARE(dialog.PinEdit->text(), QStringLiteral("12345678"));
    QTest::mouseClick(dialog.CancelButton, Qt::LeftButton);
  });
  Form1->findChild<TMenuItem*>(QStringLiteral("SurveyItem"))->trigger();
  QCOMPARE(g_pinDialogs, 1);
  // The window object exists even though the survey was cancelled; it is only neither running nor
  // shown.
  QVERIFY(!Survey()->IsRunning());
  QVERIFY(!Survey()->isVisible());
  QVERIFY(Form1->isVisible());

  // Eight digits, the longest PIN allowed, are accepted.
  OnPinDialog([](SurveyPinDialog& dialog) { EnterPin(dialog, QStringLiteral("12345678")); });
  Form1->findChild<TMenuItem*>(QStringLiteral("SurveyItem"))->trigger();
  QVERIFY(Survey()->IsRunning());
  QVERIFY(Survey()->isVisible());
}

void SurveyTest::otherWindowsAreHiddenWhileItRuns() {
  Form1->findChild<TMenuItem*>(QStringLiteral("AnswersItem"))->trigger();
  auto* answers = Form1->findChild<QWidget*>(QStringLiteral("AnswersWindow"));
  QVERIFY(answers->isVisible());
  // Two different places and sizes, so that a window put back with default geometry, or with the
  // other's, would be noticed.
  Form1->setGeometry(40, 30, 700, 500);
  answers->setGeometry(300, 200, 500, 400);
  const QRect mainGeometry = Form1->geometry();
  const QRect answersGeometry = answers->geometry();
  const QStringList before = VisibleWindows();
  QVERIFY(before.contains(QStringLiteral("Form1")));
  // Form2 is hidden beforehand, so the comparison after the survey also shows that only windows
  // that were open come back.
  QVERIFY(!before.contains(QStringLiteral("Form2")));

  SurveyWindow* survey = StartSurvey();
  QCOMPARE(VisibleWindows(), QStringList{QStringLiteral("SurveyWindow")});

  // The main window's commands do not reach the test: its Ctrl+Z does not undo the answers, its
  // Ctrl+E does not show "Анкети".
  Answer(survey, QStringLiteral("Бон"), {2}, {3});
  QTest::keySequence(survey->WhoList, QKeySequence::Undo);
  // Still there after Ctrl+Z: the shortcut did not reach the main window's undo.
  QCOMPARE(AnswersOf(Sociomatrix(), kGroup, 1), (RespondentAnswers{{2}, {3}}));
  QTest::keyClick(survey->WhoList, Qt::Key_E, Qt::ControlModifier);
  QCOMPARE(VisibleWindows(), QStringList{QStringLiteral("SurveyWindow")});

  EndSurvey(survey);
  QVERIFY(!survey->isVisible());
  QCOMPARE(VisibleWindows(), before);
  QCOMPARE(Form1->geometry(), mainGeometry);
  QCOMPARE(answers->geometry(), answersGeometry);
}

void SurveyTest::endsOnlyWithTheRightPin() {
  SurveyWindow* survey = StartSurvey();
  QVERIFY(QTest::qWaitForWindowActive(survey));
  // Closed by the window manager, it stays.
  survey->close();
  QVERIFY(survey->isVisible());
  QVERIFY(survey->IsRunning());

  PressEnd(survey, [](SurveyPinDialog& dialog) {
    QVERIFY(!dialog.PinRepeatEdit);
    QVERIFY(!dialog.findChild<QLineEdit*>(QStringLiteral("SurveyPinRepeatEdit")));
    QCOMPARE(dialog.ConfirmButton->text(), QStringLiteral("Завершити"));
    QTest::mouseClick(dialog.CancelButton, Qt::LeftButton);
  });
  // The dialog at the start was the first and the cancelled one the second. The wrong PINs below
  // share the third and EndSurvey opens the fourth.
  QCOMPARE(g_pinDialogs, 2);
  QVERIFY(survey->isVisible());
  QVERIFY(!Form1->isVisible());

  // Only two wrong tries are made here, short of the three after which wrongPinsMakeItWait finds
  // the dialog locked, so EndSurvey can give the right PIN at once.
  PressEnd(survey, [](SurveyPinDialog& dialog) {
    EnterPin(dialog, QStringLiteral("0000"));
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.Message->text(), QStringLiteral("Неправильний PIN."));
    QVERIFY(dialog.PinEdit->text().isEmpty());
    // Enter with nothing typed is a wrong PIN too.
    QTest::keyClick(dialog.PinEdit, Qt::Key_Return);
    QVERIFY(dialog.isVisible());
    QTest::keyClick(dialog.PinEdit, Qt::Key_Escape);
  });
  QVERIFY(survey->isVisible());
  QVERIFY(survey->IsRunning());
  QVERIFY(!Form1->isVisible());
  QVERIFY(QTest::qWaitForWindowActive(survey));

  EndSurvey(survey);
  QCOMPARE(g_pinDialogs, 4);
  QVERIFY(!survey->isVisible());
  QVERIFY(!survey->IsRunning());
  QVERIFY(Form1->isVisible());
}

void SurveyTest::wrongPinsMakeItWait() {
  SurveyWindow* survey = StartSurvey();
  PressEnd(survey, [](SurveyPinDialog& dialog) {
    for (int failure = 1; failure <= 3; ++failure) EnterPin(dialog, QStringLiteral("1111"));
    QVERIFY(!dialog.ConfirmButton->isEnabled());
    QVERIFY(!dialog.PinEdit->isEnabled());
    // Only the beginning is compared, because the time that follows depends on when the message is
    // read.
    QVERIFY(dialog.Message->text().startsWith(QStringLiteral("Неправильний PIN. Наступна спроба — через ")));
    // The right PIN, given while the lock waits, does not end the survey.
    dialog.PinEdit->setText(kPin);
    // The disabled field takes no typing, so the PIN is set directly and Enter goes to the dialog
    // itself. This tries the lock and not just the greyed-out button.
    QTest::keyClick(&dialog, Qt::Key_Return);
    QVERIFY(dialog.isVisible());
  });
  QVERIFY(survey->IsRunning());
  // The wait outlives the dialog: asked again, it still waits.
  PressEnd(survey, [](SurveyPinDialog& dialog) { QVERIFY(!dialog.ConfirmButton->isEnabled()); });
  QVERIFY(survey->IsRunning());
  // Over, it takes the PIN again.
  PressEnd(survey, [](SurveyPinDialog& dialog) {
    // QTRY keeps the event loop running while it waits, so the dialog can unlock itself. The limit
    // of 3000 ms has to cover what is left of the wait; a longer wait in the lock needs a longer
    // limit here.
    QTRY_VERIFY_WITH_TIMEOUT(dialog.ConfirmButton->isEnabled(), 3000);
    QCOMPARE(dialog.Message->text(), QStringLiteral("Введіть PIN ще раз."));
    EnterPin(dialog, kPin);
  });
  QVERIFY(!survey->IsRunning());
}

void SurveyTest::freshFieldsHaveNoUndo() {
  SurveyWindow* survey = StartSurvey();
  // The first respondent types in every field; the choice and rejection are found and ticked by
  // typing, which empties those fields.
  PickByTyping(survey, QStringLiteral("Дяч"));
  Type(survey->ChoiceSearch, QStringLiteral("Бон"));
  QTest::keyClick(survey->ChoiceSearch, Qt::Key_Return);
  Type(survey->RejectionSearch, QStringLiteral("Жук"));
  QTest::keyClick(survey->RejectionSearch, Qt::Key_Return);
  // One tick in each list; the Enter that ticks a person also empties the search field.
  QCOMPARE(Ticked(survey->ChoiceList) + Ticked(survey->RejectionList), 2);
  QTest::mouseClick(survey->DoneButton, Qt::LeftButton);
  QCOMPARE(AnswersOf(Sociomatrix(), kGroup, 3), (RespondentAnswers{{1}, {5}}));

  // The next one gets nothing back from Ctrl+Z, in any field.
  PressUndo(survey->WhoSearch);
  QVERIFY(survey->WhoSearch->text().isEmpty());
  // Checked beside the text, since one Ctrl+Z that changes nothing visible does not prove that the
  // undo history is empty.
  QVERIFY(!survey->WhoSearch->isUndoAvailable());
  // A completer could offer the next respondent what an earlier one had typed.
  QVERIFY(!survey->WhoSearch->completer());
  PickByTyping(survey, QStringLiteral("Гна"));
  for (QLineEdit* field : {survey->ChoiceSearch, survey->RejectionSearch}) {
    PressUndo(field);
    QVERIFY(field->text().isEmpty());
    QVERIFY(!field->isUndoAvailable());
    QVERIFY(!field->completer());
  }
  QCOMPARE(Ticked(survey->ChoiceList) + Ticked(survey->RejectionList), 0);

  // Typed, then turned back with "Назад": the next one finds nothing of it either.
  Type(survey->ChoiceSearch, QStringLiteral("Євт"));
  // "Назад" leaves the page by another way than "Готово", so the fields must be renewed on that
  // way too.
  QTest::mouseClick(survey->BackButton, Qt::LeftButton);
  PickByTyping(survey, QStringLiteral("Жук"));
  PressUndo(survey->ChoiceSearch);
  QVERIFY(survey->ChoiceSearch->text().isEmpty());
}

void SurveyTest::repeatedRespondentNeedsThePin() {
  SurveyWindow* survey = StartSurvey();
  Answer(survey, QStringLiteral("Бон"), {2, 3}, {4});

  // Someone picks that name again: sent to the psychologist, told nothing of earlier answers on
  // the survey's own page.
  const int dialogs = g_pinDialogs;
  // The dialog is cancelled, so the survey must stay on its first page with the answers of person
  // 1 untouched.
  OnPinDialog([](SurveyPinDialog& dialog) {
    QVERIFY(dialog.Prompt->text().contains(QStringLiteral("психолога")));
    QCOMPARE(dialog.ConfirmButton->text(), QStringLiteral("Дозволити"));
    QTest::mouseClick(dialog.CancelButton, Qt::LeftButton);
  });
  PickByTyping(survey, QStringLiteral("Бон"));
  QCOMPARE(g_pinDialogs, dialogs + 1);
  QCOMPARE(survey->Pages->currentIndex(), 0);
  // Goes through every label in the survey window, so a notice that this person has already
  // answered would be caught wherever it stood.
  for (const QLabel* label : survey->findChildren<QLabel*>())
    QVERIFY2(!label->text().contains(QStringLiteral("відповідав")), qPrintable(label->text()));

  // The wrong PIN leaves the dialog open; OnPinDialog then rejects it, and the pick is refused.
  OnPinDialog([](SurveyPinDialog& dialog) {
    EnterPin(dialog, QStringLiteral("9999"));
    QVERIFY(dialog.isVisible());
  });
  // Nothing is typed again: the refused pick leaves the person found, so Enter alone asks for the
  // PIN once more.
  QTest::keyClick(survey->WhoSearch, Qt::Key_Return);
  QCOMPARE(survey->Pages->currentIndex(), 0);

  OnPinDialog([](SurveyPinDialog& dialog) { EnterPin(dialog, kPin); });
  QTest::keyClick(survey->WhoSearch, Qt::Key_Return);
  QCOMPARE(survey->Pages->currentIndex(), 1);
  QCOMPARE(survey->Respondent(), 1);
  QCOMPARE(Ticked(survey->ChoiceList), 0);  // the earlier answers are not shown
  ItemOf(survey->ChoiceList, 5)->setCheckState(Qt::Checked);
  QTest::mouseClick(survey->DoneButton, Qt::LeftButton);
  // New answers replace the old ones as a whole: {2, 3} and {4} are gone, not merged with the new
  // choice of 5.
  QCOMPARE(AnswersOf(Sociomatrix(), kGroup, 1), (RespondentAnswers{{5}, {}}));

  // A person without answers goes straight on.
  const int before = g_pinDialogs;
  PickByTyping(survey, QStringLiteral("Жук"));
  QCOMPARE(survey->Pages->currentIndex(), 1);
  QCOMPARE(g_pinDialogs, before);
}

void SurveyTest::limitsAndExclusiveTicks() {
  // Each person was asked for one choice, in the test's properties.
  Form1->Test().SetProperties({"", "", "", 1, 0});
  SurveyWindow* survey = StartSurvey();
  // The search takes a person's number as well as a name; "1" finds person 1.
  PickByTyping(survey, QStringLiteral("1"));
  ItemOf(survey->ChoiceList, 2)->setCheckState(Qt::Checked);
  // With a limit of 1 and person 2 already ticked, this second tick is taken back at once and the
  // note says why.
  ItemOf(survey->ChoiceList, 3)->setCheckState(Qt::Checked);
  QCOMPARE(ItemOf(survey->ChoiceList, 3)->checkState(), Qt::Unchecked);
  QCOMPARE(survey->SurveyNote->text(), QStringLiteral("Можна обрати не більше 1."));
  // One person cannot be both chosen and rejected: a tick in one list disables that row in the
  // other, and unticking frees it again, as checked below.
  QVERIFY(!(ItemOf(survey->RejectionList, 2)->flags() & Qt::ItemIsEnabled));
  ItemOf(survey->ChoiceList, 2)->setCheckState(Qt::Unchecked);
  QVERIFY(ItemOf(survey->RejectionList, 2)->flags() & Qt::ItemIsEnabled);
}

void SurveyTest::orderPerRespondentFromTheTestsSeed() {
  // A new test has no seed: the first survey chooses one and keeps it with the test.
  QCOMPARE(Form1->Test().SurveySeed(), 0u);
  SurveyWindow* survey = StartSurvey();
  const std::uint32_t seed = Form1->Test().SurveySeed();
  QVERIFY(seed != 0);
  PickByTyping(survey, QStringLiteral("Гна"));
  // The expected order leaves out the respondent, so for person 2 it holds the four others.
  QCOMPARE(Listed(survey->ChoiceList), SurveyOrder(seed, 2, kGroup));
  QCOMPARE(Listed(survey->RejectionList), Listed(survey->ChoiceList));
  QTest::mouseClick(survey->BackButton, Qt::LeftButton);
  EndSurvey(survey);
  StartSurvey();
  // A second run must reuse the seed; a new one would change the order that respondents have
  // already seen.
  QCOMPARE(Form1->Test().SurveySeed(), seed);
  EndSurvey(survey);

  // With a seed known here: the orders differ between respondents and are not the roster's, and
  // the same respondent sees the same order again.
  Form1->Test().SetSurveySeed(20240917u);
  StartSurvey();
  PickByTyping(survey, QStringLiteral("Бон"));
  const std::vector<int> first = Listed(survey->ChoiceList);
  QCOMPARE(first, SurveyOrder(20240917u, 1, kGroup));
  QTest::mouseClick(survey->BackButton, Qt::LeftButton);
  PickByTyping(survey, QStringLiteral("Жук"));
  const std::vector<int> fifth = Listed(survey->ChoiceList);
  QCOMPARE(fifth, SurveyOrder(20240917u, 5, kGroup));
  QTest::mouseClick(survey->BackButton, Qt::LeftButton);
  PickByTyping(survey, QStringLiteral("Бон"));
  QCOMPARE(Listed(survey->ChoiceList), first);
  // The two lists never hold the same people: the first lacks 1, the fifth lacks 5. With 5 and 1
  // dropped both hold 2, 3 and 4, so a difference can only come from the order; {4, 2, 5, 3}, for
  // example, would become {4, 2, 3}.
  std::vector<int> firstWithoutFive;
  std::vector<int> fifthWithoutOne;
  for (int person : first)
    if (person != 5) firstWithoutFive.push_back(person);
  for (int person : fifth)
    if (person != 1) fifthWithoutOne.push_back(person);
  // Three people have just six orders, so with a random seed the two would sometimes agree. The
  // fixed seed makes this check and the two below give the same result on every run; changing the
  // seed or the shuffle may break them.
  QVERIFY(firstWithoutFive != fifthWithoutOne);
  QVERIFY(first != (std::vector<int>{2, 3, 4, 5}));
  QVERIFY(fifth != (std::vector<int>{1, 2, 3, 4}));
}

void SurveyTest::showsTheQuestion() {
  SurveyWindow* survey = StartSurvey();
  PickByTyping(survey, QStringLiteral("Бон"));
  QVERIFY(survey->Question->isHidden());  // a test without a question
  QTest::mouseClick(survey->BackButton, Qt::LeftButton);
  EndSurvey(survey);

  // The document keeps its text in CP1251, so the question is converted on the way in and must
  // come back on the label as the same Unicode text.
  Form1->Test().SetProperties({"", "", Utf8ToCp1251("З ким би ви пішли на бойове завдання?"), 0, 0});
  StartSurvey();
  PickByTyping(survey, QStringLiteral("Бон"));
  QVERIFY(survey->Question->isVisible());
  QCOMPARE(survey->Question->text(), QStringLiteral("З ким би ви пішли на бойове завдання?"));
}

void SurveyTest::lockKeepsNoPin() {
  QString pin = QStringLiteral("4321");
  // The lock takes the string by reference and empties it, so the caller is left with no copy of
  // the PIN.
  SurveyLock lock(pin);
  QVERIFY(pin.isEmpty());
  QString wrong = QStringLiteral("1234");
  QVERIFY(!lock.Opens(wrong));
  QVERIFY(wrong.isEmpty());
  // One wrong PIN does not yet start a wait, so the right one can be tried at once.
  QCOMPARE(lock.RemainingWait(), 0);
  QString right = QString::number(4321);
  QVERIFY(lock.Opens(right));
  QVERIFY(right.isEmpty());
  QString same = QStringLiteral("4321");
  SurveyLock other(same);
  QString again = QStringLiteral("4321");
  // `right` was emptied by the first lock. The failure it causes here does not stop the next try
  // from opening.
  QVERIFY(!other.Opens(right));  // wiped: empty, and no PIN
  QVERIFY(other.Opens(again));
}

void SurveyTest::asksEveryCriterionInTurnWithRanksAndExpectedAnswers() {
  TestDocument& test = Form1->Test();
  // Builds the terms of one criterion. A limit of 0 does not hold the respondent to one choice:
  // two are ticked on the first criterion below.
  const auto asking = [](const char* question, int choiceLimit) {
    CriterionTerms terms;
    terms.question = Utf8ToCp1251(question);
    terms.choiceLimit = choiceLimit;
    return terms;
  };
  // Criterion 0 is there already, so its terms are set; the two added after it become 1 and 2.
  test.SetTerms(0, asking("З ким би ви пішли на бойове завдання?", 0));
  test.AddCriterion("додавання критерію", asking("З ким би ви провели відпустку?", 0));
  test.AddCriterion("додавання критерію", asking("Кого б ви обрали командиром?", 1));
  // The main window is left on the middle criterion, to show that the survey starts from 0 all the
  // same and does not move the window's choice, which is compared again near the end.
  test.ChooseCriterion(1);
  // Taken after the criteria are set up, so that their own steps are not counted. The seed chosen
  // when the survey starts must not add a step either.
  const size_t steps = Form1->History().StepCount();
  SurveyWindow* survey = StartSurvey();
  PickByTyping(survey, QStringLiteral("дяч"));
  QCOMPARE(survey->Respondent(), 3);
  const auto tick = [](QListWidget* list, int person) { ItemOf(list, person)->setCheckState(Qt::Checked); };
  const auto next = [survey] { QTest::mouseClick(survey->DoneButton, Qt::LeftButton); };

  // The first criterion, whatever the main window shows; the order of ticking is the ranks.
  QCOMPARE(survey->Step(), (SurveyStep{0, false}));
  QCOMPARE(survey->Question->text(),
           QStringLiteral("Запитання 1 з 3: З ким би ви пішли на бойове завдання?"));
  QCOMPARE(survey->ChoiceCaption->text(), QStringLiteral("Кого обираєте (+)"));
  QCOMPARE(survey->DoneButton->text(), QStringLiteral("Далі"));
  // Ticked 5 first and then 1, against the order of their numbers, so that rank and number cannot
  // be confused: 5 gets rank 1 and 1 gets rank 2, as the row's text shows.
  tick(survey->ChoiceList, 5);
  tick(survey->ChoiceList, 1);
  tick(survey->RejectionList, 2);
  QCOMPARE(ItemOf(survey->ChoiceList, 1)->text(), QStringLiteral("1. Бондар А.В.   — 2"));
  next();
  // Whom the respondent expects to choose and reject them on it: fresh lists.
  QCOMPARE(survey->Step(), (SurveyStep{0, true}));
  QCOMPARE(survey->ChoiceCaption->text(), QStringLiteral("Хто, на вашу думку, обере вас?"));
  QCOMPARE(survey->RejectionCaption->text(), QStringLiteral("Хто, на вашу думку, відхилить вас?"));
  QCOMPARE(Ticked(survey->ChoiceList) + Ticked(survey->RejectionList), 0);
  tick(survey->ChoiceList, 4);
  tick(survey->ChoiceList, 1);
  tick(survey->RejectionList, 5);
  next();
  QCOMPARE(survey->Step(), (SurveyStep{1, false}));
  QCOMPARE(survey->Question->text(), QStringLiteral("Запитання 2 з 3: З ким би ви провели відпустку?"));
  QCOMPARE(Ticked(survey->ChoiceList), 0);
  tick(survey->ChoiceList, 4);
  // Back and forth keeps what was ticked, in its order.
  QTest::mouseClick(survey->BackButton, Qt::LeftButton);
  QCOMPARE(survey->Step(), (SurveyStep{0, true}));
  QCOMPARE(ItemOf(survey->ChoiceList, 4)->text(), QStringLiteral("4. Євтушенко І.М.   — 1"));
  QCOMPARE(ItemOf(survey->ChoiceList, 1)->checkState(), Qt::Checked);
  QVERIFY(!(ItemOf(survey->ChoiceList, 5)->flags() & Qt::ItemIsEnabled));  // expected to reject
  next();
  // The tick made on this page before going back was never confirmed with the button, yet it is
  // kept.
  QCOMPARE(ItemOf(survey->ChoiceList, 4)->checkState(), Qt::Checked);
  next();
  QCOMPARE(survey->Step(), (SurveyStep{1, true}));
  // Nothing was ticked on this page: empty answers are allowed and are stored as empty lists.
  next();
  // The third criterion's own limit.
  QCOMPARE(survey->Step(), (SurveyStep{2, false}));
  tick(survey->ChoiceList, 2);
  tick(survey->ChoiceList, 4);
  QCOMPARE(ItemOf(survey->ChoiceList, 4)->checkState(), Qt::Unchecked);
  QCOMPARE(survey->SurveyNote->text(), QStringLiteral("Можна обрати не більше 1."));
  next();
  QCOMPARE(survey->Step(), (SurveyStep{2, true}));
  QCOMPARE(survey->DoneButton->text(), QStringLiteral("Готово"));
  next();
  QCOMPARE(survey->Pages->currentIndex(), 0);

  // The record holds choices, rejections, expected choices and expected rejections, with the
  // choices in order of ticking: {5, 1} and {4, 1}.
  QCOMPARE(test.Record(0, 3), (RespondentRecord{{5, 1}, {2}, {4, 1}, {5}}));
  QCOMPARE(test.Record(1, 3), (RespondentRecord{{4}, {}, {}, {}}));
  QCOMPARE(test.Record(2, 3), (RespondentRecord{{2}, {}, {}, {}}));
  // The matrix gives the same choices by person number, {1, 5}; the order of ticking is kept only
  // in the record and the ranks, which count from 1.
  QCOMPARE(AnswersOf(test.CriterionSociomatrix(0), kGroup, 3), (RespondentAnswers{{1, 5}, {2}}));
  QCOMPARE(test.AnswerRank(0, 3, 5), std::optional<int>(1));
  QCOMPARE(test.AnswerRank(0, 3, 1), std::optional<int>(2));
  QCOMPARE(AnswersOf(test.CriterionSociomatrix(1), kGroup, 3), (RespondentAnswers{{4}, {}}));
  QCOMPARE(AnswersOf(test.CriterionSociomatrix(2), kGroup, 3), (RespondentAnswers{{2}, {}}));
  QCOMPARE(test.CurrentCriterion(), 1);

  EndSurvey(survey);
  // The respondent's answers on every criterion are one undo step.
  QCOMPARE(Form1->History().StepCount(), steps + 1);
  QCOMPARE(QString::fromStdString(Form1->History().UndoName()), QStringLiteral("відповіді №3"));
  Form1->UndoItemClick();
  for (int k = 0; k < 3; ++k) {
    QCOMPARE(test.Record(k, 3), RespondentRecord{});
    QCOMPARE(AnswersOf(test.CriterionSociomatrix(k), kGroup, 3), RespondentAnswers{});
  }
}

// The class with Q_OBJECT is defined in this source file and not in a header, so the moc output
// has to be included here for its slots to be found and linked.
WINDOW_TEST_MAIN(SurveyTest)
#include "tst_survey.moc"
