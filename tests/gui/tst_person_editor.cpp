/*
 * Drives the person editor, Form3, from the roster window and checks its layout, the texts it
 * shows and the cells it writes. Before each test function or data row, init() builds the forms
 * and a small roster, and cleanup() destroys them again. Most tests go through OpenEditor(), which
 * queues a lambda, opens the editor by the grid's double-click handler and lets the lambda act
 * while the editor is up. Results are then read from Roster(), where column 0 holds the rank and
 * column 1 the name. Interface texts are Unicode, while stored texts are compared in Windows-1251,
 * hence the Ansi() conversions.
 */
#include <QApplication>
#include <QClipboard>
#include <QToolTip>

#include "WindowTestSupport.h"
#include "platform/core/Text.h"
#include "platform/widgets/TextInputFilter.h"
#include "roster/Roster.h"
#include "roster/Unit2.h"
#include "roster/Unit3.h"
#include "sociomatrix/Unit1.h"

namespace {

// The order counts: windowAsCreated() compares this list with the combo box item by item, and
// completion of a typed beginning takes the first rank that matches.
const char* const kRanks[] = {
    "солдат",
    "старший солдат",
    "молодший сержант",
    "сержант",
    "старший сержант",
    "прапорщик",
    "старший прапорщик",
    "молодший лейтенант",
    "лейтенант",
    "старший лейтенант",
    "капітан",
    "майор",
    "підполковник",
    "полковник",
    "генерал майор",
    "генерал лейтенант",
    "генерал полковник",
};

// The three fields as the editor showed them.
struct Shown {
  // The texts are copied before the test's action runs, so they stay the opening state even if the
  // action rewrites the fields or closes the window.
  std::string number;
  std::string name;
  std::string rank;
};

// Opens the editor on the roster's current row as a double-click does, reads what it shows, then
// runs `act` inside it.
Shown OpenEditor(const std::function<void()>& act) {
  Shown shown;
  // Queued before the window opens, because StringGrid1DblClick() returns only after the editor
  // has closed. The timer fires in the editor's own event loop, and the captured locals are still
  // alive then.
  QTimer::singleShot(0, Form3, [&] {
    shown = {Form3->Edit2->Text(), Form3->Edit1->Text(), Form3->ComboBox1->Text()};
    act();
    // An action that already saved or cancelled has closed the window. One that left it open, for
    // instance after a failed QVERIFY, would otherwise keep the test waiting here.
    if (Form3->isVisible()) Form3->Close();
  });
  Form2->StringGrid1DblClick();
  return shown;
}

// Types a text into a control as the keyboard does.
void Type(QWidget* control, const QString& text) {
  // Key_unknown with the character as its text stands in for letters that have no key code in Qt.
  // The loop goes by UTF-16 units, so a character outside the basic plane arrives as two events,
  // one for each surrogate.
  for (const QChar c : text)
    QTest::sendKeyEvent(QTest::Click, control, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

}  // namespace

class TestPersonEditor : public QObject {
  Q_OBJECT

 private slots:
  void windowAsCreated();
  void controlsAtTheirPlaces_data();
  void controlsAtTheirPlaces();

  void saveWritesExactlyTheRowsTwoCells();
  void saveOnNeverFilledRowWritesEmptyTexts();
  void cancelAndCloseBoxWriteNothing_data();
  void cancelAndCloseBoxWriteNothing();
  void enterSavesAsTheButtonDoes_data();
  void enterSavesAsTheButtonDoes();
  void rowZeroAfterFixedRowLossEditsTheHeaders();
  void pastedControlCharactersBecomeSpaces_data();
  void pastedControlCharactersBecomeSpaces();
  void charactersWindows1251LacksAreRefused();

  void init();
  // Runs after each data row too, so no edit made in one row is seen by the next.
  void cleanup() { DestroyForms(); }
};

// Two persons in a roster of three, the second one's row current.
void TestPersonEditor::init() {
  CreateForms();
  CellTable& roster = Roster();
  // Four rows are the header row 0 and persons 1 to 3. Only rows 1 and 2 are filled below, which
  // leaves row 3 for the test of a row without texts.
  roster.SetRowCount(4);
  WritePersonRow(roster, "1", Ansi("солдат"), Ansi("Бондар Б.Б."));
  WritePersonRow(roster, "2", Ansi("сержант"), Ansi("Петренко П.П."));
  // The arguments are column, then row: row 2, Петренко, is the one OpenEditor() opens unless a
  // test moves the current cell.
  roster.SetCurrent(0, 2);
  Form2->Edit1->SetText("3");
}

void TestPersonEditor::windowAsCreated() {
  QCOMPARE(Form3->windowTitle(), QStringLiteral("Редагування даних військовослужбовця"));
  QCOMPARE(Form3->size(), QSize(336, 151));
  // Equal minimum and maximum sizes mean that the user cannot resize the window.
  QCOMPARE(Form3->minimumSize(), Form3->maximumSize());
  QCOMPARE(Form3->font().family(), QStringLiteral("Tahoma"));
  QCOMPARE(Form3->font().pixelSize(), 11);

  // Both lists are built as QStringList so that one comparison covers the number of items, their
  // texts and their order.
  QStringList ranks;
  for (const char* rank : kRanks) ranks << QString::fromUtf8(rank);
  QStringList items;
  for (int i = 0; i < Form3->ComboBox1->count(); ++i) items << Form3->ComboBox1->itemText(i);
  QCOMPARE(items, ranks);
  QCOMPARE(Form3->ComboBox1->maxVisibleItems(), 8);
  QVERIFY(Form3->ComboBox1->isEditable());

  QVERIFY(!Form3->Edit2->Enabled());
  QCOMPARE(Form3->Edit2->font().family(), QStringLiteral("Times New Roman"));
  QCOMPARE(Form3->Edit2->font().pixelSize(), 35);
  QVERIFY(Form3->Edit2->font().bold());
  QCOMPARE(Form3->Label1->text(), QStringLiteral("Військове звання:"));
  QCOMPARE(Form3->Label2->text(), QStringLiteral("Прізвище та ініціали:"));
  QCOMPARE(Form3->Button1->text(), QStringLiteral("Зберегти"));
  QCOMPARE(Form3->Button2->text(), QStringLiteral("Відмінити"));

  // The name field comes first; the disabled row number field is never reached.
  QCOMPARE(Form3->focusWidget(), Form3->Edit1);
  // Five names are asked for although there are four stops, so the last one shows that the order
  // wraps round to Edit1.
  QCOMPARE(TabOrder(Form3->Edit1, 5), QStringList({"Edit1", "ComboBox1", "Button1", "Button2", "Edit1"}));
}

void TestPersonEditor::controlsAtTheirPlaces_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QRect>("geometry");
  QTest::newRow("Label1") << "Label1" << QRect(13, 7, 0, 0);
  QTest::newRow("ComboBox1") << "ComboBox1" << QRect(8, 24, 161, 21);
  QTest::newRow("Label2") << "Label2" << QRect(15, 55, 0, 0);
  QTest::newRow("Edit1") << "Edit1" << QRect(8, 72, 321, 21);
  QTest::newRow("Edit2") << "Edit2" << QRect(280, 8, 41, 48);
  QTest::newRow("Button1") << "Button1" << QRect(48, 112, 112, 25);
  QTest::newRow("Button2") << "Button2" << QRect(178, 112, 112, 25);
}

void TestPersonEditor::controlsAtTheirPlaces() {
  QFETCH(QString, name);
  QFETCH(QRect, geometry);
  // The control is looked up by its object name, so the names in the data rows must match those
  // set in the form.
  CheckPlace(Form3, name, geometry);
}

void TestPersonEditor::saveWritesExactlyTheRowsTwoCells() {
  const CellTable& matrix = Form1->StringGrid1->Table();
  // Taken before the edit, to show at the end that saving a person leaves the name in the
  // sociomatrix as it was.
  const std::string matrixName = matrix.Cells(0, 2);
  bool closedBySave = false;
  const Shown shown = OpenEditor([&] {
    Form3->ComboBox1->SetText("");
    // The field is emptied first so that the typed letters start a new rank. "ст" does not fit
    // "солдат", so completion goes to the next item, "старший солдат", which is the text expected
    // in the cell below.
    Type(Form3->ComboBox1, QStringLiteral("ст"));
    Form3->Edit1->SetText(Ansi(" Коваль К.К. "));
    QTest::mouseClick(Form3->Button1, Qt::LeftButton);
    // Must be read inside the action: OpenEditor() closes a window that is still open, so
    // afterwards it would be hidden in either case.
    closedBySave = !Form3->isVisible();
  });
  QCOMPARE(shown.number, std::string("2"));
  QCOMPARE(shown.name, Ansi("Петренко П.П."));
  QCOMPARE(shown.rank, Ansi("сержант"));
  QVERIFY(closedBySave);

  QCOMPARE(Roster().Cells(0, 2), Ansi("старший солдат"));
  // The spaces around the name are kept: saving does not trim the text.
  QCOMPARE(Roster().Cells(1, 2), Ansi(" Коваль К.К. "));
  // The neighbouring row, the column beyond the two edited ones, the row count and the count field
  // must all stay as init() left them.
  QCOMPARE(Roster().Cells(0, 1), Ansi("солдат"));
  QCOMPARE(Roster().Cells(1, 1), Ansi("Бондар Б.Б."));
  QCOMPARE(Roster().Cells(2, 2), std::string());
  QCOMPARE(Roster().RowCount(), 4);
  QCOMPARE(Form2->Edit1->Text(), std::string("3"));
  QCOMPARE(matrix.Cells(0, 2), matrixName);
}

void TestPersonEditor::saveOnNeverFilledRowWritesEmptyTexts() {
  // A cell outside the two edited columns gets a text, so that a save which cleared the whole row
  // would be noticed.
  Roster().SetCells(5, 3, "beyond");
  // The current cell is in column 1 here and in column 0 in init(): the row alone decides which
  // person is edited.
  Roster().SetCurrent(1, 3);
  const Shown shown = OpenEditor([] { Form3->Button1Click(); });
  QCOMPARE(shown.number, std::string("3"));
  QCOMPARE(shown.name, std::string());
  QCOMPARE(shown.rank, std::string());
  QCOMPARE(Roster().Cells(0, 3), std::string());
  QCOMPARE(Roster().Cells(1, 3), std::string());
  QCOMPARE(Roster().Cells(5, 3), std::string("beyond"));
}

void TestPersonEditor::enterSavesAsTheButtonDoes_data() {
  QTest::addColumn<QString>("focus");
  QTest::addColumn<int>("key");
  QTest::addColumn<bool>("saves");
  QTest::newRow("Return in the name") << "Edit1" << int(Qt::Key_Return) << true;
  QTest::newRow("keypad Enter in the name") << "Edit1" << int(Qt::Key_Enter) << true;
  QTest::newRow("Return in the typed rank") << "ComboBox1" << int(Qt::Key_Return) << true;
  QTest::newRow("Return on \"Зберегти\"") << "Button1" << int(Qt::Key_Return) << true;
  QTest::newRow("Return on \"Відмінити\" cancels") << "Button2" << int(Qt::Key_Return) << false;
}

void TestPersonEditor::enterSavesAsTheButtonDoes() {
  QFETCH(QString, focus);
  QFETCH(int, key);
  QFETCH(bool, saves);
  bool closed = false;
  OpenEditor([&] {
    // Keyboard focus is only reliable in an active window. A QVERIFY that fails in here leaves
    // just the lambda, so `closed` stays false and the check after OpenEditor() fails as well.
    QVERIFY(QTest::qWaitForWindowActive(Form3));
    Form3->ComboBox1->SetText(Ansi("майор"));
    Form3->Edit1->SetText(Ansi("Коваль К.К."));
    auto* control = Form3->findChild<QWidget*>(focus);
    QVERIFY(control);
    control->setFocus();
    // The key is sent to the widget that really holds the focus, since setFocus() may pass it on
    // to a focus proxy.
    QWidget* target = QApplication::focusWidget();
    QVERIFY(target);
    // A real keypad Enter carries the keypad modifier, so the simulated one does too.
    QTest::keyClick(target, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    closed = !Form3->isVisible();
  });
  QVERIFY(closed);
  // Both fields were changed before the key press, so the old texts can only remain if the key
  // cancelled the edit.
  QCOMPARE(Roster().Cells(0, 2), Ansi(saves ? "майор" : "сержант"));
  QCOMPARE(Roster().Cells(1, 2), Ansi(saves ? "Коваль К.К." : "Петренко П.П."));
}

void TestPersonEditor::cancelAndCloseBoxWriteNothing_data() {
  QTest::addColumn<bool>("closeBox");
  QTest::newRow("Відмінити") << false;
  QTest::newRow("close box") << true;
}

void TestPersonEditor::cancelAndCloseBoxWriteNothing() {
  QFETCH(bool, closeBox);
  OpenEditor([&] {
    Form3->ComboBox1->SetText(Ansi("майор"));
    Form3->Edit1->SetText("changed");
    if (closeBox) {
      // QWidget::close() sends the same close event as the window's close box.
      Form3->close();
    } else {
      QTest::mouseClick(Form3->Button2, Qt::LeftButton);
    }
  });
  QCOMPARE(Roster().Cells(0, 2), Ansi("сержант"));
  QCOMPARE(Roster().Cells(1, 2), Ansi("Петренко П.П."));

  // The next opening shows the stored texts again.
  const Shown shown = OpenEditor([] { Form3->Button2Click(); });
  QCOMPARE(shown.name, Ansi("Петренко П.П."));
  QCOMPARE(shown.rank, Ansi("сержант"));
}

void TestPersonEditor::rowZeroAfterFixedRowLossEditsTheHeaders() {
  // A count of 0 leaves no person row, and the current row moves to 0, the header. The editor then
  // treats the header texts as a rank and a name, with "0" as the number.
  Form2->Edit1->SetText("0");
  Form2->Button3Click();
  QCOMPARE(Roster().Row(), 0);
  const Shown shown = OpenEditor([] {
    Form3->ComboBox1->SetText(Ansi("Звання"));
    Form3->Edit1->SetText(Ansi("ПІБ"));
    Form3->Button1Click();
  });
  QCOMPARE(shown.number, std::string("0"));
  QCOMPARE(shown.name, Ansi("Прізвище та ініціали"));
  QCOMPARE(shown.rank, Ansi("Військове звання"));
  QCOMPARE(Roster().Cells(0, 0), Ansi("Звання"));
  QCOMPARE(Roster().Cells(1, 0), Ansi("ПІБ"));
}

// The person editor's two text fields, by the name of the component they belong to.
QLineEdit* PersonField(const QString& name) {
  // The combo box is not a line edit itself, so its inner editor is returned. Both results are
  // owned by Form3 and are valid only until cleanup().
  return name == QLatin1String("Edit1") ? static_cast<QLineEdit*>(Form3->Edit1)
                                        : Form3->ComboBox1->lineEdit();
}

void TestPersonEditor::pastedControlCharactersBecomeSpaces_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("pasted");
  QTest::addColumn<QString>("stored");
  // Each control character becomes one space and none are merged: the TAB gives one space, and CR
  // and LF give the two at the end.
  QTest::newRow("name: cell copied from a spreadsheet")
      << "Edit1" << QStringLiteral("Бондар\tІ.П.\r\n") << QStringLiteral("Бондар І.П.  ");
  QTest::newRow("name: lines") << "Edit1" << QStringLiteral("а\nб\rв\x1Fг\x7F\u0085")
                               << QStringLiteral("а б в г  ");
  QTest::newRow("rank: TAB and LF") << "ComboBox1" << QStringLiteral("старший\tсолдат\n")
                                    << QStringLiteral("старший солдат ");
}

void TestPersonEditor::pastedControlCharactersBecomeSpaces() {
  QFETCH(QString, field);
  QFETCH(QString, pasted);
  QFETCH(QString, stored);
  QApplication::clipboard()->setText(pasted);
  OpenEditor([&] {
    QLineEdit* edit = PersonField(field);
    edit->clear();
    edit->setFocus();
    // Pasting by the shortcut sends the text through the field's own input handling, which
    // setText() need not do.
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit->text(), stored);
    Form3->Button1Click();
  });
  const int col = field == QLatin1String("Edit1") ? 1 : 0;
  // The table holds Windows-1251 bytes, so the expected text is converted before the comparison.
  QCOMPARE(Roster().Cells(col, 2), Utf8ToCp1251(stored.toStdString()));
}

void TestPersonEditor::charactersWindows1251LacksAreRefused() {
  OpenEditor([&] {
    for (QLineEdit* edit : {PersonField("Edit1"), PersonField("ComboBox1")}) {
      edit->setText(QStringLiteral("Ґудзь"));
      edit->setFocus();
      // One character outside the code page, 中, makes the whole paste fail, even though Є and Ї
      // are in it. Typing is judged by character: of "😀ł №€" the first two are dropped while the
      // space, № and € are added.
      QApplication::clipboard()->setText(QStringLiteral(" Є.Ї. 中"));
      QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
      QCOMPARE(edit->text(), QStringLiteral("Ґудзь"));
      QCOMPARE(QToolTip::text(), RefusedCharacterNote());
      QToolTip::hideText();
      Type(edit, QStringLiteral("😀ł №€"));
      QCOMPARE(edit->text(), QStringLiteral("Ґудзь №€"));
      QCOMPARE(QToolTip::text(), RefusedCharacterNote());
    }
    Form3->Button2Click();
  });
}

WINDOW_TEST_MAIN(TestPersonEditor)
#include "tst_person_editor.moc"
