/*
 * Paints a finished comparison into a PDF held in memory, then writes the bytes to the file in one
 * go. WriteComparisonPdf sets up the page and painter, PaintTexts lays out the texts and tables
 * through a PageFlow, and the sociograms follow on a new page. Nothing is computed anew: the rows
 * come from the comparison's text helpers.
 */
#include "comparison/ComparisonDocument.h"

#include <QFontMetricsF>
#include <QPdfWriter>

#include "comparison/ComparisonText.h"
#include "documents/DocumentFile.h"
#include "painting/PageFlow.h"
#include "painting/PaintedBytes.h"
#include "platform/core/Convert.h"
#include "platform/widgets/Locale.h"
#include "platform/widgets/QtText.h"
#include "sociogram/SociogramPainter.h"

namespace {

QStringList Cells(const std::vector<std::string>& texts) {
  QStringList cells;
  for (const std::string& text : texts) cells << ShownLines(text);
  return cells;
}

void PaintTexts(PageFlow& flow, const Comparison& c, const ProgressCallback& progress) {
  const char separator = DecimalSeparator();
  flow.Title(QStringLiteral("Порівняння тестів"));
  flow.Text(QStringLiteral("Було: %1").arg(QString::fromStdString(c.beforeLabel)));
  flow.Text(QStringLiteral("Стало: %1").arg(QString::fromStdString(c.afterLabel)));

  flow.Heading(QStringLiteral("Зв'язки"));
  // The eight shares add up to 1, so widening one column takes width from another.
  const std::vector<double> tieShares = {0.22, 0.1, 0.1, 0.11, 0.1, 0.12, 0.1, 0.15};
  flow.TableHeader(Cells(kTieColumns), tieShares);
  for (const auto& row : TieRows(c, separator)) flow.Row(Cells(row), tieShares, false);
  flow.EndTable();
  flow.Space();
  flow.Text(QString::fromUtf8(kComparisonNote));

  // The section is left out altogether when the later test names no sub-units.
  if (!c.subunits.empty()) {
    flow.Heading(QStringLiteral("Зв'язки за підрозділами"));
    flow.Text(QStringLiteral("Зв'язки між особами одного підрозділу (за тестом «стало»)."));
    const std::vector<double> subunitShares = {0.16, 0.16, 0.08, 0.08, 0.1, 0.09, 0.11, 0.09, 0.13};
    flow.TableHeader(Cells(kSubunitTieColumns), subunitShares);
    for (const auto& row : SubunitTieRows(c, separator)) flow.Row(Cells(row), subunitShares, false);
    flow.EndTable();
  }

  flow.Heading(QStringLiteral("Група"));
  const std::vector<double> groupShares = {0.4, 0.3, 0.3};
  flow.Row(Cells(kGroupColumns), groupShares, true);
  for (const auto& row : GroupRows(c, separator)) flow.Row(Cells(row), groupShares, false);

  for (const ComparisonList& list : ComparisonLists(c, separator)) {
    // The heading is painted even for a list without lines.
    flow.Heading(QString::fromStdString(list.title));
    for (const std::string& line : list.lines) flow.Text(ShownLines(line));
  }

  flow.Heading(QStringLiteral("Особи"));
  const std::vector<double> personShares = {0.2, 0.16, 0.13, 0.13, 0.13, 0.12, 0.12};
  flow.TableHeader({QStringLiteral("Особа"), QStringLiteral("Звання"), QStringLiteral("Статус було"),
                    QStringLiteral("Статус стало"), QStringLiteral("Зміна"), QStringLiteral("Мітка було"),
                    QStringLiteral("Мітка стало")},
                   personShares);
  long long written = 0;
  for (const ComparedPerson& p : c.persons) {
    // A person absent from a test gets an empty cell, not a zero.
    const auto status = [&](const std::optional<PersonFigures>& f) {
      return f ? RealText(f->statusIndex, separator) : std::string();
    };
    // StatusChange gives 0 for someone in one test only, which would read as no change, so the
    // cell says that they left or arrived instead.
    const std::string change =
        p.presence == Presence::Both ? RealText(p.StatusChange(), separator) : PresenceName(p.presence);
    flow.Row(Cells({ComparedPersonName(p), RankText(p), status(p.figuresBefore), status(p.figuresAfter),
                    change, StatusLabelOf(p.figuresBefore), StatusLabelOf(p.figuresAfter)}),
             personShares, false);
    // Called after the row is painted, so the last call reports the full count; the sociograms
    // report nothing.
    if (progress) progress(++written, static_cast<long long>(c.persons.size()));
  }
  flow.EndTable();
}

}  // namespace

void WriteComparisonPdf(const std::string& path, const Comparison& comparison, const ComparisonScenes& scenes,
                        const TieChangesShown& shown, const ProgressCallback& progress) {
  const QByteArray bytes = PaintedPdf(QStringLiteral("Порівняння тестів"), [&](QPdfWriter& writer) {
    // Layout and resolution are set before the painter starts, so the first page already has them.
    // At 300 dots per inch, the 267 by 180 mm inside the margins is roughly 3150 by 2130 units.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                     QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
    writer.setResolution(300);
    QPainter painter(&writer);
    PageFlow flow(writer, painter);
    PaintTexts(flow, comparison, progress);
    writer.newPage();
    // Uses the whole viewport directly, bypassing the flow, as nothing else shares this page.
    PaintComparisonSociograms(painter, QRectF(painter.viewport()), comparison, scenes, shown);
  });
  // Reached only once painting has finished, so a cancellation thrown from the progress callback
  // comes before the file is touched.
  WriteDocumentFile(path, [&](TextFileWriter& writer) {
    // The length is passed explicitly because PDF bytes may contain zeros.
    writer.Write(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
  });
}
