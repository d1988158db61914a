// How long each long command keeps the window from answering: a timer ticks every 5 ms beside the
// command, run as the user runs it (its menu item, the progress dialog on, the file dialogs answered),
// and the counter "longest_stall_ms" is the longest time between two ticks, from the command's start
// to its end: the longest the event loop did not run. "longest_stall_cpu_ms" is the most processor
// time the window's thread spent between two ticks (what a busy machine cannot stretch),
// "gui_cpu_ms" all it spent on the command. n = 10 000 with 80 000 marks and n = 46 341 with
// 370 728 marks, every person named and ranked; the "Dense" cases: n = 6 000 with 8.4 million
// marks, about a quarter of the table. One run each: the large cases are slow.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <algorithm>
#include <ctime>
#include <filesystem>
#include <optional>
#include <random>
#include <string>

#include "BenchSupport.h"
#include "RandomTest.h"
#include "app/Startup.h"
#include "platform/core/Convert.h"
#include "platform/core/Text.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Menu.h"
#include "progress/ProgressDialog.h"
#include "report/Unit4.h"
#include "roster/Roster.h"
#include "sociogram/SociogramView.h"
#include "sociogram/SociogramWindow.h"
#include "sociomatrix/Sociomatrix.h"
#include "sociomatrix/Unit1.h"
#include "teams/TeamsWindow.h"
#include "testdocument/TestDocument.h"
#include "testdocument/TestDocumentFile.h"

namespace {

qint64 CpuNs(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<qint64>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// The processor time this thread has used, in nanoseconds.
qint64 ThreadCpuNs() { return CpuNs(CLOCK_THREAD_CPUTIME_ID); }

// The longest time between two ticks of a 5 ms timer while it lives, and the processor time of the
// thread that made it, between two ticks at most and in all.
class StallMeter {
 public:
  StallMeter() : m_startCpu(ThreadCpuNs()), m_tickCpu(m_startCpu) {
    m_timer.setInterval(5);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
    m_sinceTick.start();
    m_timer.start();
  }
  // Ends the measurement.
  void Stop() {
    Tick();
    m_timer.stop();
  }
  double LongestMs() const { return static_cast<double>(m_longest) / 1e6; }
  double LongestCpuMs() const { return static_cast<double>(m_longestCpu) / 1e6; }
  double CpuMs() const { return static_cast<double>(m_tickCpu - m_startCpu) / 1e6; }

 private:
  void Tick() {
    const qint64 cpu = ThreadCpuNs();
    m_longest = std::max(m_longest, m_sinceTick.nsecsElapsed());
    m_longestCpu = std::max(m_longestCpu, cpu - m_tickCpu);
    m_sinceTick.start();
    m_tickCpu = cpu;
  }
  QTimer m_timer;
  QElapsedTimer m_sinceTick;
  qint64 m_longest = 0;
  qint64 m_startCpu;
  qint64 m_tickCpu;
  qint64 m_longestCpu = 0;
};

std::string PathOf(const char* name) { return (std::filesystem::temp_directory_path() / name).string(); }

using MakeTest = TestDocument::Contents (*)(int n);

TestDocument::Contents DenseTest(int n) { return DenseTestContents(n, n * 7 / 30); }

// The program's windows, the main one shown, holding a saved test of n persons.
class Program {
 public:
  Program(int n, MakeTest makeTest) {
    CreateForms();
    Form1->show();
    Form1->Test().Replace(makeTest(n), "відкриття тесту");
    Form1->Test().MarkSaved();
    QCoreApplication::processEvents();
  }
  ~Program() { DestroyForms(); }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
};

void Trigger(TMenuItem* item) { item->trigger(); }

void WithAnswer(const std::string& path, TMenuItem* item) {
  QueueFileDialogAnswer(path);
  Trigger(item);
}

// Runs `prepare` untimed, then `command` beside a stall meter, over a test makeTest gives; reports the
// longest stall and the window thread's processor time.
void MeasureStall(benchmark::State& state, const std::function<void()>& prepare,
                  const std::function<void()>& command, MakeTest makeTest = RandomTestContents) {
  Program program(static_cast<int>(state.range(0)), makeTest);
  double longest = 0;
  double longestCpu = 0;
  double cpu = 0;
  for (auto _ : state) {
    state.PauseTiming();
    prepare();
    QCoreApplication::processEvents();
    state.ResumeTiming();
    StallMeter meter;
    std::string error;
    SetErrorReporter([&error](const std::string& message) { error = message; });
    command();
    meter.Stop();
    longest = std::max(longest, meter.LongestMs());
    longestCpu = std::max(longestCpu, meter.LongestCpuMs());
    cpu = std::max(cpu, meter.CpuMs());
    SetErrorReporter({});
    if (!error.empty()) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
  state.counters["longest_stall_ms"] = longest;
  state.counters["longest_stall_cpu_ms"] = longestCpu;
  state.counters["gui_cpu_ms"] = cpu;
}

void OpenTextExport(benchmark::State& state, MakeTest makeTest) {
  const std::string path = PathOf("stall-bench.txt");
  MeasureStall(
      state,
      [&] {
        WithAnswer(path, Form1->N8);
        Form1->Test().MarkSaved();
      },
      [&] { WithAnswer(path, Form1->OpenTestItem); }, makeTest);
  std::filesystem::remove(path);
}
void BM_OpenTextExport(benchmark::State& state) { OpenTextExport(state, RandomTestContents); }
void BM_DenseOpenTextExport(benchmark::State& state) { OpenTextExport(state, DenseTest); }

void OpenTestFile(benchmark::State& state, MakeTest makeTest) {
  const std::string path = PathOf("stall-bench.hurtohraf");
  MeasureStall(
      state,
      [&] {
        SaveTestDocumentFile(path, Form1->Test().Snapshot());
        Form1->Test().MarkSaved();
      },
      [&] { WithAnswer(path, Form1->OpenTestItem); }, makeTest);
  std::filesystem::remove(path);
}
void BM_OpenTestFile(benchmark::State& state) { OpenTestFile(state, RandomTestContents); }
void BM_DenseOpenTestFile(benchmark::State& state) { OpenTestFile(state, DenseTest); }

void BM_SaveTextExport(benchmark::State& state) {
  const std::string path = PathOf("stall-bench.txt");
  MeasureStall(
      state, [] {}, [&] { WithAnswer(path, Form1->N8); });
  std::filesystem::remove(path);
}

void BM_SaveTestFile(benchmark::State& state) {
  const std::string path = PathOf("stall-bench.hurtohraf");
  MeasureStall(
      state, [] {}, [&] { WithAnswer(path, Form1->SaveTestAsItem); });
  std::filesystem::remove(path);
}

void BM_Count(benchmark::State& state) {
  MeasureStall(
      state, [] {}, [] { Trigger(Form1->N13); });
}

// A group of n whose first person has the given name, each choosing the next.
TestDocument::Contents NamedTest(int n, const std::string& name) {
  TestDocument::Contents test = UnmarkedTestContents(n);
  test.roster.SetCells(1, 1, name);
  BuildSociomatrix(test.sociomatrix, test.roster, test.countText);
  for (int giver = 1; giver <= n; ++giver) test.sociomatrix.SetCells(giver % n + 1, giver, "+");
  ComputeTallies(test.sociomatrix, test.countText);
  return test;
}

// The first person named by a megabyte of letters, one word ("Ж").
TestDocument::Contents LongNameTest(int n) { return NamedTest(n, std::string(kMaxCellTextBytes, '\xC6')); }

// The first person named by a megabyte of words, as a pasted text has them.
TestDocument::Contents LongWordsNameTest(int n) {
  std::string name;
  while (name.size() < kMaxCellTextBytes) name += Ansi("Іваненко ");
  name.resize(kMaxCellTextBytes);
  return NamedTest(n, name);
}

// Closes the report window once it has shown the report (it starts empty): the events the
// counting lets through before the window opens must not close it early.
void CloseReportOnceShown() {
  QTimer::singleShot(5, Form4, [] {
    if (Form4->isVisible() && !IsLongWorkRunning() && !Form4->Memo1->document()->isEmpty())
      Form4->Close();
    else
      CloseReportOnceShown();
  });
}

void Report(benchmark::State& state, MakeTest makeTest) {
  MeasureStall(
      state, [] {},
      [] {
        CloseReportOnceShown();
        Trigger(Form1->N15);
      },
      makeTest);
}
void BM_Report(benchmark::State& state) { Report(state, RandomTestContents); }
void BM_ReportLongName(benchmark::State& state) { Report(state, LongNameTest); }
void BM_ReportLongWordsName(benchmark::State& state) { Report(state, LongWordsNameTest); }

void BM_SaveReportPdf(benchmark::State& state) {
  const std::string path = PathOf("stall-bench.pdf");
  MeasureStall(
      state, [] {}, [&] { WithAnswer(path, Form1->SaveReportPdfItem); });
  std::filesystem::remove(path);
}

// Closes the print preview once it has shown its pages: it paints them first, then shows, then
// draws the visible ones; what it lets through before it shows must not close it early.
void ClosePreviewOnceShown(int shownTicks = 0) {
  QTimer::singleShot(50, Form1, [shownTicks] {
    QPrintPreviewDialog* preview = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
      if (auto* found = qobject_cast<QPrintPreviewDialog*>(window); found && found->isVisible())
        preview = found;
    const bool shown = preview && !IsLongWorkRunning();
    if (shown && shownTicks >= 2)
      preview->reject();
    else
      ClosePreviewOnceShown(shown ? shownTicks + 1 : 0);
  });
}

void PrintPreview(benchmark::State& state, MakeTest makeTest) {
  MeasureStall(
      state, [] {},
      [] {
        ClosePreviewOnceShown();
        Trigger(Form1->PrintReportItem);
      },
      makeTest);
}
void BM_PrintPreview(benchmark::State& state) { PrintPreview(state, RandomTestContents); }
void BM_PrintPreviewLongName(benchmark::State& state) { PrintPreview(state, LongNameTest); }

void BM_SaveWorkbook(benchmark::State& state) {
  const std::string path = PathOf("stall-bench.xlsx");
  MeasureStall(
      state, [] {}, [&] { WithAnswer(path, Form1->SaveWorkbookItem); });
  std::filesystem::remove(path);
}

void Clear(benchmark::State& state, MakeTest makeTest) {
  MeasureStall(
      state, [] {}, [] { Trigger(Form1->N7); }, makeTest);
}
void BM_Clear(benchmark::State& state) { Clear(state, RandomTestContents); }
void BM_DenseClear(benchmark::State& state) { Clear(state, DenseTest); }

void UndoClearing(benchmark::State& state, MakeTest makeTest) {
  MeasureStall(
      state, [] { Trigger(Form1->N7); }, [] { Trigger(Form1->UndoItem); }, makeTest);
}
void BM_UndoClearing(benchmark::State& state) { UndoClearing(state, RandomTestContents); }
void BM_DenseUndoClearing(benchmark::State& state) { UndoClearing(state, DenseTest); }

void BM_RedoClearing(benchmark::State& state) {
  MeasureStall(
      state,
      [] {
        Trigger(Form1->N7);
        Trigger(Form1->UndoItem);
      },
      [] { Trigger(Form1->RedoItem); });
}

// Since when a picture is awaited: the time, and the processor time of all threads, which on a
// busy machine tells the work done better.
struct Since {
  Since() { wall.start(); }
  QElapsedTimer wall;
  qint64 cpu = CpuNs(CLOCK_PROCESS_CPUTIME_ID);
};

// Milliseconds until the persons of a new picture were first painted.
struct PersonsShown {
  double wallMs = 0;
  double cpuMs = 0;
};

// Runs the event loop until the sociogram window shows a picture other than `before` with its
// ties painted and its panels filled.
PersonsShown AwaitSociogram(const SociogramScene* before, const Since& since) {
  SociogramView* view = SociogramForm->View;
  const auto shown = [view, before] { return view->Scene() && view->Scene() != before; };
  std::optional<PersonsShown> personsShown;
  struct PaintWatch : QObject {
    std::function<void()> onPaint;
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
      if (event->type() == QEvent::Paint) onPaint();
      return false;
    }
  } watch;
  bool painted = false;
  watch.onPaint = [&] { painted = painted || shown(); };
  view->viewport()->installEventFilter(&watch);
  while (!painted || view->TiesPending() || !SociogramForm->IsCurrent()) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    if (painted && !personsShown) {
      personsShown = PersonsShown{static_cast<double>(since.wall.nsecsElapsed()) / 1e6,
                                  static_cast<double>(CpuNs(CLOCK_PROCESS_CPUTIME_ID) - since.cpu) / 1e6};
    }
  }
  // The ties' image, once ready, is shown by the next paint.
  QCoreApplication::processEvents();
  view->viewport()->removeEventFilter(&watch);
  return *personsShown;
}

// Opens the sociogram window and waits for its picture.
void OpenSociogram() {
  const Since since;
  Form1->SociogramItem->trigger();
  AwaitSociogram(nullptr, since);
}

void ReportPersonsShown(benchmark::State& state, const PersonsShown& shown) {
  state.counters["persons_shown_ms"] = shown.wallMs;
  state.counters["persons_shown_cpu_ms"] = shown.cpuMs;
}

void BM_SociogramOpen(benchmark::State& state) {
  PersonsShown shown;
  MeasureStall(
      state, [] {},
      [&] {
        const Since since;
        Trigger(Form1->SociogramItem);
        shown = AwaitSociogram(nullptr, since);
      });
  ReportPersonsShown(state, shown);
}

// One mark changed by a double click on a cell far from the first, the sociogram open: the
// picture is laid out again.
void BM_SociogramMarkChange(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  PersonsShown shown;
  MeasureStall(state, OpenSociogram, [&] {
    const SociogramScene* before = SociogramForm->View->Scene();
    const Since since;
    Form1->StringGrid1->Table().SetCurrent(n / 2, 1);
    Form1->StringGrid1DblClick();
    shown = AwaitSociogram(before, since);
  });
  ReportPersonsShown(state, shown);
}

// Accepts the next modal dialog (the picture's size) as it stands.
void AcceptNextDialog() {
  QTimer::singleShot(0, Form1, [] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->accept();
  });
}

void BM_SociogramPng(benchmark::State& state) {
  const std::string path = PathOf("stall-bench.png");
  MeasureStall(state, OpenSociogram, [&] {
    AcceptNextDialog();
    WithAnswer(path, SociogramForm->PngCommand);
  });
  std::filesystem::remove(path);
}

void BM_SociogramSvg(benchmark::State& state) {
  const std::string path = PathOf("stall-bench.svg");
  MeasureStall(state, OpenSociogram, [&] { WithAnswer(path, SociogramForm->SvgCommand); });
  std::filesystem::remove(path);
}

void BM_SociogramPdf(benchmark::State& state) {
  const std::string path = PathOf("stall-bench.pdf");
  MeasureStall(state, OpenSociogram, [&] { WithAnswer(path, SociogramForm->PdfCommand); });
  std::filesystem::remove(path);
}

void BM_SociogramPrintPreview(benchmark::State& state) {
  MeasureStall(state, OpenSociogram, [] {
    ClosePreviewOnceShown();
    Trigger(SociogramForm->PrintCommand);
  });
}

// The split into groups of ten as it runs for four seconds, then stopped, keeping the best split
// found, which the window then shows; the window is opened before, untimed.
void BM_TeamsSearch(benchmark::State& state) {
  MeasureStall(
      state,
      [&] {
        Trigger(Form1->findChild<TMenuItem*>(QStringLiteral("TeamsItem")));
        TeamsForm->TeamCountSpin->setValue(static_cast<int>(state.range(0) / 10));
      },
      [&] {
        TeamsForm->TeamsRunButton->click();
        QEventLoop running;
        QTimer::singleShot(4000, &running, [&] { TeamsForm->CancelButton->click(); });
        QTimer done;
        QObject::connect(&done, &QTimer::timeout, &running, [&] {
          if (!TeamsForm->IsComputing()) running.quit();
        });
        done.start(5);
        running.exec();
        QCoreApplication::processEvents();
      });
}

void Sizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->Arg(10000)->Arg(46341)->Iterations(1)->Unit(benchmark::kMillisecond);
}

void DenseSize(benchmark::internal::Benchmark* benchmark) {
  benchmark->Arg(6000)->Iterations(1)->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_OpenTextExport)->Apply(Sizes);
BENCHMARK(BM_OpenTestFile)->Apply(Sizes);
BENCHMARK(BM_SaveTextExport)->Apply(Sizes);
BENCHMARK(BM_SaveTestFile)->Apply(Sizes);
BENCHMARK(BM_Count)->Apply(Sizes);
BENCHMARK(BM_Report)->Apply(Sizes);
BENCHMARK(BM_ReportLongName)->Arg(6)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportLongWordsName)->Arg(6)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveReportPdf)->Apply(Sizes);
BENCHMARK(BM_SaveWorkbook)->Apply(Sizes);
BENCHMARK(BM_Clear)->Apply(Sizes);
BENCHMARK(BM_UndoClearing)->Apply(Sizes);
BENCHMARK(BM_RedoClearing)->Apply(Sizes);
BENCHMARK(BM_SociogramOpen)->Apply(Sizes);
BENCHMARK(BM_SociogramMarkChange)->Arg(46341)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SociogramPng)->Apply(Sizes);
BENCHMARK(BM_SociogramSvg)->Apply(Sizes);
BENCHMARK(BM_SociogramPdf)->Apply(Sizes);
BENCHMARK(BM_SociogramPrintPreview)->Apply(Sizes);
BENCHMARK(BM_PrintPreview)->Apply(Sizes);
BENCHMARK(BM_TeamsSearch)->Arg(10000)->Arg(46341)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintPreviewLongName)->Arg(6)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DenseOpenTextExport)->Apply(DenseSize);
BENCHMARK(BM_DenseOpenTestFile)->Apply(DenseSize);
BENCHMARK(BM_DenseClear)->Apply(DenseSize);
BENCHMARK(BM_DenseUndoClearing)->Apply(DenseSize);

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  TApplication application(argc, argv);
  return RunBenchmarks(argc, argv);
}
