// Painting a sociomatrix of the largest group the program accepts, drawn as the main window draws
// it: a full repaint at the top-left and in the middle of the table, and one scroll step.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <map>
#include <memory>
#include <optional>

#include "BenchSupport.h"
#include "platform/core/Convert.h"
#include "platform/core/Text.h"
#include "platform/widgets/StringGrid.h"
#include "sociomatrix/Sociomatrix.h"

namespace {

constexpr int kGroupSize = kMaxGroupSize;

// A built sociomatrix of kGroupSize persons, each choosing 5 others and rejecting 3, with its
// tallies, shown in a grid whose viewport has the given size.
class SociomatrixView {
 public:
  explicit SociomatrixView(QSize viewport) : m_image(viewport, QImage::Format_RGB32) {
    QFont font("Tahoma");
    font.setPixelSize(11);
    m_grid.setFont(font);
    m_grid.setFrameStyle(QFrame::NoFrame);
    m_grid.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid.resize(viewport);

    CellTable roster;
    for (int person = 1; person <= kGroupSize; ++person) {
      roster.SetCells(1, person, Ansi("Петренко-") + IntToStr(person) + Ansi(" І.П."));
    }
    BuildSociomatrix(m_grid.Table(), roster, m_groupSizeText);
    for (int person = 1; person <= kGroupSize; ++person) {
      for (int step = 1; step <= 8; ++step) {
        const int other = (person - 1 + step) % kGroupSize + 1;
        m_grid.SetCells(other, person, step <= 5 ? "+" : "-");
      }
    }
    ComputeTallies(m_grid.Table(), m_groupSizeText);
    m_grid.OnDrawCell = [this](int col, int row, TRect rect, TGridDrawState) { DrawCell(col, row, rect); };
    m_grid.show();
  }

  TStringGrid& Grid() { return m_grid; }

  void Repaint() {
    m_grid.viewport()->render(&m_image);
    benchmark::DoNotOptimize(m_image.constBits());
  }

  // Scrolls to a place and paints until the rows in view have grown to their texts.
  void ScrollTo(int colValue, int rowValue) {
    m_grid.horizontalScrollBar()->setValue(colValue);
    m_grid.verticalScrollBar()->setValue(rowValue);
    for (int pass = 0; pass < 4; ++pass) Repaint();
  }

 private:
  // What the main window's drawing handler does for each cell.
  void DrawCell(int col, int row, TRect rect) {
    static constexpr unsigned kAlignmentByColumn[] = {DT_LEFT, DT_CENTER, DT_RIGHT};
    TCanvas& canvas = *m_grid.Canvas();
    canvas.FillRect(rect);
    const TRect inset{rect.Left + 3, rect.Top, rect.Right - 3, rect.Bottom};
    const int height =
        canvas.DrawText(m_grid.Cells(col, row), inset, kAlignmentByColumn[col % 3] | DT_WORDBREAK);
    if (height > m_grid.RowHeights(row)) m_grid.SetRowHeights(row, height);
    const std::optional<int> groupSize = TryGroupSize(m_groupSizeText);
    if (groupSize && IsBlackedOut(col, row, *groupSize)) {
      canvas.Brush.Color = clBlack;
      canvas.FillRect(inset);
    }
  }

  TStringGrid m_grid;
  QImage m_image;
  std::string m_groupSizeText = IntToStr(kGroupSize);
};

// The views, one per viewport size, made once. They hold widgets, so they go before the application.
std::map<std::pair<int, int>, std::unique_ptr<SociomatrixView>> views;

SociomatrixView& View(int width, int height) {
  std::unique_ptr<SociomatrixView>& view = views[{width, height}];
  if (!view) view = std::make_unique<SociomatrixView>(QSize(width, height));
  return *view;
}

void BM_FullRepaintAtTopLeft(benchmark::State& state) {
  SociomatrixView& view = View(int(state.range(0)), int(state.range(1)));
  view.ScrollTo(0, 0);
  for (auto _ : state) view.Repaint();
}

void BM_FullRepaintInTheMiddle(benchmark::State& state) {
  SociomatrixView& view = View(int(state.range(0)), int(state.range(1)));
  view.ScrollTo(kGroupSize / 2, kGroupSize / 2);
  for (auto _ : state) view.Repaint();
}

// One row down or up, alternately, and the repaint that follows.
void BM_ScrollStepAndRepaint(benchmark::State& state) {
  SociomatrixView& view = View(int(state.range(0)), int(state.range(1)));
  view.ScrollTo(kGroupSize / 2, kGroupSize / 2);
  QScrollBar* rows = view.Grid().verticalScrollBar();
  int step = 1;
  for (auto _ : state) {
    rows->setValue(rows->value() + step);
    step = -step;
    view.Repaint();
  }
}

void ViewportSizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->Args({523, 361})->Args({1280, 1024})->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_FullRepaintAtTopLeft)->Apply(ViewportSizes);
BENCHMARK(BM_FullRepaintInTheMiddle)->Apply(ViewportSizes);
BENCHMARK(BM_ScrollStepAndRepaint)->Apply(ViewportSizes);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const int result = RunBenchmarks(argc, argv);
  views.clear();
  return result;
}
