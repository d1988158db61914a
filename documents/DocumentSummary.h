#pragma once

#include <string>
#include <vector>

#include "documents/ReportDocument.h"
#include "painting/TitleBlock.h"

// The first page of the report, for a reader who reads nothing else: the title block, the group's
// indices, who stands out, and the subgroups. Texts are UTF-8.

struct NamedPersons {
  std::string heading;             // "Зірки", "Ізольовані (не обрані ніким)", ...
  std::vector<std::string> names;  // highest status index first
};

// A person of "Потребують уваги" as a list shows them.
struct AttentionLine {
  std::string person;   // "сержант Другий (1 взвод)"
  std::string reasons;  // "відхилений: 21 "-" при очікуваних 3,1; p < 0,001; взаємне відхилення — ..."
};

struct DocumentSummary {
  TitleBlock title;
  std::vector<AttentionLine> attention;  // every one of them, the smallest p first
  std::vector<std::string> indices;      // "Індекс єдності: 0,667", then disunity and cohesion
  std::vector<std::string> chance;       // respondents, mutual choices against chance, limits
  // The stars and the isolated by status index, the rejected by the "-" they received.
  std::vector<NamedPersons> persons;
};

DocumentSummary SummarizeDocument(const ReportDocument& document, char decimalSeparator);

// The report's title block, from the test's unit, date and question; "Відповіли: 147 з 150" after
// "Опитано" when the document has its figures beyond chance. A document of several criteria gives
// their number ("Критеріїв: 3") instead of one question.
TitleBlock ReportTitleBlock(const ReportDocument& document);

// The group's three indices, each to three significant digits, as the documents show them; then,
// when the document has it, the cohesion weighted by rank and its weights (WeightedCohesionLines).
std::vector<std::string> GroupIndexLines(const ReportDocument& document, char decimalSeparator);
// "Зважений індекс згуртованості: …" with its unity and disunity, and the weights it uses; none
// when the document has no weighted figures.
std::vector<std::string> WeightedCohesionLines(const ReportDocument& document, char decimalSeparator);
// The weights of the weighted indices in words, as the workbook and the documents state them.
extern const char* const kWeightedCohesionWeights;

// What chance would give beside the group's indices: the mutual choices
// against their expectation with p взаємних, the Katz-Powell index where there is one, and
// Bronfenbrenner's limits.
std::vector<std::string> ChanceLines(const ReportDocument& document, char decimalSeparator);

// "Потребують уваги" in words.
std::vector<AttentionLine> AttentionLines(const ReportDocument& document, char decimalSeparator);

// The first `shown` names parted by commas, then "… і ще K" for the K left out; "немає" for none,
// "усього K" when none is shown.
std::string NameList(const std::vector<std::string>& names, std::size_t shown);

// The subgroup list (see SubgroupListLines, UTF-8 here) shortened for the summary: each count line
// with at most `perBlock` of the indented lines under it, then "  … і ще K" for the rest.
std::vector<std::string> ShortenedSubgroupLines(const std::vector<std::string>& lines, std::size_t perBlock);

// The rule of the reflexive figures in words, for the documents' section "Рефлексія".
std::string ReflexionRuleText(char decimalSeparator);
// A person's reflexive figures in a line: "3. сержант Другий — очікував виборів 3, справдилось 1
// (точність 0,333), отримав "+" 2; очікував відхилень 1, справдилось 1 — переоцінює".
std::string ReflexionLine(const ReportPerson& person, const PersonReflexion& figures, char decimalSeparator);
