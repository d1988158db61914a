#pragma once

#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <cstddef>
#include <functional>
#include <vector>

#include "platform/core/CellTable.h"
#include "progress/Progress.h"
#include "sociogram/SociogramLayout.h"
#include "sociogram/SubunitOverview.h"

// Drawing of the sociogram with any QPainter: the window's view, pictures, PDF and print. Every
// pen and brush is opaque (a semi-transparent pen costs many times more over a mass of ties).
// Ties carry their meaning by colour and by dash and width both, so that greyscale prints and
// colour-blind readers tell them apart:
//   "+" one way            dark blue, thin, solid, arrowhead
//   "+" both ways          green, thick, solid, no heads
//   "-" one way            red, thin, dashed, arrowhead
//   "-" both ways          red, thick, dashed, no heads
//   "+" answered by "-"    purple, medium, dash-dot, heads at both ends
// Persons are circles filled by the meaning of their ring (status or sociometric group); one
// chosen by nobody has a dashed outline, one rejected more than chosen a thick dark red one. Names
// lie over everything else on a light ground.

struct SociogramPaintOptions {
  bool showChoices = true;
  bool showRejections = true;
  bool mutualOnly = false;
  bool subgroupColours = false;
  // The group of a split into groups (from 0) of each person number, -1 for none: when given, it
  // colours the persons instead of their rings or subgroups.
  std::vector<int> splitGroupOfNumber;
  bool legend = true;  // on screen: the legend over the picture's top left corner
  int selected = -1;   // its ties stand out and the rest dims
  // Person numbers picked with Ctrl and a click, ascending: drawn with a double outline.
  std::vector<int> pickedNumbers;
  int hovered = -1;
  // Lines and circles antialiased, which on a raster picture of many thousand ties takes seconds.
  bool smooth = true;
  // A picture read on its own (an SVG or PDF file): every person is labelled whatever the scale,
  // by name where names can be read, else by a number that fills the circle, keyed on the page
  // (SociogramNeedsNumberKey, PaintSociogramNumberKey).
  bool standalone = false;
};

// The smallest height, in pixels of a 96-dpi screen or their equivalent on paper, at which a
// person's name is drawn in a picture read on its own: about 5 points.
inline constexpr double kReadableNamePixels = 7;
// The smallest height at which a person's number is drawn in a picture read on its own: 6 points,
// about 2 mm on paper. Where the circle is smaller, the number stands beside it on a white edge.
inline constexpr double kReadableNumberPixels = 8;

// Whether a raster picture of the scene is antialiased: for up to a few thousand persons, whose
// ties it paints quickly.
bool SmoothOnRaster(const SociogramScene& scene);

// The most ties painted as lines where they are shown: more take a screen or a print preview
// longer than a frame to draw, and are painted into an image on another thread instead.
inline constexpr std::size_t kMostTiesAsLines = 20000;

// The resolution of a picture in a print preview: a screen's, which the preview shows a page at
// when it fits it to the window. Finer, the ties' lines grow wider than a pixel and take several
// times longer to paint.
inline constexpr int kPreviewDpi = 96;
// What `paint` draws over an area of `size` device units of a device of `dpi`, as one image at
// kPreviewDpi on a white ground, `paint` getting the image's whole area.
QImage PreviewImage(QSizeF size, int dpi,
                    const std::function<void(QPainter& painter, const QRectF& area)>& paint);

// The segment between the rims of two persons' circles; an arrowhead of `size` at `tip`, pointing
// away from `from`; the colour of a tie of the kind.
QLineF RimToRim(QPointF from, QPointF to);
QPolygonF ArrowHead(QPointF tip, QPointF from, double size);
QColor TieColour(TieKind kind);
// The fill of the persons of a ring, and of the members of subgroup `group` (from 0) when
// subgroups are coloured.
QColor RingFill(RingScheme scheme, int ring);
QColor SubgroupFill(int group);

// Whether a tie is drawn under the toggles.
bool ShowsTie(TieKind kind, const SociogramPaintOptions& options);

// The painter's transform maps world units to the device. `unit` is the length in world units of
// one pixel of a screen at 96 dpi (or its equivalent on paper): pen widths, arrowheads and the
// levels of detail are measured in it. `visible` is the world rectangle in view. A `progress`
// callback, when given, hears of the ties or persons painted every few thousand of them (and, with
// none painted yet, while the ties are sorted out), so that painting a large group shows progress
// and can be cancelled (the callback's OperationCancelled passes on to the caller, the picture left
// half painted).
void PaintSociogramRings(QPainter& painter, const SociogramScene& scene, double unit);
// The outline of each clique the layout draws as one (scene.layout.outlined): its hull widened by
// kCliqueHullPadding, filled with a pale tint of the clique's colour (SubgroupFill of its index)
// and edged in that colour, under the ties and persons.
QPainterPath CliqueOutlinePath(const SociogramScene& scene, int clique);
QColor CliqueOutlineFill(int clique);
void PaintCliqueOutlines(QPainter& painter, const SociogramScene& scene, double unit);

// Each ring's status and head count, placed for one `unit` where it hides the least (see
// RingLabelPlaces), then painted over the ties. The places cost a look at every tie, so the view
// keeps them while the zoom and the scene stay.
struct RingLabels {
  double unit = 0;
  std::vector<QString> texts;
  std::vector<QRectF> boxes;  // in world units
};
RingLabels PlaceRingLabels(const QFont& font, const SociogramScene& scene, double unit);
void PaintRingLabels(QPainter& painter, const RingLabels& labels);
void PaintSociogramTies(QPainter& painter, const SociogramScene& scene, const SociogramPaintOptions& options,
                        double unit, const QRectF& visible, const ProgressCallback& progress = {});
void PaintSociogramPersons(QPainter& painter, const SociogramScene& scene,
                           const SociogramPaintOptions& options, double unit, const QRectF& visible,
                           const ProgressCallback& progress = {});

// The legend, in device units, top-left at `topLeft`: the colour of each ring's status or group,
// the ties, the outlines.
QSizeF SociogramLegendSize(const QPainter& painter, const SociogramScene& scene);

// Whether PaintSociogramPicture over `area` draws persons by number instead of by name, so that
// a picture read on its own needs the key of numbers beside it.
bool SociogramNeedsNumberKey(QPainter& painter, const QRectF& area, const SociogramScene& scene);
// The key "number. rank name" in columns over `area` from person `first` (from 0), in the
// painter's font; returns the first person that did not fit (the person count when all did).
int PaintSociogramNumberKey(QPainter& painter, const QRectF& area, const SociogramData& data, int first);
// The rows the whole key takes in columns over `width` in a font of `metrics`.
int NumberKeyRows(const QFontMetricsF& metrics, const SociogramData& data, double width);
void PaintSociogramLegend(QPainter& painter, const QPointF& topLeft, const SociogramScene& scene);

// The length in device units of one pixel of a 96-dpi screen, at least 1: text sizes and pen
// widths follow the device's resolution by it.
double DevicePixel(const QPainter& painter);
// How far from the origin a picture of the layout reaches, in world units: its extent, but never
// beyond the farthest place a layout gives (kWorldReach along each axis) nor other than a number,
// whatever the scene says; a person beyond is left out of the picture.
double PictureExtent(const SociogramLayout& layout);
// Readies a painter for a picture: antialiasing and a 12-pixel font, both scaled by DevicePixel,
// which it returns. The caller saves and restores the painter's state around it.
double BeginPicture(QPainter& painter);

// The whole picture fitted into `area` (device units of the painter), with the legend beside it or
// above it, whichever leaves the picture more room: for pictures, PDF and print. Leaves the
// painter's state as it found it. `progress` counts ties and persons together.
void PaintSociogramPicture(QPainter& painter, const QRectF& area, const SociogramScene& scene,
                           const SociogramPaintOptions& options, const ProgressCallback& progress = {});

// The target layout of the test on screen now with its legend, for documents: laid out now (on
// whichever thread makes the document) and painted, fitted into an area, by the function returned
// (where the document's device lives), which reports as PaintSociogramPicture does. sociomatrix: the
// main window's table; roster: the roster table; groupSize: n from the count field. A group of
// fewer than 2 persons draws a one-line explanation instead. A print preview (a device that records
// what is painted, to draw it again) gets a picture of more than kMostTiesAsLines ties as one
// image: recorded tie by tie, it would take the preview's window seconds to check and redraw.
using SociogramAreaPainter =
    std::function<void(QPainter& painter, const QRectF& area, const ProgressCallback& progress)>;
SociogramAreaPainter SociogramDocumentPainter(const CellTable& sociomatrix, const CellTable& roster,
                                              int groupSize);

// A person's label (surname and initials, or "№ k") and tooltip text, for the screen.
QString PersonLabelText(const SociogramData& data, int person);
QString PersonToolTip(const SociogramData& data, int person);

// The overview of sub-units fitted into `area` (device units of the painter): edges under the
// nodes, "+" dark blue and "-" red dashed side by side, each as wide as its count is among the
// largest and labelled with it; each node a circle filled by its cohesion (light vermillion below
// 0, grey at 0, bluish green above) with its name, size and cohesion, and below them in dark red
// the persons needing attention by `nameOf` (a number to a name), as many as the circle holds.
QTransform OverviewToArea(const SubunitOverview& overview, const QRectF& area);
QColor CohesionFill(double cohesion);
void PaintSubunitOverview(QPainter& painter, const QRectF& area, const SubunitOverview& overview,
                          const std::function<QString(int number)>& nameOf);
