/*
 * Checks the texts, geometry and legibility of two fixed-size windows, Form5 with the help text
 * and Form6 with the program's details. Both are created before and destroyed after each test
 * function and data row, so no check sees what another left behind. Checks that need a window on
 * screen run in a callback given to WhileModal; the others read the widgets' properties directly.
 * The memo returns its text in Windows-1251 while the expected texts here are UTF-8, so the line
 * checks convert one side first.
 */
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <cmath>

#include "WindowTestSupport.h"
#include "help/Unit5.h"
#include "help/Unit6.h"
#include "platform/core/LineList.h"
#include "platform/core/Text.h"

namespace {

// WCAG 2 relative luminance and contrast ratio.
double Luminance(QColor colour) {
  // Undoes the sRGB gamma of one channel given as 0 to 1. The three weights below add up to 1, so
  // black gives 0 and white gives 1.
  const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
         0.0722 * channel(colour.blueF());
}

// Sorting the two luminances makes the order of the arguments irrelevant and the result at least
// 1. Black and white give (1 + 0.05) / (0 + 0.05) = 21, the largest value.
double Contrast(QColor a, QColor b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

class TestHelpAbout : public QObject {
  Q_OBJECT

 private slots:
  void helpWindow();
  void helpText_data();
  void helpText();
  void helpParagraphNamesMoreno();
  void everyLineOfHelpTextShows();
  void helpTextIsReadable();
  void aboutWindow_data();
  void aboutWindow();
  void bothShowTheSameOnSecondShowing();

  void init() { CreateForms(); }
  void cleanup() { DestroyForms(); }
};

void TestHelpAbout::helpWindow() {
  QCOMPARE(Form5->windowTitle(), QStringLiteral("Справка"));
  QCOMPARE(Form5->size(), QSize(397, 294));
  // Equal minimum and maximum sizes keep the user from resizing the window.
  QCOMPARE(Form5->minimumSize(), Form5->maximumSize());
  QVERIFY(!Form5->Memo1->Enabled());
  QCOMPARE(Form5->Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  QCOMPARE(Form5->Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  QCOMPARE(Form5->Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  WhileModal(Form5, [] { QCOMPARE(Form5->Memo1->geometry(), QRect(0, 0, 397, 294)); });
  QCOMPARE(Form5->Memo1->font().family(), QStringLiteral("Tahoma"));
  QCOMPARE(Form5->Memo1->font().pixelSize(), 11);
}

void TestHelpAbout::helpText_data() {
  QTest::addColumn<int>("line");
  QTest::addColumn<QString>("text");
  QTest::newRow("1") << 1 << "Програма Гуртограф розрахована для спрощення роботи з тестування";
  QTest::newRow("2 ends with a blank") << 2 << "по соціметрії. ";
  QTest::newRow("3") << 3 << "";
  QTest::newRow("8") << 8 << "";
  QTest::newRow("9") << 9 << "Етапи роботи з програмою:";
  QTest::newRow("10") << 10 << "";
  QTest::newRow("11") << 11 << "1. Увійти в вкладку \"База о\\с\" - \"Загрузити базу о\\с\"";
  QTest::newRow("12") << 12 << "2. У вікні \"Створення бази о\\с\" не забуваємо вказати кількість опитуємих";
  QTest::newRow("13") << 13 << "військовослужбовців";
  QTest::newRow("14") << 14 << "3. Розтавити \"+\" та \"-\"";
  QTest::newRow("15") << 15 << "4. У вікні \"Звіт\" вибрати \"Розрахувати тест\" а потім \"Створити звіт\"";
  QTest::newRow("16") << 16 << "5. Все тест підрахований, тепер його можна зберегти - вкладка \"Файл\"";
  QTest::newRow("17 ends with a blank")
      << 17 << "і вибрати \"Зберегти тест в тхт файл\". В тхт файлі буде збережена вся ";
  QTest::newRow("18") << 18 << "робота (таблиця підрахування та звіт)";
  QTest::newRow("19") << 19 << "6. Відкривши збережений тхт дані можна скопіювати і вставити в чистий";
  // The first letter of "Еxcel" is Cyrillic.
  QTest::newRow("20") << 20 << "документ \u0415xcel, де подальшо можна прикрасити та озобити по потребі.";
  QTest::newRow("21") << 21 << "";
  QTest::newRow("24") << 24 << "";
}

void TestHelpAbout::helpText() {
  QFETCH(int, line);
  QFETCH(QString, text);
  const LineList lines = SplitLines(Form5->Memo1->Text());
  // Comes before the indexing: a mismatch returns from the test, so lines[23] for row 24 is read
  // only when it exists.
  QCOMPARE(lines.size(), std::size_t(24));
  QCOMPARE(lines[line - 1], Ansi(text.toStdString()));
}

void TestHelpAbout::helpParagraphNamesMoreno() {
  const LineList lines = SplitLines(Form5->Memo1->Text());
  QString paragraph;
  for (int i = 3; i <= 6; ++i) {
    const QString line = QString::fromStdString(Cp1251ToUtf8(lines[i]));
    QVERIFY2(line.size() > 40 && line.size() < 70, qPrintable(line));
    // The added blank keeps the last word of a line apart from the first of the next.
    paragraph += line + ' ';
  }
  for (const char* word :
       {"Соціометрія", "міжособистісних", "Морено", "австрійсько-американський", "ієрархії"}) {
    QVERIFY2(paragraph.contains(QString::fromUtf8(word)), word);
  }
}

// The memo cannot scroll, so a line below its bottom edge is lost to the reader.
void TestHelpAbout::everyLineOfHelpTextShows() {
  WhileModal(Form5, [] {
    TMemo* memo = Form5->Memo1;
    const QTextBlock lastTextLine = memo->document()->findBlockByNumber(19);
    QVERIFY(lastTextLine.text().contains(QStringLiteral("Еxcel")));
    QTextCursor endOfText(lastTextLine);
    // A long line may wrap, so the position is taken at the end of the block, which lies on its
    // lowest visual line.
    endOfText.movePosition(QTextCursor::EndOfBlock);
    QVERIFY2(memo->cursorRect(endOfText).bottom() <= memo->viewport()->height(),
             "the last line of the help text lies below the memo's bottom edge");
  });
}

void TestHelpAbout::aboutWindow_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QPoint>("place");
  QTest::addColumn<int>("pixelSize");
  QTest::addColumn<bool>("bold");
  QTest::addColumn<QString>("text");
  QTest::newRow("Label2") << "Label2" << QPoint(57, 35) << 19 << false << "Версія програми: v 1.0";
  QTest::newRow("Label1") << "Label1" << QPoint(10, 96) << 35 << true << "Автор програми";
  QTest::newRow("Label3") << "Label3" << QPoint(67, 152) << 35 << true << "Команда";
}

void TestHelpAbout::aboutWindow() {
  QFETCH(QString, name);
  QFETCH(QPoint, place);
  QFETCH(int, pixelSize);
  QFETCH(bool, bold);
  QFETCH(QString, text);
  QCOMPARE(Form6->windowTitle(), QStringLiteral("Про програму"));
  QCOMPARE(Form6->size(), QSize(314, 222));
  QCOMPARE(Form6->minimumSize(), Form6->maximumSize());
  // The label is looked up by its object name; a renamed one gives null and stops the test before
  // it is used.
  const QLabel* label = Form6->findChild<QLabel*>(name);
  QVERIFY(label);
  QCOMPARE(label->text(), text);
  QCOMPARE(label->pos(), place);
  QCOMPARE(label->font().family(), QStringLiteral("Tahoma"));
  QCOMPARE(label->font().pixelSize(), pixelSize);
  QCOMPARE(label->font().bold(), bold);
  // Each label sizes itself to its text and stays inside the window.
  QCOMPARE(label->size(), label->sizeHint());
  QVERIFY(QRect(QPoint(0, 0), Form6->size()).contains(label->geometry()));
}

void TestHelpAbout::bothShowTheSameOnSecondShowing() {
  const std::string help = Form5->Memo1->Text();
  const QString author = Form6->Label3->text();
  for (int showing = 1; showing <= 2; ++showing) {
    bool shown = false;
    // The callback only records its result. A QVERIFY inside it would return from the lambda
    // alone, and the test would go on.
    WhileModal(Form5, [&] { shown = Form5->isVisible() && Form5->Memo1->Text() == help; });
    QVERIFY(shown);
    QVERIFY(!Form5->isVisible());
    WhileModal(Form6, [&] { shown = Form6->isVisible() && Form6->Label3->text() == author; });
    QVERIFY(shown);
    QVERIFY(!Form6->isVisible());
  }
  QCOMPARE(Form5->Memo1->Text(), help);
}

// Drawn as shown: the strongest text pixel stands out from the background by at least 4.5:1.
void TestHelpAbout::helpTextIsReadable() {
  QImage picture;
  WhileModal(Form5, [&] { picture = Form5->Memo1->viewport()->grab().toImage(); });
  // A disabled memo may draw its text in other colours than an enabled one, so the contrast
  // measured has to be that of the disabled state.
  QVERIFY(!Form5->Memo1->Enabled());
  // A pixel near the bottom right corner stands for the background, so neither text nor a frame
  // may reach it.
  const QColor background = picture.pixelColor(picture.width() - 2, picture.height() - 2);
  double strongest = 1;
  // The upper half holds enough text to judge by. Taking the maximum means that smoothed, paler
  // edges of the letters do not lower the result.
  for (int y = 0; y < picture.height() / 2; ++y) {
    for (int x = 0; x < picture.width(); ++x)
      strongest = std::max(strongest, Contrast(picture.pixelColor(x, y), background));
  }
  QVERIFY2(strongest >= 4.5, QByteArray::number(strongest));
}

WINDOW_TEST_MAIN(TestHelpAbout)
#include "tst_help_about.moc"
