/*
 * Runs the import of survey answers through the main window: a file is written, the menu command
 * is triggered, the dialog it opens is inspected and operated inside its modal loop, and then the
 * marks and the undo history are compared. Tests that expect a dialog go through WithImportDialog,
 * while the error test triggers the command directly. A fresh group and a default file are
 * prepared before each test, and a test that needs other contents overwrites the file before the
 * command runs. Expected answers are person numbers, counted from 1 in the order of the name list.
 */
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>

#include "WindowTestSupport.h"
#include "answers/AnswerTarget.h"
#include "answers/AnswersWindow.h"
#include "answers/ImportAnswersDialog.h"
#include "history/TableHistory.h"
#include "platform/core/Text.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Menu.h"
#include "testdocument/TestDocument.h"

namespace {

// The order gives the numbers used in the checks: Бондар 1, Гнатюк 2, Дяченко 3, Євтушенко 4, Жук
// 5, Зінченко 6, Кравець 7, Лисенко 8, Мельник 9. Moving or inserting a name changes the expected
// answers of nearly every test.
const std::vector<const char*> kNames = {"Бондар А.В.",    "Гнатюк В.П.",  "Дяченко О.О.",
                                         "Євтушенко І.М.", "Жук П.С.",     "Зінченко Р.Р.",
                                         "Кравець Т.А.",   "Лисенко Ю.В.", "Мельник С.С."};
// Must equal the number of names above, since it is passed as the group size when answers are read
// back from the matrix.
constexpr int kGroup = 9;

// A form's answers as a spreadsheet saves them: UTF-8 with its mark, semicolons, quoted lists, a
// name in lower case, one with a letter wrong and one no rule can find.
const char kAnswers[] =
    "\xEF\xBB\xBFПІБ;Кого обираєте (+);Кого відхиляєте (-)\r\n"
    "Бондар А.В.;\"Гнатюк; Дяченко О.О.\";Жук\r\n"
    "гнатюк в.п.;Бондар;\"Мельнік С.С., Лисенко\"\r\n"
    "Дяченко О.О.;Кравчишин;\r\n";

// A form's answers as the form's own export saves them: the time stamp first, the respondent's
// surname, two columns of choices and one of rejections, by whom one would go on a task with.
const char kFormAnswers[] =
    "\"Позначка часу\",\"Ваше прізвище та ініціали\",\"Вибір 1 (з ким би пішли на завдання)\","
    "\"Вибір 2 (з ким би пішли на завдання)\",\"Відхилення 1 (з ким би не пішли)\"\r\n"
    "\"05.03.2024 10:15:11\",\"Бондар А.В.\",\"Гнатюк В.П.\",\"Дяченко О.О.\",\"Жук П.С.\"\r\n"
    "\"05.03.2024 10:16:02\",\"Гнатюк В.П.\",\"Бондар А.В.\",\"\",\"Мельник С.С.\"\r\n"
    "\"05.03.2024 10:17:45\",\"Жук П.С.\",\"Кравець Т.А.\",\"Лисенко Ю.В.\",\"Бондар А.В.\"\r\n";

// The cell of a model's table as the view shows it.
QString Cell(const QTableView* view, int row, int col) {
  // Going through data() with the default display role compares the text the user reads, whatever
  // model is behind the view.
  return view->model()->index(row, col).data().toString();
}

// Replaces the whole contents of the file. A failed QVERIFY here returns from this helper only, so
// the calling test still runs on.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

// The UTF-8 text in UTF-16 with its byte-order mark, as a spreadsheet saves "Unicode text".
QByteArray Utf16(const QString& text, bool bigEndian) {
  QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF", 2) : QByteArray("\xFF\xFE", 2);
  // Each QChar is one UTF-16 unit and gives two bytes: П, U+041F, becomes 04 1F in big-endian
  // order and 1F 04 in little-endian order.
  for (const QChar c : text) {
    const char high = static_cast<char>(c.unicode() >> 8);
    const char low = static_cast<char>(c.unicode() & 0xFF);
    // The braces build arrays of one byte from a count and a character. Appended this way, a zero
    // byte is kept, which matters because every ASCII character has a zero high byte.
    bytes += bigEndian ? QByteArray{1, high} + QByteArray{1, low} : QByteArray{1, low} + QByteArray{1, high};
  }
  return bytes;
}

// Runs `inside` on the import dialog once the command has opened it over the answers file.
void WithImportDialog(const QString& path, const std::function<void(ImportAnswersDialog*)>& inside) {
  QueueFileDialogAnswer(path.toStdString());
  // Set before the command is triggered, because trigger() does not return while the modal dialog
  // is open. The timer fires in the dialog's own event loop, where the dialog is the active modal
  // widget.
  QTimer::singleShot(0, Form1, [inside] {
    auto* dialog = qobject_cast<ImportAnswersDialog*>(QApplication::activeModalWidget());
    QVERIFY(dialog);
    // A check that fails in `inside` returns from that lambda alone, so control comes back here
    // and the dialog can still be closed.
    inside(dialog);
    // Without this, a dialog that `inside` neither imported nor rejected would keep its modal loop
    // running and the test would hang.
    if (dialog->isVisible()) dialog->reject();
  });
  Form1->findChild<TMenuItem*>(QStringLiteral("ImportAnswersItem"))->trigger();
}

// True when no respondent has a choice or a rejection in the matrix now shown. Other criteria are
// not looked at.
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
  // Qt Test calls this before each test function, so no marks or undo steps carry over from the
  // one before.
  void init() {
    CreateForms();
    BuildSoldiersGroup(kNames);
    QVERIFY(m_dir.isValid());
    m_path = m_dir.filePath(QStringLiteral("відповіді.csv"));
    QFile file(m_path);
    // WriteOnly alone truncates an existing file, so contents left by an earlier test are gone.
    // The data reaches the disk when `file` closes at the end of the function.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(kAnswers);
  }
  void cleanup() { DestroyForms(); }

  void misspeltNamePairedByHandThenOneUndoStep();
  void closingWritesNothingAndColumnsCanBeChanged();
  void unreadableFileIsAnError_data();
  void unreadableFileIsAnError();
  void formExportWritesEveryRejection();
  void unusedColumnOfNamesIsWarnedAbout();
  void utf16FileImports_data();
  void utf16FileImports();
  void threeCriteriaWithRanksAndExpectedAnswersInOneStep();

 private:
  // Qt Test uses one object for all the test functions, so the folder lasts for the whole run and
  // the same path is reused.
  QTemporaryDir m_dir;
  QString m_path;
};

void ImportAnswersTest::misspeltNamePairedByHandThenOneUndoStep() {
  const size_t steps = Form1->History().StepCount();
  WithImportDialog(m_path, [&](ImportAnswersDialog* dialog) {
    // Column 0 holds the respondent, column 1 the choices and column 2 the rejections, as
    // recognised from the headings alone.
    QCOMPARE(dialog->Columns(), (AnswerColumns{0, {1}, {2}}));
    QCOMPARE(dialog->PreviewTable->model()->rowCount(), 3);
    // Preview rows count from 0 without the heading line, so row 1 is the second respondent.
    // Columns 1, 2 and 3 show the respondent, the choices and the rejections.
    QCOMPARE(Cell(dialog->PreviewTable, 1, 1),
             QStringLiteral("гнатюк в.п. → 2. Гнатюк В.П. (з точністю до написання)"));
    QCOMPARE(Cell(dialog->PreviewTable, 1, 3),
             QStringLiteral(
                 "Мельнік С.С. → 9. Мельник С.С. (з опискою); Лисенко → 8. Лисенко Ю.В. (за прізвищем)"));
    QCOMPARE(dialog->UnmatchedTable->model()->rowCount(), 1);
    QCOMPARE(Cell(dialog->UnmatchedTable, 0, 0), QStringLiteral("Кравчишин"));
    QVERIFY(
        dialog->NotesText->toPlainText().contains(QStringLiteral("«Кравчишин»: не знайдено, пропущено.")));
    // Showing the preview must not touch the matrix; marks appear only after the import button is
    // pressed.
    QVERIFY(NoMarks());

    QComboBox* pair = dialog->PairBox(0);
    QVERIFY(pair);
    // The entry is looked up by its data, the person's number, so the check does not depend on how
    // the list is ordered. 7 is Кравець.
    pair->setCurrentIndex(pair->findData(7));
    QCOMPARE(Cell(dialog->PreviewTable, 2, 2), QStringLiteral("Кравчишин → 7. Кравець Т.А. (вручну)"));
    QCOMPARE(Cell(dialog->UnmatchedTable, 0, 1), QStringLiteral("7. Кравець Т.А."));
    QVERIFY(!dialog->NotesText->toPlainText().contains(QStringLiteral("Кравчишин")));
    QVERIFY(NoMarks());
    QTest::mouseClick(dialog->ImportButton, Qt::LeftButton);
  });
  // Traced from the file: Бондар chose Гнатюк and Дяченко (2, 3) and rejected Жук (5). Person 3
  // gets 7 only because of the pairing made by hand.
  QCOMPARE(AnswersOf(Sociomatrix(), kGroup, 1), (RespondentAnswers{{2, 3}, {5}}));
  QCOMPARE(AnswersOf(Sociomatrix(), kGroup, 2), (RespondentAnswers{{1}, {8, 9}}));
  QCOMPARE(AnswersOf(Sociomatrix(), kGroup, 3), (RespondentAnswers{{7}, {}}));
  QCOMPARE(Form1->History().StepCount(), steps + 1);
  QCOMPARE(QString::fromStdString(Form1->History().UndoName()), QStringLiteral("імпорт відповідей"));
  // One undo has to clear the answers of all three respondents, since they were written as a
  // single step.
  Form1->UndoItemClick();
  QVERIFY(NoMarks());
}

void ImportAnswersTest::closingWritesNothingAndColumnsCanBeChanged() {
  const size_t steps = Form1->History().StepCount();
  WithImportDialog(m_path, [&](ImportAnswersDialog* dialog) {
    // The role's value serves as the index in the box, so the order of the entries must match the
    // enumeration.
    dialog->RoleBox(2)->setCurrentIndex(ImportAnswersDialog::Ignored);
    QCOMPARE(dialog->Columns(), (AnswerColumns{0, {1}, {}}));
    QCOMPARE(Cell(dialog->PreviewTable, 0, 3), QString());
    // A second respondent column takes the place of the first.
    dialog->RoleBox(1)->setCurrentIndex(ImportAnswersDialog::RespondentRole);
    QCOMPARE(dialog->RoleBox(0)->currentIndex(), static_cast<int>(ImportAnswersDialog::Ignored));
    // With column 1 as the respondent, the whole cell is taken as one person's name and not split
    // into a list, so it is not found although both names in it are in the group.
    QCOMPARE(Cell(dialog->PreviewTable, 0, 1), QStringLiteral("Гнатюк; Дяченко О.О. — не знайдено"));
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
  // The default file has a heading and three answer lines, so the appended line is row 5. Its
  // second cell is one byte over the limit.
  QTest::newRow("a cell over 1 MB") << QByteArray(kAnswers) + QByteArray("Жук;") +
                                           QByteArray(static_cast<qsizetype>(kMaxCellTextBytes) + 1, 'x')
                                    << QStringLiteral(
                                           "У файлі відповідей рядок 5 має клітинку, довшу за 1 МБ.");
  const QString saveAgain = QStringLiteral(" Збережіть таблицю ще раз як CSV у UTF-8.");
  // Adding 3 skips the UTF-8 mark and mid(2) drops the UTF-16 one. What is left shows its encoding
  // only by the zero bytes of its ASCII characters.
  QTest::newRow("UTF-16 without its mark") << Utf16(QString::fromUtf8(kAnswers + 3), false).mid(2)
                                           << QStringLiteral(
                                                  "Файл відповідей не є текстом у UTF-8, UTF-16 з позначкою "
                                                  "порядку байтів чи Windows-1251: у ньому "
                                                  "є нульові символи.") +
                                                  saveAgain;
  // The text is 12 characters, 24 bytes, and the mark adds 2, so the lone last byte stands at
  // offset 26 counted from 0, the number given in the message.
  QTest::newRow("UTF-16 cut in the middle of a character")
      << Utf16(QStringLiteral("ПІБ;Обирає\r\n"), true) + QByteArray("\x04", 1)
      << QStringLiteral("Файл відповідей позначено як UTF-16, але байт 26 і далі не є текстом UTF-16.") +
             saveAgain;
}

void ImportAnswersTest::unreadableFileIsAnError() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, error);
  ErrorCollector errors;
  WriteFile(m_path, bytes);
  const size_t steps = Form1->History().StepCount();
  // No timer waits for the import dialog here, because the command has to end with the error
  // instead of opening it.
  QueueFileDialogAnswer(m_path.toStdString());
  Form1->findChild<TMenuItem*>(QStringLiteral("ImportAnswersItem"))->trigger();
  QCOMPARE(errors.Messages().size(), size_t{1});
  QCOMPARE(QString::fromStdString(errors.Messages()[0]), error);
  QVERIFY(NoMarks());
  QCOMPARE(Form1->History().StepCount(), steps);
}

void ImportAnswersTest::formExportWritesEveryRejection() {
  WriteFile(m_path, kFormAnswers);
  WithImportDialog(m_path, [&](ImportAnswersDialog* dialog) {
    QCOMPARE(dialog->Columns(), (AnswerColumns{1, {2, 3}, {4}}));
    // The counts are of marks, not lines: the first choice column names three persons, the second
    // two because one cell is empty, which makes the 5 in the notes. The time stamp column has no
    // role and so no count.
    QCOMPARE(dialog->ColumnTable->item(2, 3)->text(), QStringLiteral("«+»: 3"));
    QCOMPARE(dialog->ColumnTable->item(3, 3)->text(), QStringLiteral("«+»: 2"));
    QCOMPARE(dialog->ColumnTable->item(4, 3)->text(), QStringLiteral("«-»: 3"));
    QCOMPARE(dialog->ColumnTable->item(1, 3)->text(), QStringLiteral("респондентів: 3"));
    QCOMPARE(dialog->ColumnTable->item(0, 3)->text(), QString());
    QVERIFY(dialog->UnusedColumnsLabel->isHidden());
    QVERIFY(dialog->NotesText->toPlainText().startsWith(
        QStringLiteral("Буде записано відповіді респондентів: 3.\nПозначок «+»: 5, «-»: 3.")));
    QTest::mouseClick(dialog->ImportButton, Qt::LeftButton);
  });
  // The two choice columns are joined into one list for each respondent: Гнатюк from one and
  // Дяченко from the other give 2, 3.
  QCOMPARE(AnswersOf(Sociomatrix(), kGroup, 1), (RespondentAnswers{{2, 3}, {5}}));
  QCOMPARE(AnswersOf(Sociomatrix(), kGroup, 2), (RespondentAnswers{{1}, {9}}));
  QCOMPARE(AnswersOf(Sociomatrix(), kGroup, 5), (RespondentAnswers{{7, 8}, {1}}));
}

void ImportAnswersTest::unusedColumnOfNamesIsWarnedAbout() {
  WriteFile(m_path,
            "ПІБ;Кого обираєте (+);Кого ще назвали б;Підрозділ\r\n"
            "Бондар А.В.;Гнатюк;Жук;1 взвод\r\n"
            "Гнатюк В.П.;Бондар;Мельник, Лисенко;1 взвод\r\n");
  WithImportDialog(m_path, [&](ImportAnswersDialog* dialog) {
    QCOMPARE(dialog->Columns(), (AnswerColumns{0, {1}, {}}));
    // Only the column with names from the group is reported. Підрозділ is unused as well, but
    // holds no such names and stays out of the warning.
    QVERIFY(dialog->UnusedColumnsLabel->isVisible());
    QCOMPARE(dialog->UnusedColumnsLabel->text(),
             QStringLiteral(
                 "Не враховано стовпці, у яких є імена зі списку: «Кого ще назвали б» (рядків з іменами: 2). "
                 "Якщо це вибори чи відхилення, вкажіть це в «Що містить»."));
    QCOMPARE(dialog->ColumnTable->item(2, 3)->text(), QString());
    dialog->RoleBox(2)->setCurrentIndex(ImportAnswersDialog::RejectionsRole);
    QVERIFY(dialog->UnusedColumnsLabel->isHidden());
    // The warning counted 2 lines with names, while this counts 3 marks: Жук in the first line,
    // Мельник and Лисенко in the second.
    QCOMPARE(dialog->ColumnTable->item(2, 3)->text(), QStringLiteral("«-»: 3"));
    QTest::mouseClick(dialog->ImportButton, Qt::LeftButton);
  });
  QCOMPARE(AnswersOf(Sociomatrix(), kGroup, 1), (RespondentAnswers{{2}, {5}}));
  QCOMPARE(AnswersOf(Sociomatrix(), kGroup, 2), (RespondentAnswers{{1}, {8, 9}}));
}

void ImportAnswersTest::utf16FileImports_data() {
  QTest::addColumn<bool>("bigEndian");
  QTest::newRow("little-endian") << false;
  QTest::newRow("big-endian") << true;
}

void ImportAnswersTest::utf16FileImports() {
  QFETCH(bool, bigEndian);
  // A spreadsheet's "Unicode text": TAB-separated.
  WriteFile(m_path, Utf16(QStringLiteral("ПІБ\tОбирає\tВідхиляє\r\n"
                                         "Бондар А.В.\t\"Гнатюк, Дяченко\"\tЖук\r\n"
                                         "Мельнік С.С.\tКравець\tБондар\r\n"),
                          bigEndian));
  WithImportDialog(m_path, [&](ImportAnswersDialog* dialog) {
    // The heading line is not counted among the lines with answers.
    QVERIFY(dialog->FileLabel->text().contains(QStringLiteral("(UTF-16, рядків з відповідями: 2)")));
    QCOMPARE(dialog->Columns(), (AnswerColumns{0, {1}, {2}}));
    QTest::mouseClick(dialog->ImportButton, Qt::LeftButton);
  });
  QCOMPARE(AnswersOf(Sociomatrix(), kGroup, 1), (RespondentAnswers{{2, 3}, {5}}));
  // The respondent's own name is misspelt in the file and is still matched to person 9, without
  // pairing by hand.
  QCOMPARE(AnswersOf(Sociomatrix(), kGroup, 9), (RespondentAnswers{{7}, {1}}));
}

void ImportAnswersTest::threeCriteriaWithRanksAndExpectedAnswersInOneStep() {
  TestDocument& test = Form1->Test();
  // Question texts are held in Windows-1251, so the UTF-8 literals are converted first.
  const auto asking = [](const char* question) {
    CriterionTerms terms;
    terms.question = Utf8ToCp1251(question);
    return terms;
  };
  test.SetTerms(0, asking("З ким би ви пішли на бойове завдання?"));
  test.AddCriterion("додавання критерію", asking("З ким би ви провели відпустку?"));
  test.AddCriterion("додавання критерію", asking("Кого б ви обрали командиром?"));
  // Earlier answers: Бондар's rejection on the second criterion goes, his expected answer on the
  // first, which the file does not give, stays.
  auto& target = *Form1->findChild<AnswerTarget*>(QStringLiteral("AnswerTarget"));
  // Criteria count from 0 and persons from 1: this is the second criterion, person 1, rejecting
  // person 4.
  QVERIFY(!target.Write(1, 1, {{}, {4}}));
  QVERIFY(!target.SetExpected(0, 1, {5}, {}));
  target.EndJoining();
  // The second criterion is the one shown during the import, which decides where the expected
  // answers go.
  test.ChooseCriterion(1);
  const size_t steps = Form1->History().StepCount();
  WriteFile(m_path,
            "ПІБ;З ким би пішли на завдання;Відпустку провели б з;Командиром обрали б;"
            "Хто, на вашу думку, обере вас?;Хто, на вашу думку, відхилить вас?\r\n"
            "Бондар А.В.;\"Дяченко; Гнатюк\";Жук;Мельник;\"Кравець, Лисенко\";Зінченко\r\n"
            "Гнатюк В.П.;Бондар;;Бондар;;\r\n");
  // The last list pairs a column with its criterion: {2, 1} sends column 2 to the second
  // criterion. Column 1 has no pair and its answers land in criterion 0.
  WithImportDialog(m_path, [&](ImportAnswersDialog* dialog) {
    // The questions name the criteria; the expected answers name none and go to the one shown.
    QCOMPARE(dialog->Columns(),
             (AnswerColumns{0, {1, 2, 3}, {}, {4}, {5}, {{2, 1}, {3, 2}, {4, 1}, {5, 1}}}));
    QVERIFY(!dialog->ColumnTable->isColumnHidden(4));
    // The respondent column applies to every criterion, so it cannot be given to one.
    QVERIFY(!dialog->CriterionBox(0)->isEnabled());
    // The user sees criteria numbered from 1, so index 2 reads as 3 here and in the [3] of the
    // preview.
    QCOMPARE(dialog->CriterionBox(3)->currentText(), QStringLiteral("3. Кого б ви обрали командиром?"));
    QCOMPARE(dialog->ColumnTable->item(4, 3)->text(), QStringLiteral("очікувань: 2"));
    const QString choices = Cell(dialog->PreviewTable, 0, 2);
    QVERIFY2(choices.startsWith(QStringLiteral("[1] Дяченко → 3. Дяченко О.О.")), qPrintable(choices));
    QVERIFY2(choices.contains(QStringLiteral("; [3] Мельник → 9. Мельник С.С.")), qPrintable(choices));
    // Columns are given to criteria as to roles.
    dialog->CriterionBox(4)->setCurrentIndex(2);
    QCOMPARE(dialog->Columns().CriterionOf(4), 2);
    // Put back before importing, so that both columns of expected answers go to the second
    // criterion as checked below.
    dialog->CriterionBox(4)->setCurrentIndex(1);
    QTest::mouseClick(dialog->ImportButton, Qt::LeftButton);
  });
  QCOMPARE(Form1->History().StepCount(), steps + 1);
  QCOMPARE(QString::fromStdString(Form1->History().UndoName()), QStringLiteral("імпорт відповідей"));
  QCOMPARE(test.CurrentCriterion(), 1);
  // The order of naming is kept: the file has Дяченко before Гнатюк, hence 3, 2 and the ranks 1
  // and 2 that follow.
  QCOMPARE(target.Answers(0, 1), (RespondentAnswers{{3, 2}, {}}));
  QCOMPARE(test.AnswerRank(0, 1, 3), std::optional<int>(1));
  QCOMPARE(test.AnswerRank(0, 1, 2), std::optional<int>(2));
  QCOMPARE(test.Record(0, 1), (RespondentRecord{{3, 2}, {}, {5}, {}}));
  // The old rejection of 4 is gone although the file has no rejection column: choices given for a
  // criterion replace both lists of that respondent's answers to it.
  QCOMPARE(test.Record(1, 1), (RespondentRecord{{5}, {}, {7, 8}, {6}}));
  QCOMPARE(AnswersOf(test.CriterionSociomatrix(1), kGroup, 1), (RespondentAnswers{{5}, {}}));
  QCOMPARE(AnswersOf(test.CriterionSociomatrix(2), kGroup, 1), (RespondentAnswers{{9}, {}}));
  QCOMPARE(AnswersOf(test.CriterionSociomatrix(0), kGroup, 2), (RespondentAnswers{{1}, {}}));
  QCOMPARE(AnswersOf(test.CriterionSociomatrix(2), kGroup, 2), (RespondentAnswers{{1}, {}}));

  Form1->UndoItemClick();
  // Undo brings back the earlier answers rather than an empty record: the expected 5 on the first
  // criterion and the rejection of 4 on the second.
  QCOMPARE(test.Record(0, 1), (RespondentRecord{{}, {}, {5}, {}}));
  QCOMPARE(test.Record(1, 1), (RespondentRecord{{}, {4}, {}, {}}));
  QCOMPARE(AnswersOf(test.CriterionSociomatrix(1), kGroup, 1), (RespondentAnswers{{}, {4}}));
  for (int k = 0; k < 3; ++k)
    QCOMPARE(AnswersOf(test.CriterionSociomatrix(k), kGroup, 2), RespondentAnswers{});
  QCOMPARE(AnswersOf(test.CriterionSociomatrix(0), kGroup, 1), RespondentAnswers{});
}

WINDOW_TEST_MAIN(ImportAnswersTest)
#include "tst_import_answers.moc"
