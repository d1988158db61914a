/*
 * Turns pointer and wheel input into a zoom, a centre and paint options, and draws a sociogram
 * scene or a sub-unit overview through the shared painting functions. Drawing and hit tests use
 * one world-to-viewport transform, so what is clicked matches what is seen. The scene is held as
 * shared constant data: moving a person swaps in a changed copy, and the new pointer tells the
 * caches that the picture differs. Large sets of ties come from an image requested for a key of
 * scene, transform, size and options, while smaller ones are painted directly. State changes only
 * schedule a repaint.
 */
#include "sociogram/SociogramView.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "platform/widgets/QtText.h"

namespace {

// Compares just the options that force the tie image to be made again. A changed hover, pick or
// legend leaves two keys equal, so moving the pointer over persons keeps the image.
bool SameOptions(const SociogramPaintOptions& a, const SociogramPaintOptions& b) {
  return a.showChoices == b.showChoices && a.showRejections == b.showRejections &&
         a.mutualOnly == b.mutualOnly && a.selected == b.selected;
}

constexpr double kFitMargin = 60;  // world units around the outer ring, for labels
// The lower limit must stay above zero, because Unit() and the mouse code divide by the zoom.
constexpr double kMinZoom = 1e-4;
constexpr double kMaxZoom = 20;

}  // namespace

// Scenes are compared by pointer, not by content, so a change made inside a scene already shown
// would go unnoticed. EditableScene therefore installs a new object for each change.
bool SociogramView::LayerKey::operator==(const LayerKey& other) const {
  return scene == other.scene && transform == other.transform && size == other.size &&
         SameOptions(options, other.options);
}

SociogramView::SociogramView(QWidget* parent) : QAbstractScrollArea(parent) {
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Without tracking, moves arrive only while a button is held, and hovering would not work.
  viewport()->setMouseTracking(true);
  viewport()->setBackgroundRole(QPalette::Base);
  // paintEvent fills the background itself, so Qt need not fill it first.
  viewport()->setAutoFillBackground(false);
}

SociogramView::~SociogramView() = default;

// The scene must not be null, as it is read at once; ClearScene is the way to show nothing. The
// selection and hover are indices into the scene and are dropped when out of range, while picks
// are person numbers and are kept.
void SociogramView::SetScene(std::shared_ptr<const SociogramScene> scene) {
  // With no earlier scene, -1 makes the threshold below negative, so the first scene is fitted
  // whatever m_userMoved says. Otherwise, going from an extent of 400 to 520 refits (120 > 100),
  // and to 480 does not.
  const double oldExtent = m_scene ? PictureExtent(m_scene->layout) : -1;
  m_scene = std::move(scene);
  m_ringLabels.reset();
  // A person dragged while the new scene was made may not be in it.
  if (m_dragPerson >= m_scene->data.PersonCount()) EndDrag();
  if (m_options.selected >= m_scene->data.PersonCount()) m_options.selected = -1;
  if (m_options.hovered >= m_scene->data.PersonCount()) m_options.hovered = -1;
  // A picture much bigger or smaller than the last is fitted anew even where the user moved.
  if (!m_userMoved || std::abs(oldExtent - PictureExtent(m_scene->layout)) > 0.25 * oldExtent) FitToView();
  viewport()->update();
}

void SociogramView::ClearScene() {
  m_scene.reset();
  m_ringLabels.reset();
  EndDrag();
  m_options.selected = m_options.hovered = -1;
  m_layer.Clear();
  viewport()->update();
}

// Replaces the whole set, including selection, hover and picks, so a caller that means to keep
// those starts from Options(). The legend matters to the fit because FitToView reserves room for
// it.
void SociogramView::SetOptions(const SociogramPaintOptions& options) {
  const bool legendToggled = options.legend != m_options.legend;
  m_options = options;
  if (legendToggled && !m_userMoved) FitToView();
  viewport()->update();
}

void SociogramView::SetSelected(int person) {
  m_options.selected = person;
  viewport()->update();
}

// The numbers must be ascending, since a Ctrl-click searches them by bisection. OnPickedChanged is
// not called from here.
void SociogramView::SetPicked(std::vector<int> numbers) {
  m_options.pickedNumbers = std::move(numbers);
  viewport()->update();
}

void SociogramView::FitToView() {
  m_userMoved = false;
  m_centre = QPointF(0, 0);
  if (!m_scene) return;
  const double extent = PictureExtent(m_scene->layout) + kFitMargin;
  const QSize size = viewport()->size();
  // The picture goes beside the legend, not under it, where that leaves it most of the width.
  double legendStrip = 0;
  if (m_options.legend) {
    // Measuring the legend needs a painter with the view's font, and this may run outside a paint
    // event, so a one-pixel image serves as the device.
    QImage probe(1, 1, QImage::Format_ARGB32);
    QPainter painter(&probe);
    painter.setFont(viewport()->font());
    // The legend's box starts at 8 and is 12 wider than its content, so 28 leaves 8 pixels between
    // box and picture.
    legendStrip = SociogramLegendSize(painter, *m_scene).width() + 28;
    // In a view 1000 wide, a strip of 300 leaves 700 and is kept; one of 450 leaves 550, under
    // 600, so the picture takes the full width beneath the legend.
    if (size.width() - legendStrip < 0.6 * size.width()) legendStrip = 0;
  }
  m_zoom = std::clamp(std::min(size.width() - legendStrip, static_cast<double>(size.height())) / (2 * extent),
                      kMinZoom, kMaxZoom);
  // Moves the origin to the middle of the space right of the strip. With a width of 1000, a strip
  // of 228 and zoom 1, the centre is -114 and the origin lands at 500 + 114 = 614, halfway between
  // 228 and 1000.
  m_centre = QPointF(-legendStrip / (2 * m_zoom), 0);
  viewport()->update();
}

// The calls apply to a point in reverse order: subtract the centre, scale, then move to the
// viewport's middle. With centre (10, 0), zoom 2 and a viewport of 800 by 600, world (60, 0)
// becomes (500, 300).
QTransform SociogramView::WorldToViewport() const {
  QTransform transform;
  transform.translate(viewport()->width() / 2.0, viewport()->height() / 2.0);
  transform.scale(m_zoom, m_zoom);
  transform.translate(-m_centre.x(), -m_centre.y());
  return transform;
}

QRectF SociogramView::VisibleWorld(const QRect& viewportRect) const {
  return WorldToViewport().inverted().mapRect(QRectF(viewportRect));
}

// Scans all positions for the nearest one within reach; at equal distances the later index wins.
std::optional<int> SociogramView::PersonAt(QPointF viewportPoint) const {
  if (!m_scene) return std::nullopt;
  const QPointF world = WorldToViewport().inverted().map(viewportPoint);
  // At a small zoom a circle is a dot: a few pixels around it still hit it.
  const double reach = std::max(kPersonRadius, 4 / m_zoom);
  std::optional<int> best;
  double bestDistance = reach;
  const auto& positions = m_scene->layout.positions;
  for (int p = 0; p < static_cast<int>(positions.size()); ++p) {
    const double distance = std::hypot(positions[p].x - world.x(), positions[p].y - world.y());
    if (distance <= bestDistance) {
      best = p;
      bestDistance = distance;
    }
  }
  return best;
}

// Needs a scene and a valid index; neither is checked.
QPointF SociogramView::ViewportPointOf(int person) const {
  const WorldPoint& p = m_scene->layout.positions[person];
  return WorldToViewport().map(QPointF(p.x, p.y));
}

// This must cover all that hovering changes around a person, because SetHovered repaints nothing
// else. Rounding outwards takes in partly covered pixels at the edges.
QRect SociogramView::PersonArea(int person) const {
  const QPointF centre = ViewportPointOf(person);
  // The circle with a thick outline, and below it a label of up to about 160 pixels.
  const double radius = (kPersonRadius + 3) * m_zoom + 2;
  const double labelWidth = std::max(radius, 90 * m_zoom + 2);
  return QRectF(centre.x() - labelWidth, centre.y() - radius, 2 * labelWidth, 2 * radius + 16 * m_zoom + 2)
      .toAlignedRect();
}

// Later calls paint over earlier ones: rings and clique outlines lie under the ties, and ring
// labels, persons and the legend above them.
void SociogramView::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  painter.fillRect(event->rect(), Qt::white);
  if (!m_scene) return;
  // Only what meets the region to repaint is painted: a hover repaints two persons' areas.
  const QRectF visible = VisibleWorld(event->rect());
  painter.setTransform(WorldToViewport());
  painter.setRenderHint(QPainter::Antialiasing, SmoothOnRaster(*m_scene));
  PaintSociogramRings(painter, *m_scene, Unit());
  PaintCliqueOutlines(painter, *m_scene, Unit());
  PaintTies(painter, visible);
  PaintRingLabels(painter, CurrentRingLabels(painter.font()));
  PaintSociogramPersons(painter, *m_scene, m_options, Unit(), visible);
  if (m_options.legend) {
    // The legend is laid out in device units and must not scale with the zoom. Smoothing is turned
    // on again because a large scene may have switched it off.
    painter.resetTransform();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(QPointF(8, 8), SociogramLegendSize(painter, *m_scene) + QSizeF(12, 12));
    painter.setPen(QColor(0xb0, 0xb0, 0xb0));
    painter.setBrush(Qt::white);
    painter.drawRect(box);
    PaintSociogramLegend(painter, box.topLeft() + QPointF(6, 6), *m_scene);
  }
}

SociogramView::LayerKey SociogramView::CurrentLayerKey() const {
  return LayerKey{m_scene, WorldToViewport(), viewport()->size(), m_options};
}

void SociogramView::PaintTies(QPainter& painter, const QRectF& visible) {
  if (m_scene->data.ties.size() <= kMostTiesAsLines) {
    PaintSociogramTies(painter, *m_scene, m_options, Unit(), visible);
    return;
  }
  const LayerKey key = CurrentLayerKey();
  if (!m_layer.Image().isNull() && m_layer.ImageKey().scene == key.scene) {
    // The last image, carried from the view it was painted for to the present one.
    painter.save();
    // The image's pixels are viewport points of the old view: the inverse takes them to the world
    // and the new transform back to the viewport. From zoom 1 to 2 about the same centre, a pixel
    // 50 from the middle lands 100 from it.
    painter.setTransform(m_layer.ImageKey().transform.inverted() * key.transform);
    painter.drawImage(QPointF(0, 0), m_layer.Image());
    painter.restore();
  }
  if (!(m_layer.ImageKey() == key)) RequestTieLayer();
}

void SociogramView::RequestTieLayer() {
  // The finished layer repaints the view, which asks again for the view of then.
  const double unit = Unit();
  const QRectF visible = VisibleWorld(viewport()->rect());
  // The job captures the scene's shared pointer and plain values instead of reading the view's
  // members, so the scene outlives a replacement and later input cannot alter a painting under
  // way. The image covers the whole viewport, not just the region being repainted.
  m_layer.Request(CurrentLayerKey(), [scene = m_scene, unit, visible](const LayerKey& key) {
    QImage image(key.size, QImage::Format_ARGB32_Premultiplied);
    // Rings and clique outlines are already painted beneath and must show through.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setTransform(key.transform);
    PaintSociogramTies(painter, *scene, key.options, unit, visible);
    return image;
  });
}

void SociogramView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  if (!m_userMoved) FitToView();
}

// Returns a reference into the scene just installed, good until m_scene is replaced. Each call
// copies the whole scene, and the new pointer also makes the tie image out of date. Ring labels
// are dropped because their places depend on the ties.
SociogramScene& SociogramView::EditableScene() {
  // A scene may be shared with a painting thread: moving a person works on a copy.
  auto copy = std::make_shared<SociogramScene>(*m_scene);
  SociogramScene& editable = *copy;
  m_scene = std::move(copy);
  m_ringLabels.reset();
  return editable;
}

const RingLabels& SociogramView::CurrentRingLabels(const QFont& font) {
  // Comparing doubles exactly works here, as an unchanged zoom gives the same quotient. Scene
  // changes reset the labels elsewhere.
  if (!m_ringLabels || m_ringLabels->unit != Unit()) m_ringLabels = PlaceRingLabels(font, *m_scene, Unit());
  return *m_ringLabels;
}

// Only records what was pressed; whether it is a click or a drag is settled by later moves and the
// release.
void SociogramView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !m_scene) return;
  m_pressPoint = m_lastPoint = event->position();
  m_dragMoved = false;
  const std::optional<int> person = PersonAt(event->position());
  m_drag = person ? Drag::Person : Drag::Pan;
  m_dragPerson = person.value_or(-1);
}

void SociogramView::mouseMoveEvent(QMouseEvent* event) {
  if (!m_scene) return;
  if (m_drag == Drag::None) {
    SetHovered(PersonAt(event->position()).value_or(-1));
    return;
  }
  const QPointF delta = event->position() - m_lastPoint;
  // Advances even for moves ignored below, so a drag begins without a jump once the pointer is 3
  // pixels from the press. After that it remains a drag, even back at the starting point.
  m_lastPoint = event->position();
  if (!m_dragMoved && QLineF(m_pressPoint, m_lastPoint).length() < 3) return;
  m_dragMoved = true;
  if (m_drag == Drag::Pan) {
    // The centre moves against the pointer: 20 pixels to the right at zoom 2 shift it 10 world
    // units left, so the picture follows the hand.
    m_centre -= delta / m_zoom;
    // The view stays where there can be persons to see.
    m_centre = QPointF(std::clamp(m_centre.x(), -kWorldReach, kWorldReach),
                       std::clamp(m_centre.y(), -kWorldReach, kWorldReach));
    m_userMoved = true;
  } else {
    m_userMoved = true;
    WorldPoint& p = EditableScene().layout.positions[m_dragPerson];
    // Where WithinReach gives no place, the person stays at the last one.
    p = WithinReach({p.x + delta.x() / m_zoom, p.y + delta.y() / m_zoom}).value_or(p);
  }
  viewport()->update();
}

void SociogramView::EndDrag() {
  m_drag = Drag::None;
  m_dragPerson = -1;
}

void SociogramView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || m_drag == Drag::None) return;
  // These are copied before EndDrag clears them, and the drag is over before any callback runs, so
  // a callback may set a new scene.
  const bool click = !m_dragMoved;
  const int person = m_dragPerson;
  const Drag drag = m_drag;
  EndDrag();
  if (!click) {
    if (drag == Drag::Person && OnPersonDropped) OnPersonDropped(person, m_scene->layout.positions[person]);
    return;
  }
  // Ctrl with a click on the background falls through and clears the selection like a plain click,
  // with person -1.
  if (event->modifiers().testFlag(Qt::ControlModifier) && person >= 0) {
    std::vector<int> picked = Picked();
    const int number = m_scene->data.NumberOf(person);
    // Insertion at the lower bound keeps the numbers ascending and free of duplicates: with 3 and
    // 8 picked, clicking 5 gives 3, 5, 8, and clicking it again restores 3, 8.
    const auto at = std::lower_bound(picked.begin(), picked.end(), number);
    if (at != picked.end() && *at == number) {
      picked.erase(at);
    } else {
      picked.insert(at, number);
    }
    SetPicked(std::move(picked));
    if (OnPickedChanged) OnPickedChanged();
    return;
  }
  SetSelected(person);
  if (OnSelectionChanged) OnSelectionChanged(person);
}

void SociogramView::wheelEvent(QWheelEvent* event) {
  if (!m_scene) return;
  // Taken before the zoom changes, as it must be the world point now under the pointer.
  const QPointF anchor = WorldToViewport().inverted().map(event->position());
  // The power makes equal turns scale by equal ratios: a delta of 120 zooms in by about 1.2, and
  // -120 undoes it.
  const double factor = std::pow(1.0015, event->angleDelta().y());
  m_zoom = std::clamp(m_zoom * factor, kMinZoom, kMaxZoom);
  // Keep the world point under the pointer where it is.
  const QPointF offset = event->position() - QPointF(viewport()->width() / 2.0, viewport()->height() / 2.0);
  // For a pointer 100 pixels right of the middle, centre 0 and zoom going from 1 to 2, the anchor
  // is 100 and the centre becomes 50, so the anchor again lies (100 - 50) * 2 = 100 pixels out.
  m_centre = anchor - offset / m_zoom;
  m_userMoved = true;
  viewport()->update();
}

void SociogramView::SetHovered(int person) {
  if (person == m_options.hovered) return;
  // Both the person left and the one entered need repainting; -1 stands for nobody and has no
  // area.
  for (int changed : {m_options.hovered, person}) {
    if (changed >= 0) viewport()->update(PersonArea(changed));
  }
  m_options.hovered = person;
}

bool SociogramView::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip && m_scene) {
    auto* help = static_cast<QHelpEvent*>(event);
    const std::optional<int> person = PersonAt(help->pos());
    if (person)
      QToolTip::showText(help->globalPos(), PersonToolTip(m_scene->data, *person), viewport());
    else
      QToolTip::hideText();
    return true;
  }
  // No more moves arrive once the pointer is outside, so the highlight is removed here.
  if (event->type() == QEvent::Leave) SetHovered(-1);
  return QAbstractScrollArea::viewportEvent(event);
}

SubunitOverviewView::SubunitOverviewView(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
}

// A null overview is allowed: the widget then paints plain white and NodeAt finds nothing.
void SubunitOverviewView::SetOverview(std::shared_ptr<const SubunitOverview> overview,
                                      std::map<int, QString> names) {
  m_overview = std::move(overview);
  m_names = std::move(names);
  update();
}

// A number without a name is shown as itself, for example "№ 12".
QString SubunitOverviewView::NameOf(int number) const {
  const auto found = m_names.find(number);
  return found == m_names.end() ? QStringLiteral("№ %1").arg(number) : found->second;
}

int SubunitOverviewView::NodeAt(QPointF point) const {
  if (!m_overview) return -1;
  // Inverts the same fit to the widget's rectangle that paintEvent uses, so hits agree with the
  // drawing at any size.
  const QPointF world = OverviewToArea(*m_overview, QRectF(rect())).inverted().map(point);
  return OverviewNodeAt(*m_overview, WorldPoint{world.x(), world.y()});
}

// Needs an overview and a valid node index; neither is checked.
QPointF SubunitOverviewView::PointOfNode(int node) const {
  const WorldPoint& place = m_overview->nodes[node].place;
  return OverviewToArea(*m_overview, QRectF(rect())).map(QPointF(place.x, place.y));
}

void SubunitOverviewView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  if (m_overview)
    PaintSubunitOverview(painter, QRectF(rect()), *m_overview, [this](int n) { return NameOf(n); });
}

void SubunitOverviewView::mouseDoubleClickEvent(QMouseEvent* event) {
  const int node = NodeAt(event->position());
  // The name passed on is a reference into m_overview, valid while that overview is held.
  if (node >= 0 && OnSubunitOpened) OnSubunitOpened(m_overview->nodes[node].name);
}

bool SubunitOverviewView::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip && m_overview) {
    auto* help = static_cast<QHelpEvent*>(event);
    const int node = NodeAt(help->pos());
    if (node < 0) {
      QToolTip::hideText();
      return true;
    }
    const OverviewNode& shown = m_overview->nodes[node];
    QStringList lines{ToQString(shown.name), QStringLiteral("Осіб: %1").arg(shown.size)};
    QStringList names;
    for (int number : shown.attention) names << NameOf(number);
    lines << (names.isEmpty() ? QStringLiteral("Потребують уваги: немає")
                              : QStringLiteral("Потребують уваги: ") + names.join(QStringLiteral(", ")));
    // The last line tells what a double-click opens: an overview where the sub-unit has lower
    // levels, otherwise its sociogram.
    lines << (shown.hasLowerLevels ? QStringLiteral("Подвійне клацання — огляд його підрозділів")
                                   : QStringLiteral("Подвійне клацання — його соціограма"));
    QToolTip::showText(help->globalPos(), lines.join(QLatin1Char('\n')), this);
    return true;
  }
  return QWidget::event(event);
}
