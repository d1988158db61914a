#pragma once

#include <QImage>
#include <QSize>
#include <functional>
#include <string>

#include "painting/TitleBlock.h"
#include "sociogram/SociogramPainter.h"

class QPainter;
class QRectF;

// The sociogram as files, each opened by the test's title block (see TitleBlock.h). Each file is
// written atomically: on any failure the file that was there stays as it was and nothing
// half-written is left. Throws PlatformError "Cannot create file "<full path>". <reason>" or
// "Stream write error". Each may run off the GUI thread; `progress`, when given, hears of the
// painting as PaintSociogramPicture reports it, and its OperationCancelled stops the export before
// anything is written.

// The largest picture side offered, so that a picture's pixels stay within a few hundred megabytes.
inline constexpr int kMaxPictureSide = 8000;

// A PNG picture of the given size (each side 1 .. kMaxPictureSide) with its legend.
void WriteSociogramPng(const std::string& path, const SociogramScene& scene,
                       const SociogramPaintOptions& options, const TitleBlock& title, QSize size,
                       const ProgressCallback& progress = {});
// The size of the SVG drawing, in pixels; the file states it at 96 pixels to the inch.
inline constexpr QSize kSvgSize(1600, 1200);
// An SVG drawing; every person is one circle element.
void WriteSociogramSvg(const std::string& path, const SociogramScene& scene,
                       const SociogramPaintOptions& options, const TitleBlock& title,
                       const ProgressCallback& progress = {});
// A vector PDF page, A4 landscape, as PaintSociogramPage draws it.
void WriteSociogramPdf(const std::string& path, const SociogramScene& scene,
                       const SociogramPaintOptions& options, const TitleBlock& title,
                       const ProgressCallback& progress = {});

// The title block, then the picture with its legend in the rest of `area`: for pictures, PDF and
// print.
void PaintSociogramPage(QPainter& painter, const QRectF& area, const SociogramScene& scene,
                        const SociogramPaintOptions& options, const TitleBlock& title,
                        const ProgressCallback& progress = {});

// The page as PaintSociogramPage draws it on a device of `pageSize` device units at `pageDpi`, as
// one image (PreviewImage), antialiased as the screen is (SmoothOnRaster): for a print preview,
// which Qt would otherwise record and redraw, tie by tie, on the window's thread.
QImage SociogramPageImage(QSize pageSize, int pageDpi, const SociogramScene& scene,
                          const SociogramPaintOptions& options, const TitleBlock& title,
                          const ProgressCallback& progress = {});

// The overview of sub-units as the same files and page: the title block, then the overview fitted
// into the rest of the area, its persons needing attention named by `nameOf`.
using OverviewNames = std::function<QString(int number)>;
void PaintOverviewPage(QPainter& painter, const QRectF& area, const SubunitOverview& overview,
                       const OverviewNames& nameOf, const TitleBlock& title);
void WriteOverviewPng(const std::string& path, const SubunitOverview& overview, const OverviewNames& nameOf,
                      const TitleBlock& title, QSize size);
void WriteOverviewSvg(const std::string& path, const SubunitOverview& overview, const OverviewNames& nameOf,
                      const TitleBlock& title);
void WriteOverviewPdf(const std::string& path, const SubunitOverview& overview, const OverviewNames& nameOf,
                      const TitleBlock& title);
