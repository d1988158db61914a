/*
 * Paints a laid-out sociogram with QPainter, as well as its legend, the key of numbers, the
 * picture of sub-units and a person's tooltip. Drawing is in world units under a scaled painter,
 * and `unit`, the world units per display pixel, turns a size meant in pixels into world units.
 * PaintSociogramPicture makes a whole picture: BeginPicture sets the font, PlacePicture measures
 * the legend with it and derives scale and `unit`, then the layers go on from back to front. The
 * scene is only read. Long passes report through a ProgressCallback, which may be empty.
 */
#include "sociogram/SociogramPainter.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <unordered_map>

#include "platform/core/Convert.h"
#include "platform/core/Text.h"
#include "platform/widgets/Locale.h"
#include "platform/widgets/QtText.h"
#include "sociogram/CliqueOutline.h"
#include "sociomatrix/Marks.h"

namespace {

// How one kind of tie looks in the picture and in the legend. Heads are relative to the tie's own
// direction, from its source to its target; the two mutual kinds have none, and their thicker line
// tells them from the one-way kinds of the same dash.
struct TieStyle {
  QColor colour;
  double width;  // in display pixels
  Qt::PenStyle dash;
  bool headAtTarget;
  bool headAtSource;
  const char* legend;
};

// The kind's value is the index, so the entries must stand in the order of TieKind, and a new kind
// needs an entry here. The loops over five kinds in the ties and the legend and the arrays of
// batches depend on the same count.
const TieStyle& StyleOf(TieKind kind) {
  static const std::array<TieStyle, 5> styles = {{
      {QColor(0x1f, 0x4e, 0x9c), 1.0, Qt::SolidLine, true, false, "вибір"},
      {QColor(0x1a, 0x8a, 0x1a), 3.0, Qt::SolidLine, false, false, "взаємний вибір"},
      {QColor(0xc0, 0x1c, 0x1c), 1.0, Qt::DashLine, true, false, "відхилення"},
      {QColor(0xc0, 0x1c, 0x1c), 3.0, Qt::DashLine, false, false, "взаємне відхилення"},
      {QColor(0x7b, 0x2d, 0x9e), 2.0, Qt::DashDotLine, true, true, "вибір у відповідь на відхилення"},
  }};
  return styles[static_cast<int>(kind)];
}

// Takes the place of a kind's own colour for ties that do not touch the selected person; their
// dash and width stay.
const QColor kDimmed(0xdd, 0xdd, 0xdd);
const QColor kRingColour(0xb0, 0xb0, 0xb0);
const QColor kRejectedOutline(0x8b, 0x00, 0x00);

// Indexed by the status value, the lowest status first, which is the reverse of the rings: value 4
// ("Зірка") is the last entry here but ring 0 in the picture.
QColor StatusFill(Status status) {
  static const std::array<QColor, 5> fills = {QColor(0xf4, 0xb6, 0xb6), QColor(0xe0, 0xe0, 0xe0),
                                              QColor(0xcf, 0xe3, 0xf7), QColor(0xa8, 0xd8, 0xa0),
                                              QColor(0xf5, 0xc5, 0x42)};
  return fills[static_cast<int>(status)];
}

// Indexed by the group's value, which is also its ring, innermost first, so RingFill needs no
// reversal here as it does for a status.
QColor GroupFill(SociometricGroup group) {
  static const std::array<QColor, kSociometricGroupCount> fills = {
      QColor(0xf5, 0xc5, 0x42), QColor(0xd9, 0xb3, 0xf0), QColor(0xcf, 0xe3, 0xf7),
      QColor(0xe0, 0xe0, 0xe0), QColor(0xff, 0xff, 0xff), QColor(0xf4, 0xb6, 0xb6)};
  return fills[static_cast<size_t>(group)];
}

// The colours are taken from GroupFill's, but in another order and without the grey, so the two
// tables cannot stand in for each other.
QColor SignificanceFill(SignificanceGroup group) {
  static const std::array<QColor, kSignificanceGroupCount> fills = {
      QColor(0xf5, 0xc5, 0x42), QColor(0xcf, 0xe3, 0xf7), QColor(0xd9, 0xb3, 0xf0), QColor(0xff, 0xff, 0xff),
      QColor(0xf4, 0xb6, 0xb6)};
  return fills[static_cast<size_t>(group)];
}

// Chooses by the layout's scheme, as RingFill does, so a circle matches its sample in the legend.
// The colour comes from the person's own figures and not from a ring, so it works for a free
// layout too, which has no rings.
QColor PersonFill(const SociogramScene& scene, int person) {
  if (scene.layout.scheme == RingScheme::Significance)
    return SignificanceFill(scene.data.significanceGroups[person]);
  return scene.layout.scheme == RingScheme::Status ? StatusFill(scene.data.figures.persons[person].status)
                                                   : GroupFill(scene.data.standings[person].group);
}

// The width is in display pixels, so it is multiplied by `unit`: 3 pixels at 0.5 world units per
// pixel make a pen 1.5 world units wide. Flat caps end the stroke exactly at its endpoints, where
// Qt's default square caps would lengthen it by half the pen's width at each end.
QPen TiePen(const TieStyle& style, const QColor& colour, double unit) {
  QPen pen(colour, style.width * unit, style.dash, Qt::FlatCap, Qt::MiterJoin);
  return pen;
}

QPointF At(const SociogramScene& scene, int person) {
  const WorldPoint& p = scene.layout.positions[person];
  return {p.x, p.y};
}

// A negative person stands for no selection and touches nothing.
bool Touches(const Tie& tie, int person) { return person >= 0 && (tie.from == person || tie.to == person); }

// Ties or persons painted between two reports of progress: a few tens of milliseconds of
// antialiased lines on a large picture.
constexpr size_t kItemsPerReport = 2048;

// Counts what is painted for a ProgressCallback that may be empty.
class PaintProgress {
 public:
  // Keeps a reference to the callback, not a copy, so the callback must outlive this object.
  PaintProgress(const ProgressCallback& callback, long long total) : m_callback(callback), m_total(total) {}
  void Painted(size_t count) {
    m_done += static_cast<long long>(count);
    if (m_callback) m_callback(m_done, m_total);
  }

 private:
  const ProgressCallback& m_callback;
  long long m_total;
  long long m_done = 0;
};

// The part of a line within `box`: the whole line when it lies inside. A tie to a person far out
// of view is cut, so that what the paint engine gets stays within a few views' size whatever the
// places (a dash pattern along a line of a billion pixels would take the engine minutes).
QLineF WithinBox(const QLineF& line, const QRectF& box) {
  const WorldPoint a{line.x1(), line.y1()}, b{line.x2(), line.y2()};
  // A place that is not finite gives an empty line at the origin instead of no line, so that the
  // lines of a batch keep the same indexes as its ties.
  if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) return {};
  const std::optional<SegmentPart> part =
      SegmentInBox(a, b, box.left(), box.top(), box.right(), box.bottom());
  if (!part) return {};
  // The uncut line is returned as it came, so its ends are not moved by the rounding of pointAt.
  if (part->enter <= 0 && part->leave >= 1) return line;
  // With enter 0.25 and leave 0.75, a line from x = 0 to x = 400 is cut to the part from 100 to
  // 300.
  return QLineF(line.pointAt(part->enter), line.pointAt(part->leave));
}

// Ties of one kind in one colour: lines in one batch, then their heads; the lines are drawn a
// slice at a time, which paints the same pixels, so that progress is heard of meanwhile. Each line
// is cut to `box`.
void PaintTieBatch(QPainter& painter, const SociogramScene& scene, const std::vector<const Tie*>& ties,
                   const TieStyle& style, const QColor& colour, double unit, bool heads, const QRectF& box,
                   PaintProgress& progress) {
  if (ties.empty()) return;
  std::vector<QLineF> lines;
  lines.reserve(ties.size());
  painter.setPen(TiePen(style, colour, unit));
  painter.setBrush(Qt::NoBrush);
  // Decides in which pass a tie counts as painted: with its line when the batch has no heads, else
  // with its heads. Counting in both passes would take the progress past its total.
  const bool withHeads = heads && (style.headAtTarget || style.headAtSource);
  for (size_t first = 0; first < ties.size(); first += kItemsPerReport) {
    const size_t count = std::min(kItemsPerReport, ties.size() - first);
    for (size_t i = first; i < first + count; ++i)
      lines.push_back(WithinBox(RimToRim(At(scene, ties[i]->from), At(scene, ties[i]->to)), box));
    painter.drawLines(lines.data() + first, static_cast<int>(count));
    if (!withHeads) progress.Painted(count);
  }
  // Heads wait until all lines of the batch are drawn, so no line of the same kind crosses a head.
  // They are filled without a pen, since the tie's dashed pen would otherwise outline them.
  if (!withHeads) return;
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour);
  for (size_t first = 0; first < lines.size(); first += kItemsPerReport) {
    const size_t count = std::min(kItemsPerReport, lines.size() - first);
    for (size_t i = first; i < first + count; ++i) {
      // The line runs from the tie's source to its target, so p2 is the target's end. The head is
      // 8 display pixels long, and its tip touches the rim where RimToRim ended the line.
      if (style.headAtTarget) painter.drawPolygon(ArrowHead(lines[i].p2(), lines[i].p1(), 8 * unit));
      if (style.headAtSource) painter.drawPolygon(ArrowHead(lines[i].p1(), lines[i].p2(), 8 * unit));
    }
    progress.Painted(count);
  }
}

}  // namespace

// The fill that belongs to a ring, for the legend. For a status, 4 - ring undoes RingIndex: ring 0
// gives value 4 ("Зірка"), ring 4 gives value 0.
QColor RingFill(RingScheme scheme, int ring) {
  if (scheme == RingScheme::Significance) return SignificanceFill(static_cast<SignificanceGroup>(ring));
  return scheme == RingScheme::Status ? StatusFill(static_cast<Status>(4 - ring))
                                      : GroupFill(static_cast<SociometricGroup>(ring));
}

// The colours repeat after six groups: group 7 takes 7 % 6 = 1, the second colour. The group must
// not be negative; PaintSociogramPersons tests for its own -1 before it asks.
QColor SubgroupFill(int group) {
  // Okabe and Ito's colours for colour-blind readers, saturated where the rings' fills are pale:
  // every pair of these and of the rings' fills stays at least 8 CIELAB units apart for readers
  // with any of the three kinds of colour blindness too (the window tests measure it).
  static const std::array<QColor, 6> fills = {QColor(0x00, 0x9e, 0x73), QColor(0xe6, 0x9f, 0x00),
                                              QColor(0x00, 0x72, 0xb2), QColor(0xcc, 0x79, 0xa7),
                                              QColor(0xf0, 0xe4, 0x42), QColor(0xd5, 0x5e, 0x00)};
  return fills[static_cast<size_t>(group) % fills.size()];
}

// Shortens the line between two centres by a radius at each end. Centres 48 apart give a step of a
// quarter of the way and leave the middle 24 units. Circles that touch or overlap (24 apart or
// less) keep the line between centres: the shortened one would vanish or turn round, and for equal
// centres the division would be by zero.
QLineF RimToRim(QPointF from, QPointF to) {
  const QLineF line(from, to);
  const double length = line.length();
  if (length <= 2 * kPersonRadius) return QLineF(from, to);
  const QPointF step = (to - from) * (kPersonRadius / length);
  return QLineF(from + step, to - step);
}

// A triangle with its tip at `tip`, opening towards `from`, `size` long and 0.9 of that wide. With
// the tip at (0, 0), from (10, 0) and size 8 the other corners are (8, 3.6) and (8, -3.6). The
// least length keeps the division finite; for an empty line all three corners fall on the tip.
QPolygonF ArrowHead(QPointF tip, QPointF from, double size) {
  const QLineF back(tip, from);
  const double length = std::max(back.length(), 1e-9);
  const QPointF along = (from - tip) / length * size;
  const QPointF across(-along.y() * 0.45, along.x() * 0.45);
  return QPolygonF({tip, tip + along + across, tip + along - across});
}

QColor TieColour(TieKind kind) { return StyleOf(kind).colour; }

// mutualOnly is a condition on top of the two switches: it hides a tie that is not mutual whatever
// they say. A choice answered by a rejection belongs to both sides, so either switch is enough to
// show it.
bool ShowsTie(TieKind kind, const SociogramPaintOptions& options) {
  if (options.mutualOnly && !IsMutual(kind)) return false;
  if (kind == TieKind::ChoiceAnsweredByRejection) return options.showChoices || options.showRejections;
  return HasChoice(kind) ? options.showChoices : options.showRejections;
}

// The pen is one `unit` wide, one pixel at any zoom. A free layout has no rings, so nothing is
// drawn for it.
void PaintSociogramRings(QPainter& painter, const SociogramScene& scene, double unit) {
  painter.setPen(QPen(kRingColour, unit, Qt::DotLine));
  painter.setBrush(Qt::NoBrush);
  for (const Ring& ring : scene.layout.rings) {
    painter.drawEllipse(QPointF(0, 0), ring.radius, ring.radius);
  }
}

// Pads the hull by stroking it: a pen of twice the padding reaches one padding to either side of
// each edge, and the round joins turn the corners into arcs. Uniting with the hull fills the
// middle that the stroke leaves open, and simplified() merges the parts into one outline. The
// clique must be a valid index and its hull must have at least one point, as front() is read
// unchecked.
QPainterPath CliqueOutlinePath(const SociogramScene& scene, int clique) {
  const std::vector<WorldPoint> hull =
      CliqueHull(scene.layout.positions, scene.subgroups.cliques[static_cast<size_t>(clique)].members);
  QPainterPath polygon;
  polygon.moveTo(hull.front().x, hull.front().y);
  for (size_t i = 1; i < hull.size(); ++i) polygon.lineTo(hull[i].x, hull[i].y);
  polygon.closeSubpath();
  QPainterPathStroker widened;
  widened.setWidth(2 * kCliqueHullPadding);
  widened.setJoinStyle(Qt::RoundJoin);
  widened.setCapStyle(Qt::RoundCap);
  return widened.createStroke(polygon).united(polygon).simplified();
}

QColor CliqueOutlineFill(int clique) {
  // A fifth of the clique's colour on white: pale enough for the ties over it to stay clear.
  const QColor colour = SubgroupFill(clique);
  // Brings a channel to a fifth of its distance from white: 0 becomes 204 and 255 stays. The first
  // clique's colour (0, 158, 115) turns into (204, 236, 227).
  const auto tint = [](int channel) { return 255 - (255 - channel) / 5; };
  return {tint(colour.red()), tint(colour.green()), tint(colour.blue())};
}

// The fill is opaque, so the outlines must be painted after the rings and before the ties, which
// they would otherwise cover. Where two of them overlap, the later one in `outlined` lies on top.
void PaintCliqueOutlines(QPainter& painter, const SociogramScene& scene, double unit) {
  for (const int clique : scene.layout.outlined) {
    // The layout holds the indexes and the subgroups hold the cliques. An index past the end is
    // skipped here, because CliqueOutlinePath reads the members without a check.
    if (clique >= static_cast<int>(scene.subgroups.cliques.size())) continue;
    painter.setPen(QPen(SubgroupFill(clique), 2 * unit));
    painter.setBrush(CliqueOutlineFill(clique));
    painter.drawPath(CliqueOutlinePath(scene, clique));
  }
}

namespace {

// 11 display pixels in world units, rounded to a whole number because Qt's pixel size is an int:
// unit 2 gives 22. Close up the product can round to 0, which Qt does not accept as a size, hence
// the least size of 1.
QFont RingLabelFont(const QFont& base, double unit) {
  QFont font = base;
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(11 * unit))));
  return font;
}

}  // namespace

// Measures each ring's text at this `unit` and lets RingLabelPlaces find its place. The boxes are
// in world units but sized in display pixels, so another zoom needs new labels. Texts and boxes
// run parallel to the layout's rings, and without rings both stay empty.
RingLabels PlaceRingLabels(const QFont& font, const SociogramScene& scene, double unit) {
  RingLabels labels;
  labels.unit = unit;
  const QFontMetricsF metrics(RingLabelFont(font, unit));
  std::vector<WorldSize> sizes;
  for (const Ring& ring : scene.layout.rings) {
    labels.texts.push_back(ToQString(ring.label) + QStringLiteral(" (%1)").arg(ring.count));
    // Three pixels of ground at either side of the text, and 14 pixels of height, twice
    // kRingLabelHalfHeight.
    sizes.push_back({metrics.horizontalAdvance(labels.texts.back()) + 6 * unit, 14 * unit});
  }
  const std::vector<WorldPoint> places = RingLabelPlaces(scene.layout, scene.data.ties, sizes);
  for (size_t i = 0; i < places.size(); ++i) {
    // RingLabelPlaces answers with centres, while a box is given by its top left corner.
    labels.boxes.emplace_back(places[i].x - sizes[i].width / 2, places[i].y - sizes[i].height / 2,
                              sizes[i].width, sizes[i].height);
  }
  return labels;
}

// Uses the unit kept in the labels, so that the text has the size its box was measured for; the
// painter's font must be of the family given to PlaceRingLabels. The painter keeps the label font
// afterwards, and PaintSociogramPersons sets its own size again.
void PaintRingLabels(QPainter& painter, const RingLabels& labels) {
  painter.setFont(RingLabelFont(painter.font(), labels.unit));
  // On a white ground, so that a tie passing under a label leaves it readable.
  painter.setPen(QColor(0x60, 0x60, 0x60));
  for (size_t i = 0; i < labels.boxes.size(); ++i) {
    painter.fillRect(labels.boxes[i], Qt::white);
    painter.drawText(labels.boxes[i], Qt::AlignCenter, labels.texts[i]);
  }
}

// Sorts the ties in view by kind into those that stand out and those that are dimmed, then paints
// each batch with one pen. Without a selection all of them stand out. The batches hold pointers
// into the scene's ties, which must not change meanwhile.
void PaintSociogramTies(QPainter& painter, const SociogramScene& scene, const SociogramPaintOptions& options,
                        double unit, const QRectF& visible, const ProgressCallback& progress) {
  const bool anySelected = options.selected >= 0;
  std::array<std::vector<const Tie*>, 5> dimmed, shown;
  std::size_t looked = 0;
  for (const Tie& tie : scene.data.ties) {
    // Heard of while the ties are sorted out too: a battalion has hundreds of thousands.
    if (progress && ++looked % kItemsPerReport == 0) progress(0, 1);
    if (!ShowsTie(tie.kind, options)) continue;
    const QPointF a = At(scene, tie.from), b = At(scene, tie.to);
    // A quick test by the box around the tie; a slanting tie can pass it and still miss the view,
    // which costs only time. The box is widened by 1 on each side because a level or upright tie
    // has a box without height or width, and Qt says of such an empty box that it intersects
    // nothing.
    if (!visible.intersects(QRectF(a, b).normalized().adjusted(-1, -1, 1, 1))) continue;
    const bool stands = !anySelected || Touches(tie, options.selected);
    (stands ? shown : dimmed)[static_cast<int>(tie.kind)].push_back(&tie);
  }
  // Only the ties that stand out count towards the limit for arrowheads. A selection can thus
  // bring the heads back: in a picture of 50 000 ties, a selected person with 40 of them leaves
  // inView at 40, well under the limit.
  size_t inView = 0;
  for (const auto& batch : shown) inView += batch.size();
  size_t dimmedInView = 0;
  for (const auto& batch : dimmed) dimmedInView += batch.size();
  PaintProgress painted(progress, static_cast<long long>(inView + dimmedInView));
  // Arrowheads where they are readable, and not over a mass of ties.
  const bool heads = unit <= 3 && inView <= 20000;
  // Lines are cut a view's size beyond the view: a dash keeps its phase in view, and a cut end's
  // head lies out of it.
  const QRectF box = visible.adjusted(-visible.width(), -visible.height(), visible.width(), visible.height());
  // Dimmed ties first and without heads, so that the grey lies under the ties of the selected
  // person and hides none of them.
  for (int kind = 0; kind < 5; ++kind) {
    PaintTieBatch(painter, scene, dimmed[kind], StyleOf(static_cast<TieKind>(kind)), kDimmed, unit, false,
                  box, painted);
  }
  for (int kind = 0; kind < 5; ++kind) {
    const TieStyle& style = StyleOf(static_cast<TieKind>(kind));
    PaintTieBatch(painter, scene, shown[kind], style, style.colour, unit, heads, box, painted);
  }
}

namespace {

// Names and numbers are drawn this many world units high.
constexpr int kNamePixelSize = 10;

// The height of a name in display pixels is its height in world units divided by `unit`: at unit 2
// a name is 5 pixels high.
bool NamesReadable(double unit) { return kNamePixelSize / unit >= kReadableNamePixels; }

}  // namespace

namespace {

// Boxes filed by grid cell, so that the boxes near a box are found without looking at all.
class BoxIndex {
 public:
  // The cell must be greater than 0. About the size of the boxes or more is best, as a box is
  // stored once for each cell it covers.
  explicit BoxIndex(double cell) : m_cell(cell) {}
  // Files a copy of the box in each cell it covers: with cells of 48, a box from x = 40 to x = 60
  // goes to columns 0 and 1.
  void Add(const QRectF& box) {
    for (long long cx = Cell(box.left()); cx <= Cell(box.right()); ++cx)
      for (long long cy = Cell(box.top()); cy <= Cell(box.bottom()); ++cy)
        m_cells[Key(cx, cy)].push_back(box);
  }
  // Two boxes that intersect have a point in common and so a cell in common; looking through the
  // cells of the given box therefore misses none, and 0 means the place is free. Boxes that only
  // share an edge do not intersect.
  int CountMeeting(const QRectF& box) const {
    int count = 0;
    for (long long cx = Cell(box.left()); cx <= Cell(box.right()); ++cx)
      for (long long cy = Cell(box.top()); cy <= Cell(box.bottom()); ++cy) {
        const auto cell = m_cells.find(Key(cx, cy));
        if (cell == m_cells.end()) continue;
        for (const QRectF& other : cell->second) count += other.intersects(box) ? 1 : 0;
      }
    return count;
  }

 private:
  // Rounds down, not towards zero: -0.5 belongs to cell -1. Truncation would put both sides of the
  // axis into cell 0.
  long long Cell(double v) const { return static_cast<long long>(std::floor(v / m_cell)); }
  // The column goes to the upper 32 bits and the row to the lower. The mask is needed for negative
  // rows, whose sign bits would otherwise spill over the column. Keys are distinct while both
  // numbers fit in 32 bits.
  static long long Key(long long cx, long long cy) { return (cx << 32) ^ (cy & 0xffffffffLL); }
  double m_cell;
  std::unordered_map<long long, std::vector<QRectF>> m_cells;
};

// Numbers too large for the circles, each beside its circle where it meets no other number and no
// circle (away from the picture's centre first, then towards it, then to the sides), on a white edge
// that keeps it clear of the ties under it; where every place meets something, the place that
// meets the fewest.
void PaintNumbersBesideCircles(QPainter& painter, const SociogramScene& scene,
                               const std::vector<int>& persons, const QFont& font, double unit) {
  const QFontMetricsF metrics(font);
  const double height = metrics.ascent() + metrics.descent();
  BoxIndex circles(std::max(height * 3, 4 * kPersonRadius)), labels(std::max(height * 3, 4 * kPersonRadius));
  // All circles are filed before the first number is placed, so that a number also avoids the
  // circles of persons who come later in the list.
  for (int p : persons) {
    const QPointF centre = At(scene, p);
    circles.Add(QRectF(centre - QPointF(kPersonRadius, kPersonRadius), QSizeF(2, 2) * kPersonRadius));
  }
  const double gap = 1.5 * unit;
  QPainterPath edges;
  std::vector<std::pair<QPointF, QString>> texts;
  texts.reserve(persons.size());
  for (int p : persons) {
    QString number = QString::number(scene.data.NumberOf(p));
    const QPointF centre = At(scene, p);
    const double width = metrics.horizontalAdvance(number);
    const double length = std::hypot(centre.x(), centre.y());
    // The direction away from the picture's centre. A person at the centre has none and takes
    // straight up, since y grows downwards.
    const QPointF out = length > 1e-9 ? centre / length : QPointF(0, -1);
    QRectF best;
    int fewest = std::numeric_limits<int>::max();
    for (const double turn : {0.0, 180.0, 90.0, -90.0, 45.0, -45.0, 135.0, -135.0}) {
      const double angle = turn * std::numbers::pi / 180;
      const QPointF d(out.x() * std::cos(angle) - out.y() * std::sin(angle),
                      out.x() * std::sin(angle) + out.y() * std::cos(angle));
      // How far the text's centre must lie from the circle's: the radius, the gap and half the
      // text's size along the direction. Straight to the right, a text 20 wide gets 12 + gap + 10,
      // so its near edge lies just one gap outside the rim.
      const double reach = kPersonRadius + gap + std::abs(d.x()) * width / 2 + std::abs(d.y()) * height / 2;
      const QRectF box(centre + d * reach - QPointF(width / 2, height / 2), QSizeF(width, height));
      // The own circle is among the circles: a place beside it meets nothing. Numbers keep a space
      // apart, or two side by side would read as one.
      const double space = metrics.horizontalAdvance(QLatin1Char(' '));
      const int met = circles.CountMeeting(box.adjusted(gap, gap, -gap, -gap)) +
                      labels.CountMeeting(box.adjusted(-space, -gap, space, gap));
      // Strictly fewer, so that of equal places the one tried first is kept. The first place tried
      // always becomes `best`, as `fewest` starts at the largest int.
      if (met < fewest) {
        fewest = met;
        best = box;
      }
      if (met == 0) break;
    }
    // Filed at once, so that the numbers after it keep clear of it. The places thus depend on the
    // order of the persons, and a number once placed is not moved again.
    labels.Add(best);
    const QPointF baseline(best.left(), best.top() + metrics.ascent());
    edges.addText(baseline, font, number);
    texts.emplace_back(baseline, std::move(number));
  }
  // All white edges go on in one path before the first number is drawn. Edge and number by turns
  // would let the edge of one number eat into its neighbour.
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(Qt::white, 2.5 * unit, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.drawPath(edges);
  // The numbers themselves as text, which a reader of the file can search and copy.
  painter.setFont(font);
  painter.setPen(Qt::black);
  for (const auto& [baseline, number] : texts) painter.drawText(baseline, number);
}

}  // namespace

// Paints in passes: circles with their marks and numbers, then the numbers that do not fit inside,
// then the names. A person's fill is the group of the split if one is given, else with
// subgroupColours that of their clique, else that of their status or group. The painter must
// already be scaled to world units.
void PaintSociogramPersons(QPainter& painter, const SociogramScene& scene,
                           const SociogramPaintOptions& options, double unit, const QRectF& visible,
                           const ProgressCallback& progress) {
  const int count = scene.data.PersonCount();
  std::vector<int> groupOf;
  if (!options.splitGroupOfNumber.empty()) {
    groupOf.assign(count, -1);
    for (int p = 0; p < count; ++p) {
      // The split is looked up by the person's number, not by their index. A number past its end
      // leaves -1, and the person keeps the usual fill.
      const auto number = static_cast<size_t>(scene.data.NumberOf(p));
      if (number < options.splitGroupOfNumber.size()) groupOf[p] = options.splitGroupOfNumber[number];
    }
  } else if (options.subgroupColours) {
    groupOf.assign(count, -1);
    const auto& cliques = scene.subgroups.cliques;
    // From the last clique to the first, so that for a person in several the lowest index is
    // written last and wins: someone in cliques 0 and 3 gets 3 first and then 0.
    for (int g = static_cast<int>(cliques.size()) - 1; g >= 0; --g)
      for (int p : cliques[g].members) groupOf[p] = g;
  }
  // Wider by a radius, so that a circle whose centre is just out of view still shows its rim.
  const QRectF reach = visible.adjusted(-kPersonRadius, -kPersonRadius, kPersonRadius, kPersonRadius);
  // Below two pixels a circle is a dot; labels from a readable size on, and not for a crowd.
  const bool dots = kPersonRadius / unit < 2;
  std::vector<int> inView;
  for (int p = 0; p < count; ++p) {
    if (reach.contains(At(scene, p))) inView.push_back(p);
  }
  // A picture on its own shows names by legibility alone, as nobody can zoom into it for them.
  // Elsewhere the zoom decides, and a view with more than 3000 persons in it stays without names.
  const bool labels = options.standalone ? NamesReadable(unit) : unit <= 1.4 && inView.size() <= 3000;
  PaintProgress painted(progress, static_cast<long long>(inView.size()));
  QFont font = painter.font();
  font.setPixelSize(kNamePixelSize);
  painter.setFont(font);
  const QFontMetricsF metrics(font);
  // On its own a picture without names shows numbers as large as the circles hold, and no smaller
  // than can be read: then beside the circles, after all of them.
  QFont numberFont = font;
  bool numbersOver = false;
  if (options.standalone && !labels) {
    const double readable = kReadableNumberPixels * unit;
    // If the least readable number comes to 15 world units, it exceeds the radius of 12: the
    // numbers go beside the circles at size 15. If it comes to 9, they stay inside at size 12.
    numbersOver = readable > kPersonRadius;
    numberFont.setPixelSize(static_cast<int>(std::ceil(std::max(kPersonRadius, readable))));
  }
  for (size_t i = 0; i < inView.size(); ++i) {
    // Reports whole slices that are done: with 5000 persons in view at i = 2048 and at i = 4096.
    // The rest is left to the caller, and PaintSociogramPicture reports the end itself.
    if (i % kItemsPerReport == 0 && i > 0) painted.Painted(kItemsPerReport);
    const int p = inView[i];
    const QPointF centre = At(scene, p);
    const PersonFigures& figures = scene.data.figures.persons[p];
    const bool dim = options.selected >= 0 && options.selected != p;
    QColor fill = !groupOf.empty() && groupOf[p] >= 0 ? SubgroupFill(groupOf[p]) : PersonFill(scene, p);
    if (dim) fill = fill.lighter(125);
    if (dots) {
      // A square of two by two pixels stands for the person. Outline, number and the marks of
      // selection and picking are left out at this size; only the fill still tells something,
      // darkened to show on white.
      painter.fillRect(QRectF(centre.x() - unit, centre.y() - unit, 2 * unit, 2 * unit), fill.darker(150));
      continue;
    }
    const bool rejected = RejectedMoreThanChosen(figures);
    QPen outline(rejected ? kRejectedOutline : QColor(Qt::black), (rejected ? 2.5 : 1.0) * unit,
                 ChosenByNobody(figures) ? Qt::DashLine : Qt::SolidLine);
    // Replaces the outline altogether, so the dashes of a person chosen by nobody and the dark red
    // of a rejected one do not show while the person is selected or hovered.
    if (p == options.selected || p == options.hovered) outline = QPen(QColor(0x10, 0x10, 0xa0), 3 * unit);
    painter.setPen(outline);
    painter.setBrush(fill);
    painter.drawEllipse(centre, kPersonRadius, kPersonRadius);
    // The binary search needs pickedNumbers in ascending order. It holds persons' numbers, not
    // their indexes.
    if (std::binary_search(options.pickedNumbers.begin(), options.pickedNumbers.end(),
                           scene.data.NumberOf(p))) {
      painter.setPen(QPen(QColor(0x10, 0x10, 0xa0), 2 * unit));
      painter.setBrush(Qt::NoBrush);
      // A second ring three pixels outside the rim, so that a picked person keeps the outline that
      // tells of their choices and rejections.
      painter.drawEllipse(centre, kPersonRadius + 3 * unit, kPersonRadius + 3 * unit);
    }
    if (numbersOver) continue;
    painter.setPen(dim ? QColor(0x90, 0x90, 0x90) : QColor(Qt::black));
    painter.setFont(numberFont);
    painter.drawText(
        QRectF(centre.x() - kPersonRadius, centre.y() - kPersonRadius, 2 * kPersonRadius, 2 * kPersonRadius),
        Qt::AlignCenter, QString::number(scene.data.NumberOf(p)));
  }
  if (numbersOver && !dots) PaintNumbersBesideCircles(painter, scene, inView, numberFont, unit);
  // The loop may have left numberFont set, while the names are measured with `font`.
  painter.setFont(font);
  if (!labels || dots) return;
  // Names last, each on a light ground, so that no line, head or circle crosses them.
  for (int p : inView) {
    const QPointF centre = At(scene, p);
    const QString label = PersonLabelText(scene.data, p);
    const double width = metrics.horizontalAdvance(label);
    // Centred under the circle, with the top of the letters one unit below the rim: drawText takes
    // the baseline, so the ascent is added.
    const QPointF baseline(centre.x() - width / 2, centre.y() + kPersonRadius + metrics.ascent() + 1);
    painter.fillRect(QRectF(baseline.x() - 2, baseline.y() - metrics.ascent(), width + 4, metrics.height()),
                     QColor(0xfa, 0xfa, 0xf4));
    const bool dim = options.selected >= 0 && options.selected != p;
    painter.setPen(dim ? QColor(0x90, 0x90, 0x90) : QColor(Qt::black));
    painter.drawText(baseline, label);
  }
}

namespace {

QString CliqueLegendText() { return QStringLiteral("група взаємних виборів"); }

}  // namespace

// Has to count and measure the rows that PaintSociogramLegend paints, so a row added there must be
// added here. The 7 are five kinds of ties and two marks: the status scheme with outlined cliques
// makes 7 + 5 + 1 = 13 rows. The 3.5 heights of extra width are the sample of 2.5 and a gap of 1.
QSizeF SociogramLegendSize(const QPainter& painter, const SociogramScene& scene) {
  const QFontMetricsF metrics(painter.font());
  double width = 0;
  for (int kind = 0; kind < 5; ++kind) {
    width = std::max(
        width, metrics.horizontalAdvance(QString::fromUtf8(StyleOf(static_cast<TieKind>(kind)).legend)));
  }
  const int rings = RingCount(scene.layout.scheme);
  for (int i = 0; i < rings; ++i)
    width = std::max(width, metrics.horizontalAdvance(ToQString(RingLabel(scene.layout.scheme, i))));
  width = std::max(width, metrics.horizontalAdvance(QStringLiteral("відхилений більше, ніж обраний")));
  width = std::max(width, metrics.horizontalAdvance(CliqueLegendText()));
  const double lines = 7 + rings + (scene.layout.outlined.empty() ? 0 : 1);
  return {width + 3.5 * metrics.height(), lines * metrics.height() * 1.3};
}

// The painter must have the font that SociogramLegendSize measured with, and no world scale yet.
// All sizes come from the font's height, so the legend grows with the resolution.
void PaintSociogramLegend(QPainter& painter, const QPointF& topLeft, const SociogramScene& scene) {
  const QFontMetricsF metrics(painter.font());
  const double line = metrics.height() * 1.3;
  const double sample = 2.5 * metrics.height();
  const double pixel = metrics.height() / 13;
  const double r = metrics.height() * 0.45;
  double y = topLeft.y() + line / 2;
  // `y` is the middle of the current row, and text() moves it to the next one. A row's sample must
  // therefore be drawn before its words.
  const auto text = [&](const QString& words) {
    painter.setPen(Qt::black);
    painter.drawText(QPointF(topLeft.x() + sample + metrics.height(), y + metrics.ascent() / 2 - pixel),
                     words);
    y += line;
  };
  for (int i = 0; i < RingCount(scene.layout.scheme); ++i) {
    painter.setPen(QPen(Qt::black, pixel));
    painter.setBrush(RingFill(scene.layout.scheme, i));
    painter.drawEllipse(QPointF(topLeft.x() + sample / 2, y), r, r);
    text(ToQString(RingLabel(scene.layout.scheme, i)));
  }
  for (int kind = 0; kind < 5; ++kind) {
    const TieStyle& style = StyleOf(static_cast<TieKind>(kind));
    painter.setPen(TiePen(style, style.colour, pixel));
    painter.drawLine(QPointF(topLeft.x(), y), QPointF(topLeft.x() + sample, y));
    text(QString::fromUtf8(style.legend));
  }
  // Explains the outlines that PaintSociogramPersons gives to circles; the pens have the same
  // dash, colour and widths as there.
  const std::array<std::pair<QPen, QString>, 2> marks = {{
      {QPen(Qt::black, pixel, Qt::DashLine), QStringLiteral("не обраний ніким")},
      {QPen(kRejectedOutline, 2.5 * pixel), QStringLiteral("відхилений більше, ніж обраний")},
  }};
  for (const auto& [pen, words] : marks) {
    painter.setPen(pen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(topLeft.x() + sample / 2, y), r, r);
    text(words);
  }
  if (!scene.layout.outlined.empty()) {
    // One row stands for all cliques, with the colours of the first outlined one as its example.
    const int clique = scene.layout.outlined.front();
    painter.setPen(QPen(SubgroupFill(clique), 2 * pixel));
    painter.setBrush(CliqueOutlineFill(clique));
    painter.drawRoundedRect(QRectF(topLeft.x(), y - r, sample, 2 * r), r, r);
    text(CliqueLegendText());
  }
}

bool SmoothOnRaster(const SociogramScene& scene) { return scene.data.PersonCount() <= 2000; }

// Device units for one pixel of a 96 dpi display: 6.25 on a printer of 600 dpi. Devices coarser
// than 96 dpi keep 1, so that lines do not get thinner than a device dot.
double DevicePixel(const QPainter& painter) { return std::max(1.0, painter.device()->logicalDpiY() / 96.0); }

// Keeps the extent between 0 and the farthest place a person can have, the corner of the square of
// kWorldReach, plus a radius: about 14 142 148. An extent that is not finite counts as that bound,
// so the scale derived from it stays finite and above 0.
double PictureExtent(const SociogramLayout& layout) {
  const double reach = std::hypot(kWorldReach, kWorldReach) + kPersonRadius;
  return std::isfinite(layout.extent) ? std::clamp(layout.extent, 0.0, reach) : reach;
}

// Sets the font to 12 display pixels, 24 device units at 192 dpi, and returns the size of a pixel.
// It changes the painter for good, so callers put save() before it and restore() after. Whatever
// measures text for the picture must come after it.
double BeginPicture(QPainter& painter) {
  painter.setRenderHint(QPainter::Antialiasing);
  const double pixel = DevicePixel(painter);
  QFont font = painter.font();
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(12 * pixel))));
  painter.setFont(font);
  return pixel;
}

namespace {

// Where PaintSociogramPicture puts the legend and the picture, for a painter that BeginPicture
// set up.
struct PictureGeometry {
  QPointF legendTopLeft;
  QRectF pictureArea;
  double extent = 0;  // world units from the centre to the picture's edge
  double scale = 0;   // device units per world unit
  double unit = 0;    // world units per pixel (see PaintSociogramPersons)
};

PictureGeometry PlacePicture(const QPainter& painter, const QRectF& area, const SociogramScene& scene,
                             double pixel) {
  PictureGeometry geometry;
  // The legend beside the picture or above it, whichever leaves the picture the larger square.
  const QSizeF legend = SociogramLegendSize(painter, scene);
  const double gap = 10 * pixel;
  // At least 1, here and below, however little the legend leaves, so that the scale does not reach
  // 0 and `unit` stays finite.
  const QRectF besideArea(area.left(), area.top(), std::max(1.0, area.width() - legend.width() - gap),
                          area.height());
  const QRectF belowArea(area.left(), area.top() + legend.height() + gap, area.width(),
                         std::max(1.0, area.height() - legend.height() - gap));
  const auto side = [](const QRectF& r) { return std::min(r.width(), r.height()); };
  // In an area of 1000 x 600 with a legend of 200 x 300 and a gap of 10, beside it remain 790 x
  // 600, a square of 600, and below it 1000 x 290, a square of 290: the legend goes beside. Equal
  // squares put it beside too.
  const bool beside = side(besideArea) >= side(belowArea);
  geometry.pictureArea = beside ? besideArea : belowArea;
  geometry.legendTopLeft = beside ? QPointF(area.right() - legend.width(), area.top()) : area.topLeft();
  const double margin = 60;  // room for labels below the outer circles and beside the rings
  geometry.extent = PictureExtent(scene.layout) + margin;
  // Fits the square from -extent to extent into the shorter side: an extent of 240 + 60 = 300 in a
  // side of 600 gives scale 1, and at 96 dpi also unit 1.
  geometry.scale =
      std::min(geometry.pictureArea.width(), geometry.pictureArea.height()) / (2 * geometry.extent);
  geometry.unit = pixel / geometry.scale;
  return geometry;
}

}  // namespace

// Goes through the same placement as PaintSociogramPicture without painting, so the answer holds
// for a picture in the same area. It is true where names are too small to read but circles are
// still more than dots, and so carry numbers that need explaining.
bool SociogramNeedsNumberKey(QPainter& painter, const QRectF& area, const SociogramScene& scene) {
  painter.save();
  // BeginPicture is an argument, so it has set the font before PlacePicture measures the legend.
  const PictureGeometry geometry = PlacePicture(painter, area, scene, BeginPicture(painter));
  painter.restore();
  return scene.data.PersonCount() > 0 && !NamesReadable(geometry.unit) && kPersonRadius / geometry.unit >= 2;
}

namespace {

QString NumberKeyText(const SociogramData& data, int person) {
  return QStringLiteral("%1. %2 %3")
      .arg(data.NumberOf(person))
      .arg(ToQString(data.ranks[person]), PersonLabelText(data, person));
}

// A column of the key is as wide as its widest text and a gap, within the area's width.
double NumberKeyColumnWidth(const QFontMetricsF& metrics, const std::vector<QString>& texts, double width) {
  double widest = 0;
  for (const QString& text : texts) widest = std::max(widest, metrics.horizontalAdvance(text));
  // A text wider than the area still makes one column, and is cut with an ellipsis when painted.
  // At least 1, as callers divide by it.
  return std::max(1.0, std::min(width, widest + 2 * metrics.height()));
}

}  // namespace

// How many rows the key of the whole group takes at this width, rounded up: 100 persons in 3
// columns make (100 + 2) / 3 = 34 rows. Nobody makes 0 rows.
int NumberKeyRows(const QFontMetricsF& metrics, const SociogramData& data, double width) {
  std::vector<QString> texts;
  texts.reserve(static_cast<size_t>(data.PersonCount()));
  for (int p = 0; p < data.PersonCount(); ++p) texts.push_back(NumberKeyText(data, p));
  const int columns = std::max(1, static_cast<int>(width / NumberKeyColumnWidth(metrics, texts, width)));
  return (data.PersonCount() + columns - 1) / columns;
}

// Paints the key from person `first` on, as far as the area holds it, and returns the first person
// left out, from whom the next page starts. While any are left, at least one is painted, as rows
// and columns are at least 1, so a caller going on until PersonCount() comes to an end.
int PaintSociogramNumberKey(QPainter& painter, const QRectF& area, const SociogramData& data, int first) {
  const QFontMetricsF metrics(painter.font());
  const double line = metrics.height() * 1.15;
  // The small addition keeps a row when the height is meant to be a whole number of lines and the
  // division comes out a trace below it.
  const int rows = std::max(1, static_cast<int>(area.height() / line + 1e-6));
  // No column is narrower than three lines are high: the texts of more persons cannot fit.
  const int mostColumns = std::max(1, static_cast<int>(area.width() / (3 * metrics.height())));
  std::vector<QString> texts;
  for (int p = first; p < data.PersonCount() && p - first < rows * mostColumns; ++p)
    texts.push_back(NumberKeyText(data, p));
  const double columnWidth = NumberKeyColumnWidth(metrics, texts, area.width());
  const int columns = std::max(1, static_cast<int>(area.width() / columnWidth));
  const int shown = std::min(static_cast<int>(texts.size()), columns * rows);
  painter.setPen(Qt::black);
  for (int k = 0; k < shown; ++k) {
    // Fills a column from top to bottom before the next: with 10 rows, k = 23 stands in column 2,
    // row 3, both from 0.
    const int column = k / rows, row = k % rows;
    const QRectF cell(area.left() + column * columnWidth, area.top() + row * line, columnWidth, line);
    painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(texts[k], Qt::ElideRight, columnWidth - metrics.height()));
  }
  return first + shown;
}

// Everything between save() and restore() leaves the caller's painter as it was. The legend is
// painted before the transform, in device units, and the rest after it in world units.
void PaintSociogramPicture(QPainter& painter, const QRectF& area, const SociogramScene& scene,
                           const SociogramPaintOptions& options, const ProgressCallback& progress) {
  painter.save();
  const double pixel = BeginPicture(painter);
  // After BeginPicture, which has turned antialiasing on: the option has the last word.
  painter.setRenderHint(QPainter::Antialiasing, options.smooth);
  const PictureGeometry geometry = PlacePicture(painter, area, scene, pixel);
  PaintSociogramLegend(painter, geometry.legendTopLeft, scene);
  const double extent = geometry.extent;
  const double scale = geometry.scale;
  // First the move and then the scale, so that the layout's origin falls on the middle of the
  // picture's area.
  painter.translate(geometry.pictureArea.center());
  painter.scale(scale, scale);
  const double unit = geometry.unit;
  const QRectF world(-extent, -extent, 2 * extent, 2 * extent);
  const auto ties = static_cast<long long>(scene.data.ties.size());
  // One count for both long passes, a step for each tie and each person.
  const long long whole = ties + scene.data.PersonCount();
  // Shifts a pass's progress by what came before it and puts the common total in place of its own.
  // With 5000 ties and 3000 persons, 2048 persons painted are reported as 7048 of 8000. The
  // function returned refers to `progress`, so it must not outlive this call.
  const auto part = [&progress, whole](long long before) -> ProgressCallback {
    if (!progress) return {};
    return
        [&progress, whole, before](long long done, long long /*total*/) { progress(before + done, whole); };
  };
  // Heard of at the start and the end too, so that a cancel is seen whatever the picture holds.
  if (progress) progress(0, whole);
  // The order of the calls is the order of the layers: outlines cover rings, ties run over
  // outlines, the labels' white ground interrupts the ties, and persons lie over everything.
  PaintSociogramRings(painter, scene, unit);
  PaintCliqueOutlines(painter, scene, unit);
  PaintSociogramTies(painter, scene, options, unit, world, part(0));
  PaintRingLabels(painter, PlaceRingLabels(painter.font(), scene, unit));
  PaintSociogramPersons(painter, scene, options, unit, world, part(ties));
  if (progress) progress(whole, whole);
  painter.restore();
}

// Paints into an image of kPreviewDpi that covers the same physical size as `size` does at `dpi`.
// It has at least one pixel, and a dpi below 1 counts as 1, so neither an empty size nor a missing
// resolution breaks it.
QImage PreviewImage(QSizeF size, int dpi,
                    const std::function<void(QPainter& painter, const QRectF& area)>& paint) {
  const double scale = static_cast<double>(kPreviewDpi) / std::max(1, dpi);
  QImage image((size * scale).toSize().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  // Qt keeps an image's resolution in dots per metre, and an inch is 0.0254 m. It is set before
  // the painter is made, because DevicePixel reads it back through logicalDpiY and sizes fonts and
  // lines by it.
  const int dotsPerMeter = static_cast<int>(std::lround(kPreviewDpi / 0.0254));
  image.setDotsPerMeterX(dotsPerMeter);
  image.setDotsPerMeterY(dotsPerMeter);
  image.fill(Qt::white);
  QPainter painter(&image);
  paint(painter, QRectF(image.rect()));
  return image;
}

SociogramAreaPainter SociogramDocumentPainter(const CellTable& sociomatrix, const CellTable& roster,
                                              int groupSize) {
  // Too small a group gets a painter that writes a sentence in place of the picture, so the caller
  // has a function to call in either case.
  if (!FormsGroup(groupSize)) {
    return [](QPainter& painter, const QRectF& area, const ProgressCallback&) {
      painter.drawText(area, Qt::AlignLeft | Qt::AlignTop,
                       QStringLiteral("Соціограму можна побудувати для групи щонайменше з 2 осіб."));
    };
  }
  // Built once, here, and shared by all copies of the function returned: painting again does not
  // lay the persons out anew, and the two tables are not captured.
  auto scene = std::make_shared<const SociogramScene>(
      BuildSociogramScene(CopySociogramInput(sociomatrix, roster, groupSize), false));
  return [scene](QPainter& painter, const QRectF& area, const ProgressCallback& progress) {
    // A QPicture records each line as a command of its own, so beyond kMostTiesAsLines the picture
    // goes into it as one image. Other engines get the lines whatever their number.
    if (painter.paintEngine()->type() != QPaintEngine::Picture ||
        scene->data.ties.size() <= kMostTiesAsLines) {
      PaintSociogramPicture(painter, area, *scene, SociogramPaintOptions{}, progress);
      return;
    }
    SociogramPaintOptions options;
    options.smooth = SmoothOnRaster(*scene);
    // The inner function captures by reference, which holds because PreviewImage calls it before
    // it returns. The image then fills the same area that the lines would have.
    painter.drawImage(area, PreviewImage(area.size(), painter.device()->logicalDpiY(),
                                         [&](QPainter& imagePainter, const QRectF& imageArea) {
                                           PaintSociogramPicture(imagePainter, imageArea, *scene, options,
                                                                 progress);
                                         }));
  };
}

QString PersonLabelText(const SociogramData& data, int person) {
  return ToQString(PersonLabel(data, person));
}

// What a person received comes from their figures, what they gave is counted from the ties.
QString PersonToolTip(const SociogramData& data, int person) {
  const PersonFigures& f = data.figures.persons[person];
  const PersonTies ties = TiesOfPerson(data.ties, person);
  const char separator = DecimalSeparator();
  // Each arg() fills the lowest numbers still open, so the calls must stay in the order of the
  // numbers in the text, %1 to %10.
  return QStringLiteral(
             "%1. %2 %3\nОтримав: \"+\" %4, \"-\" %5\nДав: \"+\" %6, \"-\" %7\n"
             "Індекс статусу: %8 (%9)\nІндекс сумісності: %10")
      .arg(data.NumberOf(person))
      .arg(ToQString(data.ranks[person]), PersonLabelText(data, person))
      .arg(f.choicesReceived)
      .arg(f.rejectionsReceived)
      .arg(ties.chooses.size())
      .arg(ties.rejects.size())
      .arg(QString::fromStdString(FloatToStr(f.statusIndex, separator)),
           ToQString(StatusLabelText(f.status)).trimmed(),
           QString::fromStdString(FloatToStr(f.compatibilityIndex, separator)));
}

namespace {

constexpr double kOverviewMargin = 24;  // world units around the nodes

QString CohesionText(double cohesion) {
  // QString::number writes a point whatever the locale, so the separator is put in afterwards.
  QString text = QString::number(cohesion, 'f', 2);
  text.replace(QLatin1Char('.'), QLatin1Char(DecimalSeparator()));
  return text;
}

// A straight mix of the channels: t = 0 gives `from`, t = 1 gives `to`. It must stay within 0 to
// 1, which CohesionFill sees to.
QColor Blend(const QColor& from, const QColor& to, double t) {
  return QColor::fromRgbF(static_cast<float>(from.redF() + (to.redF() - from.redF()) * t),
                          static_cast<float>(from.greenF() + (to.greenF() - from.greenF()) * t),
                          static_cast<float>(from.blueF() + (to.blueF() - from.blueF()) * t));
}

void PaintOverviewEdges(QPainter& painter, const SubunitOverview& overview, double scale, double pixel) {
  // The largest count of either sign, so that choices and rejections share one scale of widths. It
  // starts at 1, which keeps the division below from meeting a zero.
  long long most = 1;
  for (const OverviewEdge& edge : overview.edges) most = std::max({most, edge.choices, edge.rejections});
  const QFontMetricsF metrics(painter.font());
  for (const OverviewEdge& edge : overview.edges) {
    const WorldPoint& a = overview.nodes[edge.from].place;
    const WorldPoint& b = overview.nodes[edge.to].place;
    const QPointF from(a.x, a.y), to(b.x, b.y);
    const QLineF line(from, to);
    // Two nodes in one place have no direction between them, and the steps below divide by the
    // length.
    if (line.length() <= 0) continue;
    // The "+" and "-" of a pair side by side, so that neither hides the other.
    const QPointF across = QPointF(-line.dy(), line.dx()) / line.length() * (4 * pixel / scale);
    const bool both = edge.choices > 0 && edge.rejections > 0;
    QStringList counts;
    const auto draw = [&](long long count, const QColor& colour, Qt::PenStyle style, double side) {
      if (count <= 0) return;
      // Widths run from just over 1 to 8 pixels by the square root, which keeps small counts
      // visible: with a most of 100, a count of 25 gets 1 + 7 * 0.5 = 4.5 pixels.
      QPen pen(colour,
               (1 + 7 * std::sqrt(static_cast<double>(count) / static_cast<double>(most))) * pixel / scale,
               style);
      pen.setCapStyle(Qt::FlatCap);
      painter.setPen(pen);
      // Four pixels to either side: two strokes of the greatest width, 8 pixels, then just touch
      // and do not overlap. A single stroke stays on the line between the centres.
      const QPointF shift = both ? across * side : QPointF();
      painter.drawLine(from + shift, to + shift);
    };
    draw(edge.choices, TieColour(TieKind::Choice), Qt::SolidLine, -1);
    draw(edge.rejections, TieColour(TieKind::Rejection), Qt::DashLine, 1);
    if (edge.choices > 0) counts << QStringLiteral("+%1").arg(edge.choices);
    if (edge.rejections > 0) counts << QStringLiteral("−%1").arg(edge.rejections);
    const QString text = counts.join(QStringLiteral("  "));
    // In device units around the origin, as the text is drawn once the scale has been undone; the
    // gap below is turned into device units to compare with it.
    const QRectF box(-metrics.horizontalAdvance(text) / 2 - 2 * pixel, -metrics.height() / 2,
                     metrics.horizontalAdvance(text) + 4 * pixel, metrics.height());
    // The counts stand in the gap between the two circles, or not at all where the gap is too
    // short for them: the nodes painted over them would leave stray digits.
    const double fromRadius = overview.nodes[edge.from].radius, toRadius = overview.nodes[edge.to].radius;
    const double gap = (line.length() - fromRadius - toRadius) * scale;
    // The length of line the box takes up at this slant: its width on a level line, its height on
    // an upright one, a mix between them.
    const double reach =
        (std::abs(box.width() * line.dx()) + std::abs(box.height() * line.dy())) / line.length();
    if (gap < reach + 4 * pixel) continue;
    // The middle of the free gap, not of the line: with a length of 100 and radii of 30 and 10 the
    // gap is 60, and the counts stand 30 + 30 = 60 from the first centre.
    const QPointF middle =
        from + (to - from) * ((fromRadius + (line.length() - fromRadius - toRadius) / 2) / line.length());
    // Nor where another circle would cover them.
    const double half = std::hypot(box.width(), box.height()) / 2 / scale;
    const auto covers = [&](const OverviewNode& node) {
      return std::hypot(node.place.x - middle.x(), node.place.y - middle.y()) < node.radius + half;
    };
    if (std::any_of(overview.nodes.begin(), overview.nodes.end(), covers)) continue;
    painter.save();
    painter.translate(middle);
    painter.scale(1 / scale, 1 / scale);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRect(box);
    painter.setPen(Qt::black);
    painter.drawText(box, Qt::AlignCenter, text);
    painter.restore();
  }
}

// Paints one circle with the name, the figures and the persons who need attention, as many lines
// as its size on the device allows. nameOf turns an entry of node.attention into the text shown.
void PaintOverviewNode(QPainter& painter, const OverviewNode& node, double scale, double pixel,
                       const std::function<QString(int)>& nameOf) {
  const QPointF centre(node.place.x, node.place.y);
  painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 1.5 * pixel / scale));
  painter.setBrush(CohesionFill(node.cohesion));
  painter.drawEllipse(centre, node.radius, node.radius);
  // Text in device units, however small the circle is drawn.
  painter.save();
  painter.translate(centre);
  painter.scale(1 / scale, 1 / scale);
  const double radius = node.radius * scale;
  const QFontMetricsF metrics(painter.font());
  const double line = metrics.height();
  const double width = 1.8 * radius;
  // Lines of text fit across the circle where its chord is wide enough: about 1.6 radii high.
  const int room = std::max(0, static_cast<int>(1.6 * radius / line) - 2);
  // `room` is what is left after a line for the name and one for the figures: a radius of 50 and
  // lines of 16 give 80 / 16 = 5, less 2 makes 3.
  const QString cohesion = CohesionText(node.cohesion);
  const QString figures = QStringLiteral("%1 ос. · згуртованість %2").arg(node.size).arg(cohesion);
  // The figures in as few words as the circle's width needs.
  QStringList lines;
  for (const QString& words : {figures, QStringLiteral("%1 ос., %2").arg(node.size).arg(cohesion),
                               QStringLiteral("%1 ос.").arg(node.size)}) {
    lines = {words};
    // Stops at the first wording that fits. If none does, the last and shortest stays and is cut
    // when painted.
    if (metrics.horizontalAdvance(words) <= width) break;
  }
  const int attention = static_cast<int>(node.attention.size());
  // When not all names fit, one line is kept to say how many more there are: 6 persons in a room
  // of 4 give 3 names and a line for the other 3. With room for no name, the line gives the whole
  // count instead.
  const int named = attention <= room ? attention : std::max(0, room - 1);
  for (int i = 0; i < named; ++i) lines << nameOf(node.attention[i]);
  if (named < attention)
    lines << (named == 0 ? QStringLiteral("уваги: %1").arg(attention)
                         : QStringLiteral("… і ще %1").arg(attention - named));
  const QString nobody = QStringLiteral("уваги не потребує ніхто");
  if (attention == 0 && room > 0 && metrics.horizontalAdvance(nobody) <= width) lines << nobody;
  // The name is never cut short: wider than the circle, it takes a line a word where the words
  // fit, and a word still wider lies on a light ground over the circle's edge.
  QFont bold = painter.font();
  bold.setBold(true);
  const QFontMetricsF boldMetrics(bold);
  const QString label = ToQString(node.label);
  QStringList labelLines = {label};
  if (boldMetrics.horizontalAdvance(label) > width) {
    labelLines.clear();
    for (const QString& word : label.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
      // Adds words to the last line while it fits the width, else starts a new one. A word too
      // wide by itself still gets a line of its own.
      const QString joined = labelLines.isEmpty() ? QString() : labelLines.back() + QLatin1Char(' ') + word;
      if (!labelLines.isEmpty() && boldMetrics.horizontalAdvance(joined) <= width)
        labelLines.back() = joined;
      else
        labelLines << word;
    }
  }
  const int labelCount = static_cast<int>(labelLines.size());
  // A name on several lines takes them from the rest: a room of 3 and a name of 2 lines leave 3 +
  // 2 - 2 = 3 lines. The figures stay in any case.
  const int shown = std::min(static_cast<int>(lines.size()), std::max(1, room + 2 - labelCount));
  double y = -(shown + labelCount) * line / 2;
  painter.setFont(bold);
  for (const QString& text : labelLines) {
    const double labelWidth = boldMetrics.horizontalAdvance(text);
    const QRectF labelBox(-std::max(width, labelWidth) / 2, y, std::max(width, labelWidth), line);
    if (labelWidth > width) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(QColor(0xff, 0xff, 0xff));
      painter.drawRect(labelBox.adjusted((labelBox.width() - labelWidth) / 2 - 2 * pixel, 0,
                                         -(labelBox.width() - labelWidth) / 2 + 2 * pixel, 0));
    }
    painter.setPen(Qt::black);
    painter.drawText(labelBox, Qt::AlignCenter, text);
    y += line;
  }
  // The loop below moves down before it draws, so the step after the last line of the name is
  // taken back.
  y -= line;
  bold.setBold(false);
  painter.setFont(bold);
  for (int i = 0; i < shown; ++i) {
    y += line;
    // The figures are black, the lines about persons who need attention dark red; without such
    // persons the line that says so is black too.
    painter.setPen(i == 0 || attention == 0 ? Qt::black : QColor(0x9a, 0x10, 0x10));
    painter.drawText(QRectF(-width / 2, y, width, line), Qt::AlignCenter,
                     metrics.elidedText(lines[i], Qt::ElideRight, width));
  }
  painter.restore();
}

}  // namespace

// Maps the overview's origin to the middle of the area with the same scale on both axes, so
// circles stay round and m11() is the whole scale. An extent of 276 and the margin of 24 fill an
// area of 600 at scale 1. The least reach of 1 keeps the divisor above 0.
QTransform OverviewToArea(const SubunitOverview& overview, const QRectF& area) {
  const double reach = overview.extent + kOverviewMargin;
  const double scale = std::min(area.width(), area.height()) / (2 * std::max(reach, 1.0));
  QTransform transform;
  transform.translate(area.center().x(), area.center().y());
  transform.scale(scale, scale);
  return transform;
}

// Grey at 0, towards green above and towards orange below: a cohesion of 0.1 is half way to green,
// -0.05 a quarter of the way to orange. Beyond 0.2 either way the colour no longer changes, and a
// value that is not finite counts as 0.
QColor CohesionFill(double cohesion) {
  const QColor neutral(0xee, 0xee, 0xee);
  // Half the pairs of a squad choosing each other is a cohesion of about 0.1: the scale is full at 0.2.
  const double t = std::clamp(std::isfinite(cohesion) ? cohesion / 0.2 : 0.0, -1.0, 1.0);
  return t >= 0 ? Blend(neutral, QColor(0x7f, 0xcc, 0xb0), t) : Blend(neutral, QColor(0xf2, 0xa8, 0x7e), -t);
}

// Edges first: they run from centre to centre, and the circles painted over them hide their ends.
// The transform is combined with the one the painter already has, so `scale` is relative to the
// caller's units, in which the area is given too.
void PaintSubunitOverview(QPainter& painter, const QRectF& area, const SubunitOverview& overview,
                          const std::function<QString(int number)>& nameOf) {
  painter.save();
  const double pixel = BeginPicture(painter);
  const QTransform transform = OverviewToArea(overview, area);
  const double scale = transform.m11();
  painter.setTransform(transform, true);
  PaintOverviewEdges(painter, overview, scale, pixel);
  for (const OverviewNode& node : overview.nodes) PaintOverviewNode(painter, node, scale, pixel, nameOf);
  painter.restore();
}
