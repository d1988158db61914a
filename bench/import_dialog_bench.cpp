// The import's preview over a form's file (AnswersFile.h, a time stamp first and some names of no
// roster person) of as many rows as the roster has persons: opening it (reading, matching, guessing
// the columns, the first paint), changing a column's role, pairing a name by hand and scrolling the
// rows, each with the dialog painted again. In-process on the offscreen platform with the program's
// real windows.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <memory>

#include "AnswersFile.h"
#include "BenchSupport.h"
#include "answers/AnswerTarget.h"
#include "answers/ImportAnswersDialog.h"
#include "app/Startup.h"
#include "platform/core/Convert.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/Controls.h"
#include "roster/Unit2.h"
#include "sociomatrix/Unit1.h"

namespace {

// The program's windows with a roster of n persons, and their answers file on disk.
class ImportSetup {
 public:
  explicit ImportSetup(int n) : m_company(MakeCompany(n, true)) {
    CreateForms();
    CellTable& roster = Form2->StringGrid1->Table();
    roster.SetRowCount(n + 1);
    for (int k = 1; k <= n; ++k) roster.SetCells(1, k, m_company.roster.Cells(1, k));
    Form2->Edit1->SetText(IntToStr(n));
    Form2->Button1Click();
    m_path = m_folder.filePath(QStringLiteral("відповіді.csv")).toStdString();
    QFile file(QString::fromStdString(m_path));
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(m_company.file.data(), static_cast<qint64>(m_company.file.size())) !=
            static_cast<qint64>(m_company.file.size()))
      throw std::runtime_error("the answers file cannot be written");
  }
  ~ImportSetup() { DestroyForms(); }
  ImportSetup(const ImportSetup&) = delete;
  ImportSetup& operator=(const ImportSetup&) = delete;

  // A dialog over the file, shown and painted.
  std::unique_ptr<ImportAnswersDialog> Open() const {
    auto dialog = std::make_unique<ImportAnswersDialog>(
        *Form1->findChild<AnswerTarget*>(QStringLiteral("AnswerTarget")));
    dialog->Load(m_path);
    dialog->show();
    dialog->repaint();
    QCoreApplication::processEvents();
    return dialog;
  }

 private:
  Company m_company;
  QTemporaryDir m_folder;
  std::string m_path;
};

void BM_OpenImportPreview(benchmark::State& state) {
  const ImportSetup setup(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::unique_ptr<ImportAnswersDialog> dialog = setup.Open();
    state.PauseTiming();
    dialog.reset();
    state.ResumeTiming();
  }
}

// The rejections column left out and taken again, in turns.
void BM_ChangeColumnRole(benchmark::State& state) {
  const ImportSetup setup(static_cast<int>(state.range(0)));
  const std::unique_ptr<ImportAnswersDialog> dialog = setup.Open();
  bool ignored = false;
  for (auto _ : state) {
    ignored = !ignored;
    dialog->RoleBox(3)->setCurrentIndex(ignored ? ImportAnswersDialog::Ignored
                                                : ImportAnswersDialog::RejectionsRole);
    dialog->repaint();
  }
}

// Names no rule found, paired with a person and left out again, in turns.
void BM_PairName(benchmark::State& state) {
  const ImportSetup setup(static_cast<int>(state.range(0)));
  const std::unique_ptr<ImportAnswersDialog> dialog = setup.Open();
  const int names = dialog->UnmatchedTable->model()->rowCount();
  if (names == 0) {
    state.SkipWithError("no unmatched names");
    return;
  }
  int row = 0;
  bool pair = false;
  for (auto _ : state) {
    pair = !pair;
    QComboBox* box = dialog->PairBox(row);
    box->setCurrentIndex(pair ? 1 + row % (box->count() - 1) : 0);
    dialog->repaint();
    if (!pair) row = (row + 1) % names;
  }
  state.counters["unmatched"] = names;
}

// The rows scrolled a page at a time down and back up.
void BM_ScrollPreview(benchmark::State& state) {
  const ImportSetup setup(static_cast<int>(state.range(0)));
  const std::unique_ptr<ImportAnswersDialog> dialog = setup.Open();
  QScrollBar* bar = dialog->PreviewTable->verticalScrollBar();
  int step = bar->pageStep();
  for (auto _ : state) {
    if (bar->value() + step > bar->maximum() || bar->value() + step < 0) step = -step;
    bar->setValue(bar->value() + step);
    dialog->PreviewTable->viewport()->repaint();
  }
}

BENCHMARK(BM_OpenImportPreview)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChangeColumnRole)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PairName)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollPreview)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  TApplication application(argc, argv);
  return RunBenchmarks(argc, argv);
}
