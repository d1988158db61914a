/*
 * Drives the edit field with its stepper, the combo box, the memo, the button and the label by
 * synthetic key and mouse events, and checks what they show and hand back. The edit, combo box and
 * memo take and return byte strings, so non-ASCII literals pass through Ansi, while Qt's own
 * accessors are compared with QString. No widget outlives the test that made it, so the tests do
 * not depend on each other's order.
 */
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>

#include "WindowTestSupport.h"
#include "platform/core/PlatformError.h"
#include "platform/core/Text.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Locale.h"

namespace {

// The order is part of the tests: completion takes the first item that fits, so "солдат" must
// precede the other ranks in "с", and "генерал майор" must precede "генерал лейтенант". The
// indices 0, 1, 4 and 5 checked below are positions in this array.
const char* const kRanks[] = {"солдат",  "старший солдат", "молодший сержант",
                              "сержант", "генерал майор",  "генерал лейтенант"};

// Types one character as the keyboard does, also outside Latin-1.
void TypeCharacter(QWidget* widget, const QString& character) {
  QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, character, Qt::NoModifier);
}

}  // namespace

class TestControls : public QObject {
  Q_OBJECT

 private slots:
  void upDownSteps_data();
  void upDownSteps();
  void upDownButtonsRunTheWholeRangeAndStop();
  void upDownStepsFromLastPositionWhenTextIsNoNumber();

  void comboCompletesFromTheFirstMatchingItem();
  void comboBackspaceRemovesSelectionThenCharacter();
  void comboAcceptsAnyText();

  void memoTextRoundTrip_data();
  void memoTextRoundTrip();
  void memoSettingSameTextChangesNothing();
  void memoTakesALongTextInPieces();
  void memoShowsATextTooLongToLayOutCutAndKeepsItWhole();

  void buttonRunsHandlerAndReportsItsError();
  void buttonIsNoDefaultButton();
  void labelSizesItselfToItsText();

  void decimalSeparatorOfLocale_data();
  void decimalSeparatorOfLocale();
};

// Each row holds the text before the key, the key, and the text after it. The range is 0 to 100,
// and the step is taken before the result is brought into it: 150 down is 149 and becomes 100, not
// 99, and -5 up is -4 and becomes 0, not 1.
void TestControls::upDownSteps_data() {
  QTest::addColumn<QString>("shown");
  QTest::addColumn<int>("key");
  QTest::addColumn<QString>("expected");
  QTest::newRow("0 up") << "0" << int(Qt::Key_Up) << "1";
  QTest::newRow("0 down stops") << "0" << int(Qt::Key_Down) << "0";
  QTest::newRow("99 up") << "99" << int(Qt::Key_Up) << "100";
  QTest::newRow("100 up stops") << "100" << int(Qt::Key_Up) << "100";
  QTest::newRow("50 down") << "50" << int(Qt::Key_Down) << "49";
  QTest::newRow("leading blanks") << "  7" << int(Qt::Key_Up) << "8";
  QTest::newRow("typed 150 down returns to the range") << "150" << int(Qt::Key_Down) << "100";
  QTest::newRow("typed -5 up returns to the range") << "-5" << int(Qt::Key_Up) << "0";
  QTest::newRow("no number steps from position 0") << "abc" << int(Qt::Key_Up) << "1";
  QTest::newRow("empty text") << "" << int(Qt::Key_Down) << "0";
}

void TestControls::upDownSteps() {
  QFETCH(QString, shown);
  QFETCH(int, key);
  QFETCH(QString, expected);
  QWidget window;
  auto* edit = Place(new TEdit(&window), "Edit1", 34, 411, 59, 21);
  auto* upDown = new TUpDown(&window);
  upDown->SetAssociate(edit);
  edit->SetText(Ansi(shown.toStdString()));

  // The key goes to the edit, not to the up-down control: associating the two is what makes the
  // arrow keys in the edit step the number.
  QTest::keyClick(edit, Qt::Key(key));
  QCOMPARE(QString::fromStdString(edit->Text()), expected);
  QCOMPARE(upDown->geometry(), QRect(93, 411, 16, 21));
}

void TestControls::upDownButtonsRunTheWholeRangeAndStop() {
  QWidget window;
  auto* edit = Place(new TEdit(&window), "Edit1", 34, 411, 59, 21);
  edit->SetText("0");
  auto* upDown = new TUpDown(&window);
  upDown->SetAssociate(edit);
  window.show();
  const QList<QToolButton*> buttons = upDown->findChildren<QToolButton*>();
  QCOMPARE(buttons.size(), 2);
  QToolButton* up = buttons[0]->y() < buttons[1]->y() ? buttons[0] : buttons[1];
  QToolButton* down = up == buttons[0] ? buttons[1] : buttons[0];

  for (int i = 1; i <= 100; ++i) {
    QTest::mouseClick(up, Qt::LeftButton);
    QCOMPARE(edit->Text(), std::to_string(i));
  }
  QTest::mouseClick(up, Qt::LeftButton);
  QCOMPARE(edit->Text(), std::string("100"));
  QCOMPARE(upDown->Position(), 100);

  edit->SetText("1");
  QTest::mouseClick(down, Qt::LeftButton);
  QTest::mouseClick(down, Qt::LeftButton);
  QCOMPARE(edit->Text(), std::string("0"));
  QCOMPARE(upDown->Position(), 0);
}

void TestControls::upDownStepsFromLastPositionWhenTextIsNoNumber() {
  TEdit edit;
  TUpDown upDown;
  upDown.SetAssociate(&edit);
  edit.SetText("5");
  // This step turns 5 into 6 and leaves 6 as the position, from which the next step starts once
  // the text cannot be read as a number: 6 + 1 = 7. Falling back to 0 would give 1.
  QTest::keyClick(&edit, Qt::Key_Up);
  edit.SetText(Ansi("п'ять"));
  QTest::keyClick(&edit, Qt::Key_Up);
  QCOMPARE(edit.Text(), std::string("7"));
}

void TestControls::comboCompletesFromTheFirstMatchingItem() {
  TComboBox combo;
  for (const char* rank : kRanks) combo.AddItems({Ansi(rank)});
  combo.show();
  QCOMPARE(combo.maxVisibleItems(), 8);
  QCOMPARE(combo.Text(), std::string());

  TypeCharacter(&combo, QStringLiteral("с"));
  QCOMPARE(combo.Text(), Ansi("солдат"));
  // The completed part is selected, so the next typed character replaces it: after "с" and then
  // "т" the text to match is "ст", which "солдат" no longer fits.
  QCOMPARE(combo.lineEdit()->selectedText(), QStringLiteral("олдат"));
  QCOMPARE(combo.currentIndex(), 0);

  TypeCharacter(&combo, QStringLiteral("т"));
  QCOMPARE(combo.Text(), Ansi("старший солдат"));
  QCOMPARE(combo.lineEdit()->selectedText(), QStringLiteral("арший солдат"));
  QCOMPARE(combo.currentIndex(), 1);

  // Case is kept as typed; the rest comes from the item.
  combo.SetText("");
  for (const QString& c : {QStringLiteral("Г"), QStringLiteral("е"), QStringLiteral("н")})
    TypeCharacter(&combo, c);
  QCOMPARE(combo.Text(), Ansi("Генерал майор"));
  QCOMPARE(combo.currentIndex(), 4);
  // Selecting from position 8 leaves "Генерал " with its blank as the typed part; "л" makes it
  // "Генерал л", which skips item 4 and fits item 5.
  combo.lineEdit()->setSelection(8, 5);  // "майор"
  TypeCharacter(&combo, QStringLiteral("л"));
  QCOMPARE(combo.Text(), Ansi("Генерал лейтенант"));
  QCOMPARE(combo.lineEdit()->selectedText(), QStringLiteral("ейтенант"));
  QCOMPARE(combo.currentIndex(), 5);
}

void TestControls::comboBackspaceRemovesSelectionThenCharacter() {
  TComboBox combo;
  for (const char* rank : kRanks) combo.AddItems({Ansi(rank)});
  combo.show();
  TypeCharacter(&combo, QStringLiteral("с"));
  // Backspace must not complete again, or the removed "олдат" would come straight back and the
  // text could not be shortened.
  QTest::keyClick(&combo, Qt::Key_Backspace);
  QCOMPARE(combo.Text(), Ansi("с"));
  QVERIFY(!combo.lineEdit()->hasSelectedText());

  // With nothing selected the whole text is the typed text.
  TypeCharacter(&combo, QStringLiteral("е"));
  QCOMPARE(combo.Text(), Ansi("сержант"));
  QTest::keyClick(&combo, Qt::Key_Backspace);
  QTest::keyClick(&combo, Qt::Key_Backspace);
  QCOMPARE(combo.Text(), Ansi("с"));
  QTest::keyClick(&combo, Qt::Key_Backspace);
  QCOMPARE(combo.Text(), std::string());
}

void TestControls::comboAcceptsAnyText() {
  TComboBox combo;
  for (const char* rank : kRanks) combo.AddItems({Ansi(rank)});
  combo.show();
  TypeCharacter(&combo, QStringLiteral("с"));
  // No item begins with "сx": the character replaces the selection as usual.
  TypeCharacter(&combo, QStringLiteral("x"));
  QCOMPARE(combo.Text(), Ansi("сx"));
  // An editable QComboBox by default adds the entered text to its list on Return; the count of 6
  // shows that this one does not.
  QTest::keyClick(&combo, Qt::Key_Return);
  QCOMPARE(combo.Text(), Ansi("сx"));
  QCOMPARE(combo.count(), 6);

  combo.SetText(Ansi("єфрейтор "));
  QCOMPARE(combo.Text(), Ansi("єфрейтор "));
}

// Each row gives the bytes assigned and the bytes read back. A CR LF pair, a lone CR and a lone LF
// each make one line break and are read back as CR LF, so CR CR LF counts as two.
void TestControls::memoTextRoundTrip_data() {
  QTest::addColumn<QByteArray>("assigned");
  QTest::addColumn<QByteArray>("read");
  QTest::newRow("CR LF") << QByteArray("a\r\nb") << QByteArray("a\r\nb");
  QTest::newRow("lone CR") << QByteArray("a\rb") << QByteArray("a\r\nb");
  QTest::newRow("lone LF") << QByteArray("a\nb") << QByteArray("a\r\nb");
  QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb") << QByteArray("a\r\n\r\nb");
  QTest::newRow("final line break kept") << QByteArray("a\r\n") << QByteArray("a\r\n");
  QTest::newRow("empty lines at the end") << QByteArray("a\n\n") << QByteArray("a\r\n\r\n");
  QTest::newRow("empty") << QByteArray("") << QByteArray("");
  // The explicit length 3 puts the NUL and the "b" into the array; without it the constructor
  // would stop at the NUL and the row would test nothing.
  QTest::newRow("NUL ends the text") << QByteArray("a\0b", 3) << QByteArray("a");
  QTest::newRow("Windows-1251 with no-break space")
      << QByteArray::fromStdString(Ansi("Звіт\xC2\xA0№1\t\r\n"))
      << QByteArray::fromStdString(Ansi("Звіт\xC2\xA0№1\t\r\n"));
}

void TestControls::memoTextRoundTrip() {
  QFETCH(QByteArray, assigned);
  QFETCH(QByteArray, read);
  TMemo memo;
  memo.SetText(assigned.toStdString());
  QCOMPARE(QByteArray::fromStdString(memo.Text()), read);
}

void TestControls::memoSettingSameTextChangesNothing() {
  TMemo memo;
  QCOMPARE(memo.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  QCOMPARE(memo.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  QCOMPARE(memo.lineWrapMode(), QPlainTextEdit::WidgetWidth);
  memo.SetText("first\r\nsecond\r\n");
  QTextCursor cursor = memo.textCursor();
  cursor.setPosition(8);
  memo.setTextCursor(cursor);
  QSignalSpy changed(&memo, &QPlainTextEdit::textChanged);

  // These are the same lines with other breaks: they have to be compared in the form the memo
  // holds, otherwise a change would be signalled and the cursor could lose its place.
  memo.SetText("first\nsecond\n");
  QCOMPARE(changed.count(), 0);
  QCOMPARE(memo.textCursor().position(), 8);

  memo.SetText("other");
  QCOMPARE(memo.Text(), std::string("other"));
  QVERIFY(changed.count() > 0);
}

// A report of thousands of lines goes in whole lines at a time, reads back as SetText leaves it, is
// signalled once, and a cancel keeps the earlier text unsignalled.
void TestControls::memoTakesALongTextInPieces() {
  std::string text;
  for (int line = 1; line <= 8000; ++line)
    text += Ansi("Рядовий Петренко П.П. " + std::to_string(line) + " -  індекс статусу: 0,25\r\n");
  TMemo whole;
  whole.SetText(text);
  TMemo memo;
  memo.SetText("earlier");
  QSignalSpy changed(&memo, &QPlainTextEdit::textChanged);
  std::vector<long long> reports;
  memo.SetText(text, [&](long long done, long long total) {
    // A failed check in here returns only from the callback; the failure is recorded, but SetText
    // goes on.
    QVERIFY(reports.empty() || done > reports.back());
    reports.push_back(done);
    // Progress is counted in characters of the document, where a line break is one character, and
    // not in the bytes of the text passed in.
    QCOMPARE(memo.document()->toRawText().size(), done);  // whole lines so far
    QCOMPARE(total, whole.document()->toRawText().size());
  });
  QVERIFY(reports.size() > 3);
  QCOMPARE(memo.Text(), whole.Text());
  QCOMPARE(changed.count(), 1);
  QCOMPARE(memo.textCursor().position(), 0);
  QVERIFY(!memo.document()->isUndoAvailable());

  memo.SetText("earlier");
  changed.clear();
  int calls = 0;
  QVERIFY_THROWS_EXCEPTION(OperationCancelled, memo.SetText(text, [&](long long, long long) {
    // Throwing from the second report stops the load when part of the new text is already in the
    // document, so the memo has to bring back "earlier" itself.
    if (++calls == 2) throw OperationCancelled();
  }));
  QCOMPARE(memo.Text(), std::string("earlier"));
  QCOMPARE(changed.count(), 0);
}

// A line with a word of a megabyte shows cut; the memo hands back the whole text, from the moment it
// signals the change, and cannot be edited while it shows a cut text.
void TestControls::memoShowsATextTooLongToLayOutCutAndKeepsItWhole() {
  std::string report;
  for (int line = 1; line <= 8000; ++line)
    report += Ansi("Рядовий Петренко П.П. " + std::to_string(line) + " -  індекс статусу: 0,25\r\n");
  const std::string cut = report + Ansi("Рядовий ") + std::string(kMaxCellTextBytes, '\xC6') + "\r\n";
  TMemo memo;
  memo.SetReadOnly(false);
  std::string signalled;
  // Reading the memo inside the signal shows that Text() already returns the whole new text when
  // listeners are told, not the cut one on display.
  connect(&memo, &QPlainTextEdit::textChanged, &memo, [&] { signalled = memo.Text(); });

  memo.SetText(cut);
  QVERIFY(memo.ShowsCutText());
  QVERIFY(memo.isReadOnly());
  QVERIFY(!memo.toolTip().isEmpty());
  QVERIFY(memo.Text() == cut);
  QVERIFY(signalled == cut);
  // The text ends with a line break, so the last block is empty and the long line is the one
  // before it.
  QVERIFY(memo.document()->lastBlock().previous().length() < 300);
  // A request to allow editing has no effect while the text is cut; the memo becomes editable once
  // a text that fits is set below.
  memo.SetReadOnly(false);
  QVERIFY(memo.isReadOnly());

  memo.SetText(report);
  QVERIFY(!memo.ShowsCutText());
  QVERIFY(!memo.isReadOnly());
  QVERIFY(memo.toolTip().isEmpty());
  QVERIFY(signalled == report);

  // Cancelled while a cut text goes in, the memo keeps the earlier one, as it was.
  memo.SetText(cut);
  int calls = 0;
  QVERIFY_THROWS_EXCEPTION(OperationCancelled, memo.SetText(cut + "x", [&](long long, long long) {
    if (++calls == 2) throw OperationCancelled();
  }));
  QVERIFY(memo.ShowsCutText());
  QVERIFY(memo.Text() == cut);
  QVERIFY(memo.isReadOnly());
}

void TestControls::buttonRunsHandlerAndReportsItsError() {
  ErrorCollector errors;
  TButton button;
  int clicks = 0;
  button.OnClick = [&] {
    ++clicks;
    // The exception must not escape from the click into the test: it is reported once, with a full
    // stop added to its message.
    throw PlatformError("'x' is not a valid integer value");
  };
  button.show();
  QTest::mouseClick(&button, Qt::LeftButton);
  QCOMPARE(clicks, 1);
  QCOMPARE(errors.Messages(), std::vector<std::string>{"'x' is not a valid integer value."});
}

void TestControls::buttonIsNoDefaultButton() {
  QWidget window;
  auto* button = new TButton(&window);
  int clicks = 0;
  button->OnClick = [&] { ++clicks; };
  window.show();
  button->setFocus();
  // Return and the keypad's Enter must do nothing even with the focus on the button; Space, the
  // ordinary key for pressing it, still works.
  QTest::keyClick(button, Qt::Key_Return);
  QTest::keyClick(button, Qt::Key_Enter);
  QCOMPARE(clicks, 0);
  QVERIFY(!button->autoDefault());
  QTest::keyClick(button, Qt::Key_Space);
  QCOMPARE(clicks, 1);
}

void TestControls::labelSizesItselfToItsText() {
  QWidget window;
  auto* label = new TLabel(&window);
  label->SetCaption(QStringLiteral("Кількість військовослужбовців"));
  const int narrow = label->width();
  // The caption is not set again: the change of font alone has to resize the label.
  label->SetFontSpec(QStringLiteral("Tahoma"), 35, true);
  QVERIFY(label->width() > narrow);
  QCOMPARE(label->size(), label->sizeHint());
}

void TestControls::decimalSeparatorOfLocale_data() {
  QTest::addColumn<QLocale>("locale");
  QTest::addColumn<char>("separator");
  QTest::newRow("C") << QLocale::c() << '.';
  QTest::newRow("Ukrainian") << QLocale(QLocale::Ukrainian, QLocale::Ukraine) << ',';
  QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates) << '.';
  // U+066B, which Windows-1251 lacks.
  QTest::newRow("Arabic") << QLocale(QLocale::Arabic, QLocale::Egypt) << '.';
}

void TestControls::decimalSeparatorOfLocale() {
  QFETCH(QLocale, locale);
  QFETCH(char, separator);
  QCOMPARE(DecimalSeparatorOf(locale), separator);
}

QTEST_MAIN(TestControls)
#include "tst_controls.moc"
