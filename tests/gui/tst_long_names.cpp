#include <QApplication>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTimer>

#include "WindowTestSupport.h"
#include "answers/AnswersWindow.h"
#include "comparison/ComparisonWindow.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Menu.h"
#include "platform/widgets/QtText.h"
#include "report/Unit4.h"
#include "roster/Unit3.h"
#include "sociogram/SociogramView.h"
#include "sociogram/SociogramWindow.h"
#include "teams/TeamsWindow.h"
#include "testdocument/TestPropertiesDialog.h"

// A name of a megabyte, the most a roster or test file holds in a cell, goes through every window
// and document: each shows its beginning, and the name itself is kept whole. So do a unit and a
// question of a megabyte.
namespace {

// A name of `bytes` Windows-1251 bytes, of words as a pasted text has them.
std::string LongName(std::size_t bytes) {
  std::string name = Ansi("Петренко ");
  const std::string word = Ansi("Іваненко ");
  while (name.size() < bytes) name += word;
  name.resize(bytes);
  return name;
}

TMenuItem* MenuItem(const char* name) { return Form1->findChild<TMenuItem*>(QString::fromLatin1(name)); }

// Six soldiers, the second named `name`, each choosing the next two; counted.
void BuildGroupWithName(const std::string& name) {
  BuildSoldiersGroup({"Перший", "Другий", "Третій", "Четвертий", "П'ятий", "Шостий"});
  Roster().SetCells(1, 2, name);
  Form2->Button1Click();
  for (int giver = 1; giver <= 6; ++giver)
    for (int receiver : {giver % 6 + 1, (giver + 1) % 6 + 1}) Sociomatrix().SetCells(receiver, giver, "+");
  Form1->N13Click();
}

}  // namespace

class TestLongNames : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase_data() {
    QTest::addColumn<bool>("oneWord");
    // As a pasted text has it, and as one word, which Qt would lay out wrapped across lines in time
    // that grows with the square of its length.
    QTest::newRow("words") << false;
    QTest::newRow("one word") << true;
  }
  void init() {
    QFETCH_GLOBAL(bool, oneWord);
    m_name = oneWord ? std::string(kMaxCellTextBytes, '\xC6') : LongName(kMaxCellTextBytes);  // "Ж"
    CreateForms();
    m_errors = std::make_unique<ErrorCollector>();
    QVERIFY(m_dir.isValid());
    BuildGroupWithName(m_name);
  }
  void cleanup() {
    m_errors.reset();
    DestroyForms();
  }

  void theWindowsShowTheNamesBeginning() {
    Form1->show();
    Form2->show();
    QVERIFY(!Form1->grab().isNull());
    QVERIFY(!Form2->grab().isNull());
    QVERIFY(!Form4->isVisible());
    QTimer::singleShot(0, Form4, [] {
      QVERIFY(!Form4->grab().isNull());
      Form4->Close();
    });
    Form1->N15Click();
    // The report keeps the name whole; its memo shows the name cut, and cannot be changed while it
    // does, so that nothing cut is saved.
    QVERIFY(Form1->Test().ReportText().find(m_name) != std::string::npos);
    QVERIFY(Form4->Memo1->Text() == Form1->Test().ReportText());
    QVERIFY(Form4->Memo1->ShowsCutText());
    QVERIFY(Form4->Memo1->isReadOnly());
    for (QTextBlock line = Form4->Memo1->document()->begin(); line.isValid(); line = line.next())
      QVERIFY(line.length() <= static_cast<int>(kMaxShownLineChars) + 2);

    Form1->SociogramItem->trigger();
    QTRY_VERIFY(SociogramForm->IsCurrent());
    SociogramForm->View->SetSelected(1);
    QVERIFY(!SociogramForm->grab().isNull());
    QVERIFY(SociogramForm->PersonPanel->toPlainText().size() < 4000);

    MenuItem("TeamsItem")->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(TeamsForm));
    QVERIFY(!TeamsForm->grab().isNull());

    MenuItem("AnswersItem")->trigger();
    auto* answers = Form1->findChild<AnswersWindow*>(QStringLiteral("AnswersWindow"));
    QVERIFY(answers);
    QVERIFY(!answers->grab().isNull());
    QCOMPARE(answers->PersonList->item(1, 2)->text(), ToShownQString(m_name));

    bool subunitsShown = false;
    QTimer::singleShot(0, [&] {
      QWidget* dialog = QApplication::activeModalWidget();
      if (!dialog) return;
      subunitsShown = !dialog->grab().isNull();
      auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("SubunitsTable"));
      if (table) subunitsShown = subunitsShown && table->item(1, 2)->text() == ToShownQString(m_name);
      dialog->close();
    });
    MenuItem("SubunitsItem")->trigger();
    QVERIFY(subunitsShown);

    QVERIFY2(m_errors->Messages().empty(), FirstMessage());
    QVERIFY(Roster().Cells(1, 2) == m_name);
  }

  // The editor shows the name's beginning; saved unchanged, the name stays whole; changed, it is
  // what the field shows.
  void thePersonEditorKeepsTheNameWholeUntilItIsChanged() {
    const int row = Form2->StringGrid1->Row();
    Roster().SetCells(1, row, m_name);
    for (const bool changed : {false, true}) {
      QString shown;
      QTimer::singleShot(0, Form3, [changed, &shown] {
        shown = Form3->Edit1->text();
        if (changed) Form3->Edit1->setText(shown + QStringLiteral("!"));
        Form3->Button1Click();
      });
      Form2->StringGrid1DblClick();
      QCOMPARE(shown, ToShownQString(m_name));
      QVERIFY(Roster().Cells(1, row) == (changed ? ShownText(m_name) + "!" : m_name));
    }
  }

  // The unit and the question show by their beginning in the test's properties; the dialog keeps
  // them whole when something else is changed in it.
  void thePropertiesShowTheUnitsAndQuestionsBeginning() {
    SetLongProperties();
    QTimer::singleShot(0, this, [this] {
      auto* dialog = qobject_cast<TestPropertiesDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      QVERIFY(!dialog->grab().isNull());
      QCOMPARE(dialog->UnitEdit->text(), ToShownQString(m_name));
      QVERIFY(dialog->QuestionEdit->ShowsCutText());
      QVERIFY(dialog->QuestionEdit->isReadOnly());
      dialog->ChoiceLimitSpin->setValue(2);
      dialog->accept();
    });
    MenuItem("TestPropertiesItem")->trigger();
    QCOMPARE(Form1->Test().Properties().choiceLimit, 2);
    QVERIFY(Form1->Test().Properties().unit == m_name);
    QVERIFY(Form1->Test().Properties().question == m_name);
    QVERIFY2(m_errors->Messages().empty(), FirstMessage());
  }

  // The title block holds the unit and the question, and the report text, which has words of the
  // user's own and so is in the document, holds the name.
  void theDocumentsAndExportsAreWrittenWithTheNamesBeginning() {
    const auto path = [this](const char* name) {
      return m_dir.filePath(QString::fromLatin1(name)).toStdString();
    };
    SetLongProperties();
    Form1->Test().RunStep("звіт",
                          [this] { Form1->Test().SetReportText(Ansi("Висновок: ") + m_name + "\r\n"); });
    QueueFileDialogAnswer(path("report.pdf"));
    Form1->SaveReportPdfClick();
    QueueFileDialogAnswer(path("book.xlsx"));
    Form1->SaveWorkbookClick();
    Form1->SociogramItem->trigger();
    QTRY_VERIFY(SociogramForm->IsCurrent());
    SociogramForm->ExportSvg(path("sociogram.svg"));
    SociogramForm->ExportPng(path("sociogram.png"), QSize(800, 600));
    SociogramForm->ExportPdf(path("sociogram.pdf"));
    for (const char* name : {"report.pdf", "book.xlsx", "sociogram.svg", "sociogram.png", "sociogram.pdf"}) {
      const QFileInfo file(QString::fromStdString(path(name)));
      QVERIFY2(file.size() > 0, name);
    }
    // The picture shows the name by its beginning, not a megabyte of it.
    QVERIFY(QFileInfo(QString::fromStdString(path("sociogram.svg"))).size() < (1 << 20));
    QVERIFY2(m_errors->Messages().empty(), FirstMessage());

    // The test keeps the name whole: saved, compared with and opened again.
    QueueFileDialogAnswer(path("test.hurtohraf"));
    QVERIFY(Form1->SaveTestAsClick());
    QueueFileDialogAnswer(path("test.hurtohraf"));
    MenuItem("CompareTestItem")->trigger();
    auto* comparison = Form1->findChild<ComparisonWindow*>();
    QVERIFY(comparison);
    QTRY_VERIFY(!comparison->IsBusy());
    QVERIFY(!comparison->grab().isNull());
    QueueFileDialogAnswer(path("comparison.pdf"));
    comparison->PdfCommand->trigger();
    QVERIFY(QFileInfo(QString::fromStdString(path("comparison.pdf"))).size() > 0);
    Form1->OpenTest(path("test.hurtohraf"));
    QTRY_VERIFY(Roster().Cells(1, 2) == m_name);
    QVERIFY2(m_errors->Messages().empty(), FirstMessage());
  }

 private:
  void SetLongProperties() {
    TestProperties properties = Form1->Test().Properties();
    properties.unit = m_name;
    properties.question = m_name;
    Form1->Test().RunStep("властивості", [&] { Form1->Test().SetProperties(properties); });
  }
  const char* FirstMessage() const {
    return m_errors->Messages().empty() ? "" : m_errors->Messages().front().c_str();
  }

  std::string m_name;
  QTemporaryDir m_dir;
  std::unique_ptr<ErrorCollector> m_errors;
};

WINDOW_TEST_MAIN(TestLongNames)
#include "tst_long_names.moc"
