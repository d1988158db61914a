#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Which sections the printed report and its PDF hold. The user picks them for the session in
// "Файл" → "Розділи документа"; a section the user never picked follows its default, which
// depends on the test: the sociomatrix of a large group fills hundreds of pages nobody reads, and
// a report text the program wrote itself repeats the summary and the persons' table.

// Combined: "Разом", the criteria summed, with its sociogram (only a test of two or more criteria
// has it).
enum class DocumentSection {
  Summary,
  PersonTable,
  Matrix,
  Sociogram,
  SubunitOverview,
  Subgroups,
  ReportText,
  Reflexion,
  Combined
};
inline constexpr std::array kDocumentSections = {
    DocumentSection::Summary,    DocumentSection::PersonTable,     DocumentSection::Matrix,
    DocumentSection::Sociogram,  DocumentSection::SubunitOverview, DocumentSection::Subgroups,
    DocumentSection::ReportText, DocumentSection::Reflexion,       DocumentSection::Combined};

// A test of several criteria has these sections once per criterion ("Особи — критерій 2: …"); a
// test of one criterion has them once, as every other section.
inline constexpr std::array kCriterionSections = {DocumentSection::PersonTable, DocumentSection::Sociogram};
bool IsPerCriterion(DocumentSection section);

// The largest group whose sociomatrix a document holds unless the user asks for it.
inline constexpr int kLargestGroupWithMatrixByDefault = 60;

// The menu item's text (UTF-8) and objectName of a section.
const char* DocumentSectionLabel(DocumentSection section);
const char* DocumentSectionObjectName(DocumentSection section);

// What the defaults look at.
struct DocumentFacts {
  int groupSize = 0;
  // The report text holds words the program did not write (the psychologist's conclusions); an
  // empty text or one just as "Створити звіт" wrote it does not.
  bool reportTextHasOwnWords = false;
  // The criteria's questions (UTF-8), in order, for a test of several; empty for a test of one.
  std::vector<std::string> criterionQuestions;
  // Some criterion holds whom respondents expect to choose or reject them.
  bool hasExpectedAnswers = false;
};

// The menu item's text (UTF-8) and objectName of a section's part for criterion k (from 0) of a
// test of several: "Особи — критерій 2: З ким би…", "DocumentPersonsItem2".
std::string CriterionSectionLabel(DocumentSection section, int criterion, std::string_view question);
std::string CriterionSectionObjectName(DocumentSection section, int criterion);

// Every section is in by default, except the sociomatrix above kLargestGroupWithMatrixByDefault
// persons, a report text without words of the user's own and the reflexive figures of a test
// without expected answers.
bool IncludedByDefault(DocumentSection section, const DocumentFacts& facts);

// The sections of one document.
class DocumentSections {
 public:
  bool Has(DocumentSection section) const { return m_included[Index(section)]; }
  void Set(DocumentSection section, bool included) { m_included[Index(section)] = included; }

  // Criterion k's part (from 0) of a section of kCriterionSections, in a test of several
  // criteria; Has(section) for a criterion never set.
  bool HasFor(DocumentSection section, int criterion) const;
  void SetFor(DocumentSection section, int criterion, bool included);

  // Every section in.
  static DocumentSections All();

 private:
  static std::size_t Index(DocumentSection section) { return static_cast<std::size_t>(section); }
  std::array<bool, kDocumentSections.size()> m_included{};
  std::map<std::pair<DocumentSection, int>, bool> m_byCriterion;
};

// The user's picks of the session: a section picked keeps that setting whatever the test becomes;
// one never picked follows its default.
class DocumentSectionChoice {
 public:
  void Choose(DocumentSection section, bool included) { m_chosen[Index(section)] = included; }
  std::optional<bool> Chosen(DocumentSection section) const { return m_chosen[Index(section)]; }
  // A pick for criterion k's part of a section of kCriterionSections; one never picked follows the
  // section's pick, then its default.
  void ChooseFor(DocumentSection section, int criterion, bool included);
  std::optional<bool> ChosenFor(DocumentSection section, int criterion) const;

  // The sections of a document made now.
  DocumentSections For(const DocumentFacts& facts) const;

 private:
  static std::size_t Index(DocumentSection section) { return static_cast<std::size_t>(section); }
  std::array<std::optional<bool>, kDocumentSections.size()> m_chosen{};
  std::map<std::pair<DocumentSection, int>, bool> m_chosenByCriterion;
};

// Whether a report text holds words the program did not write: it differs, line by line, from the
// text the program writes for the test now (programText); trailing empty lines and the kind of line
// breaks do not count.
bool ReportTextHasOwnWords(std::string_view reportText, std::string_view programText);
