#include "app/Startup.h"

#include <memory>

#include "app/AnswersCommands.h"
#include "app/ComparisonCommands.h"
#include "app/CriteriaCommands.h"
#include "app/HistoryConfirmation.h"
#include "app/LockCommands.h"
#include "app/ManualCommand.h"
#include "app/NetworkCommands.h"
#include "app/SubunitsCommands.h"
#include "app/TeamsCommands.h"
#include "app/UnitHistoryCommands.h"
#include "help/Unit5.h"
#include "help/Unit6.h"
#include "report/Unit4.h"
#include "roster/Unit2.h"
#include "roster/Unit3.h"
#include "sociogram/SociogramWindow.h"
#include "sociomatrix/Unit1.h"
#include "testdocument/CriterionDialog.h"
#include "testdocument/TestDocument.h"
#include "testdocument/TestPropertiesDialog.h"

namespace {

// The test the windows show; made before them and deleted after them.
std::unique_ptr<TestDocument> theTest;

// The globals are the windows' only owners.
template <typename Form>
void DeleteForm(Form*& form) {
  delete form;
  form = nullptr;
}

// The windows reach each other only through what is wired here.
void ConnectWindows() {
  Form1->Windows.roster = [] { Form2->ShowModal(); };
  Form1->Windows.report = [] { Form4->ShowModal(); };
  Form1->Windows.help = [] { Form5->ShowModal(); };
  Form1->Windows.about = [] { Form6->ShowModal(); };
  Form1->Windows.sociogram = [] { SociogramForm->ShowBeside(Form1); };
  Form1->Windows.combinedShown = [](bool shown) { SociogramForm->ShowCombined(shown); };
  Form1->Windows.properties = [] {
    TestPropertiesDialog dialog(*theTest, Form1);
    return dialog.exec() == QDialog::Accepted;
  };
  Form1->Windows.addCriterion = [] {
    CriterionDialog dialog(Form1);
    if (dialog.exec() != QDialog::Accepted) return;
    CriterionTerms terms = dialog.Terms();
    // The new question asks for as many choices as the one shown, until its properties say otherwise.
    const CriterionTerms shown = theTest->Terms(theTest->CurrentCriterion());
    terms.choiceLimit = shown.choiceLimit;
    terms.rejectionLimit = shown.rejectionLimit;
    theTest->AddCriterion("додавання критерію", terms);
  };
  Form2->EditPerson = [](int row) { Form3->EditRow(row); };
}

}  // namespace

void CreateForms() {
  theTest = std::make_unique<TestDocument>();
  // The first window created becomes the main window.
  Form1 = new TForm1(*theTest);
  Form2 = new TForm2(*theTest);
  Form3 = new TForm3(*theTest);
  Form4 = new TForm4(*theTest);
  Form5 = new TForm5;
  Form6 = new TForm6;
  // Follows the test's tables: to be deleted before them.
  SociogramForm = new SociogramWindow(*theTest);
  ConnectWindows();
  InstallHistoryConfirmation(Form1, theTest->History());
  InstallHistoryProgress(Form1, theTest->History());
  InstallComparisonCommands(*Form1);
  InstallUnitHistoryCommands(*Form1);
  InstallTeamsCommands(*Form1);
  InstallCriteriaCommands(*Form1);
  InstallAnswersCommands(*Form1);
  InstallSubunitsCommands(*Form1, *theTest);
  InstallNetworkCommands(*Form1);
  InstallLockCommands(*Form1);
  InstallManualCommand(*Form1);
}

void DestroyForms() {
  DeleteForm(SociogramForm);
  DeleteForm(Form6);
  DeleteForm(Form5);
  DeleteForm(Form4);
  DeleteForm(Form3);
  DeleteForm(Form2);
  DeleteForm(Form1);
  theTest.reset();
}
