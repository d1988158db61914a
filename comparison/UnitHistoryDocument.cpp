/*
 * Paints a unit's history as a landscape A4 PDF in memory, then hands the finished bytes to the
 * document file. One QPainter and one PageFlow are shared by four painters that run in page order:
 * summary with the index chart, persons, periods, sub-units. The flow carries the position down
 * the pages, so their order is the order of the document. The figures come ready from UnitHistory;
 * the code here only lays them out. Names of persons and sub-units are Windows-1251 and pass
 * through Shown, while labels, flags and warnings are already UTF-8 and pass through Utf8.
 */
#include "comparison/UnitHistoryDocument.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <algorithm>
#include <array>
#include <cmath>

#include "documents/DocumentFile.h"
#include "painting/DocumentPainting.h"
#include "painting/PageFlow.h"
#include "painting/PaintedBytes.h"
#include "platform/core/Text.h"
#include "platform/widgets/QtText.h"
#include "report/IndexText.h"
#include "sociomatrix/Marks.h"

namespace {

QString Utf8(const std::string& text) { return QString::fromStdString(text); }
// A name or sub-unit as a page shows it.
QString Shown(const std::string& cp1251) { return ShownText(Utf8(Cp1251ToUtf8(cp1251))); }

// PaintSummary turns this into device units through the painter's resolution.
constexpr double kChartHeightMm = 95;

// One index of the chart: its legend text, its pen and a pointer to the member holding it, so that
// the range, the lines and the dots all come from the same loop over kChartLines.
struct ChartLine {
  const char* name;
  double GroupIndices::*index;
  QColor color;
  Qt::PenStyle style;
  double width;  // in pixels: a line that coincides with a wider one shows over it
};
// Ordered from the widest to the narrowest. PaintIndexChart draws in this order, so a later,
// thinner line lies on top of an equal one; with the widths reversed the earlier line would be
// hidden.
const std::array<ChartLine, 3> kChartLines = {
    {{"Індекс єдності", &GroupIndices::unity, QColor(0, 90, 170), Qt::SolidLine, 3.2},
     {"Індекс розрідності", &GroupIndices::disunity, QColor(192, 0, 0), Qt::DashLine, 2},
     {"Індекс згуртованості", &GroupIndices::cohesion, QColor(0, 140, 60), Qt::DashDotLine, 1.4}}};

// A step of 1, 2 or 5 times a power of ten that divides `span` into about five.
double GridStep(double span) {
  // The span must be above zero for the logarithm. A span of 0.75 gives rough 0.15 and power 0.1;
  // 0.1 is too small, so the step is 0.2.
  const double rough = span / 5;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  for (const double factor : {1.0, 2.0, 5.0})
    if (factor * power >= rough) return factor * power;
  // Reached when rough is more than 5 powers: a span of 4 gives rough 0.8 and power 0.1, so the
  // step is 1.
  return 10 * power;
}

// A value of the grid: as few digits as it has, with the locale's separator.
QString GridValueText(double value, char separator) {
  // Adding up steps from a negative low may land a hair off zero, which would print as a number
  // with an exponent; four significant digits also hide such residue in the other values.
  QString text = QString::number(std::abs(value) < 1e-12 ? 0.0 : value, 'g', 4);
  return text.replace(QLatin1Char('.'), QLatin1Char(separator));
}

// The group's indices over the tests: one line per index, the tests at their dates on the x axis,
// the values' range on the y axis with its grid, a legend above.
void PaintIndexChart(QPainter& painter, const QRectF& area, const UnitHistory& history, char separator,
                     double pixel) {
  // The painter belongs to the page flow as well, so the font, pen, brush and antialiasing set
  // here are undone at the end.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  const QFont font = DocumentFont(8);
  const QFontMetricsF metrics(font, painter.device());
  painter.setFont(font);
  // Starting both at 0 keeps zero on the axis even when all the values lie on one side of it.
  double low = 0, high = 0;
  for (const GroupIndices& test : history.groups)
    for (const ChartLine& line : kChartLines) {
      low = std::min(low, test.*line.index);
      high = std::max(high, test.*line.index);
    }
  // With every index at zero the range would be empty; GridStep would take the logarithm of zero
  // and yOf would divide by zero.
  if (high - low < 1e-9) high = low + 1;
  const double step = GridStep(high - low);
  // Widens the range outward to whole steps, so that grid lines fall on both ends: -0.13 to 0.62
  // with a step of 0.2 becomes -0.2 to 0.8.
  low = std::floor(low / step) * step;
  high = std::ceil(high / step) * step;

  const double legendHeight = metrics.height() * 1.8;
  const double axisLabels = metrics.height() * 2.6;
  const double left = area.left() + metrics.horizontalAdvance(QStringLiteral("0,0000")) + 6 * pixel;
  const double margin = std::max(40 * pixel, metrics.horizontalAdvance(QStringLiteral("00.00.0000")) / 2);
  // The plot is inset by half a margin on both sides, so the first and last tests stand clear of
  // the value axis and of the end of the grid lines.
  const QRectF plot(left + margin / 2, area.top() + legendHeight, area.right() - left - margin,
                    area.height() - legendHeight - axisLabels);
  // Device y grows downward, so low maps to the bottom edge and high to the top.
  const auto yOf = [&](double value) { return plot.bottom() - (value - low) / (high - low) * plot.height(); };
  const std::vector<double> timeline = TestTimeline(history.dates);
  const auto xOf = [&](size_t test) { return plot.left() + timeline[test] * plot.width(); };

  // The grid of values, the axes and the tests' ticks.
  for (double value = low; value <= high + step / 2; value += step) {
    // The loop runs to half a step past high, because rounding in the repeated addition could
    // otherwise lose the topmost line.
    const double y = yOf(value);
    painter.setPen(QPen(QColor(210, 210, 210), 0.6 * pixel));
    painter.drawLine(QPointF(left, y), QPointF(plot.right() + margin / 2, y));
    painter.setPen(Qt::black);
    painter.drawText(
        QRectF(area.left(), y - metrics.height() / 2, left - area.left() - 4 * pixel, metrics.height()),
        Qt::AlignRight | Qt::AlignVCenter, GridValueText(value, separator));
  }
  painter.setPen(QPen(Qt::black, 0.8 * pixel));
  painter.drawLine(QPointF(left, plot.bottom()), QPointF(plot.right() + margin / 2, plot.bottom()));
  painter.drawLine(QPointF(left, plot.top()), QPointF(left, plot.bottom()));
  for (size_t t = 0; t < history.dates.size(); ++t) {
    const double x = xOf(t);
    painter.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + 3 * pixel));
    const QString label =
        QStringLiteral("%1. %2").arg(static_cast<int>(t) + 1).arg(Utf8(TestDateText(history.dates[t])));
    painter.drawText(QRectF(x - margin, plot.bottom() + 4 * pixel, 2 * margin, metrics.height() * 2),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, label);
  }

  // The lines, each with a dot per test, and the legend.
  double legendX = left;
  for (const ChartLine& line : kChartLines) {
    // With a single test the path is only a starting point and draws no line; the dot below still
    // shows the value.
    QPainterPath path;
    for (size_t t = 0; t < history.groups.size(); ++t) {
      const QPointF point(xOf(t), yOf(history.groups[t].*line.index));
      if (t == 0)
        path.moveTo(point);
      else
        path.lineTo(point);
    }
    const QPen pen(line.color, line.width * pixel, line.style, Qt::RoundCap);
    painter.setPen(pen);
    // The previous index left its dot colour in the brush, and drawPath would fill the shape
    // enclosed by the line with it.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    // A thin solid outline for the dots; the line's own pen would dash it.
    painter.setPen(QPen(line.color, 0));
    painter.setBrush(line.color);
    // The radius follows the line's width, 4.8 pixels for the widest and 3 for the narrowest, so
    // coinciding dots show as rings.
    const double dot = (line.width + 1.6) * pixel;
    for (size_t t = 0; t < history.groups.size(); ++t)
      painter.drawEllipse(QPointF(xOf(t), yOf(history.groups[t].*line.index)), dot, dot);
    const double y = area.top() + legendHeight / 2;
    painter.setPen(pen);
    painter.drawLine(QPointF(legendX, y), QPointF(legendX + 28 * pixel, y));
    painter.setPen(Qt::black);
    const QString name = QString::fromUtf8(line.name);
    // drawText takes the baseline here, so the offset centres the name on its sample line.
    painter.drawText(QPointF(legendX + 34 * pixel, y + metrics.ascent() / 2 - metrics.descent() / 2), name);
    legendX += 34 * pixel + metrics.horizontalAdvance(name) + 20 * pixel;
  }
  painter.restore();
}

// Numbers the tests from 1; the chart's ticks and the header of the persons' table use the same
// numbers.
TitleBlock HistoryTitleBlock(const UnitHistory& history) {
  TitleBlock block{"Динаміка підрозділу", {}};
  block.lines.push_back("Тестів: " + std::to_string(history.labels.size()) +
                        "; осіб у них: " + std::to_string(history.persons.size()));
  for (size_t t = 0; t < history.labels.size(); ++t)
    block.lines.push_back(std::to_string(t + 1) + ". " + history.labels[t] + " (" +
                          TestDateText(history.dates[t]) + ")");
  return block;
}

// Lists the persons in the order of history.attention, which holds indices into history.persons,
// then puts the chart under its own heading.
void PaintSummary(PageFlow& flow, QPainter& painter, const UnitHistory& history, char separator) {
  flow.TitleBlockAtTop(HistoryTitleBlock(history));
  flow.Heading(history.attention.empty()
                   ? QStringLiteral("Потребують уваги: немає")
                   : QStringLiteral("Потребують уваги — %1").arg(history.attention.size()));
  for (size_t i = 0; i < history.attention.size(); ++i) {
    const HistoryPerson& person = history.persons[history.attention[i]];
    QString text = QStringLiteral("%1. %2").arg(i + 1).arg(Shown(person.name));
    if (!person.subunit.empty()) text += QStringLiteral(" (%1)").arg(Shown(person.subunit));
    // Both values go into one arg call, so a percent sign with a digit inside the first is not
    // taken for a placeholder.
    text += QStringLiteral(": %1; p в останньому тесті %2")
                .arg(Utf8(PersonFlagsText(person)), Utf8(ProbabilityText(person.lastP, separator)));
    flow.Text(text);
  }
  flow.Heading(QStringLiteral("Індекси групи в часі"));
  // Millimetres to device units: 95 mm at 300 dots per inch is about 1122.
  const double height = kChartHeightMm / 25.4 * painter.device()->logicalDpiY();
  PaintIndexChart(painter, flow.TakeArea(height), history, separator, flow.Pixel());
}

// A dash stands for a test the person is absent from. The group is read on the strength of figures
// alone, so figures and groups must be set for the same tests.
std::string TestCell(const HistoryPerson& person, size_t test) {
  if (!person.figures[test]) return "—";
  return "«+» " + std::to_string(person.figures[test]->choicesReceived) + ", «-» " +
         std::to_string(person.figures[test]->rejectionsReceived) + "\n" +
         SignificanceGroupWord(*person.groups[test]);
}

// Starts on a fresh page and is the one part that reports progress, once after each person's row.
void PaintPersons(PageFlow& flow, const UnitHistory& history, const ProgressCallback& progress) {
  flow.NewPage();
  flow.Heading(QStringLiteral("Особи"));
  flow.Text(
      QStringLiteral("Для кожного тесту: «+» і «-», отримані особою, і значущість (група за "
                     "ймовірностями отримати стільки ж випадково); «—» — особи в тесті немає."));
  const size_t tests = history.labels.size();
  // The shares add up to 1: the tests split 0.56 evenly, so four tests get 0.14 each, and the
  // name, sub-unit and flags take the rest.
  std::vector<double> shares = {0.17, 0.1};
  for (size_t t = 0; t < tests; ++t) shares.push_back(0.56 / static_cast<double>(tests));
  shares.push_back(0.17);
  QStringList header = {QStringLiteral("Особа"), QStringLiteral("Підрозділ")};
  for (size_t t = 0; t < tests; ++t)
    header << QStringLiteral("%1. %2").arg(static_cast<int>(t) + 1).arg(Utf8(TestDateText(history.dates[t])));
  header << QStringLiteral("Ознаки");
  flow.TableHeader(header, shares);
  long long written = 0;
  for (const HistoryPerson& person : history.persons) {
    QStringList cells = {Shown(person.name), Shown(person.subunit)};
    for (size_t t = 0; t < tests; ++t) cells << Utf8(TestCell(person, t));
    cells << Utf8(PersonFlagsText(person));
    flow.Row(cells, shares, false);
    if (progress) progress(++written, static_cast<long long>(history.persons.size()));
  }
  flow.EndTable();
}

void PaintPeriods(PageFlow& flow, const UnitHistory& history, char separator) {
  // A history without two tests in a row has no periods, and then the whole section is left out,
  // heading included.
  if (history.periods.empty()) return;
  flow.Heading(QStringLiteral("Періоди"));
  const std::vector<double> shares = {0.3, 0.14, 0.14, 0.1, 0.1, 0.1, 0.12};
  flow.TableHeader({QStringLiteral("Період"), QStringLiteral("Підрозділ"), QStringLiteral("Вид"),
                    QStringLiteral("З'явилися"), QStringLiteral("Зникли"), QStringLiteral("Збереглися"),
                    QStringLiteral("Жаккар")},
                   shares);
  // Writes one row per kind of tie, for the whole group and for a sub-unit alike; the label is
  // repeated in each row.
  const auto rows = [&](const std::string& label, const QString& subunit,
                        const std::array<TieChange, kTieSortCount>& ties) {
    for (int sort = 0; sort < kTieSortCount; ++sort) {
      const TieChange& t = ties[sort];
      // There may be no index for a kind of tie; its cell is then left blank rather than shown as
      // zero.
      const std::optional<double> jaccard = t.Jaccard();
      flow.Row({Utf8(label), subunit, QString::fromUtf8(TieSortName(static_cast<TieSort>(sort))),
                QString::number(t.formed), QString::number(t.broken), QString::number(t.kept),
                jaccard ? Utf8(IndexText(*jaccard, separator)) : QString()},
               shares, false);
    }
  };
  for (const HistoryPeriod& period : history.periods) {
    const std::string label = PeriodLabel(history, period);
    rows(label, QStringLiteral("уся група"), period.ties);
    for (const SubunitTieChanges& subunit : period.subunits) rows(label, Shown(subunit.name), subunit.ties);
  }
  flow.EndTable();
  flow.Space();
  flow.Text(QString::fromUtf8(kComparisonNote));
  // A second pass over the periods, so that the warnings stand under the finished table;
  // comparable periods give an empty string and add nothing.
  for (const HistoryPeriod& period : history.periods) {
    const std::string warning = PeriodWarning(history, period, separator);
    if (!warning.empty()) flow.Text(Utf8(warning));
  }
}

void PaintSubunits(PageFlow& flow, const UnitHistory& history, char separator) {
  flow.Heading(QStringLiteral("Підрозділи"));
  const std::vector<double> shares = {0.13, 0.2, 0.05, 0.08, 0.08, 0.08, 0.08, 0.1, 0.1, 0.1};
  flow.TableHeader({QStringLiteral("Підрозділ"), QStringLiteral("Тест"), QStringLiteral("Осіб"),
                    QStringLiteral("«+» всередині"), QStringLiteral("«-» всередині"),
                    QStringLiteral("«+» іншим"), QStringLiteral("«-» іншим"), QStringLiteral("Єдність"),
                    QStringLiteral("Розрідність"), QStringLiteral("Згуртованість")},
                   shares);
  const auto index = [&](double value) { return Utf8(IndexText(value, separator)); };
  for (size_t t = 0; t < history.groups.size(); ++t) {
    const GroupIndices& g = history.groups[t];
    // The whole group's rows fill only the three indices; the five empty cells keep those under
    // their headers.
    flow.Row({QStringLiteral("уся група"),
              Utf8(history.labels[t]),
              {},
              {},
              {},
              {},
              {},
              index(g.unity),
              index(g.disunity),
              index(g.cohesion)},
             shares, false);
  }
  for (const SubunitHistory& subunit : history.subunits)
    for (size_t t = 0; t < subunit.tests.size(); ++t) {
      // Nobody was in this sub-unit in that test, so it gets no row.
      if (!subunit.tests[t]) continue;
      const SubunitFigures& f = *subunit.tests[t];
      QStringList cells = {Shown(subunit.name),
                           Utf8(history.labels[t]),
                           QString::number(f.size),
                           QString::number(f.choicesInside),
                           QString::number(f.rejectionsInside),
                           QString::number(f.choicesAcross),
                           QString::number(f.rejectionsAcross)};
      // The indices are added only for a size that FormsGroup accepts; otherwise the row stops
      // after its seven leading cells.
      if (FormsGroup(f.size))
        cells << index(f.within.unity) << index(f.within.disunity) << index(f.within.cohesion);
      // Passes as many shares as there are cells, so a row of seven takes the first seven columns
      // at their usual widths.
      flow.Row(cells, std::vector<double>(shares.begin(), shares.begin() + cells.size()), false);
    }
  flow.EndTable();
}

}  // namespace

void WriteUnitHistoryPdf(const std::string& path, const UnitHistory& history, char decimalSeparator,
                         const ProgressCallback& progress) {
  // The document is painted completely before WriteDocumentFile is called, so an exception from
  // the progress callback while painting comes before any writing to the path.
  const QByteArray bytes = PaintedPdf(QStringLiteral("Динаміка підрозділу"), [&](QPdfWriter& writer) {
    // The layout and resolution are set before the painter starts on the writer, so the first page
    // already has them and the flow measures with them.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                     QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
    writer.setResolution(300);
    // Declared before the flow, which uses it, and therefore destroyed after it; the painting ends
    // when this function returns to PaintedPdf.
    QPainter painter(&writer);
    PageFlow flow(writer, painter);
    PaintSummary(flow, painter, history, decimalSeparator);
    PaintPersons(flow, history, progress);
    PaintPeriods(flow, history, decimalSeparator);
    PaintSubunits(flow, history, decimalSeparator);
  });
  WriteDocumentFile(path, [&](TextFileWriter& writer) {
    // The view only points into bytes, which outlives this call.
    writer.Write(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
  });
}
