#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "WindowTestSupport.h"
#include "comparison/SparklineDelegate.h"
#include "comparison/UnitHistoryWindow.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Menu.h"
#include "progress/ProgressDialog.h"
#include "report/TextExport.h"
#include "sociomatrix/Sociomatrix.h"
#include "testdocument/TestDocumentFile.h"

namespace {

// A saved test of the group as the text export writes it, dated by the file's last change.
void SaveTest(const std::string& path, const GroupFixture& group, int month) {
  CellTable matrix = group.MarkedMatrix();
  ComputeTallies(matrix, group.Size());
  RewriteHeaderRow(matrix, group.Size());
  WriteTextExport(path, matrix, "");
  using namespace std::chrono;
  const sys_days day = year(2026) / month / 15;
  std::filesystem::last_write_time(
      path, file_clock::from_sys(time_point_cast<seconds>(sys_time<seconds>(day))) + hours(12));
}

// March: Антон and Борис choose each other, Коваленко К.К. chooses Антон and is rejected by Борис.
GroupFixture March() {
  return {{{"", Ansi("Антон")}, {"", Ansi("Борис")}, {"", Ansi("Коваленко К.К.")}},
          {{1, 2, "+"}, {2, 1, "+"}, {3, 1, "+"}, {2, 3, "-"}}};
}

// April: the same persons and ties, and Антон rejects Коваленко too.
GroupFixture April() {
  return {{{"", Ansi("Борис")}, {"", Ansi("Антон")}, {"", Ansi("Коваленко К.К.")}},
          {{1, 2, "+"}, {2, 1, "+"}, {3, 2, "+"}, {1, 3, "-"}, {2, 3, "-"}}};
}

// On screen, never saved: Коваленко misspelt, Дмитро new.
GroupFixture OnScreen() {
  return {{{"", Ansi("Борис")}, {"", Ansi("Коваленко К.К")}, {"", Ansi("Антон")}, {"", Ansi("Дмитро")}},
          {{1, 3, "+"}, {3, 1, "+"}, {2, 3, "+"}, {4, 1, "-"}, {1, 2, "-"}}};
}

// The texts of one row of a sheet as read back: "column=value" for each cell present.
QStringList SheetRow(const QStringList& lines, const QString& sheet, int row) {
  QStringList cells;
  for (const QString& line : lines) {
    const QStringList f = line.split('\t');
    if (f.size() > 4 && f[0] == sheet && f[1].toInt() == row) cells << f[2] + "=" + f[4];
  }
  return cells;
}

// The text of a PDF's pages as pdftotext lays it out, "" when it fails.
QString PdfText(const std::string& path, int first, int last) {
  QProcess process;
  process.start(
      QStringLiteral("pdftotext"),
      {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(first), QStringLiteral("-l"),
       QString::number(last), QString::fromStdString(path), QStringLiteral("-")});
  if (!process.waitForFinished(60000) || process.exitCode() != 0) return {};
  return QString::fromUtf8(process.readAllStandardOutput());
}

int RowNamed(const QTableWidget* table, const QString& name) {
  for (int r = 0; r < table->rowCount(); ++r)
    if (table->item(r, 0) && table->item(r, 0)->text() == name) return r;
  return -1;
}

}  // namespace

class UnitHistoryWindowTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> m_dir;

  std::string PathOf(const char* name) const {
    return m_dir->filePath(QString::fromUtf8(name)).toStdString();
  }

  // The window over March, April and the test on screen, Коваленко's misspelt name joined; the
  // persons on screen in the sub-units given, if any.
  UnitHistoryWindow* OpenThreeTests(const std::vector<const char*>& subunits = {}) {
    ShowOnScreen(OnScreen());
    for (size_t k = 0; k < subunits.size(); ++k)
      Form1->Test().SetDetails(static_cast<int>(k) + 1, {Ansi(subunits[k]), "", false, {}, ""});
    Form1->findChild<TMenuItem*>(QStringLiteral("UnitHistoryItem"))->trigger();
    auto* window = Form1->findChild<UnitHistoryWindow*>(QStringLiteral("UnitHistoryWindow"));
    const std::string april = PathOf("квітень.txt"), march = PathOf("березень.txt");
    SaveTest(april, April(), 4);
    SaveTest(march, March(), 3);
    window->AddTest(april);
    window->AddTest(march);
    window->ConfirmSuggestion(0);
    return window;
  }

  void ShowOnScreen(const GroupFixture& group) {
    Form2->StringGrid1->Table().Assign(group.Roster());
    Form2->Edit1->SetText(group.Size());
    BuildSociomatrix(Form1->StringGrid1->Table(), Form2->StringGrid1->Table(), group.Size());
    for (const Mark& m : group.marks) Form1->StringGrid1->Table().SetCells(m.receiver, m.giver, m.mark);
  }

 private slots:
  void init() {
    m_dir = std::make_unique<QTemporaryDir>();
    SetProgressDialogDelay(0);
    CreateForms();
  }
  void cleanup() {
    DestroyForms();
    m_dir.reset();
  }

  void threeTestsASuggestedMatchAndTheWorkbook() {
    auto* item = Form1->findChild<TMenuItem*>(QStringLiteral("UnitHistoryItem"));
    QVERIFY(item);
    QCOMPARE(ShownCaption(item), QStringLiteral("Динаміка підрозділу…"));
    QVERIFY(Form1->N3->Submenu()->actions().contains(item));
    ShowOnScreen(OnScreen());
    item->trigger();
    auto* window = Form1->findChild<UnitHistoryWindow*>(QStringLiteral("UnitHistoryWindow"));
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(!window->isModal());
    QCOMPARE(window->Result()->labels.size(), size_t{1});

    // Added out of order, the tests stand by their dates; the test on screen, undated, last.
    const std::string april = PathOf("квітень.txt"), march = PathOf("березень.txt");
    SaveTest(april, April(), 4);
    SaveTest(march, March(), 3);
    auto* add = window->findChild<QPushButton*>(QStringLiteral("AddTestButton"));
    QVERIFY(add);
    QCOMPARE(add->text(), QStringLiteral("Додати тест…"));
    QueueFileDialogAnswer(april);
    add->click();
    QueueFileDialogAnswer(march);
    add->click();
    const UnitHistory* history = window->Result();
    QCOMPARE(history->labels, (std::vector<std::string>{"березень.txt", "квітень.txt", "тест на екрані"}));
    QCOMPARE(history->persons.size(), size_t{5});
    QCOMPARE(window->Tabs->tabText(0), QStringLiteral("Потребують уваги"));

    // Коваленко К.К. and the misspelt Коваленко К.К are offered as one person; one click joins them.
    QCOMPARE(window->SuggestionTable->rowCount(), 1);
    QCOMPARE(window->SuggestionTable->item(0, 0)->text(), QStringLiteral("Коваленко К.К."));
    auto* confirm = qobject_cast<QPushButton*>(window->SuggestionTable->cellWidget(0, 2));
    QVERIFY(confirm);
    confirm->click();
    history = window->Result();
    QCOMPARE(history->persons.size(), size_t{4});
    QCOMPARE(window->SuggestionTable->rowCount(), 0);

    // Коваленко: no "+" and rejected in all three tests, first in the attention list.
    QVERIFY(window->AttentionTable->rowCount() >= 1);
    QCOMPARE(window->AttentionTable->item(0, 0)->text(), QStringLiteral("Коваленко К.К"));
    QVERIFY(window->AttentionTable->item(0, 2)->text().contains(
        QStringLiteral("ізольований у 3 тестах поспіль")));
    const int kovalenko = RowNamed(window->PersonTable, QStringLiteral("Коваленко К.К"));
    QVERIFY(kovalenko >= 0);
    QCOMPARE(window->PersonTable->item(kovalenko, 3)->text(), QStringLiteral("1"));
    QCOMPARE(window->PersonTable->item(kovalenko, 6)->text(), QStringLiteral("2"));
    // Sorted by the "-" of the second test: Коваленко's 2 after the others' 0, and Дмитро, absent
    // from it, after every number.
    window->PersonTable->sortByColumn(6, Qt::AscendingOrder);
    QCOMPARE(window->PersonTable->item(2, 0)->text(), QStringLiteral("Коваленко К.К"));
    QCOMPARE(window->PersonTable->item(3, 0)->text(), QStringLiteral("Дмитро"));
    QCOMPARE(window->PeriodTable->rowCount(), 2 * kTieSortCount);

    const std::string book = PathOf("динаміка.xlsx");
    QueueFileDialogAnswer(book);
    window->SaveHistoryWorkbookButton->click();
    const QStringList lines = ReadWorkbook(book);
    QCOMPARE(SheetRow(lines, "Динаміка", 1),
             (QStringList{"1=Особа", "2=Підрозділ", "3=\"+\"", "4=\"-\"", "5=Значущість", "6=\"+\"",
                          "7=\"-\"", "8=Значущість", "9=\"+\"", "10=\"-\"", "11=Значущість", "12=Ознаки"}));
    QStringList kovalenkoRow;
    for (int row = 2; row <= 5; ++row)
      if (SheetRow(lines, "Динаміка", row).contains("1=Коваленко К.К"))
        kovalenkoRow = SheetRow(lines, "Динаміка", row);
    QVERIFY(kovalenkoRow.contains("3=0.0"));
    QVERIFY(kovalenkoRow.contains("4=1.0"));
    QVERIFY(kovalenkoRow.contains("7=2.0"));
    QCOMPARE(kovalenkoRow.filter(QRegularExpression("^(5|8|11)=\\S")).size(), 3);
    QVERIFY(kovalenkoRow.filter(QRegularExpression("^12=.*ізольований у 3 тестах поспіль")).size() == 1);
    QCOMPARE(SheetRow(lines, "Періоди", 1),
             (QStringList{"1=Період", "2=Вид", "3=З'явилися", "4=Зникли", "5=Збереглися", "6=Жаккар"}));
    // Between March and April the mutual choice of Антон and Борис is kept, and Коваленко's choice.
    QCOMPARE(SheetRow(lines, "Періоди", 2),
             (QStringList{"1=березень.txt → квітень.txt", "2=вибір", "3=0.0", "4=0.0", "5=3.0", "6=1.0"}));
    QVERIFY(lines.contains("#sheet\tПідрозділи\tA2\t-"));
  }

  // The first page: the tests, every person needing attention, then the chart of the indices over
  // the tests' dates; the tables of persons, periods and sub-units after it.
  void thePdfOpensWithTheAttentionListAndTheChart() {
    UnitHistoryWindow* window = OpenThreeTests();
    QCOMPARE(window->Result()->persons.size(), size_t{4});
    QCOMPARE(window->SaveHistoryPdfButton->text(), QStringLiteral("Зберегти PDF…"));
    const std::string pdf = PathOf("динаміка.pdf");
    QueueFileDialogAnswer(PathOf("динаміка"));  // the dialog adds ".pdf"
    window->SaveHistoryPdfButton->click();

    const QString first = PdfText(pdf, 1, 1);
    QVERIFY2(!first.isEmpty(), "pdftotext read nothing");
    const QStringList inOrder = {
        QStringLiteral("Динаміка підрозділу"),
        QStringLiteral("1. березень.txt (15.03.2026)"),
        QStringLiteral("3. тест на екрані (без дати)"),
        QStringLiteral("Потребують уваги — %1").arg(window->Result()->attention.size()),
        QStringLiteral("1. Коваленко К.К: ізольований у 3 тестах поспіль"),
        QStringLiteral("Індекси групи в часі"),
        QStringLiteral("Індекс єдності"),
        QStringLiteral("1. 15.03.2026")};
    qsizetype at = 0;
    for (const QString& text : inOrder) {
      const qsizetype found = first.indexOf(text, at);
      QVERIFY2(found >= at, qPrintable(text + QStringLiteral("\n") + first));
      at = found + text.size();
    }
    QVERIFY2(first.contains(QStringLiteral("Дмитро")) && first.contains(QStringLiteral("новий у підрозділі")),
             qPrintable(first));
    QVERIFY2(!first.contains(QStringLiteral("Збереглися")), qPrintable(first));

    const QString rest = PdfText(pdf, 2, 99);
    const qsizetype persons = rest.indexOf(QStringLiteral("Особи"));
    const qsizetype periods = rest.indexOf(QStringLiteral("Періоди"));
    const qsizetype subunits = rest.indexOf(QStringLiteral("Підрозділи"));
    QVERIFY2(persons >= 0 && persons < periods && periods < subunits, qPrintable(rest));
    // Коваленко in March: one "-" received, no "+".
    QVERIFY2(rest.contains(QStringLiteral("«+» 0, «-» 1")), qPrintable(rest));
    QVERIFY2(rest.contains(QStringLiteral("березень.txt → квітень.txt")), qPrintable(rest));

    // The document and its first page as a picture, left beside the test program for a look.
    const QString look = BesideTheTestProgram(QStringLiteral("unit_history_offscreen.pdf"));
    QFile::remove(look);
    QVERIFY(QFile::copy(QString::fromStdString(pdf), look));
    const QString picture = BesideTheTestProgram(QStringLiteral("unit_history_summary"));
    QProcess render;
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-f"),
                  QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                  QStringLiteral("-singlefile"), QString::fromStdString(pdf), picture});
    QVERIFY(render.waitForFinished(60000) && render.exitCode() == 0);
    QVERIFY(QFileInfo(picture + QStringLiteral(".png")).size() > 0);
  }

  // A line per person of the status index over the tests, its dots coloured by the group; absent
  // from a test, no dot there.
  void eachPersonHasALineOfTheStatusIndex() {
    UnitHistoryWindow* window = OpenThreeTests();
    QTableWidget* table = window->PersonTable;
    const int col = window->SparklineColumn();
    QCOMPARE(col, table->columnCount() - 1);
    QCOMPARE(table->horizontalHeaderItem(col)->text(), QStringLiteral("Індекс статусу за тестами"));
    QVERIFY(dynamic_cast<SparklineDelegate*>(table->itemDelegateForColumn(col)));
    QVERIFY(!dynamic_cast<SparklineDelegate*>(table->itemDelegateForColumn(0)));
    const int dmytro = RowNamed(table, QStringLiteral("Дмитро"));
    const QVariantList values = table->item(dmytro, col)->data(kSparklineValuesRole).toList();
    QCOMPARE(values.size(), 3);
    QVERIFY(!values[0].isValid() && !values[1].isValid() && values[2].isValid());
    const int kovalenko = RowNamed(table, QStringLiteral("Коваленко К.К"));
    const QVariantList groups = table->item(kovalenko, col)->data(kSparklineGroupsRole).toList();
    QCOMPARE(groups.size(), 3);
    for (const HistoryPerson& person : window->Result()->persons)
      if (person.name == Ansi("Коваленко К.К"))
        for (int t = 0; t < 3; ++t) QCOMPARE(groups[t].toInt(), static_cast<int>(*person.groups[t]));

    // Painted: the cell holds dots of three colours' worth of pixels other than the ground.
    window->Tabs->setCurrentWidget(table);
    table->scrollToItem(table->item(kovalenko, col));
    const QRect cell = table->visualItemRect(table->item(kovalenko, col));
    const QImage image = table->viewport()->grab().toImage();
    const QColor ground = image.pixelColor(cell.left() + 1, cell.top() + 1);
    int inked = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
      for (int x = cell.left(); x <= cell.right(); ++x)
        if (image.valid(x, y) && image.pixelColor(x, y) != ground) ++inked;
    QVERIFY2(inked > 20, qPrintable(QString::number(inked)));
    // Left beside the test program for a look.
    QVERIFY(window->grab().save(BesideTheTestProgram(QStringLiteral("unit_history_persons.png"))));
  }

  // A mark changed on screen moves the column of the test on screen once the changes settle; the
  // confirmed match of a misspelt name stays. While the window is hidden it follows on opening.
  void followsTheMarksOnScreen() {
    UnitHistoryWindow* window = OpenThreeTests();
    const auto onScreenCell = [window](int offset) {
      const int row = RowNamed(window->PersonTable, QStringLiteral("Коваленко К.К"));
      return window->PersonTable->item(row, 2 + 3 * 2 + offset)->text();
    };
    QCOMPARE(onScreenCell(0), QStringLiteral("0"));
    QCOMPARE(onScreenCell(1), QStringLiteral("1"));
    // Борис chooses Коваленко instead of rejecting him.
    Sociomatrix().SetCells(2, 1, "+");
    QTRY_COMPARE(onScreenCell(0), QStringLiteral("1"));
    QCOMPARE(onScreenCell(1), QStringLiteral("0"));
    QCOMPARE(window->Result()->persons.size(), size_t{4});
    QVERIFY(window->Result()->suggestions.empty());

    window->hide();
    Sociomatrix().SetCells(2, 1, "-");
    QTest::qWait(600);
    QCOMPARE(window->Result()->persons[0].figures.size(), size_t{3});
    QCOMPARE(onScreenCell(1), QStringLiteral("0"));
    window->Open();
    QCOMPARE(onScreenCell(1), QStringLiteral("1"));
  }

  // Another test opened on screen takes the place of the one before, by its own date.
  void followsAnotherTestOpened() {
    UnitHistoryWindow* window = OpenThreeTests();
    const GroupFixture may = March();
    TestDocument::Contents contents;
    contents.sociomatrix = may.MarkedMatrix();
    contents.roster = may.Roster();
    contents.countText = may.Size();
    contents.properties.date = "2026-05-20";
    const std::string path = PathOf("травень.hurtohraf");
    SaveTestDocumentFile(path, contents);
    Form1->OpenTest(path);
    QTRY_COMPARE(window->Result()->labels.back(), std::string("травень.hurtohraf, 2026-05-20"));
    QCOMPARE(window->Result()->labels.size(), size_t{3});
    QCOMPARE(window->Result()->dates.back(), std::string("2026-05-20"));
    // Дмитро was only in the test that went; Коваленко К.К. is found by his name again.
    QCOMPARE(window->Result()->persons.size(), size_t{3});
    QCOMPARE(RowNamed(window->PersonTable, QStringLiteral("Дмитро")), -1);
  }

  // Sub-units in the language's natural order: "2-й взвод" before "10-й взвод", in the history's
  // sub-units and in the period's.
  void subunitsInTheNaturalOrder() {
    UnitHistoryWindow* window = OpenThreeTests({"10-й взвод", "2-й взвод", "2-й взвод", "10-й взвод"});
    const UnitHistory& history = *window->Result();
    QCOMPARE(history.subunits.size(), size_t{2});
    QCOMPARE(history.subunits[0].name, Ansi("2-й взвод"));
    QCOMPARE(history.subunits[1].name, Ansi("10-й взвод"));
    const std::vector<SubunitTieChanges>& period = history.periods.back().subunits;
    QCOMPARE(period.size(), size_t{2});
    QCOMPARE(period[0].name, Ansi("2-й взвод"));
    QCOMPARE(period[1].name, Ansi("10-й взвод"));
  }

  void aFileThatIsNoTestLeavesTheWindowAsItWas() {
    ShowOnScreen(OnScreen());
    auto* item = Form1->findChild<TMenuItem*>(QStringLiteral("UnitHistoryItem"));
    item->trigger();
    auto* window = Form1->findChild<UnitHistoryWindow*>(QStringLiteral("UnitHistoryWindow"));
    const std::string broken = PathOf("не тест.txt");
    std::FILE* file = std::fopen(broken.c_str(), "wb");
    std::fputs("no test here", file);
    std::fclose(file);
    std::vector<std::string> messages;
    SetErrorReporter([&](const std::string& message) { messages.push_back(message); });
    QueueFileDialogAnswer(broken);
    window->AddTestButton->click();
    SetErrorReporter({});
    QCOMPARE(messages.size(), size_t{1});
    QCOMPARE(window->Result()->labels.size(), size_t{1});
  }
};

WINDOW_TEST_MAIN(UnitHistoryWindowTest)
#include "tst_unit_history_window.moc"
