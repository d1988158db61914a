#pragma once

#include <array>
#include <optional>
#include <string_view>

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
  Subgroups,
  ReportText,
  Reflexion,
  Combined
};
inline constexpr std::array kDocumentSections = {DocumentSection::Summary,   DocumentSection::PersonTable,
                                                 DocumentSection::Matrix,    DocumentSection::Sociogram,
                                                 DocumentSection::Subgroups, DocumentSection::ReportText,
                                                 DocumentSection::Reflexion, DocumentSection::Combined};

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
  // Some criterion holds whom respondents expect to choose or reject them.
  bool hasExpectedAnswers = false;
};

// Every section is in by default, except the sociomatrix above kLargestGroupWithMatrixByDefault
// persons, a report text without words of the user's own and the reflexive figures of a test
// without expected answers.
bool IncludedByDefault(DocumentSection section, const DocumentFacts& facts);

// The sections of one document.
class DocumentSections {
 public:
  bool Has(DocumentSection section) const { return m_included[Index(section)]; }
  void Set(DocumentSection section, bool included) { m_included[Index(section)] = included; }

  // Every section in.
  static DocumentSections All();

 private:
  static std::size_t Index(DocumentSection section) { return static_cast<std::size_t>(section); }
  std::array<bool, kDocumentSections.size()> m_included{};
};

// The user's picks of the session: a section picked keeps that setting whatever the test becomes;
// one never picked follows its default.
class DocumentSectionChoice {
 public:
  void Choose(DocumentSection section, bool included) { m_chosen[Index(section)] = included; }
  std::optional<bool> Chosen(DocumentSection section) const { return m_chosen[Index(section)]; }

  // The sections of a document made now.
  DocumentSections For(const DocumentFacts& facts) const;

 private:
  static std::size_t Index(DocumentSection section) { return static_cast<std::size_t>(section); }
  std::array<std::optional<bool>, kDocumentSections.size()> m_chosen{};
};

// Whether a report text holds words the program did not write: it differs, line by line, from the
// text the program writes for the test now (programText); trailing empty lines and the kind of line
// breaks do not count.
bool ReportTextHasOwnWords(std::string_view reportText, std::string_view programText);
