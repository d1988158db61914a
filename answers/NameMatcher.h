#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/CellTable.h"
#include "roster/NameKey.h"

// Finds the roster person a name written by someone else means: a form's answer, a spreadsheet's
// cell, a name typed into the answers window. Names come in UTF-8 (a file's text is decoded to it
// whole, so that apostrophes Windows-1251 lacks survive); the roster's Windows-1251 names are
// decoded once when the matcher is made.

// How a name was found, from the surest to the loosest.
enum class MatchKind {
  Exact,       // the same text
  Normalised,  // the same up to case, spaces, apostrophes and Latin look-alikes of Cyrillic letters
  Surname,     // a surname (with initials that do not contradict) that only one person has
  Typo,        // one or two letters' difference, and only one person that close
  Manual,      // paired by the user
  Ambiguous,   // several persons fit equally: not taken
  None,        // no person fits
};

// The kind as the user reads it.
const char* MatchKindText(MatchKind kind);

struct NameMatch {
  MatchKind kind = MatchKind::None;
  int person = 0;               // 1..n when matched, else 0
  std::vector<int> candidates;  // the persons an ambiguous name fits
  bool Matched() const { return person > 0; }
};

// The text without the spaces, TABs and line breaks around it.
std::string_view TrimmedName(std::string_view text);

// The edit distance (insertions, deletions, substitutions) between two keys when it is at most
// `limit`, else limit + 1. Costs O(length x limit).
int BoundedEditDistance(std::u32string_view a, std::u32string_view b, int limit);

class NameMatcher {
 public:
  // names[k - 1] is person k's name, in UTF-8.
  explicit NameMatcher(std::vector<std::string> names);
  // The names of roster rows 1..n (column 1).
  static NameMatcher FromRoster(const CellTable& roster, int groupSize);

  int Size() const { return static_cast<int>(m_names.size()); }
  // Person k's name in UTF-8.
  const std::string& Name(int person) const { return m_names[static_cast<size_t>(person) - 1]; }

  // The one person the name means, tried in order: the same key, a unique surname, a unique close
  // key. Where a step finds several persons the name is ambiguous and no later step is tried.
  NameMatch Match(std::string_view utf8) const;

  // The persons a partly typed text may mean, in roster order, at most `limit`: digits alone give
  // the person of that number first, then those whose number starts with them; other text gives
  // the persons whose name (surname first) starts with it, up to case, spaces and apostrophes.
  std::vector<int> Complete(std::string_view typed, size_t limit) const;

 private:
  // Persons within edit distance of the key (or, for a one-word name, of a surname).
  std::vector<int> CloseTo(const std::u32string& key, bool oneWord) const;

  std::vector<std::string> m_names;
  std::vector<std::u32string> m_keys;
  std::vector<std::u32string> m_surnames;
  std::vector<std::u32string> m_initials;  // the key of what follows the surname
  std::vector<std::uint64_t> m_keyLetters;
  std::vector<std::uint64_t> m_surnameLetters;
  std::unordered_map<std::u32string, std::vector<int>> m_byKey;
  std::unordered_map<std::u32string, std::vector<int>> m_bySurname;
};
