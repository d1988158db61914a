/*
 * Plays respondents filling in the survey window and checks both what the window shows and which
 * answers reach the sociomatrix. Each test gets new forms with a group of five, opens the survey
 * from its menu item, finds a person through the search box and ticks people in the choice and
 * rejection lists. Question boxes are modal and hold up the code that opens them, so the reply has
 * to be queued before the key press that brings up the box. People are numbered from 1 in the
 * order of kNames, and answers are compared by those numbers.
 */
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>

#include "WindowTestSupport.h"
#include "answers/AnswerTarget.h"
#include "answers/SurveyWindow.h"
#include "history/TableHistory.h"
#include "platform/widgets/Menu.h"
#include "testdocument/TestDocument.h"

namespace {

// The position gives the person's number: "Дяченко О.О." is third, so 3. kGroup has to match the
// number of names.
const std::vector<const char*> kNames = {"Бондар А.В.", "Гнатюк В.П.", "Дяченко О.О.", "Євтушенко І.М.",
                                         "Жук П.С."};
constexpr int kGroup = 5;

// Looks a person up by the number stored in the item, not by row, because the respondent is left
// out of the lists and the rows below move up. Returns null for someone not offered, so callers
// that tick the result must name a person who is in the list.
QListWidgetItem* ItemOf(QListWidget* list, int person) {
  for (int row = 0; row < list->count(); ++row) {
    if (list->item(row)->data(Qt::UserRole).toInt() == person) return list->item(row);
  }
  return nullptr;
}

int Ticked(QListWidget* list) {
  int ticked = 0;
  for (int row = 0; row < list->count(); ++row) ticked += list->item(row)->checkState() == Qt::Checked;
  return ticked;
}

// Answers the next question box the survey asks with the button of the given text.
int g_questionsAnswered = 0;
void AnswerNextQuestion(const QString& objectName, const QString& button) {
  // The timer fires inside the box's own event loop, while the call that opened the box is still
  // waiting. The strings are captured by value because this function has returned by then, and the
  // timer is dropped if Form1 is destroyed first.
  QTimer::singleShot(0, Form1, [objectName, button] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    QVERIFY(box);
    // Counted so that a test can tell that a box really appeared and was handled.
    ++g_questionsAnswered;
    QCOMPARE(box->objectName(), objectName);
    for (QAbstractButton* candidate : box->buttons()) {
      if (candidate->text() == button) candidate->click();
    }
  });
}

// Types text as the keyboard does, letter by letter.
void Type(QWidget* widget, const QString& text) {
  // The letter travels as the event's text without a key code, since Cyrillic letters have no
  // Latin-1 form from which a key could be picked.
  for (const QChar c : text)
    QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// A respondent finds their name by typing, ticks and presses "Готово".
void Answer(SurveyWindow* survey, const QString& search, const std::vector<int>& choices,
            const std::vector<int>& rejections) {
  // Needs the survey to be on its first page with an empty search box. Enter accepts the person
  // found, which fills the two lists used next.
  Type(survey->WhoSearch, search);
  QTest::keyClick(survey->WhoSearch, Qt::Key_Return);
  for (int person : choices) ItemOf(survey->ChoiceList, person)->setCheckState(Qt::Checked);
  for (int person : rejections) ItemOf(survey->RejectionList, person)->setCheckState(Qt::Checked);
  QTest::mouseClick(survey->DoneButton, Qt::LeftButton);
}

}  // namespace

class SurveyTest : public QObject {
  Q_OBJECT

 private slots:
  // New forms and a group with no answers for each test, so answers and undo steps do not carry
  // over.
  void init() {
    CreateForms();
    BuildSoldiersGroup(kNames);
    Form1->show();
  }
  void cleanup() { DestroyForms(); }

  void twoRespondentsEachSeeAnEmptyForm();
  void answeringTwiceReplacesAfterAWarning();
  void limitsAndExclusiveTicks();
  void endsOnlyWithConfirmedShortcut();
};

void SurveyTest::twoRespondentsEachSeeAnEmptyForm() {
  Form1->findChild<TMenuItem*>(QStringLiteral("SurveyItem"))->trigger();
  auto* survey = Form1->findChild<SurveyWindow*>(QStringLiteral("SurveyWindow"));
  QVERIFY(survey);
  QVERIFY(survey->isFullScreen());
  QCOMPARE(survey->WhoList->count(), kGroup);

  Type(survey->WhoSearch, QStringLiteral("дяч"));
  // The search ignores case: "дяч" finds "Дяченко".
  QCOMPARE(survey->WhoList->currentItem()->text(), QStringLiteral("3. Дяченко О.О."));
  QTest::keyClick(survey->WhoSearch, Qt::Key_Return);
  // Page 0 asks for the name and page 1 holds the answer form.
  QCOMPARE(survey->Pages->currentIndex(), 1);
  QCOMPARE(survey->Respondent(), 3);
  QVERIFY(!ItemOf(survey->ChoiceList, 3));  // nobody is offered themselves
  ItemOf(survey->ChoiceList, 1)->setCheckState(Qt::Checked);
  ItemOf(survey->ChoiceList, 2)->setCheckState(Qt::Checked);
  ItemOf(survey->RejectionList, 5)->setCheckState(Qt::Checked);
  QTest::mouseClick(survey->DoneButton, Qt::LeftButton);
  // The first list holds the choices and the second the rejections.
  QCOMPARE(AnswersOf(Sociomatrix(), kGroup, 3), (RespondentAnswers{{1, 2}, {5}}));

  // The next respondent starts from an empty form and sees nothing of the first one's answers.
  QCOMPARE(survey->Pages->currentIndex(), 0);
  QVERIFY(survey->WhoSearch->text().isEmpty());
  QCOMPARE(survey->WhoList->count(), kGroup);
  // The lists are emptied, not just hidden, so no ticks stay behind on the page that is out of
  // sight.
  QCOMPARE(survey->ChoiceList->count(), 0);
  QCOMPARE(survey->RejectionList->count(), 0);
  Type(survey->WhoSearch, QStringLiteral("Жук"));
  QTest::keyClick(survey->WhoSearch, Qt::Key_Return);
  QCOMPARE(survey->Respondent(), 5);
  QCOMPARE(Ticked(survey->ChoiceList) + Ticked(survey->RejectionList), 0);
  QVERIFY(survey->ChoiceSearch->text().isEmpty());
  // Found by typing and ticked with Enter.
  Type(survey->RejectionSearch, QStringLiteral("дя"));
  QTest::keyClick(survey->RejectionSearch, Qt::Key_Return);
  QVERIFY(survey->RejectionSearch->text().isEmpty());
  QTest::mouseClick(survey->DoneButton, Qt::LeftButton);
  QCOMPARE(AnswersOf(Sociomatrix(), kGroup, 5), (RespondentAnswers{{}, {3}}));
  // Storing the answers of person 5 must leave those of person 3 as they were.
  QCOMPARE(AnswersOf(Sociomatrix(), kGroup, 3), (RespondentAnswers{{1, 2}, {5}}));

  // One undo step per respondent.
  QCOMPARE(QString::fromStdString(Form1->History().UndoName()), QStringLiteral("відповіді №5"));
  // One undo takes back all the answers of person 5, and the step for person 3 is next in line.
  Form1->UndoItemClick();
  QCOMPARE(AnswersOf(Sociomatrix(), kGroup, 5), RespondentAnswers{});
  QCOMPARE(QString::fromStdString(Form1->History().UndoName()), QStringLiteral("відповіді №3"));
}

void SurveyTest::answeringTwiceReplacesAfterAWarning() {
  Form1->findChild<TMenuItem*>(QStringLiteral("SurveyItem"))->trigger();
  auto* survey = Form1->findChild<SurveyWindow*>(QStringLiteral("SurveyWindow"));
  Answer(survey, QStringLiteral("Бон"), {2, 3}, {4});

  AnswerNextQuestion(QStringLiteral("AnswerAgainQuestion"), QStringLiteral("Ні"));
  Type(survey->WhoSearch, QStringLiteral("Бон"));
  QTest::keyClick(survey->WhoSearch, Qt::Key_Return);
  // Declining keeps the respondent on the name page. The typed name stays in the box, so Enter
  // alone is enough for the second try.
  QCOMPARE(survey->Pages->currentIndex(), 0);

  AnswerNextQuestion(QStringLiteral("AnswerAgainQuestion"), QStringLiteral("Так"));
  QTest::keyClick(survey->WhoSearch, Qt::Key_Return);
  QCOMPARE(survey->Pages->currentIndex(), 1);
  QCOMPARE(Ticked(survey->ChoiceList), 0);  // the earlier answers are not shown
  ItemOf(survey->ChoiceList, 5)->setCheckState(Qt::Checked);
  QTest::mouseClick(survey->DoneButton, Qt::LeftButton);
  // The new answers replace {2, 3} and {4} as a whole: the old rejection of 4 is gone although
  // nobody was rejected this time.
  QCOMPARE(AnswersOf(Sociomatrix(), kGroup, 1), (RespondentAnswers{{5}, {}}));
}

void SurveyTest::limitsAndExclusiveTicks() {
  // Each person was asked for one choice, in the test's properties.
  Form1->Test().SetProperties({"", "", "", 1, 0});
  Form1->findChild<TMenuItem*>(QStringLiteral("SurveyItem"))->trigger();
  auto* survey = Form1->findChild<SurveyWindow*>(QStringLiteral("SurveyWindow"));
  // The search also takes a person's number, here 1 for "Бондар А.В.".
  Type(survey->WhoSearch, QStringLiteral("1"));
  QTest::keyClick(survey->WhoSearch, Qt::Key_Return);
  ItemOf(survey->ChoiceList, 2)->setCheckState(Qt::Checked);
  ItemOf(survey->ChoiceList, 3)->setCheckState(Qt::Checked);
  // The tick above the limit is taken back at once, and the note says why.
  QCOMPARE(ItemOf(survey->ChoiceList, 3)->checkState(), Qt::Unchecked);
  QCOMPARE(survey->SurveyNote->text(), QStringLiteral("Можна обрати не більше 1."));
  // A person who is chosen cannot be rejected too: the item in the other list is disabled until
  // the choice is unticked.
  QVERIFY(!(ItemOf(survey->RejectionList, 2)->flags() & Qt::ItemIsEnabled));
  ItemOf(survey->ChoiceList, 2)->setCheckState(Qt::Unchecked);
  QVERIFY(ItemOf(survey->RejectionList, 2)->flags() & Qt::ItemIsEnabled);
}

void SurveyTest::endsOnlyWithConfirmedShortcut() {
  Form1->findChild<TMenuItem*>(QStringLiteral("SurveyItem"))->trigger();
  auto* survey = Form1->findChild<SurveyWindow*>(QStringLiteral("SurveyWindow"));
  // A shortcut works only in the active window, so the test waits for that before pressing keys.
  QVERIFY(QTest::qWaitForWindowActive(survey));
  // An ordinary close request is refused and the survey stays open.
  survey->close();
  QVERIFY(survey->isVisible());

  g_questionsAnswered = 0;
  AnswerNextQuestion(QStringLiteral("EndSurveyQuestion"), QStringLiteral("Ні"));
  QTest::keyClick(survey->WhoSearch, Qt::Key_Q, Qt::ControlModifier | Qt::ShiftModifier);
  // The window would also stay visible if the shortcut did nothing; the count shows that the
  // question was asked.
  QCOMPARE(g_questionsAnswered, 1);
  QVERIFY(survey->isVisible());
  // The question box was the active window, so the survey has to become active again before the
  // shortcut is repeated.
  QVERIFY(QTest::qWaitForWindowActive(survey));
  AnswerNextQuestion(QStringLiteral("EndSurveyQuestion"), QStringLiteral("Так"));
  QTest::keyClick(survey->WhoSearch, Qt::Key_Q, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(g_questionsAnswered, 2);
  QVERIFY(!survey->isVisible());
}

WINDOW_TEST_MAIN(SurveyTest)
#include "tst_survey.moc"
