#include <csignal>

#include "app/RecoveryCopy.h"
#include "app/Startup.h"
#include "platform/widgets/Application.h"
#include "sociomatrix/Unit1.h"
#include "testdocument/TestDocument.h"

int main(int argc, char** argv) {
  // A write past the file size limit then fails with the write error the program shows, instead
  // of killing it.
  std::signal(SIGXFSZ, SIG_IGN);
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
