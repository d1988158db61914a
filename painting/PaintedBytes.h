#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <functional>

#include "progress/Progress.h"

class QPainter;
class QPdfWriter;
class QRectF;

// Pictures and PDFs painted in memory, for the sociogram's files and the documents that carry it.

// The bytes of a painted PNG picture, `size` pixels on a white ground, painted over the whole area.
// `encoding`, when given, hears of the bytes encoded so far (the whole unknown: 0) while a large
// picture is encoded, which takes seconds; its OperationCancelled stops the encoding and passes on.
QByteArray PaintedPng(QSize size, const std::function<void(QPainter& painter, const QRectF& area)>& paint,
                      const ProgressCallback& encoding = {});
// The bytes of a PDF titled `title`, made by "Гуртограф"; `paint` sets the writer's page and
// resolution and paints on it.
QByteArray PaintedPdf(const QString& title, const std::function<void(QPdfWriter& writer)>& paint);
