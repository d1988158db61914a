// "Файл" → "Експорт мережі…": the format by the name's extension or, without one, by the filter left
// chosen; the file written is the one the network writers give for the test; a cancel of the
// dialog or of the progress writes nothing. "Файл" → "Експорт знеособлених даних…": no name, rank
// or note in any export, searched in the bytes (unpacked for the workbook, as text for the PDF), and
// the code sheet kept between exports.
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>

#include "WindowTestSupport.h"
#include "files/TextFile.h"
#include "network/NetworkFile.h"
#include "network/NetworkGraph.h"
#include "network/NetworkWriters.h"
#include "platform/core/Convert.h"
#include "platform/core/Text.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Menu.h"
#include "progress/ProgressDialog.h"
#include "roster/Roster.h"
#include "sociomatrix/Unit1.h"
#include "testdocument/TestDocument.h"

namespace {

TMenuItem* ExportPseudonymisedItem() {
  return Form1->findChild<TMenuItem*>(QStringLiteral("ExportPseudonymisedItem"));
}

void WriteBytesTo(const std::string& path, const QByteArray& bytes) {
  QFile file(QString::fromStdString(path));
  // A failed QVERIFY in a helper returns only from the helper: the test is marked as failed, but
  // its later lines still run. QFile's destructor closes the file, so it can be read back after
  // the call.
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

TMenuItem* ExportNetworkItem() { return Form1->findChild<TMenuItem*>(QStringLiteral("ExportNetworkItem")); }

using Writer = void (*)(const NetworkGraph&, TextWriter&, const ProgressCallback&);

// The bytes a writer gives for the test the main window shows.
QByteArray Written(Writer write) {
  StringWriter out;
  write(BuildNetworkGraph(Form1->Test()), out, {});
  return QByteArray::fromStdString(out.Bytes());
}

// Drops the progress argument, which WritePajekPartition does not take, so that it fits the Writer
// type and can stand in the companion column.
void WritePartition(const NetworkGraph& graph, TextWriter& out, const ProgressCallback&) {
  WritePajekPartition(graph, out);
}

}  // namespace

// Lets QTest carry a Writer as a data column. The macro has to stand at global scope, hence
// outside the unnamed namespace.
Q_DECLARE_METATYPE(Writer)

class TestNetworkExport : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void itemStandsInTheFileMenuBeforeExit();
  void extensionChoosesTheFormat_data();
  void extensionChoosesTheFormat();
  void nameWithoutExtensionTakesTheChosenFilters();
  void cancelledDialogOrProgressWritesNothing();
  void pseudonymisedExportHoldsNoNameRankOrNote_data();
  void pseudonymisedExportHoldsNoNameRankOrNote();
  void twoExportsWithOneSheetCarryTheSameCodes();
  void subunitsAreCodedWhenChosen();
  void theSheetIsNeverOverwrittenByTheExport();
  void pseudonymisedExportCarriesEveryCriterion();

 private:
  std::string PathOf(const QString& name) const { return m_dir->filePath(name).toStdString(); }

  // Replaced in every init, which deletes the previous directory with its files, so each test
  // starts with an empty one and may compare the whole file list.
  std::unique_ptr<QTemporaryDir> m_dir;
};

void TestNetworkExport::init() {
  CreateForms();
  m_dir = std::make_unique<QTemporaryDir>();
  QVERIFY(m_dir->isValid());
  SetUpWorkedExample();
}

void TestNetworkExport::cleanup() {
  // Undoes the zero delay set by the cancel test. Standing here, it runs even when that test stops
  // at a failed check.
  SetProgressDialogDelay(500);
  DestroyForms();
}

void TestNetworkExport::itemStandsInTheFileMenuBeforeExit() {
  QAction* item = ExportNetworkItem();
  QVERIFY(item);
  QCOMPARE(item->text(), QStringLiteral("Експорт мережі…"));
  const QList<QAction*> actions = Form1->N1->Submenu()->actions();
  const QList<QAction*> expected = {
      item, Form1->findChild<QAction*>(QStringLiteral("ExportPseudonymisedItem")),
      Form1->findChild<QAction*>(QStringLiteral("CodeSubunitsItem")), Form1->N14};
  QCOMPARE(actions.mid(actions.indexOf(item), 4), expected);
  QCOMPARE(expected[1]->text(), QStringLiteral("Експорт знеособлених даних…"));
  QVERIFY(expected[2]->isCheckable());
  QVERIFY(!expected[2]->isChecked());
}

void TestNetworkExport::extensionChoosesTheFormat_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<Writer>("writer");
  QTest::addColumn<QString>("companion");
  QTest::addColumn<Writer>("companionWriter");
  // The Writer(...) casts fix the column's type: a bare function name would be deduced as a
  // function, not as a pointer to one. A null companion writer marks a format of one file.
  QTest::newRow("GraphML") << "група.graphml" << Writer(WriteGraphml) << "" << Writer(nullptr);
  QTest::newRow("GEXF in capitals") << "група.GEXF" << Writer(WriteGexf) << "" << Writer(nullptr);
  QTest::newRow("Pajek") << "група.net" << Writer(WritePajek) << "група.clu" << Writer(WritePartition);
  QTest::newRow("UCINET DL") << "група.dl" << Writer(WriteDl) << "" << Writer(nullptr);
  QTest::newRow("CSV") << "група.csv" << Writer(WriteCsvEdges) << "група.nodes.csv" << Writer(WriteCsvNodes);
}

void TestNetworkExport::extensionChoosesTheFormat() {
  QFETCH(QString, name);
  QFETCH(Writer, writer);
  QFETCH(QString, companion);
  QFETCH(Writer, companionWriter);
  // The answer is queued before trigger(), since the dialog is opened and answered inside that
  // call.
  QueueFileDialogAnswer(PathOf(name));
  ExportNetworkItem()->trigger();
  QCOMPARE(ReadBytes(PathOf(name)), Written(writer));
  if (companionWriter) QCOMPARE(ReadBytes(PathOf(companion)), Written(companionWriter));
  // Counting the files makes a stray one fail: "група.net" must leave two, itself and "група.clu",
  // while "група.dl" must leave one.
  QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files).size(), companion.isEmpty() ? 1 : 2);
}

void TestNetworkExport::nameWithoutExtensionTakesTheChosenFilters() {
  QueueFileDialogAnswer(PathOf(QStringLiteral("мережа")));
  ExportNetworkItem()->trigger();
  // The test chooses no filter, and GraphML is then the one in force: "мережа" becomes
  // "мережа.graphml", with no file left under the bare name.
  QCOMPARE(ReadBytes(PathOf(QStringLiteral("мережа.graphml"))), Written(WriteGraphml));
  QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("мережа.graphml")});
}

void TestNetworkExport::cancelledDialogOrProgressWritesNothing() {
  QueueFileDialogCancel();
  ExportNetworkItem()->trigger();
  QVERIFY(QDir(m_dir->path()).isEmpty());

  // At zero delay the progress dialog shows at once, giving CancelOnShow something to cancel; a
  // group this small could otherwise be written before the dialog appeared.
  SetProgressDialogDelay(0);
  CancelOnShow cancel;
  QueueFileDialogAnswer(PathOf(QStringLiteral("група.net")));
  ExportNetworkItem()->trigger();
  QVERIFY(QDir(m_dir->path()).isEmpty());
}

namespace {

// Ranks, names (two namesakes), notes, a sub-unit and a report text of the user's own, none of
// which may leave the unit.
void MakeSensitiveGroup() {
  const char* ranks[] = {"старший лейтенант", "сержант", "солдат", "прапорщик"};
  const char* names[] = {"Мельничук Богдан", "Ярошенко Віра", "Ярошенко Віра", "Оліфіренко Ґ."};
  for (int k = 1; k <= 4; ++k) WritePersonRow(Roster(), IntToStr(k), Ansi(ranks[k - 1]), Ansi(names[k - 1]));
  Form2->Edit1->SetText("4");
  Form2->Button1Click();
  // One shared sub-unit gives one code, П-001, when sub-units are coded. The notes differ only in
  // their number, so a search for "примітка" finds each of them.
  for (int k = 1; k <= 4; ++k)
    Form1->Test().SetDetails(k, {Ansi("взвод Сокіл"), Ansi("примітка номер ") + IntToStr(k), k == 2, {}, ""});
  // The first index is the column of the person chosen, the second the row of the one choosing:
  // SetCells(2, 1, "+") is exported as an edge from 1 to 2 with weight 1, and SetCells(3, 1, "-")
  // as one from 1 to 3 with weight -1.
  Sociomatrix().SetCells(2, 1, "+");
  Sociomatrix().SetCells(3, 1, "-");
  Sociomatrix().SetCells(1, 4, "+");
  Form1->N13Click();
  Form1->Test().SetReportText(Ansi("Висновок: лідер — Мельничук Богдан."));
}

// Surnames and given names stand apart, so a half-removed name is still found. The sub-unit
// "Сокіл" is not listed because it stays readable until its coding is chosen.
const char* const kSensitiveTexts[] = {"старший лейтенант", "сержант",  "солдат",   "прапорщик",
                                       "Мельничук",         "Богдан",   "Ярошенко", "Віра",
                                       "Оліфіренко",        "примітка", "Висновок"};

// What a search of the file finds: its bytes and those of the file beside it, the workbook's members
// unpacked, the PDF's text.
QByteArray Searchable(const QString& path) {
  QByteArray bytes = ReadBytes(path);
  if (const auto format = NetworkFormatOfPath(path.toStdString())) {
    if (const auto companion = CompanionPath(path.toStdString(), *format)) bytes += ReadBytes(*companion);
  }
  QProcess process;
  if (path.endsWith(QStringLiteral(".xlsx"))) {
    // Workbook members are usually compressed, so a name would not show in the raw bytes; the
    // script writes every unpacked member to standard output.
    process.start(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral("-c"),
                   QStringLiteral("import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1])\n"
                                  "sys.stdout.buffer.write(b''.join(z.read(n) for n in z.namelist()))"),
                   path});
  } else if (path.endsWith(QStringLiteral(".pdf"))) {
    process.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
  } else {
    return bytes;
  }
  // An empty result means failure to the caller, which checks for it first. Otherwise a tool that
  // did not run would leave no unpacked text, and the search for names would pass.
  if (!process.waitForFinished(60000) || process.exitCode() != 0) return {};
  const QByteArray unpacked = process.readAllStandardOutput();
  return unpacked.isEmpty() ? QByteArray() : bytes + unpacked;
}

}  // namespace

void TestNetworkExport::pseudonymisedExportHoldsNoNameRankOrNote_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("code");  // as the file holds it
  for (const char* extension : {"graphml", "gexf", "net", "dl", "csv"})
    QTest::newRow(extension) << QStringLiteral("дані.") + QLatin1String(extension) << QStringLiteral("О-003");
  QTest::newRow("xlsx") << QStringLiteral("дані.xlsx") << QStringLiteral("О-003");
  QTest::newRow("txt") << QStringLiteral("дані.txt") << QStringLiteral("О-003");
  QTest::newRow("pdf") << QStringLiteral("дані.pdf") << QStringLiteral("О-003");
}

void TestNetworkExport::pseudonymisedExportHoldsNoNameRankOrNote() {
  QFETCH(QString, name);
  QFETCH(QString, code);
  MakeSensitiveGroup();
  // The first dialog names the code sheet and the second the export, so the answers are queued in
  // that order. "коди" has no extension and is read back below as "коди.csv".
  QueueFileDialogAnswer(PathOf(QStringLiteral("коди")));
  QueueFileDialogAnswer(PathOf(name));
  ExportPseudonymisedItem()->trigger();
  const QByteArray found = Searchable(QString::fromStdString(PathOf(name)));
  QVERIFY2(!found.isEmpty(), "the file was not written or not unpacked");
  const bool windows1251 = name.endsWith(QStringLiteral(".txt"));
  // The text export is in Windows-1251, so the names are looked for in that encoding; their UTF-8
  // bytes would not match and the check would pass whatever the file held.
  const auto encoded = [windows1251](const char* text) {
    return windows1251 ? QByteArray::fromStdString(Ansi(text)) : QByteArray(text);
  };
  for (const char* secret : kSensitiveTexts) QVERIFY2(!found.contains(encoded(secret)), secret);
  // Shows that the search can find text in this format at all: the code must be there, and it is
  // sought in the same way as the names that must not be.
  QVERIFY(found.contains(encoded(code.toUtf8().constData())));
  // The two namesakes, persons 2 and 3, get codes of their own, О-002 and О-003, and the sheet
  // holds no ranks.
  QCOMPARE(QString::fromUtf8(ReadBytes(PathOf(QStringLiteral("коди.csv")))),
           QStringLiteral("код,прізвище та ініціали\r\nО-001,Мельничук Богдан\r\nО-002,Ярошенко Віра\r\n"
                          "О-003,Ярошенко Віра\r\nО-004,Оліфіренко Ґ.\r\n"));
}

void TestNetworkExport::twoExportsWithOneSheetCarryTheSameCodes() {
  MakeSensitiveGroup();
  QueueFileDialogAnswer(PathOf(QStringLiteral("коди.csv")));
  QueueFileDialogAnswer(PathOf(QStringLiteral("перший.csv")));
  ExportPseudonymisedItem()->trigger();
  const QByteArray sheet = ReadBytes(PathOf(QStringLiteral("коди.csv")));
  // A later test of the unit: the persons in another order, one of them new.
  WritePersonRow(Roster(), "1", Ansi("солдат"), Ansi("Оліфіренко Ґ."));
  // Person 1 is now the former person 4 and must keep О-004, while the newcomer takes the next
  // number, О-005. "Мельничук Богдан" is no longer in the group, yet that row and О-001 stay in
  // the sheet.
  WritePersonRow(Roster(), "4", Ansi("солдат"), Ansi("Новенький Н."));
  QueueFileDialogAnswer(PathOf(QStringLiteral("коди.csv")));
  QueueFileDialogAnswer(PathOf(QStringLiteral("другий.csv")));
  ExportPseudonymisedItem()->trigger();
  QCOMPARE(ReadBytes(PathOf(QStringLiteral("коди.csv"))), sheet + QByteArray("О-005,Новенький Н.\r\n"));
  const QString nodes = QString::fromUtf8(ReadBytes(PathOf(QStringLiteral("другий.nodes.csv"))));
  QVERIFY2(nodes.contains(QStringLiteral("\r\n1,О-004,,взвод Сокіл,")), qPrintable(nodes));
  QVERIFY2(nodes.contains(QStringLiteral("\r\n4,О-005,,взвод Сокіл,")), qPrintable(nodes));
  QVERIFY(!nodes.contains(QStringLiteral("примітка")));
}

void TestNetworkExport::subunitsAreCodedWhenChosen() {
  MakeSensitiveGroup();
  Form1->findChild<QAction*>(QStringLiteral("CodeSubunitsItem"))->trigger();
  QueueFileDialogAnswer(PathOf(QStringLiteral("коди.csv")));
  QueueFileDialogAnswer(PathOf(QStringLiteral("дані.graphml")));
  ExportPseudonymisedItem()->trigger();
  const QByteArray graphml = ReadBytes(PathOf(QStringLiteral("дані.graphml")));
  QVERIFY(!graphml.contains("Сокіл"));
  QVERIFY(graphml.contains("<data key=\"subunit\">П-001</data>"));
  QVERIFY(ReadBytes(PathOf(QStringLiteral("коди.csv"))).endsWith("П-001,взвод Сокіл\r\n"));
}

void TestNetworkExport::theSheetIsNeverOverwrittenByTheExport() {
  MakeSensitiveGroup();
  // Has to exist before the first trigger to catch its message. Its messages add up over the whole
  // test, hence a count of 1 and later of 2.
  ErrorCollector errors;
  QueueFileDialogAnswer(PathOf(QStringLiteral("коди.csv")));
  // Both dialogs get the same path. The export must stop before either file is written, so not
  // even the new sheet appears.
  QueueFileDialogAnswer(PathOf(QStringLiteral("коди.csv")));
  ExportPseudonymisedItem()->trigger();
  QCOMPARE(errors.Messages().size(), std::size_t{1});
  QVERIFY(QDir(m_dir->path()).isEmpty());
  // A file that is no code sheet is refused and left as it was.
  WriteBytesTo(PathOf(QStringLiteral("список.csv")), "ім'я,звання\r\n");
  QueueFileDialogAnswer(PathOf(QStringLiteral("список.csv")));
  ExportPseudonymisedItem()->trigger();
  QCOMPARE(errors.Messages().size(), std::size_t{2});
  QVERIFY(QString::fromStdString(errors.Messages()[1]).contains(QStringLiteral("не кодова таблиця")));
  QCOMPARE(ReadBytes(PathOf(QStringLiteral("список.csv"))), QByteArray("ім'я,звання\r\n"));
  QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("список.csv")});
  // A cancel of either dialog writes nothing.
  QueueFileDialogCancel();
  ExportPseudonymisedItem()->trigger();
  // The sheet's name is given but the export's is cancelled: no sheet may be written until both
  // names are known.
  QueueFileDialogAnswer(PathOf(QStringLiteral("нові коди.csv")));
  QueueFileDialogCancel();
  ExportPseudonymisedItem()->trigger();
  QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("список.csv")});
}

// A test of two criteria, the second shown: the coded network file holds both criteria's marks (read
// back with networkx), and the coded text export is the criterion shown, as the plain one is.
void TestNetworkExport::pseudonymisedExportCarriesEveryCriterion() {
  MakeSensitiveGroup();
  CriterionTerms leave;
  leave.question = Ansi("З ким у відпустку?");
  Form1->Test().AddCriterion("Додати критерій", leave);
  // The edit goes to the criterion shown, the one just added: (4, 3) "+" means that 3 chooses 4,
  // and (1, 2) "-" that 2 rejects 1, both under "З ким у відпустку?".
  Form1->Test().EditSociomatrix("позначки", [](CellTable& marks) {
    marks.SetCells(4, 3, "+");
    marks.SetCells(1, 2, "-");
  });
  QueueFileDialogAnswer(PathOf(QStringLiteral("коди.csv")));
  QueueFileDialogAnswer(PathOf(QStringLiteral("дані.graphml")));
  ExportPseudonymisedItem()->trigger();
  QProcess python;
  python.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral(TEST_DATA_DIR "/../core/read_network.py"), QStringLiteral("networkx"),
                QStringLiteral("graphml"), QString::fromStdString(PathOf(QStringLiteral("дані.graphml")))});
  QVERIFY(python.waitForFinished(60000) && python.exitCode() == 0);
  const QString read = QString::fromUtf8(python.readAllStandardOutput());
  const QString expected[] = {
      QStringLiteral("E\t1\t2\t1\tКритерій 1"),          QStringLiteral("E\t1\t3\t-1\tКритерій 1"),
      QStringLiteral("E\t4\t1\t1\tКритерій 1"),          QStringLiteral("E\t3\t4\t1\tЗ ким у відпустку?"),
      QStringLiteral("E\t2\t1\t-1\tЗ ким у відпустку?"), QStringLiteral("V\t1\tО-001")};
  // The added newline closes the match, so a line ending in "Критерій 1" cannot be satisfied by
  // one ending in "Критерій 10".
  for (const QString& line : expected) QVERIFY2(read.contains(line + QLatin1Char('\n')), qPrintable(read));
  // The group's seven marks on the first criterion and the two on the second.
  QVERIFY2(read.count(QStringLiteral("E\t")) == 9, qPrintable(read));
  for (const char* secret : kSensitiveTexts) QVERIFY2(!read.contains(QString::fromUtf8(secret)), secret);

  QueueFileDialogAnswer(PathOf(QStringLiteral("коди.csv")));
  QueueFileDialogAnswer(PathOf(QStringLiteral("дані.txt")));
  ExportPseudonymisedItem()->trigger();
  const QStringList rows =
      QString::fromStdString(Cp1251ToUtf8(ReadBytes(PathOf(QStringLiteral("дані.txt"))).toStdString()))
          .split(QStringLiteral("\r\n"));
  // The table's size, its header row, then person k in row k + 1.
  QVERIFY(rows.size() > 5);
  // Person 3 stands in row 4, and field 0 comes before the persons' own fields, so field 4 is
  // person 4.
  QCOMPARE(rows[4].section(QLatin1Char('\t'), 4, 4), QStringLiteral("+"));  // 3 chooses 4 on the shown one
  // On the first criterion 1 does choose 2, so an empty field here proves that its marks did not
  // get into the file.
  QCOMPARE(rows[2].section(QLatin1Char('\t'), 2, 2), QString());            // 1 chooses 2 on the other
}

WINDOW_TEST_MAIN(TestNetworkExport)

#include "tst_network_export.moc"
