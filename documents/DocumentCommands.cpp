#include "documents/DocumentCommands.h"

#include <QIODevice>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "documents/CriterionReports.h"
#include "documents/DocumentFile.h"
#include "documents/MatrixPages.h"
#include "documents/Workbook.h"
#include "painting/PaintedBytes.h"
#include "painting/TitleBlock.h"
#include "platform/core/Text.h"
#include "platform/widgets/Locale.h"
#include "platform/widgets/QtText.h"
#include "progress/ProgressDialog.h"
#include "report/CombinedCriterion.h"
#include "report/Report.h"
#include "sociogram/Sociogram.h"
#include "sociogram/SociogramPainter.h"
#include "sociogram/SubunitOverview.h"
#include "sociomatrix/Sociomatrix.h"
#include "testdocument/TestDocument.h"

namespace {

// The sociogram's picture in the workbook, in pixels.
constexpr QSize kSociogramPicture(1200, 1200);

int CurrentGroupSize(const TestDocument& test) { return GroupSize(test.CountText()); }

// The figures of the test's criteria beyond the current one's marks: the cohesion weighted by the
// current criterion's ranks, where its mutual marks have any (without them it is the plain
// cohesion again), and the reflexive figures of every criterion.
void AddCriteriaFigures(ReportDocument& document, const TestDocument& test) {
  const int n = document.groupSize;
  const WeightedCohesionFigures weighted = WeightedCohesion(MarksOfChoiceCells(test.Sociomatrix(), n), n,
                                                            test.Records(test.CurrentCriterion(), n));
  if (weighted.ranked) document.weightedCohesion = weighted;
  document.reflexion = ReflexionOfTest(test);
}

// The bytes a PDF writer gives, straight into a document file. A write that fails is remembered
// and raised by Check(), from the painting's progress, outside Qt's own frames.
class DocumentFileDevice : public QIODevice {
 public:
  DocumentFileDevice(TextFileWriter& writer, std::uint64_t maxBytes)
      : m_writer(writer), m_maxBytes(maxBytes) {
    open(QIODevice::WriteOnly);
  }

  void Check() const {
    if (m_failure) std::rethrow_exception(m_failure);
    if (m_writer.BytesWritten() > m_maxBytes) throw PlatformError(DocumentTooLarge(m_maxBytes));
  }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override {
    if (m_failure) return -1;
    try {
      m_writer.Write(std::string_view(data, static_cast<std::size_t>(size)));
    } catch (...) {
      m_failure = std::current_exception();
      return -1;
    }
    return size;
  }

 private:
  TextFileWriter& m_writer;
  std::uint64_t m_maxBytes;
  std::exception_ptr m_failure;
};

// Counts the bytes a PDF writer gives, keeping none.
class ByteCounter : public QIODevice {
 public:
  ByteCounter() { open(QIODevice::WriteOnly); }
  std::uint64_t Count() const { return m_count; }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char*, qint64 size) override {
    m_count += static_cast<std::uint64_t>(size);
    return size;
  }

 private:
  std::uint64_t m_count = 0;
};

QPdfWriter& SetUpReportPdf(QPdfWriter& pdf) {
  pdf.setTitle(QStringLiteral("Соціометричний звіт"));
  pdf.setCreator(QStringLiteral("Гуртограф"));
  pdf.setResolution(600);
  return pdf;
}

// The bytes the sociomatrix's pages of a PDF take at the least: as many pages as it fills, each at
// least as large as a page of its grid, headers and row labels without a mark, measured on the
// first pages painted without marks. 0 for a matrix of a few pages, which no limit is near.
std::uint64_t LeastMatrixPdfBytes(const ReportDocument& document, char separator) {
  constexpr int kMeasuredPages = 4;
  const MatrixPageCapacity capacity = MatrixCapacity(document.groupSize);
  const auto pages = static_cast<std::uint64_t>(
      PlanMatrixPages(document.groupSize, capacity.colsPerPage, capacity.rowsPerPage).size());
  if (pages <= kMeasuredPages + 1) return 0;
  DocumentSections matrixOnly;
  matrixOnly.Set(DocumentSection::Matrix, true);
  struct Measured {};
  ByteCounter counter;
  std::vector<std::uint64_t> written;
  try {
    QPdfWriter pdf(&counter);
    PaintReportDocument(SetUpReportPdf(pdf), document, CellTable(), separator, {}, matrixOnly,
                        [&](long long, long long) {
                          written.push_back(counter.Count());
                          if (written.size() > kMeasuredPages + 2) throw Measured{};
                        });
  } catch (const Measured&) {
  }
  // A page goes to the device when the next one begins: each growth between two steps is a page,
  // the first of them the title's page.
  std::vector<std::uint64_t> pageBytes;
  for (std::size_t k = 1; k < written.size(); ++k)
    if (written[k] > written[k - 1]) pageBytes.push_back(written[k] - written[k - 1]);
  if (pageBytes.size() < 2) return 0;
  return *std::min_element(pageBytes.begin() + 1, pageBytes.end()) * pages;
}

}  // namespace

ReportDocument CurrentReportDocument(const TestDocument& test, const ProgressCallback& progress) {
  ReportDocument document = CurrentReportDocumentWithoutSignificance(test);
  AddCurrentSignificance(document, test, progress);
  return document;
}

void AddCurrentSignificance(ReportDocument& document, const TestDocument& test,
                            const ProgressCallback& progress) {
  // The other criteria's figures take as long each as the current one's.
  const long long parts = test.CriterionCount() > 1 ? 2 : 1;
  const auto part = [&](long long index) -> ProgressCallback {
    if (!progress) return {};
    return [&progress, index, parts](long long done, long long of) {
      progress(index * of + done, parts * std::max(of, 1LL));
    };
  };
  SetDocumentSignificance(document, test.Sociomatrix(), test.Properties().choiceLimit,
                          kDefaultSignificanceLevel, part(0));
  SetDocumentCriteria(document, test, part(1));
}

ReportDocument CurrentReportDocumentWithoutSignificance(const TestDocument& test) {
  ReportDocument document =
      MakeReportDocument(test.Sociomatrix(), test.Roster(), CurrentGroupSize(test), test.ReportText(), {},
                         DateOfIsoText(test.Properties().date, LocalToday()));
  const TestProperties properties = test.Properties();
  document.unitName = Cp1251ToUtf8(properties.unit);
  document.question = Cp1251ToUtf8(properties.question);
  SetDocumentSubunits(document, test.Sociomatrix(), test.Subunits(document.groupSize), NaturalTextOrder());
  for (ReportPerson& person : document.persons) person.noAnswer = test.Details(person.number).noAnswer;
  SetDocumentTeams(document, test.Split(), test.Sociomatrix(), test.Roster());
  AddCriteriaFigures(document, test);
  AddCurrentCombined(document, test);
  return document;
}

namespace {

// The overview of the test's sub-units at the top level as the window draws it, for a page of the
// documents; nothing when no sub-unit is given.
AreaPainter CurrentSubunitOverview(const TestDocument& test, int n) {
  const std::vector<std::string> subunits = test.Subunits(n);
  if (!FormsGroup(n) ||
      std::all_of(subunits.begin(), subunits.end(), [](const auto& s) { return s.empty(); }))
    return {};
  SociogramInput input = CopySociogramInput(test.Sociomatrix(), test.Roster(), n);
  input.answered.resize(static_cast<size_t>(n));
  for (int k = 1; k <= n; ++k) input.answered[static_cast<size_t>(k) - 1] = !test.Details(k).noAnswer;
  const SociogramData whole = BuildSociogramData(input);
  auto overview = std::make_shared<const SubunitOverview>(
      OverviewOfSubunits(test.Sociomatrix(), n, subunits, whole.attention, "", NaturalTextOrder()));
  auto names = std::make_shared<std::map<int, QString>>();
  for (const OverviewNode& node : overview->nodes)
    for (const int number : node.attention) (*names)[number] = ToQString(PersonLabel(whole, number - 1));
  return [overview, names](QPainter& painter, const QRectF& area, const ProgressCallback&) {
    PaintSubunitOverview(painter, area, *overview, [&names](int number) {
      const auto found = names->find(number);
      return found != names->end() ? found->second : QStringLiteral("№ %1").arg(number);
    });
  };
}

}  // namespace

void AddCurrentCombined(ReportDocument& document, const TestDocument& test) {
  std::vector<CriterionTerms> terms;
  terms.reserve(static_cast<std::size_t>(test.CriterionCount()));
  for (int k = 0; k < test.CriterionCount(); ++k) terms.push_back(test.Terms(k));
  SetDocumentCombined(document, WeightedMarksOf(test, document.groupSize), terms);
}

AreaPainter CurrentCombinedSociogram(const TestDocument& test) {
  if (test.CriterionCount() < 2) return {};
  const int n = CurrentGroupSize(test);
  const CellTable signs = SociomatrixOfSummedMarks(SumMarks(WeightedMarksOf(test, n), n, std::nullopt), n);
  return SociogramDocumentPainter(signs, test.Roster(), n);
}

SociogramSection CurrentSociogram(const TestDocument& test) {
  const int n = CurrentGroupSize(test);
  const CellTable& matrix = test.Sociomatrix();
  const CellTable& roster = test.Roster();
  return {SociogramDocumentPainter(matrix, roster, n), SubgroupListLines(matrix, roster, n),
          CurrentSubunitOverview(test, n), CurrentCombinedSociogram(test)};
}

std::vector<SociogramSection> CriterionSociograms(const TestDocument& test, const SociogramSection& current,
                                                  const DocumentSections& sections) {
  std::vector<SociogramSection> sociograms;
  if (test.CriterionCount() < 2) return sociograms;
  const int n = CurrentGroupSize(test);
  for (int k = 0; k < test.CriterionCount(); ++k) {
    if (k == test.CurrentCriterion()) {
      sociograms.push_back(current);
    } else if (!sections.HasFor(DocumentSection::Sociogram, k)) {
      sociograms.emplace_back();
    } else {
      const CellTable& matrix = test.CriterionSociomatrix(k);
      // The overview of sub-units and "Разом" are one page each for the test.
      sociograms.push_back({SociogramDocumentPainter(matrix, test.Roster(), n),
                            SubgroupListLines(matrix, test.Roster(), n),
                            {},
                            {}});
    }
  }
  return sociograms;
}

DocumentFacts CurrentDocumentFacts(const TestDocument& test) {
  DocumentFacts facts;
  facts.groupSize = test.GroupSize().value_or(0);
  facts.hasExpectedAnswers = TestHasExpectedAnswers(test);
  if (test.CriterionCount() > 1)
    for (int k = 0; k < test.CriterionCount(); ++k)
      facts.criterionQuestions.push_back(Cp1251ToUtf8(test.Terms(k).question));
  if (!test.ReportText().empty()) {
    try {
      facts.reportTextHasOwnWords = ReportTextHasOwnWords(
          test.ReportText(),
          BuildReportText(test.CountText(), test.Roster(), test.Sociomatrix(), DecimalSeparator()));
    } catch (const PlatformError&) {
      // No report can be written for the test now, so the text is not one the program wrote.
      facts.reportTextHasOwnWords = true;
    }
  }
  return facts;
}

void PrintReport(QWidget* parent, const TestDocument& test, const DocumentSectionChoice& sections) {
  // What the pages show is made on another thread; the preview paints them on this one, as Qt's
  // preview widget asks.
  ReportDocument document;
  DocumentSections chosen;
  SociogramSection sociogram;
  std::vector<SociogramSection> criterionSociograms;
  try {
    RunInBackground(parent, QStringLiteral("Підготовка сторінок…"), [&](const ProgressCallback& progress) {
      document = CurrentReportDocument(test, progress);
      chosen = sections.For(CurrentDocumentFacts(test));
      sociogram = CurrentSociogram(test);
      criterionSociograms = CriterionSociograms(test, sociogram, chosen);
    });
  } catch (const OperationCancelled&) {
    return;  // cancelled before there was anything to preview
  }
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(QStringLiteral("Соціометричний звіт"));
  QPrintPreviewDialog preview(&printer, parent);
  preview.setWindowTitle(QStringLiteral("Друк звіту"));
  const char separator = DecimalSeparator();
  // A cancel must not leave the preview's own signal: the preview then shows the pages made so far.
  QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter* target) {
    try {
      RunWithProgress(&preview, QStringLiteral("Підготовка сторінок…"),
                      [&](const ProgressCallback& progress) {
                        PaintReportDocument(*target, document, test.Sociomatrix(), separator, sociogram,
                                            criterionSociograms, chosen, progress);
                      });
    } catch (const OperationCancelled&) {
    }
  });
  preview.exec();
}

void SaveReportPdf(const std::string& path, const TestDocument& test, const DocumentSectionChoice& sections,
                   const ProgressCallback& progress, std::uint64_t maxBytes) {
  ReportDocument document = CurrentReportDocumentWithoutSignificance(test);
  const DocumentSections chosen = sections.For(CurrentDocumentFacts(test));
  const SociogramSection sociogram = CurrentSociogram(test);
  const std::vector<SociogramSection> criterionSociograms = CriterionSociograms(test, sociogram, chosen);
  if (chosen.Has(DocumentSection::Matrix) && LeastMatrixPdfBytes(document, DecimalSeparator()) > maxBytes)
    throw PlatformError(DocumentWriteFailure(path, DocumentTooLarge(maxBytes)));
  AddCurrentSignificance(document, test, progress);
  WriteDocumentFile(path, [&](TextFileWriter& writer) {
    DocumentFileDevice device(writer, maxBytes);
    {
      QPdfWriter pdf(&device);
      PaintReportDocument(SetUpReportPdf(pdf), document, test.Sociomatrix(), DecimalSeparator(), sociogram,
                          criterionSociograms, chosen, [&](long long done, long long total) {
                            device.Check();
                            if (progress) progress(done, total);
                          });
    }
    device.Check();
  });
}

void SaveWorkbookFile(const std::string& path, const TestDocument& test, const ProgressCallback& progress) {
  ReportDocument document = CurrentReportDocument(test, progress);
  if (test.CriterionCount() > 1)
    document.acrossCriteria = AcrossCriteriaOfTest(test, kDefaultSignificanceLevel);
  const SociogramSection sociogram = CurrentSociogram(test);
  QByteArray picture;
  if (sociogram.paint) {
    picture = PaintedPng(kSociogramPicture,
                         [&](QPainter& painter, const QRectF& area) { sociogram.paint(painter, area, {}); });
  }
  WriteWorkbook(path, document, test.Sociomatrix(),
                std::string_view(picture.constData(), static_cast<size_t>(picture.size())), progress);
}
