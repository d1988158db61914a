#include <QApplication>
#include <QDirIterator>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "platform/widgets/Application.h"
#include "platform/widgets/Dialogs.h"

namespace {

// The user's home and configuration folders, empty when the program starts.
QTemporaryDir* g_home = nullptr;

// Types `name` into the file dialog that shows next and confirms it with Return, or cancels it.
void AnswerRealDialog(const QString& name, bool cancel = false) {
  QTimer::singleShot(0, qApp, [name, cancel] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    QVERIFY(dialog);
    if (cancel) {
      dialog->reject();
      return;
    }
    auto* nameField = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(nameField);
    if (!name.isNull()) nameField->setText(name);
    QTest::keyClick(nameField, Qt::Key_Return);
    if (dialog->isVisible()) dialog->reject();  // the check below then fails instead of hanging
  });
}

// Every entry below the folder, hidden ones too.
QStringList EntriesIn(const QString& folder) {
  QStringList entries;
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) entries << it.next();
  return entries;
}

}  // namespace

// The real file dialog (not the test queue): names taken as typed, nothing written to the user's
// configuration.
class TestFileDialog : public QObject {
  Q_OBJECT

 private slots:
  void namesWithDoubleQuotesAreTakenAsTyped_data() {
    QTest::addColumn<bool>("save");
    QTest::newRow("save") << true;
    QTest::newRow("open") << false;
  }

  void namesWithDoubleQuotesAreTakenAsTyped() {
    QFETCH(bool, save);
    QTemporaryDir folder;
    std::unique_ptr<TFileDialog> dialog;
    if (save) {
      dialog = std::make_unique<TSaveDialog>();
    } else {
      dialog = std::make_unique<TOpenDialog>();
    }
    dialog->SetFilter(QStringLiteral("Таблиця|*.txt"));
    dialog->SetFileName(folder.filePath(QStringLiteral("start.txt")).toStdString());
    const std::string expected = folder.filePath(QStringLiteral("x \"y\" z.txt")).toStdString();

    AnswerRealDialog(QStringLiteral("x \"y\" z.txt"));
    QVERIFY(dialog->Execute());
    QCOMPARE(dialog->FileName(), expected);

    // The dialog offers the name last chosen in it: confirming at once gives it again.
    AnswerRealDialog(QString());
    QVERIFY(dialog->Execute());
    QCOMPARE(dialog->FileName(), expected);

    AnswerRealDialog(QString(), true);
    QVERIFY(!dialog->Execute());
  }

  // The dialog opens with the filter chosen before, and gives back the one the user left chosen.
  void filterChosenInTheDialogIsKept() {
    QTemporaryDir folder;
    TSaveDialog dialog;
    dialog.SetFilter(QStringLiteral("GraphML|*.graphml|GEXF|*.gexf|Pajek|*.net"));
    dialog.SetFileName(folder.filePath(QStringLiteral("мережа")).toStdString());
    dialog.SetFilterIndex(2);
    QString shown;
    QTimer::singleShot(0, qApp, [&shown] {
      auto* real = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      QVERIFY(real);
      shown = real->selectedNameFilter();
      real->selectNameFilter(real->nameFilters().at(2));
    });
    AnswerRealDialog(QString());
    QVERIFY(dialog.Execute());
    QCOMPARE(shown, QStringLiteral("GEXF (*.gexf)"));
    QCOMPARE(dialog.FilterIndex(), 3);
  }

  void dialogsWriteNothingIntoTheUsersFolders() { QCOMPARE(EntriesIn(g_home->path()), QStringList()); }
};

int main(int argc, char** argv) {
  QTemporaryDir home;
  g_home = &home;
  qputenv("HOME", home.path().toUtf8());
  qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
  qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/.cache")).toUtf8());
  qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toUtf8());
  TApplication app(argc, argv);
  TestFileDialog test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_file_dialog.moc"
