// The sociogram at the sizes the program allows: layouts, subgroups, the GUI thread's share of a
// mark step, the first paint of the window's view, the background image of ties, and the PDF
// export. Random groups in which each person gives about five "+" and three "-" (at the largest
// group about 370 000 ties).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <map>
#include <memory>
#include <random>

#include "../tests/support/PlantedCompany.h"
#include "BenchSupport.h"
#include "RandomTest.h"
#include "platform/core/Convert.h"
#include "sociogram/SociogramExport.h"
#include "sociogram/SociogramView.h"
#include "sociogram/SubunitOverview.h"
#include "sociomatrix/Sociomatrix.h"

namespace {

// One group per size, made once.
const NeighbourhoodGroup& GroupOf(int n) {
  static std::map<int, std::unique_ptr<NeighbourhoodGroup>> groups;
  auto& group = groups[n];
  if (!group) group = std::make_unique<NeighbourhoodGroup>(MakeNeighbourhoodGroup(n));
  return *group;
}

std::shared_ptr<const SociogramScene> SceneOf(int n) {
  static std::map<int, std::shared_ptr<const SociogramScene>> scenes;
  auto& scene = scenes[n];
  if (!scene) {
    const NeighbourhoodGroup& group = GroupOf(n);
    scene = std::make_shared<SociogramScene>(
        BuildSociogramScene(CopySociogramInput(group.marks, group.roster, n), false));
  }
  return scene;
}

void ReportPeakMemory(benchmark::State& state) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024;
}

void BM_TargetLayout(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const SociogramData data = SceneOf(n)->data;
  for (auto _ : state) benchmark::DoNotOptimize(TargetLayout(data));
  state.counters["ties"] = static_cast<double>(data.ties.size());
}
BENCHMARK(BM_TargetLayout)
    ->Arg(150)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(kMaxGroupSize)
    ->Unit(benchmark::kMillisecond);

void BM_MaximalCliques(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const SociogramData data = SceneOf(n)->data;
  for (auto _ : state) benchmark::DoNotOptimize(FindSubgroups(data));
}
BENCHMARK(BM_MaximalCliques)->Arg(150)->Arg(10000)->Arg(kMaxGroupSize)->Unit(benchmark::kMillisecond);

void BM_SuggestedGroups(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const SociogramData data = SceneOf(n)->data;
  for (auto _ : state) benchmark::DoNotOptimize(SuggestGroups(data));
}
BENCHMARK(BM_SuggestedGroups)->Arg(150)->Arg(10000)->Unit(benchmark::kMillisecond);

// What a mark step costs the GUI thread: the copy of the marks handed to the computation.
void BM_MarkStepOnGuiThread(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const NeighbourhoodGroup& group = GroupOf(n);
  for (auto _ : state) benchmark::DoNotOptimize(CopySociogramInput(group.marks, group.roster, n));
}
BENCHMARK(BM_MarkStepOnGuiThread)->Arg(150)->Arg(kMaxGroupSize)->Unit(benchmark::kMillisecond);

// The whole computation of a picture from the tables (off the GUI thread above 2 000 persons).
void BM_SceneFromTables(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const NeighbourhoodGroup& group = GroupOf(n);
  for (auto _ : state)
    benchmark::DoNotOptimize(BuildSociogramScene(CopySociogramInput(group.marks, group.roster, n), false));
  ReportPeakMemory(state);
}
BENCHMARK(BM_SceneFromTables)->Arg(150)->Arg(1000)->Arg(kMaxGroupSize)->Unit(benchmark::kMillisecond);

// A picture with its cliques drawn as cliques, rings or free, up to the largest group that draws
// them: the cliques found and the ones outlined are counted.
void BM_SceneWithCliques(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  // Persons in fours who all choose each other, every tenth four sharing its last person with the
  // next; each person also chooses one of another four and rejects one.
  NeighbourhoodGroup group;
  for (int person = 1; person <= n; ++person) {
    group.roster.SetCells(0, person, "sgt");
    group.roster.SetCells(1, person, "Person-" + IntToStr(person) + " A.B.");
  }
  for (int first = 1; first + 3 <= n; first += 4) {
    const int last = (first / 4) % 10 == 9 && first + 4 <= n ? first + 4 : first + 3;
    for (int a : {first, first + 1, first + 2, last})
      for (int b : {first, first + 1, first + 2, last})
        if (a != b) group.marks.SetCells(b, a, "+");
  }
  for (int giver = 1; giver <= n; ++giver) {
    const int chosen = (giver + 13 - 1) % n + 1, rejected = (giver + 29 - 1) % n + 1;
    if (group.marks.Cells(giver, chosen).empty()) group.marks.SetCells(chosen, giver, "+");
    if (group.marks.Cells(giver, rejected).empty() && group.marks.Cells(rejected, giver).empty())
      group.marks.SetCells(rejected, giver, "-");
  }
  SceneRequest request;
  request.freeLayout = state.range(1) != 0;
  SociogramScene scene;
  for (auto _ : state) {
    scene = BuildSociogramScene(CopySociogramInput(group.marks, group.roster, n), request);
    benchmark::DoNotOptimize(scene.layout.outlined.data());
  }
  state.counters["cliques"] = static_cast<double>(scene.subgroups.cliques.size());
  state.counters["outlined"] = static_cast<double>(scene.layout.outlined.size());
}
BENCHMARK(BM_SceneWithCliques)
    ->Args({150, 0})
    ->Args({150, 1})
    ->Args({kCommunityGroupSize, 0})
    ->Args({kCommunityGroupSize, 1})
    ->Unit(benchmark::kMillisecond);

// A mark step's new picture, started from the last one: one "+" added between persons far apart.
void BM_MarkStepRelayout(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const bool freeLayout = state.range(1) != 0;
  NeighbourhoodGroup group = GroupOf(n);
  SceneRequest request;
  request.freeLayout = freeLayout;
  request.previous = std::make_shared<SociogramScene>(
      BuildSociogramScene(CopySociogramInput(group.marks, group.roster, n), request));
  group.marks.SetCells(n / 2, 1, group.marks.Cells(n / 2, 1) == "+" ? "" : "+");
  const SociogramData data = BuildSociogramData(CopySociogramInput(group.marks, group.roster, n));
  LayoutContinuity continuity{&request.previous->layout,
                              PersonsWithChangedTies(request.previous->data, data)};
  for (auto _ : state) {
    benchmark::DoNotOptimize(freeLayout ? ForceLayout(data, {}, continuity)
                                        : TargetLayout(data, {}, continuity));
  }
}
BENCHMARK(BM_MarkStepRelayout)
    ->Args({150, 0})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Unit(benchmark::kMillisecond);

void BM_FreeLayout(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto scene = SceneOf(n);
  for (auto _ : state) benchmark::DoNotOptimize(ForceLayout(scene->data));
}
BENCHMARK(BM_FreeLayout)->Arg(150)->Arg(1000)->Unit(benchmark::kMillisecond);

// The overview of sub-units as the window makes it on the GUI thread: the whole group's figures
// for the attention list, then the nodes and edges, for planted squads of 10, 3 to a platoon.
void BM_SubunitOverview(benchmark::State& state) {
  const PlantedCompany company =
      MakePlantedSquads(static_cast<int>(state.range(0)) / PlantedCompany::kSquadSize);
  const int n = static_cast<int>(company.subunits.size());
  for (auto _ : state) {
    const SociogramData whole = BuildSociogramData(company.marks, company.roster, n);
    benchmark::DoNotOptimize(OverviewOfSubunits(company.marks, n, company.subunits, whole.attention));
  }
}
BENCHMARK(BM_SubunitOverview)->Arg(150)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Layout and first paint of the view in a 1280 x 1024 window. At the largest group this is what
// shows the persons; the ties' image is painted on another thread (BM_TieImage).
void BM_LayoutAndFirstPaint(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const NeighbourhoodGroup& group = GroupOf(n);
  QImage image(1280, 1024, QImage::Format_RGB32);
  for (auto _ : state) {
    auto view = std::make_unique<SociogramView>();
    view->resize(1280, 1024);
    const SociogramInput input = CopySociogramInput(group.marks, group.roster, n);
    if (n > 2000) state.PauseTiming();  // computed off the GUI thread; timed in BM_SceneFromTables
    auto scene = std::make_shared<const SociogramScene>(BuildSociogramScene(input, false));
    if (n > 2000) state.ResumeTiming();
    view->SetScene(scene);
    view->viewport()->render(&image);
    benchmark::DoNotOptimize(image.constBits());
    state.PauseTiming();  // the view waits for its image of ties when it goes
    view.reset();
    state.ResumeTiming();
  }
  ReportPeakMemory(state);
}
BENCHMARK(BM_LayoutAndFirstPaint)->Arg(150)->Arg(1000)->Arg(kMaxGroupSize)->Unit(benchmark::kMillisecond);

// The repaint after the pointer moved from one person onto the next: the two persons' areas.
void BM_HoverRepaint(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  SociogramView view;
  view.resize(1280, 1024);
  view.SetScene(SceneOf(n));
  QImage image(1280, 1024, QImage::Format_RGB32);
  SociogramPaintOptions options;
  for (auto _ : state) {
    const QRegion area = QRegion(view.PersonArea(options.hovered < 0 ? 0 : options.hovered));
    options.hovered = (options.hovered + 1) % n;
    view.SetOptions(options);
    view.viewport()->render(&image, QPoint(), area + QRegion(view.PersonArea(options.hovered)));
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_HoverRepaint)->Arg(150)->Unit(benchmark::kMillisecond);

// The background job of the largest group: every tie painted into the view's image.
void BM_TieImage(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto scene = SceneOf(n);
  QImage image(1280, 1024, QImage::Format_ARGB32_Premultiplied);
  const double extent = scene->layout.extent + 60;
  const double zoom = 1024 / (2 * extent);
  for (auto _ : state) {
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.translate(640, 512);
    painter.scale(zoom, zoom);
    PaintSociogramTies(painter, *scene, SociogramPaintOptions{}, 1 / zoom,
                       QRectF(-extent, -extent, 2 * extent, 2 * extent));
  }
  ReportPeakMemory(state);
}
BENCHMARK(BM_TieImage)->Arg(1000)->Arg(kMaxGroupSize)->Unit(benchmark::kMillisecond);

void BM_PdfExport(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto scene = SceneOf(n);
  const std::string path = QDir::temp().filePath(QStringLiteral("sociogram_bench.pdf")).toStdString();
  const TitleBlock title =
      MakeTitleBlock("Соціограма", "Рота", LocalToday(), "З ким би ви пішли в розвідку?", n);
  for (auto _ : state) WriteSociogramPdf(path, *scene, SociogramPaintOptions{}, title);
  QFile::remove(QString::fromStdString(path));
}
BENCHMARK(BM_PdfExport)->Arg(150)->Unit(benchmark::kMillisecond);

}  // namespace

OFFSCREEN_BENCHMARK_MAIN()
