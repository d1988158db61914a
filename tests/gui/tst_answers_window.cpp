/*
 * Plays a user filling in questionnaires: synthetic key presses and clicks go to the answers
 * window, and the checks then read the sociomatrix, the criterion records, the undo history and
 * the window's own widgets. Type() and Press() send to whatever widget has the focus, so a test
 * opens the window first and moves the focus to the right field before typing. Chosen() and
 * Rejected() give a fixed pattern of answers, which lets expected values be worked out by hand.
 * AnswersOf() reads a sociomatrix and gives persons by number, while Record() keeps the order in
 * which choices were given. Widgets may follow a change with a delay, and where they do the checks
 * wait with QTRY macros.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <set>
#include <utility>

#include "WindowTestSupport.h"
#include "answers/AnswerTarget.h"
#include "answers/AnswersWindow.h"
#include "history/TableHistory.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Menu.h"
#include "testdocument/TestDocument.h"

namespace {

// Twelve persons whose surnames begin with different three letters.
const std::vector<const char*> kNames = {"Бондар А.В.",  "Гнатюк В.П.",     "Дяченко О.О.",  "Євтушенко І.М.",
                                         "Жук П.С.",     "Зінченко Р.Р.",   "Кравець Т.А.",  "Лисенко Ю.В.",
                                         "Мельник С.С.", "Оліфіренко Д.Д.", "Павленко Г.Г.", "Руденко Є.Є."};
// Must stay equal to the number of names above: it is the modulus that wraps person numbers, and
// Typed() indexes kNames with those numbers less one.
constexpr int kGroup = 12;

// Persons are numbered from 1 in the order of kNames, so Гнатюк В.П. is person 2.
void BuildGroup() { BuildSoldiersGroup(kNames); }

// Respondent r chooses the three persons after them and rejects the three after those.
int Chosen(int respondent, int i) { return (respondent - 1 + i) % kGroup + 1; }
// With i from 1 to 3, respondent 11 chooses 12, 1, 2 and rejects 3, 4, 5. The six persons differ
// and never include the respondent, because the offsets run from 1 to 6 in a group of twelve.
int Rejected(int respondent, int i) { return (respondent + 2 + i) % kGroup + 1; }

// Goes through the menu item as a user would, then looks the window up by object name among
// Form1's children; null means that it was not found. The window is made active because
// QApplication::focusWidget(), which the typing helpers use, depends on the active window.
AnswersWindow* OpenAnswers() {
  Form1->findChild<TMenuItem*>(QStringLiteral("AnswersItem"))->trigger();
  auto* window = Form1->findChild<AnswersWindow*>(QStringLiteral("AnswersWindow"));
  if (window) QApplication::setActiveWindow(window);
  return window;
}

// Types text into the widget that has the focus, as the keyboard does; counts the key presses.
int g_keyPresses = 0;
// The focus widget is asked for anew at each character, so typing follows the focus if it moves.
void Type(const QString& text) {
  for (const QChar c : text) {
    // The character travels as the event's text, with no real key code, so Cyrillic letters reach
    // the field whatever the keyboard layout.
    QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(c),
                        Qt::NoModifier);
  }
  g_keyPresses += static_cast<int>(text.size());
}
// A key with modifiers counts as one press.
void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(QApplication::focusWidget(), key, modifiers);
  ++g_keyPresses;
}

// A person as the user would type them: a roster number, or the first three letters of the name.
QString Typed(int person, int i) {
  // Alternates the two ways of naming a person: Typed(2, 1) is "Гна" and Typed(2, 2) is "2". The
  // name is decoded from UTF-8 before left(3), which therefore cuts letters, not bytes.
  return i % 2 == 0 ? QString::number(person)
                    : QString::fromUtf8(kNames[static_cast<size_t>(person) - 1]).left(3);
}

// The texts of the persons listed on one side, as shown.
QStringList ItemTexts(QWidget* items) {
  QStringList texts;
  // The buttons come in the order of the child objects, so comparing this list with an expected
  // one checks the order of the items too.
  for (const QToolButton* button : items->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
    texts.push_back(button->text());
  return texts;
}

// Types each person into the field with the focus, Enter after each.
void Enter(const QStringList& persons) {
  // Relies on Enter leaving the field ready for the next person, with nothing of an accepted one
  // left in it.
  for (const QString& person : persons) {
    Type(person);
    Press(Qt::Key_Return);
  }
}

// Terms other than the question and the choice limit keep their defaults.
CriterionTerms TermsAsking(const char* question, int choiceLimit) {
  CriterionTerms terms;
  terms.question = Ansi(question);
  terms.choiceLimit = choiceLimit;
  return terms;
}

// The path is queued before N8Click(), which asks for a file name and takes the queued answer
// instead of waiting for a user. Raw bytes are returned so that two exports can be compared
// exactly.
QByteArray SavedExport(const QString& path) {
  QueueFileDialogAnswer(path.toStdString());
  Form1->N8Click();
  return ReadBytes(path);
}

}  // namespace

class AnswersWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs before each test slot, paired with cleanup(), so a test never sees answers or history
  // left by another. The forms must exist before the group is built into them.
  void init() {
    CreateForms();
    BuildGroup();
    Form1->show();
  }
  void cleanup() { DestroyForms(); }

  void typedAnswersExportAsGridMarks();
  void eachRespondentIsOneUndoStep();
  void refusalsWriteNothingAndLimitsOnlyWarn();
  void itemsAreRemovedAndKeysMoveBetweenRespondents();
  void manyLongNamedItemsWrapWithinTheWindow();
  void followsChangesMadeElsewhere();
  void threeCriteriaAreAnsweredEachInTurn();
};

// Enters the same answers twice, once by typing in the window and once by marking cells of the
// grid, and requires the two exports to match byte for byte.
void AnswersWindowTest::typedAnswersExportAsGridMarks() {
  // Respondent 5 already has a stale choice: Backspace in the empty field takes it away.
  Sociomatrix().SetCells(9, 5, "+");
  AnswersWindow* window = OpenAnswers();
  QVERIFY(window);
  QVERIFY(window->isVisible());
  QCOMPARE(window->Respondent(), 1);
  QCOMPARE(QApplication::focusWidget(), window->ChoicesEdit);

  // The counter is global and other tests add to it, so it starts from zero here.
  g_keyPresses = 0;
  for (int r = 1; r <= kGroup; ++r) {
    QCOMPARE(window->Respondent(), r);
    QCOMPARE(QApplication::focusWidget(), window->ChoicesEdit);
    // The stale choice is person 9, who is also Rejected(5, 1). Left in place, it would stand in
    // the way of that rejection, since a person cannot be both chosen and rejected.
    if (r == 5) Press(Qt::Key_Backspace);
    for (int i = 1; i <= 3; ++i) {
      Type(Typed(Chosen(r, i), i));
      Press(Qt::Key_Return);
    }
    Press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), window->RejectionsEdit);
    for (int i = 1; i <= 3; ++i) {
      // The i + 1 swaps the two ways of typing against the choices. Respondent 1 types "Гна", "3",
      // "Євт" as choices and "5", "Зін", "7" as rejections.
      Type(Typed(Rejected(r, i), i + 1));
      Press(Qt::Key_Return);
    }
    // Rows count from 0 and respondents from 1. The counts are read before moving on, so they must
    // already be right while the questionnaire is open.
    QCOMPARE(window->PersonList->item(r - 1, AnswersWindow::ChoicesColumn)->text(), QStringLiteral("3"));
    QCOMPARE(window->PersonList->item(r - 1, AnswersWindow::RejectionsColumn)->text(), QStringLiteral("3"));
    // Ctrl+Enter finishes the questionnaire and goes to the next respondent, which the top of the
    // loop checks.
    Press(Qt::Key_Return, Qt::ControlModifier);
  }
  qInfo("key presses for %d respondents with 3 + 3 answers: %d", kGroup, g_keyPresses);

  QTemporaryDir dir;
  const QByteArray typed = SavedExport(dir.filePath(QStringLiteral("typed.txt")));

  // The second pass needs an empty sociomatrix, so the forms are built anew. The window was a
  // child of the old Form1, so its pointer is of no use from here on.
  DestroyForms();
  CreateForms();
  BuildGroup();
  Form1->show();
  for (int r = 1; r <= kGroup; ++r) {
    for (int i = 1; i <= 3; ++i) {
      for (auto [person, key] :
           {std::pair{Chosen(r, i), Qt::Key_Plus}, std::pair{Rejected(r, i), Qt::Key_Minus}}) {
        // The key acts on the grid's current cell, so the cell has to be made current first: the
        // column is the person, the row the respondent.
        QVERIFY(Sociomatrix().SetCurrent(person, r));
        QTest::keyClick(Form1->StringGrid1, key);
      }
    }
  }
  const QByteArray marked = SavedExport(dir.filePath(QStringLiteral("marked.txt")));
  // Two exports without any marks would match as well, so this makes sure that marks were written.
  QVERIFY(marked.contains('+'));
  QCOMPARE(typed, marked);
}

// Six entries make up a questionnaire, yet undo and redo must take or return them together.
void AnswersWindowTest::eachRespondentIsOneUndoStep() {
  AnswersWindow* window = OpenAnswers();
  for (int r = 1; r <= 2; ++r) {
    for (int i = 1; i <= 3; ++i) {
      Type(QString::number(Chosen(r, i)));
      Press(Qt::Key_Return);
    }
    Press(Qt::Key_Tab);
    for (int i = 1; i <= 3; ++i) {
      Type(QString::number(Rejected(r, i)));
      Press(Qt::Key_Return);
    }
    Press(Qt::Key_PageDown);
  }
  QCOMPARE(window->Respondent(), 3);
  TableHistory& history = Form1->History();
  QCOMPARE(QString::fromStdString(history.UndoName()), QStringLiteral("відповіді №2"));

  // Worked out from the pattern: Chosen(1, i) gives 2, 3, 4 and Rejected(1, i) gives 5, 6, 7.
  const RespondentAnswers first{{2, 3, 4}, {5, 6, 7}};
  QCOMPARE(AnswersOf(Sociomatrix(), kGroup, 1), first);
  Form1->UndoItemClick();
  QCOMPARE(AnswersOf(Sociomatrix(), kGroup, 2), RespondentAnswers{});
  QCOMPARE(AnswersOf(Sociomatrix(), kGroup, 1), first);
  Form1->UndoItemClick();
  QCOMPARE(AnswersOf(Sociomatrix(), kGroup, 1), RespondentAnswers{});
  // If the entries had been kept as separate steps, more steps with this name would still lie
  // beneath after two undos.
  QVERIFY(!QString::fromStdString(history.UndoName()).startsWith(QStringLiteral("відповіді")));
  Form1->RedoItemClick();
  QCOMPARE(AnswersOf(Sociomatrix(), kGroup, 1), first);

  // The window shows what the sociomatrix holds after the undo.
  window->SetRespondent(1);
  // Refresh() brings the widgets up to date at once, so the checks below need no waiting.
  // SetRespondent(1) was needed since typing had ended on respondent 3.
  window->Refresh();
  QCOMPARE(window->ChoicesItems->findChildren<QToolButton*>().size(), 3);
  // Row 1 is respondent 2, whose questionnaire is still undone.
  QCOMPARE(window->PersonList->item(1, AnswersWindow::ChoicesColumn)->text(), QStringLiteral("0"));
}

void AnswersWindowTest::refusalsWriteNothingAndLimitsOnlyWarn() {
  AnswersWindow* window = OpenAnswers();
  const size_t steps = Form1->History().StepCount();
  Type(QStringLiteral("1"));
  Press(Qt::Key_Return);
  QCOMPARE(window->ChoicesNote->text(), QStringLiteral("Респондент не може обирати чи відхиляти себе."));
  // Refused text stays selected, so the next letters replace it. That is why "Гна" is typed below
  // without clearing the field.
  QCOMPARE(window->ChoicesEdit->selectedText(), QStringLiteral("1"));
  QCOMPARE(Form1->History().StepCount(), steps);

  Type(QStringLiteral("Гна"));
  Press(Qt::Key_Return);
  QCOMPARE(window->ChoicesNote->text(), QString());
  Press(Qt::Key_Tab);
  // Person 2 was chosen just above, so rejecting the same person must be refused and the choice
  // left as it was.
  Type(QStringLiteral("2"));
  Press(Qt::Key_Return);
  QCOMPARE(window->RejectionsNote->text(), QStringLiteral("Не можна водночас обрати й відхилити особу №2."));
  QCOMPARE(AnswersOf(Sociomatrix(), kGroup, 1), (RespondentAnswers{{2}, {}}));

  // Escape gives up the refused text before another is typed.
  Press(Qt::Key_Escape);
  Type(QStringLiteral("Шев"));
  Press(Qt::Key_Return);
  QCOMPARE(window->RejectionsNote->text(), QStringLiteral("Нікого не знайдено: «Шев»."));

  // Each person was asked for one choice, in the test's properties.
  Form1->Test().SetProperties({"", "", "", 1, 0});
  window->ChoicesEdit->setFocus();
  Type(QStringLiteral("3"));
  Press(Qt::Key_Return);
  QCOMPARE(window->ChoicesNote->text(), QStringLiteral("Обрано 2 при межі 1."));
  // The second choice passes the limit of 1 set in the properties, and it is written all the same.
  QCOMPARE(AnswersOf(Sociomatrix(), kGroup, 1), (RespondentAnswers{{2, 3}, {}}));
}

// Five chosen persons with long names take more than one line beside the field, and the window
// keeps its width: before, the line grew the window past the screen's edge.
void AnswersWindowTest::manyLongNamedItemsWrapWithinTheWindow() {
  for (int person = 2; person <= 6; ++person) {
    Roster().SetCells(1, person, Ansi("Прізвищенко-Довгоіменний ") + IntToStr(person) + Ansi(" І.П."));
    Sociomatrix().SetCells(person, 1, "+");
  }
  AnswersWindow* window = OpenAnswers();
  // Needed because the window opens on the first respondent without answers, and respondent 1
  // already has five.
  window->SetRespondent(1);
  const int width = window->width();
  // The width is taken before pending layout events run, so growth caused by them would show in
  // the comparison.
  QCoreApplication::processEvents();
  QCOMPARE(window->width(), width);
  const QList<QToolButton*> items = window->ChoicesItems->findChildren<QToolButton*>();
  QCOMPARE(items.size(), 5);
  std::set<int> lines;
  for (const QToolButton* item : items) {
    // An item's geometry is relative to its parent, hence the parent's rect() and not its
    // geometry().
    QVERIFY2(window->ChoicesItems->rect().contains(item->geometry()), qPrintable(item->text()));
    lines.insert(item->y());
  }
  // Items on one line share a y position, so the number of different values is the number of
  // lines.
  QVERIFY(lines.size() > 1);
}

void AnswersWindowTest::itemsAreRemovedAndKeysMoveBetweenRespondents() {
  Sociomatrix().SetCells(2, 1, "+");
  Sociomatrix().SetCells(4, 1, "+");
  AnswersWindow* window = OpenAnswers();
  QCOMPARE(window->Respondent(), 2);  // the first without answers
  Press(Qt::Key_PageUp);
  QCOMPARE(window->Respondent(), 1);
  QCOMPARE(QApplication::focusWidget(), window->ChoicesEdit);

  // The buttons are named after the person's number: "Item2" is the one for person 2.
  auto* item = window->ChoicesItems->findChild<QToolButton*>(QStringLiteral("Item2"));
  QVERIFY(item);
  QTest::mouseClick(item, Qt::LeftButton);
  QCOMPARE(AnswersOf(Sociomatrix(), kGroup, 1), (RespondentAnswers{{4}, {}}));

  // Down highlights a match, Enter takes the highlighted one rather than the first.
  window->ChoicesEdit->setFocus();
  Type(QStringLiteral("1"));
  QCOMPARE(window->CompletionList->count(), 4);  // 1, 10, 11, 12
  // The first Down highlights 1 and the second 10, which is why 10 is the person added.
  Press(Qt::Key_Down);
  Press(Qt::Key_Down);
  Press(Qt::Key_Return);
  QCOMPARE(AnswersOf(Sociomatrix(), kGroup, 1), (RespondentAnswers{{4, 10}, {}}));

  // Clicks near the left edge, on the box itself: the middle of a wide check box can lie outside
  // the part that reacts.
  QTest::mouseClick(window->NoAnswerCheck, Qt::LeftButton, Qt::NoModifier,
                    QPoint(6, window->NoAnswerCheck->height() / 2));
  QTRY_COMPARE(window->PersonList->item(0, AnswersWindow::NoAnswerColumn)->text(), QStringLiteral("✓"));
  // The mark is the test's, kept in its file, and a step of its own.
  QVERIFY(Form1->Test().Details(1).noAnswer);
  QCOMPARE(Form1->History().UndoName(), std::string("не відповів №1"));
  Form1->UndoItemClick();
  QVERIFY(!Form1->Test().Details(1).noAnswer);
  QTRY_COMPARE(window->PersonList->item(0, AnswersWindow::NoAnswerColumn)->text(), QString());
  Form1->RedoItemClick();
  QTRY_VERIFY(window->NoAnswerCheck->isChecked());
  // What is typed is taken before moving on; a text that finds no one keeps the respondent.
  window->ChoicesEdit->setFocus();
  // No name begins so, and Page Down must then stay where the text can be corrected.
  Type(QStringLiteral("Шев"));
  Press(Qt::Key_PageDown);
  QCOMPARE(window->Respondent(), 1);
  Press(Qt::Key_Escape);
  Type(QStringLiteral("5"));
  // Takes the pending 5 and moves to respondent 2. AnswersOf() shows it between 4 and 10 although
  // it was given last.
  Press(Qt::Key_PageDown);
  QCOMPARE(AnswersOf(Sociomatrix(), kGroup, 1), (RespondentAnswers{{4, 5, 10}, {}}));
  Press(Qt::Key_PageDown);
  QCOMPARE(window->Respondent(), 3);
  // The mark set above belongs to respondent 1 and must not carry over to another.
  QVERIFY(!window->NoAnswerCheck->isChecked());
  window->PersonList->setCurrentCell(kGroup - 1, AnswersWindow::NameColumn);
  QCOMPARE(window->Respondent(), kGroup);
  window->ChoicesEdit->setFocus();
  // There is no one after the last respondent, so the number stays.
  Press(Qt::Key_PageDown);
  QCOMPARE(window->Respondent(), kGroup);
}

// The changes here bypass the window's fields, so it has to notice them by itself; the checks wait
// for that.
void AnswersWindowTest::followsChangesMadeElsewhere() {
  AnswersWindow* window = OpenAnswers();
  Sociomatrix().SetCells(3, 1, "-");
  QTRY_COMPARE(window->PersonList->item(0, AnswersWindow::RejectionsColumn)->text(), QStringLiteral("1"));
  QTRY_COMPARE(window->RejectionsItems->findChildren<QToolButton*>().size(), 1);
  Form2->Edit1->SetText("3");
  QTRY_COMPARE(window->PersonList->rowCount(), 3);
  // A count that is not a number leaves no respondents: the list empties and the field is
  // disabled.
  Form2->Edit1->SetText("x");
  QTRY_COMPARE(window->PersonList->rowCount(), 0);
  QVERIFY(!window->ChoicesEdit->isEnabled());
}

// A test of three criteria answered in the window: each criterion's answers in their order and
// the expected ones, the criterion chosen here or in the main window, each questionnaire one step.
void AnswersWindowTest::threeCriteriaAreAnsweredEachInTurn() {
  TestDocument& test = Form1->Test();
  AnswersWindow* window = OpenAnswers();
  // With a single criterion there is nothing to choose between.
  QVERIFY(!window->CriterionSelector->isVisible());
  test.SetTerms(0, TermsAsking("З ким би ви пішли на бойове завдання?", 0));
  test.AddCriterion("додавання критерію", TermsAsking("З ким би ви провели відпустку?", 0));
  test.AddCriterion("додавання критерію", TermsAsking("Кого б ви обрали командиром?", 1));
  // Answers go to the current criterion, so the first one is made current before anything is
  // typed.
  test.ChooseCriterion(0);
  // Taken after the criteria are set up, so that the later difference counts questionnaires alone.
  const std::size_t steps = Form1->History().StepCount();
  QTRY_VERIFY(window->CriterionSelector->isVisible());
  QCOMPARE(window->CriterionSelector->count(), 3);
  QCOMPARE(window->CriterionSelector->itemText(1), QStringLiteral("2. З ким би ви провели відпустку?"));
  QCOMPARE(window->CriterionSelector->currentIndex(), 0);

  // Criterion 1: two choices in the order given, a rejection, whom they expect to choose and reject them.
  window->SetRespondent(1);
  window->ChoicesEdit->setFocus();
  Enter({QStringLiteral("4"), QStringLiteral("Гна")});
  QCOMPARE(ItemTexts(window->ChoicesItems),
           (QStringList{QStringLiteral("1. Євтушенко І.М.  ✕"), QStringLiteral("2. Гнатюк В.П.  ✕")}));
  Press(Qt::Key_Tab);
  Enter({QStringLiteral("5")});
  Press(Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), window->ExpectedChoicesEdit);
  Enter({QStringLiteral("1")});
  QCOMPARE(window->ExpectedChoicesNote->text(),
           QStringLiteral("Респондент не може очікувати вибору чи відхилення від себе."));
  Press(Qt::Key_Escape);
  Enter({QStringLiteral("3"), QStringLiteral("Кра")});
  // Expected persons carry their roster numbers, 3 and 7, whereas the choices above are numbered
  // by the order given.
  QCOMPARE(ItemTexts(window->ExpectedChoicesItems),
           (QStringList{QStringLiteral("3. Дяченко О.О.  ✕"), QStringLiteral("7. Кравець Т.А.  ✕")}));
  Press(Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), window->ExpectedRejectionsEdit);
  Enter({QStringLiteral("8")});
  // The fields are choices in the order given, rejections, expected choices and expected
  // rejections.
  const RespondentRecord first{{4, 2}, {5}, {3, 7}, {8}};
  QCOMPARE(test.Record(0, 1), first);

  // Criterion 2, chosen here: the main window shows it too.
  window->CriterionSelector->setFocus();
  QTest::keyClick(window->CriterionSelector, Qt::Key_Down);
  QCOMPARE(test.CurrentCriterion(), 1);
  QCOMPARE(Form1->CriterionCombo->currentIndex(), 1);
  QVERIFY(ItemTexts(window->ChoicesItems).isEmpty());
  QVERIFY(ItemTexts(window->ExpectedChoicesItems).isEmpty());
  window->ChoicesEdit->setFocus();
  Enter({QStringLiteral("3"), QStringLiteral("2")});
  window->ExpectedChoicesEdit->setFocus();
  Enter({QStringLiteral("6")});
  // Taking the first choice away makes the second the first.
  QTest::mouseClick(window->ChoicesItems->findChild<QToolButton*>(QStringLiteral("Item3")), Qt::LeftButton);
  QCOMPARE(ItemTexts(window->ChoicesItems), QStringList{QStringLiteral("1. Гнатюк В.П.  ✕")});
  window->ChoicesEdit->setFocus();
  // Person 3 comes back at the end of the order, so the record holds 2 before 3.
  Enter({QStringLiteral("3")});
  const RespondentRecord second{{2, 3}, {}, {6}, {}};
  QCOMPARE(test.Record(1, 1), second);

  // Criterion 3, chosen in the main window: the window follows, with that criterion's limit.
  Form1->NextCriterionItem->trigger();
  QTRY_COMPARE(window->CriterionSelector->currentIndex(), 2);
  QVERIFY(ItemTexts(window->ChoicesItems).isEmpty());
  window->ChoicesEdit->setFocus();
  Enter({QStringLiteral("9"), QStringLiteral("10")});
  QCOMPARE(window->ChoicesNote->text(), QStringLiteral("Обрано 2 при межі 1."));
  QCOMPARE(test.Record(2, 1).choiceOrder, (std::vector<int>{9, 10}));
  QCOMPARE(test.Record(0, 1), first);
  QCOMPARE(test.Record(1, 1), second);
  // The sociomatrix keeps who was chosen but not the order: the record's 4, 2 reads here as 2, 4.
  QCOMPARE(AnswersOf(test.CriterionSociomatrix(0), kGroup, 1), (RespondentAnswers{{2, 4}, {5}}));
  QCOMPARE(AnswersOf(test.CriterionSociomatrix(1), kGroup, 1), (RespondentAnswers{{2, 3}, {}}));

  // Each criterion's questionnaire is one step, undone on its own criterion.
  QCOMPARE(Form1->History().StepCount(), steps + 3);
  // The first undo empties criterion 3, the second empties criterion 2 and makes it the current
  // one.
  Form1->UndoItemClick();
  Form1->UndoItemClick();
  QCOMPARE(test.CurrentCriterion(), 1);
  QTRY_COMPARE(window->CriterionSelector->currentIndex(), 1);
  QCOMPARE(test.Record(1, 1), RespondentRecord{});
  QCOMPARE(test.Record(2, 1), RespondentRecord{});
  QCOMPARE(test.Record(0, 1), first);
  QTRY_VERIFY(ItemTexts(window->ChoicesItems).isEmpty());
  Form1->UndoItemClick();
  QCOMPARE(test.Record(0, 1), RespondentRecord{});
  QCOMPARE(AnswersOf(test.CriterionSociomatrix(0), kGroup, 1), RespondentAnswers{});
  for (int redo = 0; redo < 3; ++redo) Form1->RedoItemClick();
  QCOMPARE(test.Record(0, 1), first);
  QCOMPARE(test.Record(1, 1), second);
  // The last step redone was made on criterion 3, so that one is current again.
  QCOMPARE(test.CurrentCriterion(), 2);
  test.ChooseCriterion(0);
  QTRY_COMPARE(ItemTexts(window->ChoicesItems),
               (QStringList{QStringLiteral("1. Євтушенко І.М.  ✕"), QStringLiteral("2. Гнатюк В.П.  ✕")}));
  QCOMPARE(ItemTexts(window->ExpectedRejectionsItems), QStringList{QStringLiteral("8. Лисенко Ю.В.  ✕")});
}

// The Q_OBJECT class is defined in this source, so its moc output has to be included at the end.
WINDOW_TEST_MAIN(AnswersWindowTest)
#include "tst_answers_window.moc"
