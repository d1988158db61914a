// "Файл" → "Експорт мережі…": the format by the name's extension or, without one, by the filter left
// chosen; the file written is the one the network writers give for the test; a cancel of the
// dialog or of the progress writes nothing.
#include <QMenu>
#include <QTemporaryDir>
#include <memory>

#include "WindowTestSupport.h"
#include "files/TextFile.h"
#include "network/NetworkFile.h"
#include "network/NetworkGraph.h"
#include "network/NetworkWriters.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Menu.h"
#include "progress/ProgressDialog.h"
#include "sociomatrix/Unit1.h"
#include "testdocument/TestDocument.h"

namespace {

TMenuItem* ExportNetworkItem() { return Form1->findChild<TMenuItem*>(QStringLiteral("ExportNetworkItem")); }

using Writer = void (*)(const NetworkGraph&, TextWriter&, const ProgressCallback&);

// The bytes a writer gives for the test the main window shows.
QByteArray Written(Writer write) {
  StringWriter out;
  write(BuildNetworkGraph(Form1->Test()), out, {});
  return QByteArray::fromStdString(out.Bytes());
}

void WritePartition(const NetworkGraph& graph, TextWriter& out, const ProgressCallback&) {
  WritePajekPartition(graph, out);
}

}  // namespace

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

 private:
  std::string PathOf(const QString& name) const { return m_dir->filePath(name).toStdString(); }

  std::unique_ptr<QTemporaryDir> m_dir;
};

void TestNetworkExport::init() {
  CreateForms();
  m_dir = std::make_unique<QTemporaryDir>();
  QVERIFY(m_dir->isValid());
  SetUpWorkedExample();
}

void TestNetworkExport::cleanup() {
  SetProgressDialogDelay(500);
  DestroyForms();
}

void TestNetworkExport::itemStandsInTheFileMenuBeforeExit() {
  QAction* item = ExportNetworkItem();
  QVERIFY(item);
  QCOMPARE(item->text(), QStringLiteral("Експорт мережі…"));
  const QList<QAction*> actions = Form1->N1->Submenu()->actions();
  QVERIFY(actions.contains(item));
  QCOMPARE(actions.indexOf(item) + 1, actions.indexOf(Form1->N14));
}

void TestNetworkExport::extensionChoosesTheFormat_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<Writer>("writer");
  QTest::addColumn<QString>("companion");
  QTest::addColumn<Writer>("companionWriter");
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
  QueueFileDialogAnswer(PathOf(name));
  ExportNetworkItem()->trigger();
  QCOMPARE(ReadBytes(PathOf(name)), Written(writer));
  if (companionWriter) QCOMPARE(ReadBytes(PathOf(companion)), Written(companionWriter));
  QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files).size(), companion.isEmpty() ? 1 : 2);
}

void TestNetworkExport::nameWithoutExtensionTakesTheChosenFilters() {
  QueueFileDialogAnswer(PathOf(QStringLiteral("мережа")));
  ExportNetworkItem()->trigger();
  QCOMPARE(ReadBytes(PathOf(QStringLiteral("мережа.graphml"))), Written(WriteGraphml));
  QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("мережа.graphml")});
}

void TestNetworkExport::cancelledDialogOrProgressWritesNothing() {
  QueueFileDialogCancel();
  ExportNetworkItem()->trigger();
  QVERIFY(QDir(m_dir->path()).isEmpty());

  SetProgressDialogDelay(0);
  CancelOnShow cancel;
  QueueFileDialogAnswer(PathOf(QStringLiteral("група.net")));
  ExportNetworkItem()->trigger();
  QVERIFY(QDir(m_dir->path()).isEmpty());
}

WINDOW_TEST_MAIN(TestNetworkExport)

#include "tst_network_export.moc"
