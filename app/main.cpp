#include "app/Startup.h"
#include "platform/widgets/Application.h"
#include "sociomatrix/Unit1.h"

int main(int argc, char** argv) {
  TApplication application(argc, argv);
  CreateForms();
  Form1->show();
  return TApplication::exec();
}
