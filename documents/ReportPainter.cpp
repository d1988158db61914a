/*
 * Lays a sociometric report out on A4 pages of a paged device and returns the number of pages.
 * PaintReportDocument sets page size and margins, then hands over to a DocumentPainter, whose
 * Paint counts the expected steps, opens the first page and calls the part painters in a fixed
 * order. The parts share one cursor, m_y, in device pixels below the top margin: each draws at it,
 * moves it down and opens a page when room runs out. The flag m_sectionOnPage decides whether the
 * next section needs a fresh page. Opening a page draws its footer and reports progress.
 */
#include "documents/ReportPainter.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "documents/CriterionReports.h"
#include "documents/DocumentSummary.h"
#include "documents/MatrixPages.h"
#include "painting/DocumentPainting.h"
#include "platform/core/Convert.h"
#include "platform/core/PlatformError.h"
#include "platform/core/Text.h"
#include "platform/widgets/QtText.h"
#include "report/IndexText.h"
#include "sociomatrix/Marks.h"

namespace {

// Millimetres on A4.
constexpr double kMargin = 15;
// Taken off the content's height on top of the margins, so body text ends 7 mm above the bottom
// margin and DrawFooter has that strip to itself.
constexpr double kFooter = 7;
// The side of a square matrix cell. With kLabelWidth it sets how many columns fit a page, see
// MatrixCapacity.
constexpr double kCell = 5;
constexpr double kLabelWidth = 50;
// The band above the matrix cells that holds the column headers turned by 90 degrees, so this
// height limits the length of their text.
constexpr double kHeaderHeight = 20;
constexpr double kCaptionHeight = 8;
// One row of the persons' table or of the combined table; their header rows take two of these, 11
// mm.
constexpr double kTableRow = 5.5;
// The least height and the most persons of a sociogram on the first page, below the summary.
constexpr double kSummarySociogramHeight = 90;
// In a larger group the summary leaves the picture out, however much room remains on its page.
constexpr int kSummarySociogramPersons = 40;
// The summary's lists: at most so many lines under each count of subgroups.
constexpr std::size_t kMostSummarySubgroupLines = 12;
// The least room the summary's indices and lists begin on, after the persons needing attention.
constexpr double kSummaryRestHeight = 60;

// The area for the body in millimetres, without margins and footer: 210 − 30 = 180 by 297 − 30 − 7
// = 260 in portrait, 267 by 173 in landscape. The margins subtracted here must equal those
// PaintReportDocument sets on the device.
QSizeF ContentSize(bool landscape) {
  const double width = landscape ? 297 : 210;
  const double height = landscape ? 210 : 297;
  return {width - 2 * kMargin, height - 2 * kMargin - kFooter};
}

QString Utf8(const std::string& text) { return QString::fromStdString(text); }
// A name, rank or sub-unit as a page shows it (ShownText).
QString Shown(const std::string& text) { return ShownText(Utf8(text)); }

// Shared by TextHeight and DrawTextBlock: text has to be measured with the same wrapping it is
// drawn with, or the cursor would drift from what is on the page.
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

// The text in at most two lines of `width`: one when it fits, else broken at the last space that
// fits (or anywhere in a word longer than the line), the second line elided.
QString WrappedInTwoLines(const QFontMetricsF& metrics, const QString& text, double width) {
  // `width` and the metrics must be in the same units, the device's pixels here.
  if (metrics.horizontalAdvance(text) <= width) return text;
  qsizetype cut = 0;
  // Finds the longest prefix that fits by measuring growing prefixes; cut stays 0 if even the
  // first character is too wide.
  for (qsizetype i = 1; i <= text.size(); ++i) {
    if (metrics.horizontalAdvance(text.left(i)) > width) break;
    cut = i;
  }
  // The search starts at `cut` itself, so a space just after the fitting prefix counts and a whole
  // word is kept. In "aaa bbb" with room for three characters cut is 3, the space is at 3, and the
  // lines become "aaa" and "bbb".
  const qsizetype space = text.lastIndexOf(QLatin1Char(' '), cut);
  // A space at index 0 is no use as a break, since it would leave the first line empty; the word
  // is then cut where the line ends.
  if (space > 0 && cut < text.size()) cut = space + 1;
  return text.left(cut).trimmed() + QLatin1Char('\n') +
         metrics.elidedText(text.mid(cut).trimmed(), Qt::ElideRight, width);
}

// One column of the persons' table: a UTF-8 title, a width in millimetres and the alignment of
// both title and cells. A title wraps at spaces, so a space after a hyphen in it marks where a
// long word may break.
struct TableColumn {
  const char* title;
  double width;
  Qt::Alignment alignment;
};

// The persons' table: 256 mm, on landscape pages.
constexpr TableColumn kPersonColumns[] = {{"№", 8, Qt::AlignRight},
                                          {"Військове звання", 22, Qt::AlignLeft},
                                          {"Прізвище та ініціали", 29, Qt::AlignLeft},
                                          {"Отр. \"+\"", 9, Qt::AlignRight},
                                          {"Отр. \"-\"", 9, Qt::AlignRight},
                                          {"Відд. \"+\"", 9, Qt::AlignRight},
                                          {"Відд. \"-\"", 9, Qt::AlignRight},
                                          {"Індекс статусу", 14, Qt::AlignRight},
                                          {"Статус", 21, Qt::AlignLeft},
                                          {"Індекс суміс- ності", 14, Qt::AlignRight},
                                          {"Соціометр. група", 20, Qt::AlignLeft},
                                          {"Підрозділ", 20, Qt::AlignLeft},
                                          {"Очік. \"+\"", 10, Qt::AlignRight},
                                          {"p \"+\"", 11, Qt::AlignRight},
                                          {"Очік. \"-\"", 10, Qt::AlignRight},
                                          {"p \"-\"", 11, Qt::AlignRight},
                                          {"p вплив", 11, Qt::AlignRight},
                                          {"Значущість", 19, Qt::AlignLeft}};

}  // namespace

// Columns and rows of cells per page, and the orientation. Portrait holds (180 − 50) / 5 = 26
// columns and (260 − 28) / 5 = 46 rows, landscape 43 and 29. Three columns beside the persons' are
// counted for the tallies, so up to 23 persons go in portrait; 24 or more go in landscape, over
// several pages if 43 columns are too few.
MatrixPageCapacity MatrixCapacity(int n) {
  MatrixPageCapacity capacity;
  for (bool landscape : {false, true}) {
    const QSizeF size = ContentSize(landscape);
    // The cast drops the fraction, so a cell that would fit in part is not counted: 217 / 5 = 43.4
    // gives 43.
    capacity.colsPerPage = static_cast<int>((size.width() - kLabelWidth) / kCell);
    capacity.rowsPerPage = static_cast<int>((size.height() - kCaptionHeight - kHeaderHeight) / kCell);
    capacity.landscape = landscape;
    // Portrait is tried first and kept if it takes the full width. When neither does, the loop
    // ends with the landscape values in place.
    if (n + 3 <= capacity.colsPerPage) break;
  }
  return capacity;
}

namespace {

// Holds the state of one run: the painter, the page and the cursor on it, and the progress count.
// The constructor's reference arguments are kept as references, so they must outlive the object.
// Nothing resets the counters, so an object serves for one call of Paint.
class DocumentPainter {
 public:
  DocumentPainter(QPagedPaintDevice& device, const ReportDocument& document, const CellTable& sociomatrix,
                  char decimalSeparator, const DocumentSections& sections, const ProgressCallback& progress)
      : m_device(device),
        m_document(document),
        m_sociomatrix(sociomatrix),
        m_separator(decimalSeparator),
        m_sections(sections),
        m_progress(progress),
        m_dpi(device.logicalDpiY()) {}

  int Paint(const SociogramSection& sociogram, const std::vector<SociogramSection>& criterionSociograms);

 private:
  // Millimetres to device pixels, for both axes by the vertical resolution. At 1200 dpi a 5 mm
  // cell is 5 × 1200 / 25.4 ≈ 236 pixels.
  double Px(double mm) const { return mm * m_dpi / 25.4; }
  QRectF Content() const;
  void StartPage(bool landscape);
  // A section begins on a new page unless the page holds no section yet.
  void StartSection();
  // Opens a page if `heightPx` does not fit below the cursor. `landscape` is the orientation of
  // that new page and has no effect when the current page has room.
  void Ensure(double heightPx, bool landscape = false);
  // Can be negative, as the gaps added after a block may push the cursor past the end; comparisons
  // with a needed height still come out right.
  double Remaining() const { return Content().height() - m_y; }
  void Step();
  // The sociogram into `area`, the progress dialog kept alive while it paints.
  void PaintPicture(const SociogramSection& sociogram, const QRectF& area);
  void DrawFooter();
  double TextHeight(const QString& text, const QFont& font);
  double DrawTextBlock(const QString& text, const QFont& font, double top);

  long long StepCount(const SociogramSection& sociogram,
                      const std::vector<SociogramSection>& criterionSociograms) const;
  // The criteria list is filled for a test of several criteria; when it is empty the document's
  // own figures are the whole test.
  bool SeveralCriteria() const { return !m_document.criteria.empty(); }
  // " — Критерій 2 (особиста): …" of the current criterion, for the captions of what is its alone;
  // "" in a test of one criterion.
  QString OfCurrentCriterion() const;
  void PaintSummary(const SociogramSection& sociogram);
  // Every criterion's question, kind and main figures, and which one the details are of.
  void PaintCriteriaSummary();
  void PaintNamedPersons(const NamedPersons& persons);
  void PaintAttention(const std::vector<AttentionLine>& lines);
  // A text block at m_y, on a new page (under `continued`, if given) when this one has no room.
  void FlowTextBlock(const QString& text, const QFont& font, const QString& continued);
  void PaintMatrix();
  void PaintMatrixPage(const MatrixPage& page, int index, int count, double top);
  void PaintMatrixCells(const MatrixPage& page, QPointF origin);
  // The persons of `figures` (the document's or a criterion's) by status index; heading: their
  // criterion, "" for a test of one.
  void PaintPersons(const ReportDocument& figures, const QString& heading);
  void PaintCriteriaPersons();
  void PaintPersonsHeader();
  void PaintPersonRow(const ReportPerson& person);
  void PaintGroupIndices();
  // withSubgroups: the subgroups follow, on the same page where a short list lets them.
  void PaintSociogram(const SociogramSection& sociogram, bool withSubgroups, const QString& heading = {});
  void PaintCriteriaSociograms(const std::vector<SociogramSection>& sociograms);
  void PaintSubgroups(const std::vector<std::string>& lines, const QString& heading = {});
  void PaintSubunitOverviewPage(const AreaPainter& overview);
  void PaintTeams(const std::vector<TeamSheetRow>& rows);
  void PaintSubunits();
  void PaintReflexion();
  void PaintReportText();
  // "Разом": what is summed and how, the persons' sums by combined status index, its sociogram.
  void PaintCombined(const DocumentCombined& combined, const AreaPainter& sociogram);
  void PaintCombinedRow(const QString (&cells)[9], const QFont& font);

  QPagedPaintDevice& m_device;
  const ReportDocument& m_document;
  const CellTable& m_sociomatrix;
  char m_separator;
  const DocumentSections& m_sections;
  const ProgressCallback& m_progress;
  // Read once from the device in the constructor, and the base of every conversion in Px.
  double m_dpi;
  QPainter m_painter;
  // Pages begun so far: 0 means the painter is not yet active, and after that it is the number in
  // the footer.
  int m_pages = 0;
  // Whether the current page already holds a section. Parts that do not go through StartSection
  // set it themselves, or the next section would be printed on their page.
  bool m_sectionOnPage = false;
  // Distance in pixels from the top of the content to where the next block goes. The drawing
  // helpers that take a `top` leave it alone; their callers add the returned height.
  double m_y = 0;
  bool m_landscape = false;
  // Steps done against the estimate in m_total; the two need not meet exactly, see StepCount.
  long long m_done = 0;
  long long m_total = 0;
};

// The body's rectangle on the current page in pixels. It starts at 0, 0 because the device's
// margins already shift the painter's origin. It depends on m_landscape, so its size can change
// with StartPage.
QRectF DocumentPainter::Content() const {
  const QSizeF size = ContentSize(m_landscape);
  return {0, 0, Px(size.width()), Px(size.height())};
}

// Opens the next page, or the painter itself for the first one, and throws PlatformError if the
// device refuses. Afterwards the cursor is at the top, the pen is black and the font is the
// footer's, so whoever goes on drawing must set a font again.
void DocumentPainter::StartPage(bool landscape) {
  // The orientation has to be set before begin() or newPage(), as it applies to the page opened
  // next. It is left alone when it does not change.
  if (m_pages == 0 || landscape != m_landscape) {
    m_device.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  }
  // Before DrawFooter, which places itself through Content() and so needs the new orientation.
  m_landscape = landscape;
  if (m_pages == 0) {
    if (!m_painter.begin(&m_device)) throw PlatformError("Не вдалося почати друк документа.");
  } else if (!m_device.newPage()) {
    throw PlatformError("Не вдалося почати нову сторінку документа.");
  }
  // Before DrawFooter, which prints this number.
  ++m_pages;
  // Only the first page starts without a section: every later one continues one or begins one.
  m_sectionOnPage = m_pages > 1;
  m_y = 0;
  DrawFooter();
  Step();
}

// Starts portrait pages. On a first page that holds just the title block the section follows below
// the title instead.
void DocumentPainter::StartSection() {
  if (m_sectionOnPage) StartPage(false);
  m_sectionOnPage = true;
}

// A height that ends exactly at the content's edge still fits. The block is not split, so callers
// ask for one paragraph or row at a time.
void DocumentPainter::Ensure(double heightPx, bool landscape) {
  if (m_y + heightPx > Content().height()) StartPage(landscape);
}

void DocumentPainter::Step() {
  ++m_done;
  // The progress dialog keeps its own pace, so every step may report.
  if (m_progress) m_progress(m_done, m_total);
}

// Calls the section's painter, which must be set; callers check that first. Saving and restoring
// keeps its pens, fonts and transforms away from the text that follows.
void DocumentPainter::PaintPicture(const SociogramSection& sociogram, const QRectF& area) {
  m_painter.save();
  // The picture's own counts are ignored and the document's are reported again: the callback keeps
  // being called during a long painting, but the bar does not jump to another scale.
  sociogram.paint(m_painter, area, [this](long long, long long) {
    if (m_progress) m_progress(m_done, m_total);
  });
  m_painter.restore();
}

// Draws below the content, 2 mm under its edge, and so does not touch m_y. The unit's name is left
// out when empty.
void DocumentPainter::DrawFooter() {
  const QRectF content = Content();
  const QRectF footer(0, content.bottom() + Px(2), content.width(), Px(kFooter - 2));
  m_painter.setFont(DocumentFont(7));
  m_painter.setPen(Qt::darkGray);
  QString left = QStringLiteral("Соціометричний звіт, ") + Utf8(DocumentDateText(m_document.date));
  if (!m_document.unitName.empty()) left += QStringLiteral(", ") + Utf8(m_document.unitName);
  m_painter.drawText(footer, Qt::AlignLeft | Qt::AlignVCenter, left);
  m_painter.drawText(footer, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Сторінка %1").arg(m_pages));
  // The body text relies on a black pen and does not set one itself.
  m_painter.setPen(Qt::black);
}

// The height of word-wrapped text across the content's width; an empty text is one line high.
double DocumentPainter::TextHeight(const QString& text, const QFont& font) {
  m_painter.setFont(font);
  const QRectF area(0, 0, Content().width(), Content().height());
  return m_painter.boundingRect(area, kTextFlags, text.isEmpty() ? QStringLiteral(" ") : text).height();
}

// Draws word-wrapped text from top across the content's width; returns its height.
double DocumentPainter::DrawTextBlock(const QString& text, const QFont& font, double top) {
  const double height = TextHeight(text, font);
  m_painter.drawText(QRectF(0, top, Content().width(), Content().height()), kTextFlags, text);
  return height;
}

// Pages (each a step, as the sociogram, which may take long to lay out), persons and lines of text.
long long DocumentPainter::StepCount(const SociogramSection& sociogram,
                                     const std::vector<SociogramSection>& criterionSociograms) const {
  const auto persons = static_cast<long long>(m_document.persons.size());
  const auto lines = static_cast<long long>(m_document.reportTextLines.size());
  long long steps = 2;  // the first page and the summary
  if (!SeveralCriteria() && m_sections.Has(DocumentSection::PersonTable)) steps += persons + persons / 40 + 1;
  for (const CriterionReport& criterion : m_document.criteria) {
    // Criteria are numbered from 1, while the sections and the list of sociograms are indexed from
    // 0.
    const int k = criterion.number - 1;
    if (m_sections.HasFor(DocumentSection::PersonTable, k)) steps += persons + persons / 40 + 1;
    if (m_sections.HasFor(DocumentSection::Sociogram, k) &&
        static_cast<std::size_t>(k) < criterionSociograms.size() &&
        criterionSociograms[static_cast<std::size_t>(k)].paint)
      steps += 2;
  }
  if (m_sections.Has(DocumentSection::Matrix)) {
    const MatrixPageCapacity capacity = MatrixCapacity(m_document.groupSize);
    // Two for each matrix page: one from opening it and one after its cells are drawn.
    steps +=
        2 * static_cast<long long>(
                PlanMatrixPages(m_document.groupSize, capacity.colsPerPage, capacity.rowsPerPage).size());
  }
  if (!SeveralCriteria() && sociogram.paint && m_sections.Has(DocumentSection::Sociogram)) steps += 2;
  if (sociogram.subunitOverview && m_sections.Has(DocumentSection::SubunitOverview)) steps += 2;
  if (m_sections.Has(DocumentSection::Subgroups))
    steps += 1 + static_cast<long long>(sociogram.subgroupLines.size()) / 50;
  // Depends on the rows alone and not on a section, as the call in Paint does.
  if (m_document.teams) steps += 1 + static_cast<long long>(m_document.teams->size()) / 50;
  if (m_sections.Has(DocumentSection::ReportText)) steps += lines + lines / 60 + 1;
  if (m_sections.Has(DocumentSection::Reflexion))
    steps += static_cast<long long>(m_document.reflexion.size());
  if (m_document.combined && m_sections.Has(DocumentSection::Combined))
    steps += persons + persons / 40 + 1 + (sociogram.combined ? 2 : 0);
  return steps;
}

// Runs the whole document once and returns its page count. The order of the calls is the order of
// the pages, and several parts rely on what the one before left in m_y, m_landscape and
// m_sectionOnPage.
int DocumentPainter::Paint(const SociogramSection& sociogram,
                           const std::vector<SociogramSection>& criterionSociograms) {
  // Has to come before the first StartPage, which already reports a step against this total.
  m_total = StepCount(sociogram, criterionSociograms);
  // The persons' table is landscape: when it comes first, so does the title's page.
  const bool anyPersons =
      SeveralCriteria()
          ? std::any_of(m_document.criteria.begin(), m_document.criteria.end(),
                        [&](const CriterionReport& criterion) {
                          return m_sections.HasFor(DocumentSection::PersonTable, criterion.number - 1);
                        })
          : m_sections.Has(DocumentSection::PersonTable);
  // Without a summary the persons' table is the first part. If the title's page were portrait
  // then, PaintPersons would have to leave it and the title would stand alone.
  const bool personsFirst = !m_sections.Has(DocumentSection::Summary) && anyPersons;
  StartPage(personsFirst);
  // The title block does not count as a section, so the first section may share its page.
  m_y += PaintTitleBlock(m_painter, Content(), ReportTitleBlock(m_document)) + Px(4);
  if (m_sections.Has(DocumentSection::Summary)) PaintSummary(sociogram);
  if (SeveralCriteria()) {
    PaintCriteriaPersons();
  } else {
    if (m_sections.Has(DocumentSection::PersonTable)) PaintPersons(m_document, {});
    if (m_sections.Has(DocumentSection::PersonTable) && !m_document.subunits.empty()) PaintSubunits();
  }
  // The summary prints these indices itself, so they get a part of their own just when it is left
  // out.
  if (!m_sections.Has(DocumentSection::Summary)) PaintGroupIndices();
  if (m_sections.Has(DocumentSection::Matrix)) PaintMatrix();
  if (SeveralCriteria()) {
    PaintCriteriaSociograms(criterionSociograms);
  } else {
    const bool sociogramPage = sociogram.paint && m_sections.Has(DocumentSection::Sociogram);
    if (sociogramPage) PaintSociogram(sociogram, m_sections.Has(DocumentSection::Subgroups));
    if (m_sections.Has(DocumentSection::Subgroups)) {
      // With a picture the subgroups continue on its page; without one they need a section of
      // their own.
      if (!sociogramPage) StartSection();
      PaintSubgroups(sociogram.subgroupLines);
    }
  }
  if (sociogram.subunitOverview && m_sections.Has(DocumentSection::SubunitOverview))
    PaintSubunitOverviewPage(sociogram.subunitOverview);
  if (m_document.teams) PaintTeams(*m_document.teams);
  if (m_sections.Has(DocumentSection::Reflexion) && !m_document.reflexion.empty()) PaintReflexion();
  // Before the report window was first shown there is no report text.
  if (m_document.combined && m_sections.Has(DocumentSection::Combined))
    PaintCombined(*m_document.combined, sociogram.combined);
  if (m_sections.Has(DocumentSection::ReportText) && !m_document.reportTextLines.empty()) PaintReportText();
  // Ends the output before completion is reported, so at the last progress call the document is
  // already closed.
  m_painter.end();
  // The steps were an estimate, so the bar is brought to its end here.
  if (m_progress) m_progress(m_total, m_total);
  return m_pages;
}

// The attention list and the named persons may run over several pages. The indices, subgroups and
// picture after them are fitted into what is left of one page, and what does not fit is dropped
// rather than carried over.
void DocumentPainter::PaintSummary(const SociogramSection& sociogram) {
  StartSection();
  const DocumentSummary summary = SummarizeDocument(m_document, m_separator);
  if (SeveralCriteria()) PaintCriteriaSummary();
  PaintAttention(summary.attention);
  for (const NamedPersons& persons : summary.persons) PaintNamedPersons(persons);
  // Asked once, before the part that may not break: with less than 60 mm left it begins on a new
  // page.
  if (Remaining() < Px(kSummaryRestHeight)) StartPage(false);
  // Whatever the texts, the summary keeps to its page: a part that does not fit is left out.
  const auto heading = [&](const QString& text) {
    const double height = TextHeight(text, DocumentFont(12, true));
    // The extra 8 mm keep a heading from standing at the foot of the page with nothing under it.
    // On false the caller skips the whole block.
    if (height + Px(8) > Remaining()) return false;
    m_y += DrawTextBlock(text, DocumentFont(12, true), m_y) + Px(1);
    return true;
  };
  // A long line (the weights of the weighted indices) wraps rather than losing its end.
  const auto line = [&](const QString& text, const QFont& font) {
    // Skips this line alone; a shorter one after it may still find room.
    if (TextHeight(text, font) > Remaining()) return;
    m_y += DrawTextBlock(text, font, m_y);
  };
  if (heading(QStringLiteral("Індекси групи"))) {
    for (const std::string& index : summary.indices) line(Utf8(index), DocumentFont(10));
    for (const std::string& chance : summary.chance) line(Utf8(chance), DocumentFont(9));
  }
  m_y += Px(3);
  const bool withSociogram = sociogram.paint && m_document.groupSize <= kSummarySociogramPersons;
  if (heading(QStringLiteral("Підгрупи"))) {
    std::vector<std::string> subgroups;
    for (const std::string& text : sociogram.subgroupLines) subgroups.push_back(Cp1251ToUtf8(text));
    // As many members of each kind of subgroup as leave room for the sociogram, if it comes.
    const double room = Remaining() - Px(3) - (withSociogram ? Px(kSummarySociogramHeight) : 0);
    // Measured for the device, so that the result is in the same pixels as `room`.
    const double lineHeight = QFontMetricsF(DocumentFont(9), &m_device).height();
    std::size_t perBlock = kMostSummarySubgroupLines;
    // Lowers the limit from 12 until the shortened list fits. With 60 mm of room and lines of 4 mm
    // that means at most 15 lines in all. The limit stops at 1 even if the list is still too long,
    // and `line` then drops what is over.
    while (perBlock > 1 &&
           static_cast<double>(ShortenedSubgroupLines(subgroups, perBlock).size()) * lineHeight > room)
      --perBlock;
    for (const std::string& text : ShortenedSubgroupLines(subgroups, perBlock))
      line(Utf8(text), DocumentFont(9));
  }
  m_y += Px(3);
  // Checked again although room was set aside: the estimate counts lines before wrapping and may
  // have ended at its lower limit.
  if (withSociogram && Remaining() >= Px(kSummarySociogramHeight)) {
    const QRectF area(0, m_y, Content().width(), Remaining());
    PaintPicture(sociogram, area);
  }
  // What follows begins on the next page.
  m_y = Content().height();
  Step();
}

// The block moves to the new page whole, without being split. The `continued` heading appears just
// when the page changes in front of this block.
void DocumentPainter::FlowTextBlock(const QString& text, const QFont& font, const QString& continued) {
  if (TextHeight(text, font) > Remaining()) {
    StartPage(false);
    if (!continued.isEmpty()) m_y += DrawTextBlock(continued, DocumentFont(10, true), m_y) + Px(1);
  }
  m_y += DrawTextBlock(text, font, m_y);
}

// "Зірки — 3" and every name, carried over to the next page where they do not fit.
void DocumentPainter::PaintNamedPersons(const NamedPersons& persons) {
  const QString heading = Utf8(persons.heading) + QStringLiteral(" — %1").arg(persons.names.size());
  FlowTextBlock(heading, DocumentFont(10, true), {});
  FlowTextBlock(Utf8(NameList(persons.names, persons.names.size())), DocumentFont(9),
                heading + QStringLiteral(" (продовження)"));
  m_y += Px(2);
}

// Also empty when there are criteria but none is marked current. The leading dash is part of the
// result, so callers append it without a test.
QString DocumentPainter::OfCurrentCriterion() const {
  for (const CriterionReport& criterion : m_document.criteria)
    if (criterion.current) return QStringLiteral(" — ") + Utf8(CriterionHeading(criterion));
  return {};
}

void DocumentPainter::PaintCriteriaSummary() {
  m_y += DrawTextBlock(QStringLiteral("Критерії — %1").arg(m_document.criteria.size()),
                       DocumentFont(12, true), m_y) +
         Px(1);
  // Points into the document's own list, which stays unchanged while it is painted. The loop keeps
  // the last criterion marked current whereas OfCurrentCriterion takes the first, so the two agree
  // as long as one is marked.
  const CriterionReport* current = nullptr;
  for (const CriterionReport& criterion : m_document.criteria) {
    if (criterion.current) current = &criterion;
    FlowTextBlock(Utf8(CriterionHeading(criterion)), DocumentFont(10, true), {});
    for (const std::string& line : CriterionFigureLines(criterion, m_separator))
      FlowTextBlock(Utf8(line), DocumentFont(9), {});
    m_y += Px(1.5);
  }
  m_y += Px(2);
  // Tells the reader which criterion the rest of the summary is about.
  if (current) {
    FlowTextBlock(QStringLiteral("Далі — ") + Utf8(CriterionHeading(*current)), DocumentFont(11, true), {});
    m_y += Px(2);
  }
}

// Every person needing attention, one paragraph each, the smallest p first.
void DocumentPainter::PaintAttention(const std::vector<AttentionLine>& lines) {
  const QString heading = lines.empty() ? QStringLiteral("Потребують уваги: немає")
                                        : QStringLiteral("Потребують уваги — %1").arg(lines.size());
  m_y += DrawTextBlock(heading, DocumentFont(12, true), m_y) + Px(1);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The person and the reasons go into one arg() call, which replaces both at once, so a "%3"
    // inside a name is not taken for a placeholder.
    const QString text =
        QStringLiteral("%1. %2: %3").arg(i + 1).arg(Shown(lines[i].person), Utf8(lines[i].reasons));
    FlowTextBlock(text, DocumentFont(9), QStringLiteral("Потребують уваги (продовження)"));
  }
  m_y += Px(4);
}

void DocumentPainter::PaintMatrix() {
  const MatrixPageCapacity capacity = MatrixCapacity(m_document.groupSize);
  const std::vector<MatrixPage> pages =
      PlanMatrixPages(m_document.groupSize, capacity.colsPerPage, capacity.rowsPerPage);
  // Reads the first page without a test, so the plan must have at least one. A page with rows 1 to
  // 23 takes 8 + 20 + 5 × 23 = 143 mm.
  const double matrixHeight =
      Px(kCaptionHeight + kHeaderHeight + kCell * (pages[0].lastRow - pages[0].firstRow + 1));
  // A matrix that fits one portrait page goes below what the page holds, if there is room.
  if (pages.size() > 1 || capacity.landscape || m_y + matrixHeight > Content().height())
    StartPage(capacity.landscape);
  for (size_t i = 0; i < pages.size(); ++i) {
    // The first page was opened, or found to have room, before the loop; from the second on m_y is
    // 0 again.
    if (i > 0) StartPage(capacity.landscape);
    PaintMatrixPage(pages[i], static_cast<int>(i) + 1, static_cast<int>(pages.size()), m_y);
    Step();
  }
  // PaintMatrixPage takes its position as an argument and leaves the cursor alone. With several
  // pages the height of the first one is used for the last.
  m_y += matrixHeight;
  m_sectionOnPage = true;
}

// Draws one tile of the matrix, from top to bottom a caption, a header band and the grid. Rows and
// columns up to n are persons, those after n are tallies. The order matters: shading first, then
// lines, then text, so that nothing covers what should be seen on top of it.
void DocumentPainter::PaintMatrixPage(const MatrixPage& page, int index, int count, double top) {
  const int n = m_document.groupSize;
  QString caption = QStringLiteral("Соціоматриця") + OfCurrentCriterion();
  if (count > 1) {
    caption += QStringLiteral(" (частина %1 з %2): рядки %3–%4, стовпці %5–%6")
                   .arg(index)
                   .arg(count)
                   .arg(page.firstRow)
                   .arg(page.lastRow)
                   .arg(page.firstCol)
                   .arg(page.lastCol);
  }
  DrawTextBlock(caption, DocumentFont(10, true), top);
  const double cell = Px(kCell);
  // The top left corner of the first cell. Labels lie to its left and headers above it, and a
  // cell's place is its offset from the tile's first row and column.
  const QPointF origin(Px(kLabelWidth), top + Px(kCaptionHeight + kHeaderHeight));
  // Both bounds belong to the page, hence the + 1: columns 27 to 46 are 20 columns.
  const int cols = page.lastCol - page.firstCol + 1;
  const int rows = page.lastRow - page.firstRow + 1;
  // The diagonal, shaded.
  for (int k = std::max(page.firstCol, page.firstRow); k <= std::min({page.lastCol, page.lastRow, n}); ++k)
    m_painter.fillRect(
        QRectF(origin.x() + (k - page.firstCol) * cell, origin.y() + (k - page.firstRow) * cell, cell, cell),
        QColor(160, 160, 160));
  // Width 0 is Qt's cosmetic pen, one device pixel at any resolution.
  m_painter.setPen(QPen(Qt::black, 0));
  const double right = origin.x() + cols * cell;
  const double bottom = origin.y() + rows * cell;
  const double headerTop = top + Px(kCaptionHeight);
  // One line more than there are rows, to close the last one. They start at 0 rather than at the
  // cells, so they rule the labels too.
  for (int i = 0; i <= rows; ++i)
    m_painter.drawLine(QPointF(0, origin.y() + i * cell), QPointF(right, origin.y() + i * cell));
  m_painter.drawLine(QPointF(origin.x(), headerTop), QPointF(right, headerTop));
  for (int j = 0; j <= cols; ++j)
    m_painter.drawLine(QPointF(origin.x() + j * cell, headerTop), QPointF(origin.x() + j * cell, bottom));
  m_painter.drawLine(QPointF(0, origin.y()), QPointF(0, bottom));

  // Column headers, turned to read upwards; row labels, rank and name.
  m_painter.setFont(DocumentFont(6.5));
  const QFontMetricsF metrics(m_painter.font());
  for (int col = page.firstCol; col <= page.lastCol; ++col) {
    // Past the persons the index into the tally headers starts from 0 again: with n = 20, column
    // 22 takes entry 22 − 20 − 1 = 1.
    const QString header = col <= n ? QString::number(col) : Utf8(TallyHeaders()[col - n - 1]);
    m_painter.save();
    // Moves the origin to the foot of the header band at the column's left edge. After the turn by
    // −90 degrees x runs up the page and y to the right, so the box is as long as the band and as
    // wide as a cell.
    m_painter.translate(origin.x() + (col - page.firstCol) * cell, origin.y());
    m_painter.rotate(-90);
    m_painter.drawText(QRectF(Px(1), 0, Px(kHeaderHeight - 2), cell), Qt::AlignLeft | Qt::AlignVCenter,
                       header);
    m_painter.restore();
  }
  for (int row = page.firstRow; row <= page.lastRow; ++row) {
    QString label;
    if (row <= n) {
      // Relies on the persons being stored in number order, with number 1 at index 0.
      const ReportPerson& person = m_document.persons[row - 1];
      label = QStringLiteral("%1. %2 %3").arg(row).arg(Shown(person.rank), Shown(person.name));
    } else {
      label = Utf8(TallyHeaders()[row - n - 1]);
    }
    const QRectF box(Px(1), origin.y() + (row - page.firstRow) * cell, Px(kLabelWidth - 2), cell);
    m_painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                       metrics.elidedText(label, Qt::ElideRight, box.width()));
  }
  PaintMatrixCells(page, origin);
}

// Fills in the marks between persons, the tallies of what each person gave to the right of them,
// and the tallies of what was received below. Where tally rows and tally columns cross, the cells
// stay empty.
void DocumentPainter::PaintMatrixCells(const MatrixPage& page, QPointF origin) {
  const int n = m_document.groupSize;
  const double cell = Px(kCell);
  auto box = [&](int col, int row) {
    return QRectF(origin.x() + (col - page.firstCol) * cell, origin.y() + (row - page.firstRow) * cell, cell,
                  cell);
  };
  const QFont markFont = DocumentFont(8, true);
  const QFont tallyFont = DocumentFont(6);
  for (int row = page.firstRow; row <= std::min(page.lastRow, n); ++row) {
    m_painter.setFont(markFont);
    // Visits the row's entries instead of asking for each column; the text passed along is not
    // used, because MatrixMarkAt decides what the cell means.
    m_sociomatrix.ForEachInRow(row, [&](int col, const std::string&) {
      // The row may hold entries of other tiles, and columns past n belong to the tallies.
      if (col < page.firstCol || col > std::min(page.lastCol, n)) return;
      const MatrixMark mark = MatrixMarkAt(m_sociomatrix, col, row);
      if (mark != MatrixMark::Choice && mark != MatrixMark::Rejection) return;
      const bool choice = mark == MatrixMark::Choice;
      m_painter.setPen(choice ? QColor(0, 97, 0) : QColor(192, 0, 0));
      m_painter.drawText(box(col, row), Qt::AlignCenter, choice ? QStringLiteral("+") : QStringLiteral("-"));
    });
    // The marks above left a coloured pen and the bold font; the tallies in the same row need both
    // set back.
    m_painter.setPen(Qt::black);
    m_painter.setFont(tallyFont);
    // Starts at the first tally column this tile holds, so a tile with persons' columns alone
    // skips the loop.
    for (int col = std::max(page.firstCol, n + 1); col <= page.lastCol; ++col)
      m_painter.drawText(box(col, row), Qt::AlignCenter,
                         QString::number(GivenTally(m_document.persons[row - 1].figures, col - n - 1)));
  }
  m_painter.setFont(tallyFont);
  for (int row = std::max(page.firstRow, n + 1); row <= page.lastRow; ++row)
    for (int col = page.firstCol; col <= std::min(page.lastCol, n); ++col)
      m_painter.drawText(box(col, row), Qt::AlignCenter,
                         QString::number(ReceivedTally(m_document.persons[col - 1].figures, row - n - 1)));
}

// Draws at the cursor and moves it down, so it can be called again at the top of each further
// page. The boxes are 0.8 mm narrower on either side than their columns, as in the rows below,
// which keeps neighbouring texts apart.
void DocumentPainter::PaintPersonsHeader() {
  m_painter.setFont(DocumentFont(6.5, true));
  double x = 0;
  const double height = Px(2 * kTableRow);
  for (const TableColumn& column : kPersonColumns) {
    const QRectF box(x + Px(0.8), m_y, Px(column.width - 1.6), height);
    m_painter.drawText(box, static_cast<int>(column.alignment | Qt::AlignVCenter | Qt::TextWordWrap),
                       QString::fromUtf8(column.title));
    x += Px(column.width);
  }
  m_y += height;
  m_painter.setPen(QPen(Qt::black, 0));
  // By now x is the sum of all column widths, so the rule is as wide as the table.
  m_painter.drawLine(QPointF(0, m_y), QPointF(x, m_y));
}

// Draws one row of fixed height at the cursor, whatever the length of its texts. This lets
// PaintPersons test for room without measuring.
void DocumentPainter::PaintPersonRow(const ReportPerson& person) {
  const PersonFigures& f = person.figures;
  // A person who did not answer gave marks nobody knows: not a zero.
  const auto given = [&person](long long count) {
    return person.noAnswer ? QStringLiteral("н/в") : QString::number(count);
  };
  // Matched to kPersonColumns by position alone: a column added, removed or moved there needs the
  // same change here.
  const QString cells[] = {QString::number(person.number),
                           Shown(person.rank),
                           Shown(person.name),
                           QString::number(f.choicesReceived),
                           QString::number(f.rejectionsReceived),
                           given(f.choicesGiven),
                           given(f.rejectionsGiven),
                           Utf8(IndexText(f.statusIndex, m_separator)),
                           Utf8(StatusLabelForDocument(f.status)),
                           Utf8(IndexText(f.compatibilityIndex, m_separator)),
                           Utf8(Cp1251ToUtf8(SociometricGroupText(person.group))),
                           Shown(person.subunit),
                           Utf8(IndexText(person.significance.expectedChoices, m_separator)),
                           Utf8(ProbabilityText(person.significance.pChoices, m_separator)),
                           Utf8(IndexText(person.significance.expectedRejections, m_separator)),
                           Utf8(ProbabilityText(person.significance.pRejections, m_separator)),
                           Utf8(ProbabilityText(person.significance.pImpact, m_separator)),
                           Utf8(SignificanceGroupWord(person.significanceGroup))};
  // Eighteen columns on a landscape page: a text too long for its cell goes on two lines, in a
  // type small enough that two lines fit the row.
  m_painter.setFont(DocumentFont(8));
  const QFontMetricsF metrics(m_painter.font());
  const QFont smaller = DocumentFont(6);
  // This font is not set on the painter yet, so the device is passed in to get widths in the same
  // pixels as the box.
  const QFontMetricsF smallerMetrics(smaller, &m_device);
  double x = 0;
  for (size_t i = 0; i < std::size(kPersonColumns); ++i) {
    const QRectF box(x + Px(0.8), m_y, Px(kPersonColumns[i].width - 1.6), Px(kTableRow));
    const int alignment = static_cast<int>(kPersonColumns[i].alignment | Qt::AlignVCenter);
    if (metrics.horizontalAdvance(cells[i]) <= box.width()) {
      m_painter.drawText(box, alignment, cells[i]);
    } else {
      m_painter.setFont(smaller);
      const QString lines = WrappedInTwoLines(smallerMetrics, cells[i], box.width());
      m_painter.drawText(box, alignment, lines);
      // The metrics that decide about the next cell are those of the 8 point font, so it must be
      // back before that cell is drawn.
      m_painter.setFont(DocumentFont(8));
    }
    x += Px(kPersonColumns[i].width);
  }
  m_y += Px(kTableRow);
}

void DocumentPainter::PaintPersons(const ReportDocument& figures, const QString& heading) {
  // Stays on the current page in one case: it is landscape and holds no section, which is the
  // title's page that Paint made landscape for this table.
  if (m_sectionOnPage || !m_landscape) StartPage(true);
  m_sectionOnPage = true;
  QString title = QStringLiteral("Особи за індексом статусу (від найвищого)");
  if (!heading.isEmpty()) title += QStringLiteral(" — ") + heading;
  m_y += DrawTextBlock(title, DocumentFont(12, true), m_y) + Px(2);
  QString explanation = QStringLiteral("Соціометрична група — ") + Utf8(kSociometricGroupVariant) + ".";
  // The note on «н/в» is printed just when some row will show it.
  if (std::any_of(figures.persons.begin(), figures.persons.end(),
                  [](const ReportPerson& person) { return person.noAnswer; }))
    explanation += QStringLiteral(" «н/в»: не відповів, тож його вибори й відхилення невідомі.");
  explanation +=
      QStringLiteral(" Значущість — за ймовірностями отримати стільки ж «+» чи «-» випадково (рівень %1).")
          .arg(Utf8(SignificanceLevelText(figures.significance.level, m_separator)));
  m_y += DrawTextBlock(explanation, DocumentFont(8), m_y) + Px(2);
  PaintPersonsHeader();
  // Holds person numbers counted from 1 in the order to print, while the persons themselves lie in
  // number order; hence the − 1 below.
  for (int number : figures.numbersByStatus) {
    if (m_y + Px(kTableRow) > Content().height()) {
      // StartPage puts the cursor at the top, so the header is drawn again before the row.
      StartPage(true);
      PaintPersonsHeader();
    }
    PaintPersonRow(figures.persons[number - 1]);
    Step();
  }
  m_y += Px(6);
}

// Each criterion's persons on pages of their own; the sub-units' figures, which are the current
// criterion's, after its table.
void DocumentPainter::PaintCriteriaPersons() {
  for (const CriterionReport& criterion : m_document.criteria) {
    // A criterion without a table here is skipped together with the sub-units' figures below, even
    // if it is the current one.
    if (!m_sections.HasFor(DocumentSection::PersonTable, criterion.number - 1)) continue;
    PaintPersons(criterion.figures, Utf8(CriterionHeading(criterion)));
    if (criterion.current && !m_document.subunits.empty()) PaintSubunits();
  }
}

void DocumentPainter::PaintGroupIndices() {
  // Asks for the whole block at once and keeps the current page's orientation if a new one is
  // needed.
  Ensure(Px(50), m_landscape);
  m_sectionOnPage = true;
  m_y += DrawTextBlock(QStringLiteral("Індекси групи"), DocumentFont(12, true), m_y) + Px(2);
  for (const std::string& line : GroupIndexLines(m_document, m_separator))
    m_y += DrawTextBlock(Utf8(line), DocumentFont(10), m_y);
  for (const std::string& line : ChanceLines(m_document, m_separator))
    m_y += DrawTextBlock(Utf8(line), DocumentFont(9), m_y);
  m_y += Px(6);
}

// Needs a section whose painter is set. The picture takes the rest of the page, less what the
// subgroups need when they are to follow on it.
void DocumentPainter::PaintSociogram(const SociogramSection& sociogram, bool withSubgroups,
                                     const QString& heading) {
  StartSection();
  QString title = QStringLiteral("Соціограма");
  if (!heading.isEmpty()) title += QStringLiteral(" — ") + heading;
  m_y += DrawTextBlock(title, DocumentFont(12, true), m_y) + Px(2);
  Step();
  // A short list of subgroups (a third of the page at most) keeps to the picture's page.
  double subgroups = 0;
  if (withSubgroups) {
    // The 12 mm are for the heading, the same amount PaintSubgroups asks for before it prints one.
    subgroups = Px(12) + static_cast<double>(sociogram.subgroupLines.size()) *
                             QFontMetricsF(DocumentFont(9), &m_device).lineSpacing();
    // A third of a portrait page is about 87 mm. A longer list gets nothing set aside: the picture
    // takes the full height and the list flows on to the next page.
    if (subgroups > Content().height() / 3) subgroups = 0;
  }
  // The page's width for the picture, with room above it for the legend.
  const double height = std::min(Content().width() + Px(40), Remaining() - Px(4) - subgroups);
  const QRectF area(0, m_y, Content().width(), height);
  PaintPicture(sociogram, area);
  // The 4 mm gap was already subtracted when the height was limited, so picture, gap and reserved
  // list fit together.
  m_y += height + Px(4);
  Step();
}

// Each criterion's sociogram that the sections hold; the subgroups, the current criterion's, after
// its picture.
void DocumentPainter::PaintCriteriaSociograms(const std::vector<SociogramSection>& sociograms) {
  const bool subgroups = m_sections.Has(DocumentSection::Subgroups);
  bool subgroupsPainted = false;
  for (const CriterionReport& criterion : m_document.criteria) {
    const auto k = static_cast<std::size_t>(criterion.number - 1);
    // The list of sociograms may be shorter than the list of criteria, and an entry may have no
    // painter; such criteria are passed over.
    if (k >= sociograms.size() || !sociograms[k].paint ||
        !m_sections.HasFor(DocumentSection::Sociogram, criterion.number - 1))
      continue;
    const QString heading = Utf8(CriterionHeading(criterion));
    PaintSociogram(sociograms[k], subgroups && criterion.current, heading);
    if (subgroups && criterion.current) {
      PaintSubgroups(sociograms[k].subgroupLines, heading);
      subgroupsPainted = true;
    }
  }
  // The subgroups were asked for, but the current criterion's picture was not painted, so they had
  // nothing to follow. They are printed here in a section of their own.
  if (subgroups && !subgroupsPainted) {
    for (const CriterionReport& criterion : m_document.criteria) {
      const auto k = static_cast<std::size_t>(criterion.number - 1);
      if (!criterion.current || k >= sociograms.size()) continue;
      StartSection();
      PaintSubgroups(sociograms[k].subgroupLines, Utf8(CriterionHeading(criterion)));
    }
  }
}

void DocumentPainter::PaintSubunitOverviewPage(const AreaPainter& overview) {
  StartSection();
  m_y += DrawTextBlock(QStringLiteral("Огляд підрозділів"), DocumentFont(12, true), m_y) + Px(2);
  Step();
  // As high as the page is wide, 180 mm, unless less is left under the heading.
  const double height = std::min(Content().width(), Remaining() - Px(4));
  // Does by hand what PaintPicture does for a sociogram, as the overview is a bare painter and not
  // a section.
  m_painter.save();
  overview(m_painter, QRectF(0, m_y, Content().width(), height), [this](long long, long long) {
    if (m_progress) m_progress(m_done, m_total);
  });
  m_painter.restore();
  m_y += height + Px(4);
  Step();
}

// Continues on the current page and opens no section, so the caller must have begun one. The lines
// come in CP1251 and may run on to further pages, where the heading is not repeated.
void DocumentPainter::PaintSubgroups(const std::vector<std::string>& lines, const QString& heading) {
  Ensure(Px(12));
  QString title = QStringLiteral("Підгрупи");
  if (!heading.isEmpty()) title += QStringLiteral(" — ") + heading;
  m_y += DrawTextBlock(title, DocumentFont(11, true), m_y) + Px(1);
  const QFont font = DocumentFont(9);
  for (const std::string& line : lines) {
    const QString text = Utf8(Cp1251ToUtf8(line));
    const double height = TextHeight(text, font);
    if (m_y + height > Content().height()) StartPage(false);
    m_y += DrawTextBlock(text, font, m_y);
  }
}

void DocumentPainter::PaintTeams(const std::vector<TeamSheetRow>& rows) {
  StartSection();
  m_y += DrawTextBlock(QStringLiteral("Розподіл на групи"), DocumentFont(12, true), m_y) + Px(2);
  // The broken conditions are listed ahead of the groups.
  for (const std::string& line : m_document.teamsBroken) {
    const QString text = QStringLiteral("Порушено: ") + Shown(line);
    Ensure(TextHeight(text, DocumentFont(9, true)));
    m_y += DrawTextBlock(text, DocumentFont(9, true), m_y);
  }
  int group = 0;
  for (const TeamSheetRow& row : rows) {
    // A heading is printed whenever the number differs from the row before, so rows of one group
    // must be adjacent. As the count starts from 0, group 1 at the top gets its heading.
    if (row.group != group) {
      group = row.group;
      // More than the heading needs, so that it is not parted from its first person.
      Ensure(Px(14));
      m_y +=
          Px(2) + DrawTextBlock(QStringLiteral("Група %1").arg(group), DocumentFont(11, true), m_y + Px(2));
    }
    const QString text = QStringLiteral("%1 %2 — обрав у групі %3, відхилив у групі %4")
                             .arg(Shown(row.rank), Shown(row.person))
                             .arg(row.choicesGiven)
                             .arg(row.rejectionsGiven);
    Ensure(TextHeight(text, DocumentFont(9)));
    m_y += DrawTextBlock(text, DocumentFont(9), m_y);
  }
}

void DocumentPainter::PaintSubunits() {
  // If the persons' table left 20 mm on its landscape page, the sub-units go there; otherwise they
  // begin a portrait page.
  Ensure(Px(20));
  m_sectionOnPage = true;
  m_y += DrawTextBlock(QStringLiteral("Підрозділи"), DocumentFont(12, true), m_y) + Px(2);
  const QFont font = DocumentFont(9);
  for (const SubunitFigures& subunit : m_document.subunits) {
    QString text = QStringLiteral("%1: %2 ос.; всередині «+» %3, «-» %4; іншим підрозділам «+» %5, «-» %6")
                       .arg(Shown(Cp1251ToUtf8(subunit.name)))
                       .arg(subunit.size)
                       .arg(subunit.choicesInside)
                       .arg(subunit.rejectionsInside)
                       .arg(subunit.choicesAcross)
                       .arg(subunit.rejectionsAcross);
    // The three indices are added just for a sub-unit of a size that FormsGroup accepts; the
    // counts are given for any size.
    if (FormsGroup(subunit.size)) {
      text += QStringLiteral("; індекси єдності %1, розрідності %2, згуртованості %3")
                  .arg(Utf8(IndexText(subunit.within.unity, m_separator)),
                       Utf8(IndexText(subunit.within.disunity, m_separator)),
                       Utf8(IndexText(subunit.within.cohesion, m_separator)));
    }
    Ensure(TextHeight(text, font));
    m_y += DrawTextBlock(text, font, m_y);
  }
  m_y += Px(6);
}

// Per criterion with expected answers, one line for each person who gave some, and the rule of
// the estimates.
void DocumentPainter::PaintReflexion() {
  StartSection();
  m_y += DrawTextBlock(QStringLiteral("Рефлексія"), DocumentFont(12, true), m_y) + Px(2);
  m_y += DrawTextBlock(Utf8(ReflexionRuleText(m_separator)), DocumentFont(9), m_y) + Px(2);
  const QFont font = DocumentFont(9);
  for (const CriterionReflexion& criterion : m_document.reflexion) {
    Ensure(Px(14));
    m_y += Px(2) + DrawTextBlock(Utf8(CriterionHeading(criterion.terms, criterion.criterion)),
                                 DocumentFont(11, true), m_y + Px(2));
    for (const PersonReflexion& person : criterion.persons) {
      // Numbers start from 1. A number beyond the document's persons has no name to print, and the
      // test guards the index used below.
      const bool named = static_cast<std::size_t>(person.number) <= m_document.persons.size();
      if (!named || (person.expectedChoosers == 0 && person.expectedRejecters == 0)) continue;
      const QString text = Utf8(ReflexionLine(m_document.persons[static_cast<std::size_t>(person.number) - 1],
                                              person, m_separator));
      Ensure(TextHeight(text, font));
      m_y += DrawTextBlock(text, font, m_y);
    }
    // One step per criterion, also when no person had a line, which is how StepCount counts them.
    Step();
  }
  m_y += Px(6);
}

void DocumentPainter::PaintReportText() {
  StartSection();
  // Each criterion has a text of its own: the one here is the current criterion's.
  m_y += DrawTextBlock(QStringLiteral("Текст звіту") + OfCurrentCriterion(), DocumentFont(12, true), m_y) +
         Px(2);
  const QFont font = DocumentFont(9);
  // An empty line still moves the cursor by a line's height, see TextHeight, so the text keeps its
  // blank lines.
  for (const std::string& line : m_document.reportTextLines) {
    const QString text = ShownLines(line);
    Ensure(TextHeight(text, font));
    m_y += DrawTextBlock(text, font, m_y);
    Step();
  }
}

// The columns of "Разом" across a portrait page: 180 mm.
constexpr double kCombinedColumnWidths[] = {9, 45, 16, 16, 16, 16, 16, 20, 26};

// Draws the header and the persons' rows alike. A bold font marks the header, which gets double
// height for titles that wrap. Columns 1 and 8, the person and the status, are set to the left and
// the numbers to the right.
void DocumentPainter::PaintCombinedRow(const QString (&cells)[9], const QFont& font) {
  m_painter.setFont(font);
  const double height = Px(font.bold() ? 2 * kTableRow : kTableRow);
  double x = 0;
  for (std::size_t i = 0; i < std::size(cells); ++i) {
    const Qt::Alignment alignment = i == 1 || i == 8 ? Qt::AlignLeft : Qt::AlignRight;
    const QRectF box(x + Px(0.8), m_y, Px(kCombinedColumnWidths[i] - 1.6), height);
    m_painter.drawText(box, static_cast<int>(alignment | Qt::AlignVCenter | Qt::TextWordWrap), cells[i]);
    x += Px(kCombinedColumnWidths[i]);
  }
  m_y += height;
}

// Lists the criteria with their weights, then the persons' sums, then the picture if a painter is
// given. The persons in the combined figures and in the document must share one numbering, since
// names are looked up in the latter.
void DocumentPainter::PaintCombined(const DocumentCombined& combined, const AreaPainter& sociogram) {
  StartSection();
  m_y += DrawTextBlock(QStringLiteral("Разом: критерії, складені за вагами"), DocumentFont(12, true), m_y) +
         Px(2);
  for (std::size_t k = 0; k < combined.terms.size(); ++k) {
    const CriterionTerms& terms = combined.terms[k];
    const std::string_view kind = CriterionKindName(terms.kind);
    const QString question = Shown(Cp1251ToUtf8(terms.question)).simplified();
    // figures.criteria runs parallel to terms and holds indices from 0, so the criterion stored as
    // 2 is printed as number 3.
    const QString line = QStringLiteral("%1. %2 — %3, вага %4")
                             .arg(combined.figures.criteria[k] + 1)
                             .arg(question.isEmpty() ? QStringLiteral("(без питання)") : question,
                                  QString::fromUtf8(kind.data(), static_cast<qsizetype>(kind.size())),
                                  Utf8(FloatToStr(terms.weight, m_separator)));
    Ensure(TextHeight(line, DocumentFont(9)));
    m_y += DrawTextBlock(line, DocumentFont(9), m_y);
  }
  m_y += Px(1) +
         DrawTextBlock(QStringLiteral("Кожне число — сума чисел критеріїв, помножених на їхні ваги. "
                                      "Індекс статусу — (отримані «+» − отримані «-») / (n − 1) з "
                                      "цих сум; статус — за тими ж межами, що й для одного критерію."),
                       DocumentFont(8), m_y + Px(1)) +
         Px(2);
  QString header[9] = {QStringLiteral("№"), QStringLiteral("Особа")};
  // The first two cells are fixed, so the shared titles start at cell 2 and at most seven of them
  // fit the nine cells.
  for (std::size_t i = 0; i < kCombinedColumns.size(); ++i)
    header[i + 2] = QString::fromUtf8(kCombinedColumns[i]);
  const QFont headerFont = DocumentFont(6.5, true);
  const QFont rowFont = DocumentFont(8);
  // Two row heights for the header and one for the first person, 16.5 mm, so the header does not
  // end a page alone.
  Ensure(Px(3 * kTableRow));
  PaintCombinedRow(header, headerFont);
  std::vector<int> order(combined.figures.persons.size());
  for (std::size_t p = 0; p < order.size(); ++p) order[p] = static_cast<int>(p) + 1;
  const auto index = [&](int person) {
    return combined.figures.persons[static_cast<std::size_t>(person) - 1].statusIndex;
  };
  // Highest index first. The sort is stable and starts from number order, so equal persons stay in
  // it: indices 0.2, 0.5, 0.2 give the order 2, 1, 3.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return index(a) > index(b); });
  for (const int number : order) {
    if (m_y + Px(kTableRow) > Content().height()) {
      StartPage(false);
      PaintCombinedRow(header, headerFont);
    }
    const CombinedPerson& person = combined.figures.persons[static_cast<std::size_t>(number) - 1];
    const std::array<double, 6> numbers = CombinedColumnNumbers(person);
    const ReportPerson& named = m_document.persons[static_cast<std::size_t>(number) - 1];
    QString cells[9] = {QString::number(number), Shown(PersonListLabel(named))};
    // Fills cells 2 to 6 with the first five numbers and stops before the last: cell 7 takes the
    // status index, which is formatted by IndexText instead.
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i)
      cells[i + 2] = Utf8(FloatToStr(numbers[i], m_separator));
    cells[7] = Utf8(IndexText(person.statusIndex, m_separator));
    cells[8] = Utf8(StatusLabelForDocument(person.status));
    PaintCombinedRow(cells, rowFont);
    Step();
  }
  m_y += Px(6);
  // The picture is optional, and without it the part ends after the table.
  if (!sociogram) return;
  StartSection();
  m_y += DrawTextBlock(QStringLiteral("Соціограма: разом"), DocumentFont(12, true), m_y) + Px(2);
  m_y += DrawTextBlock(
             QStringLiteral("Зв'язок «+» там, де зважена сума позначок пари більша за 0, «-» — де менша."),
             DocumentFont(8), m_y) +
         Px(2);
  Step();
  const double height = std::min(Content().width() + Px(40), Remaining() - Px(4));
  // Wraps the bare painter in a section with its other members empty, so that PaintPicture can be
  // used for it.
  PaintPicture(SociogramSection{sociogram, {}, {}, {}}, QRectF(0, m_y, Content().width(), height));
  m_y += height + Px(4);
  Step();
}

}  // namespace

// For callers with no sociograms per criterion: passes an empty list on. A document with several
// criteria painted this way gets neither their sociograms nor their subgroups.
int PaintReportDocument(QPagedPaintDevice& device, const ReportDocument& document,
                        const CellTable& sociomatrix, char decimalSeparator,
                        const SociogramSection& sociogram, const DocumentSections& sections,
                        const ProgressCallback& progress) {
  device.setPageSize(QPageSize(QPageSize::A4));
  device.setPageMargins(QMarginsF(kMargin, kMargin, kMargin, kMargin), QPageLayout::Millimeter);
  return PaintReportDocument(device, document, sociomatrix, decimalSeparator, sociogram, {}, sections,
                             progress);
}

// Page size and margins are set before the painter begins on the device, since the layout is
// computed from A4 and kMargin. Returns the number of pages; PlatformError leaves this function if
// the device cannot begin the document or open a page.
int PaintReportDocument(QPagedPaintDevice& device, const ReportDocument& document,
                        const CellTable& sociomatrix, char decimalSeparator,
                        const SociogramSection& sociogram,
                        const std::vector<SociogramSection>& criterionSociograms,
                        const DocumentSections& sections, const ProgressCallback& progress) {
  device.setPageSize(QPageSize(QPageSize::A4));
  device.setPageMargins(QMarginsF(kMargin, kMargin, kMargin, kMargin), QPageLayout::Millimeter);
  DocumentPainter painter(device, document, sociomatrix, decimalSeparator, sections, progress);
  return painter.Paint(sociogram, criterionSociograms);
}
