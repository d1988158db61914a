#include "documents/DocumentSections.h"

#include "platform/core/LineList.h"

namespace {

struct SectionNames {
  const char* label;
  const char* objectName;
};

const SectionNames& NamesOf(DocumentSection section) {
  static constexpr SectionNames names[] = {
      {"Підсумок на першій сторінці", "DocumentSummaryItem"},
      {"Особи за індексом статусу", "DocumentPersonsItem"},
      {"Соціоматриця", "DocumentMatrixItem"},
      {"Соціограма", "DocumentSociogramItem"},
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

DocumentSections DocumentSections::All() {
  DocumentSections sections;
  sections.m_included.fill(true);
  return sections;
}

DocumentSections DocumentSectionChoice::For(const DocumentFacts& facts) const {
  DocumentSections sections;
  for (DocumentSection section : kDocumentSections)
    sections.Set(section, Chosen(section).value_or(IncludedByDefault(section, facts)));
  return sections;
}

bool ReportTextHasOwnWords(std::string_view reportText, std::string_view programText) {
  const auto lines = [](std::string_view text) {
    std::vector<std::string> split = SplitLines(text);
    while (!split.empty() && split.back().empty()) split.pop_back();
    return split;
  };
  return lines(reportText) != lines(programText);
}
