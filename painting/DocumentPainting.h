#pragma once

#include <QFont>
#include <QRectF>

#include "painting/TitleBlock.h"

class QPainter;

// The type every document and picture of a test is set in, `points` large.
QFont DocumentFont(double points, bool bold = false);

// Paints a title block from the top of `area`, its lines wrapped to the area's width, and returns
// the height it takes. Type sizes are in points, so it reads alike on paper, in a PDF and on a
// 96-dpi picture. The report and the sociogram's pictures and pages share it.
double PaintTitleBlock(QPainter& painter, const QRectF& area, const TitleBlock& block);
