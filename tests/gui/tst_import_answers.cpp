/*
 * Drives the import of answers from a CSV file into the sociomatrix, by way of the menu command
 * and the dialog it opens. Before each test a group of nine is built and the sample file written;
 * the test then queues the file's path as the answer to the file dialog and triggers the command.
 * The import dialog is modal, so the steps inside it run from a timer set beforehand. The tests
 * hold the import to three rules: the preview marks nothing, an import is one undo step, and a
 * closed dialog or unreadable file leaves matrix and history unchanged.
 */
#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include "WindowTestSupport.h"
#include "answers/AnswersWindow.h"
#include "answers/ImportAnswersDialog.h"
#include "history/TableHistory.h"
#include "platform/core/Text.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Menu.h"

namespace {

// The order gives the persons their numbers, from 1, which the expected answers and preview texts
// use: Кравець is 7 and Мельник is 9.
const std::vector<const char*> kNames = {"Бондар А.В.",    "Гнатюк В.П.",  "Дяченко О.О.",
                                         "Євтушенко І.М.", "Жук П.С.",     "Зінченко Р.Р.",
                                         "Кравець Т.А.",   "Лисенко Ю.В.", "Мельник С.С."};
// Has to equal the number of names above, as the checks read rows 1 to kGroup of the matrix.
constexpr int kGroup = 9;

// A form's answers as a spreadsheet saves them: UTF-8 with its mark, semicolons, quoted lists, a
// name in lower case, one with a letter wrong and one no rule can find.
const char kAnswers[] =
    "\xEF\xBB\xBFПІБ;Кого обираєте (+);Кого відхиляєте (-)\r\n"
    "Бондар А.В.;\"Гнатюк; Дяченко О.О.\";Жук\r\n"
    "гнатюк в.п.;Бондар;\"Мельнік С.С., Лисенко\"\r\n"
    "Дяченко О.О.;Кравчишин;\r\n";

// Runs `inside` on the import dialog once the command has opened it over the answers file.
void WithImportDialog(const QString& path, const std::function<void(ImportAnswersDialog*)>& inside) {
  QueueFileDialogAnswer(path.toStdString());
  // Set before the command is triggered, because trigger returns only after the modal dialog has
  // closed; the timer fires in the dialog's own event loop.
  QTimer::singleShot(0, Form1, [inside] {
    auto* dialog = qobject_cast<ImportAnswersDialog*>(QApplication::activeModalWidget());
    QVERIFY(dialog);
    inside(dialog);
    // A failed check in `inside` returns early and leaves the dialog open, which would hang the
    // test.
    if (dialog->isVisible()) dialog->reject();
  });
  Form1->findChild<TMenuItem*>(QStringLiteral("ImportAnswersItem"))->trigger();
}

bool NoMarks() {
  for (int r = 1; r <= kGroup; ++r) {
    if (AnswersOf(Sociomatrix(), kGroup, r) != RespondentAnswers{}) return false;
  }
  return true;
}

}  // namespace

class ImportAnswersTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    CreateForms();
    BuildSoldiersGroup(kNames);
    QVERIFY(m_dir.isValid());
    m_path = m_dir.filePath(QStringLiteral("відповіді.csv"));
    // The folder is shared by all the tests, but the file is written anew for each, since
    // unreadableFileIsAnError overwrites it. The local QFile closes on return, so the import finds
    // the whole text on disk.
    QFile file(m_path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(kAnswers);
  }
  void cleanup() { DestroyForms(); }

  void misspeltNamePairedByHandThenOneUndoStep();
  void closingWritesNothingAndColumnsCanBeChanged();
  void unreadableFileIsAnError_data();
  void unreadableFileIsAnError();

 private:
  QTemporaryDir m_dir;
  QString m_path;
};

void ImportAnswersTest::misspeltNamePairedByHandThenOneUndoStep() {
  const size_t steps = Form1->History().StepCount();
  WithImportDialog(m_path, [&](ImportAnswersDialog* dialog) {
    QCOMPARE(dialog->Columns(), (AnswerColumns{0, {1}, {2}}));
    QCOMPARE(dialog->PreviewTable->rowCount(), 3);
    // Preview rows count from 0 without the heading line. Columns 1, 2 and 3 show the respondent,
    // the choices and the rejections, each name with the person it was matched to and how.
    QCOMPARE(dialog->PreviewTable->item(1, 1)->text(),
             QStringLiteral("гнатюк в.п. → 2. Гнатюк В.П. (з точністю до написання)"));
    QCOMPARE(dialog->PreviewTable->item(1, 3)->text(),
             QStringLiteral(
                 "Мельнік С.С. → 9. Мельник С.С. (з опискою)\nЛисенко → 8. Лисенко Ю.В. (за прізвищем)"));
    QCOMPARE(dialog->UnmatchedTable->rowCount(), 1);
    QCOMPARE(dialog->UnmatchedTable->item(0, 0)->text(), QStringLiteral("Кравчишин"));
    QVERIFY(
        dialog->NotesText->toPlainText().contains(QStringLiteral("«Кравчишин»: не знайдено, пропущено.")));
    QVERIFY(NoMarks());

    QComboBox* pair = dialog->PairBox(0);
    // The entry is found by the person's number stored as its data, not by its place in the list.
    pair->setCurrentIndex(pair->findData(7));
    QCOMPARE(dialog->PreviewTable->item(2, 2)->text(),
             QStringLiteral("Кравчишин → 7. Кравець Т.А. (вручну)"));
    QVERIFY(!dialog->NotesText->toPlainText().contains(QStringLiteral("Кравчишин")));
    QVERIFY(NoMarks());
    QTest::mouseClick(dialog->ImportButton, Qt::LeftButton);
  });
  // Row 1 of the file names Гнатюк and Дяченко, persons 2 and 3, and rejects Жук, person 5. In the
  // next row Мельнік and Лисенко come as 9 and 8 but are expected in ascending order.
  QCOMPARE(AnswersOf(Sociomatrix(), kGroup, 1), (RespondentAnswers{{2, 3}, {5}}));
  QCOMPARE(AnswersOf(Sociomatrix(), kGroup, 2), (RespondentAnswers{{1}, {8, 9}}));
  QCOMPARE(AnswersOf(Sociomatrix(), kGroup, 3), (RespondentAnswers{{7}, {}}));
  // Three respondents were written, yet one step is added, so the single undo below must clear
  // them all.
  QCOMPARE(Form1->History().StepCount(), steps + 1);
  QCOMPARE(QString::fromStdString(Form1->History().UndoName()), QStringLiteral("імпорт відповідей"));
  Form1->UndoItemClick();
  QVERIFY(NoMarks());
}

void ImportAnswersTest::closingWritesNothingAndColumnsCanBeChanged() {
  const size_t steps = Form1->History().StepCount();
  WithImportDialog(m_path, [&](ImportAnswersDialog* dialog) {
    dialog->RoleBox(2)->setCurrentIndex(ImportAnswersDialog::Ignored);
    QCOMPARE(dialog->Columns(), (AnswerColumns{0, {1}, {}}));
    QCOMPARE(dialog->PreviewTable->item(0, 3)->text(), QString());
    // A second respondent column takes the place of the first.
    dialog->RoleBox(1)->setCurrentIndex(ImportAnswersDialog::RespondentRole);
    QCOMPARE(dialog->RoleBox(0)->currentIndex(), static_cast<int>(ImportAnswersDialog::Ignored));
    // Column 1 is now read as the respondent, so its cell is looked up as one name and not split
    // at the semicolon.
    QCOMPARE(dialog->PreviewTable->item(0, 1)->text(), QStringLiteral("Гнатюк; Дяченко О.О. — не знайдено"));
    dialog->reject();
  });
  QVERIFY(NoMarks());
  QCOMPARE(Form1->History().StepCount(), steps);
}

void ImportAnswersTest::unreadableFileIsAnError_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("error");
  QTest::newRow("a quote left open") << QByteArray("a,\"b\n")
                                     << QStringLiteral(
                                            "У файлі відповідей лапки, відкриті в рядку 1, не закрито до "
                                            "кінця файлу.");
  QTest::newRow("a cell over 1 MB") << QByteArray(kAnswers) + QByteArray("Жук;") +
                                           QByteArray(static_cast<qsizetype>(kMaxCellTextBytes) + 1, 'x')
                                    << QStringLiteral(
                                           "У файлі відповідей рядок 5 має клітинку, довшу за 1 МБ.");
}

void ImportAnswersTest::unreadableFileIsAnError() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, error);
  ErrorCollector errors;
  QFile file(m_path);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
  file.close();
  const size_t steps = Form1->History().StepCount();
  QueueFileDialogAnswer(m_path.toStdString());
  // No timer is set to close an import dialog, as the error has to come before one opens.
  Form1->findChild<TMenuItem*>(QStringLiteral("ImportAnswersItem"))->trigger();
  QCOMPARE(errors.Messages().size(), size_t{1});
  QCOMPARE(QString::fromStdString(errors.Messages()[0]), error);
  QVERIFY(NoMarks());
  QCOMPARE(Form1->History().StepCount(), steps);
}

WINDOW_TEST_MAIN(ImportAnswersTest)
#include "tst_import_answers.moc"
