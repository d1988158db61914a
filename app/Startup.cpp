#include "app/Startup.h"

#include "app/AnswersCommands.h"
#include "help/Unit5.h"
#include "help/Unit6.h"
#include "report/Unit4.h"
#include "roster/Unit2.h"
#include "roster/Unit3.h"
#include "sociogram/SociogramWindow.h"
#include "sociomatrix/Unit1.h"

namespace {

// The globals are the windows' only owners.
template <typename Form>
void DeleteForm(Form*& form) {
  delete form;
  form = nullptr;
}

}  // namespace

void CreateForms() {
  // The first window created becomes the main window.
  Form1 = new TForm1;
  Form2 = new TForm2;
  Form3 = new TForm3;
  Form4 = new TForm4;
  Form5 = new TForm5;
  Form6 = new TForm6;
  // Follows the tables of the main and roster windows: to be deleted before them.
  SociogramForm = new SociogramWindow(Form1->StringGrid1->Table(), Form2->StringGrid1->Table(), Form2->Edit1);
  InstallAnswersCommands(*Form1, *Form2);
}

void DestroyForms() {
  DeleteForm(SociogramForm);
  DeleteForm(Form6);
  DeleteForm(Form5);
  DeleteForm(Form4);
  DeleteForm(Form3);
  DeleteForm(Form2);
  DeleteForm(Form1);
}
