#include <csignal>

#include "app/Startup.h"
#include "platform/widgets/Application.h"
#include "sociomatrix/Unit1.h"

int main(int argc, char** argv) {
  // A write past the file size limit then fails with the write error the program shows, instead
  // of killing it.
  std::signal(SIGXFSZ, SIG_IGN);
  TApplication application(argc, argv);
  CreateForms();
  Form1->show();
  return TApplication::exec();
}
