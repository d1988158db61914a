// Start-up as the user waits for it: the six windows created, the main window shown, events
// processed until the sociomatrix grid has painted for the first time. In-process on the offscreen
// platform; the application object is made once, before the runs, and its cost is reported apart.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEvent>
#include <chrono>
#include <memory>
#include <utility>

#include "app/Startup.h"
#include "help/Unit5.h"
#include "help/Unit6.h"
#include "platform/widgets/Application.h"
#include "report/Unit4.h"
#include "roster/Unit2.h"
#include "roster/Unit3.h"
#include "sociomatrix/Unit1.h"

namespace {

double g_applicationMilliseconds = 0;

// Notes when a widget has been sent its paint event.
class PaintWatch : public QObject {
 public:
  explicit PaintWatch(QWidget* widget) { widget->installEventFilter(this); }
  bool painted = false;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted = true;
    return false;
  }
};

// Creates the windows, shows the main window and waits for the grid's first paint.
void StartUp() {
  CreateForms();
  PaintWatch watch(Form1->StringGrid1->viewport());
  Form1->show();
  while (!watch.painted) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

template <typename Window>
void Destroy(Window*& instance) {
  const std::unique_ptr<Window> owned(std::exchange(instance, nullptr));
}

// Destroys the windows as the end of the program does, newest first, so that the next run creates
// its main window again.
void ShutDown() {
  Destroy(Form6);
  Destroy(Form5);
  Destroy(Form4);
  Destroy(Form3);
  Destroy(Form2);
  Destroy(Form1);
  QCoreApplication::processEvents();
}

// The first start in the process: fonts and styles are loaded on the way.
void BM_ColdStartToFirstPaint(benchmark::State& state) {
  for (auto _ : state) {
    StartUp();
    state.PauseTiming();
    ShutDown();
    state.ResumeTiming();
  }
  state.counters["application_ms"] = g_applicationMilliseconds;
}
BENCHMARK(BM_ColdStartToFirstPaint)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_StartToFirstPaint(benchmark::State& state) {
  for (auto _ : state) {
    StartUp();
    state.PauseTiming();
    ShutDown();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartToFirstPaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const auto before = std::chrono::steady_clock::now();
  TApplication application(argc, argv);
  g_applicationMilliseconds =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
