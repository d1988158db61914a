// One answer entered in the answers window of a big group: the roster number typed, Enter, and
// the window brought up to date (the person's row in the sociomatrix rewritten as the
// respondent's one undo step, the list of persons and the answers shown). In-process on the
// offscreen platform with the program's real windows.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "BenchSupport.h"
#include "answers/AnswersWindow.h"
#include "app/Startup.h"
#include "platform/core/Convert.h"
#include "platform/core/Text.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Menu.h"
#include "roster/Unit2.h"
#include "sociomatrix/Sociomatrix.h"
#include "sociomatrix/Unit1.h"

namespace {

void PressKey(QWidget* widget, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &press);
}

void BM_EnterOneAnswer(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  CreateForms();
  CellTable& roster = Form2->StringGrid1->Table();
  roster.SetRowCount(n + 1);
  for (int k = 1; k <= n; ++k) roster.SetCells(1, k, Ansi("Прізвище ") + IntToStr(k) + " I.P.");
  Form2->Edit1->SetText(IntToStr(n));
  Form2->Button1Click();
  Form1->findChild<TMenuItem*>(QStringLiteral("AnswersItem"))->trigger();
  auto* window = Form1->findChild<AnswersWindow*>(QStringLiteral("AnswersWindow"));
  QCoreApplication::processEvents();

  int person = 2;
  for (auto _ : state) {
    window->ChoicesEdit->setText(QString::number(person));
    PressKey(window->ChoicesEdit, Qt::Key_Return);
    window->Refresh();
    state.PauseTiming();
    PressKey(window->ChoicesEdit, Qt::Key_Backspace);  // takes the answer away again
    window->Refresh();
    person = person % (n - 1) + 2;
    state.ResumeTiming();
  }
  DestroyForms();
}
BENCHMARK(BM_EnterOneAnswer)->Arg(150)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  TApplication application(argc, argv);
  return RunBenchmarks(argc, argv);
}
