/*
 * Settles which sections a document includes and gives them their labels and object names. A
 * choice is kept apart from its outcome: DocumentSectionChoice::For weighs what was chosen against
 * the facts of the test and returns a DocumentSections with the answers filled in. For a
 * criterion's section, the choice for that criterion goes first, then the choice for the section
 * as a whole, then the default.
 */
#include "documents/DocumentSections.h"

#include <algorithm>

#include "platform/core/LineList.h"

namespace {

struct SectionNames {
  const char* label;
  const char* objectName;
};

const SectionNames& NamesOf(DocumentSection section) {
  // Indexed by the enum's value, so the rows must keep the order of DocumentSection, and a new
  // section needs its row at the same place.
  static constexpr SectionNames names[] = {
      {"Підсумок на першій сторінці", "DocumentSummaryItem"},
      {"Особи за індексом статусу", "DocumentPersonsItem"},
      {"Соціоматриця", "DocumentMatrixItem"},
      {"Соціограма", "DocumentSociogramItem"},
      {"Огляд підрозділів", "DocumentSubunitOverviewItem"},
      {"Підгрупи", "DocumentSubgroupsItem"},
      {"Текст звіту", "DocumentReportTextItem"},
      {"Рефлексія", "DocumentReflexionItem"},
      {"Разом", "DocumentCombinedItem"},
  };
  return names[static_cast<int>(section)];
}

}  // namespace

const char* DocumentSectionLabel(DocumentSection section) { return NamesOf(section).label; }

const char* DocumentSectionObjectName(DocumentSection section) { return NamesOf(section).objectName; }

bool IncludedByDefault(DocumentSection section, const DocumentFacts& facts) {
  switch (section) {
    case DocumentSection::Matrix:
      return facts.groupSize <= kLargestGroupWithMatrixByDefault;
    case DocumentSection::ReportText:
      return facts.reportTextHasOwnWords;
    case DocumentSection::Reflexion:
      return facts.hasExpectedAnswers;
    default:
      return true;
  }
}

bool IsPerCriterion(DocumentSection section) {
  return std::find(kCriterionSections.begin(), kCriterionSections.end(), section) != kCriterionSections.end();
}

std::string CriterionSectionLabel(DocumentSection section, int criterion, std::string_view question) {
  // The menu stays narrow however long the question.
  constexpr std::size_t kShownQuestion = 40;
  std::size_t cut = 0;
  // Counts characters, not bytes, so that no letter is split: for 45 Cyrillic letters (90 bytes)
  // the loop stops at byte 80, where the 41st begins. With 40 or fewer, cut reaches the end and no
  // ellipsis is added.
  for (std::size_t chars = 0; cut < question.size(); ++cut) {
    // A character begins at every byte but a UTF-8 continuation byte.
    if ((static_cast<unsigned char>(question[cut]) & 0xC0) != 0x80 && chars++ == kShownQuestion) break;
  }
  std::string shown(question.substr(0, cut));
  if (shown.size() < question.size()) shown += "…";
  std::string label = section == DocumentSection::PersonTable ? "Особи" : "Соціограма";
  label += " — критерій " + std::to_string(criterion + 1);
  if (!shown.empty()) label += ": " + shown;
  return label;
}

// Criteria count from 0 in the code but from 1 in names: the sociogram of criterion 1 gives
// "DocumentSociogramItem2".
std::string CriterionSectionObjectName(DocumentSection section, int criterion) {
  return DocumentSectionObjectName(section) + std::to_string(criterion + 1);
}

bool DocumentSections::HasFor(DocumentSection section, int criterion) const {
  // A stored false counts as an answer; only a missing entry falls back to the section as a whole.
  const auto found = m_byCriterion.find({section, criterion});
  return found != m_byCriterion.end() ? found->second : Has(section);
}

void DocumentSections::SetFor(DocumentSection section, int criterion, bool included) {
  m_byCriterion[{section, criterion}] = included;
}

void DocumentSectionChoice::ChooseFor(DocumentSection section, int criterion, bool included) {
  m_chosenByCriterion[{section, criterion}] = included;
}

std::optional<bool> DocumentSectionChoice::ChosenFor(DocumentSection section, int criterion) const {
  const auto found = m_chosenByCriterion.find({section, criterion});
  if (found != m_chosenByCriterion.end()) return found->second;
  return Chosen(section);
}

DocumentSections DocumentSections::All() {
  DocumentSections sections;
  // No entry per criterion is needed, as HasFor then falls back to these values.
  sections.m_included.fill(true);
  return sections;
}

DocumentSections DocumentSectionChoice::For(const DocumentFacts& facts) const {
  DocumentSections sections;
  for (DocumentSection section : kDocumentSections)
    sections.Set(section, Chosen(section).value_or(IncludedByDefault(section, facts)));
  // The number of questions stands for the number of criteria; an empty list leaves the sections
  // without entries per criterion.
  for (int k = 0; k < static_cast<int>(facts.criterionQuestions.size()); ++k)
    for (DocumentSection section : kCriterionSections)
      sections.SetFor(section, k, ChosenFor(section, k).value_or(IncludedByDefault(section, facts)));
  return sections;
}

// Empty lines at the end are dropped from both texts before comparing, so extra line breaks there
// are not own words, while an empty line added between others is.
bool ReportTextHasOwnWords(std::string_view reportText, std::string_view programText) {
  const auto lines = [](std::string_view text) {
    std::vector<std::string> split = SplitLines(text);
    while (!split.empty() && split.back().empty()) split.pop_back();
    return split;
  };
  return lines(reportText) != lines(programText);
}
