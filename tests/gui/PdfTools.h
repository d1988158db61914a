#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// What poppler's tools read in a PDF, for the tests of the documents.

// The output of a poppler tool, "" when it fails.
inline QString Poppler(const QString& tool, const QStringList& arguments) {
  QProcess process;
  process.start(tool, arguments);
  if (!process.waitForFinished(60000) || process.exitCode() != 0) return {};
  return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of pages first..last (the whole document when first is 0), laid out as on the page.
inline QString PdfText(const QString& path, int first = 0, int last = 0) {
  QStringList arguments = {QStringLiteral("-layout")};
  if (first > 0)
    arguments << QStringLiteral("-f") << QString::number(first) << QStringLiteral("-l")
              << QString::number(last);
  return Poppler(QStringLiteral("pdftotext"), arguments << path << QStringLiteral("-"));
}

inline int PageCount(const QString& path) {
  const QString info = Poppler(QStringLiteral("pdfinfo"), {path});
  const qsizetype at = info.indexOf(QStringLiteral("Pages:"));
  return at < 0 ? -1 : info.mid(at + 6).section(QLatin1Char('\n'), 0, 0).trimmed().toInt();
}

// The text with runs of spaces made single, so that table rows compare whatever their spacing.
inline QString Simplified(const QString& text) {
  QStringList lines = text.split(QLatin1Char('\n'));
  for (QString& line : lines) line = line.simplified();
  return lines.join(QLatin1Char('\n'));
}
