#include "app/RecoveryCopy.h"
#include "app/Startup.h"
#include "platform/widgets/Application.h"
#include "sociomatrix/Unit1.h"
#include "testdocument/TestDocument.h"

int main(int argc, char** argv) {
  TApplication application(argc, argv);
  CreateForms();
  // The offer comes before the main window, so that nothing can change the test meanwhile.
  const QString recoveryPath = RecoveryCopy::DefaultPath();
  OfferRecovery(nullptr, Form1->Test(), recoveryPath);
  Form1->show();
  RecoveryCopy recovery(Form1->Test(), recoveryPath);
  const int status = TApplication::exec();
  recovery.Remove();
  return status;
}
