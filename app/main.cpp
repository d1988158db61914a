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
  RecoveryCopy recovery(Form1->Test(), RecoveryCopy::DefaultFolder());
  // The offer comes before the main window, so that nothing can change the test meanwhile.
  OfferRecovery(nullptr, Form1->Test(), recovery);
  Form1->show();
  const int status = TApplication::exec();
  recovery.Remove();
  return status;
}
