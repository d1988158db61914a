/*
 * Turns a name written elsewhere into a person number by comparing normalised keys, so the roster
 * is normalised once on construction and each query only once or twice. Match goes from strict to
 * loose: a hash lookup of the whole key, a hash lookup of the surname filtered by the first letter
 * of the rest, then a scan by bounded edit distance. A step that finds somebody ends the search,
 * and several finds give an ambiguous result with its candidates. Complete serves partly typed
 * text and does no typo matching. Persons are numbered from 1, while the vectors behind them are
 * indexed from 0.
 */
#include "answers/NameMatcher.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <string>

#include "platform/core/Text.h"

namespace {

// The first word of a name (the surname) and the rest.
std::pair<std::string_view, std::string_view> SurnameAndRest(std::string_view name) {
  // Trimming comes first: a leading space would otherwise be found as the separator and give an
  // empty surname.
  name = TrimmedName(name);
  const auto space = name.find_first_of(" \t");
  if (space == std::string_view::npos) return {name, {}};
  return {name.substr(0, space), TrimmedName(name.substr(space))};
}

// Which letters a key holds, as bits (code point modulo 64: the Cyrillic alphabet gets a bit per
// letter). Two edits change at most four bits, so keys further apart need no distance computed.
std::uint64_t LetterSet(const std::u32string& key) {
  std::uint64_t letters = 0;
  for (char32_t c : key) letters |= std::uint64_t{1} << (c % 64);
  return letters;
}

// True only means the distance must still be computed: two words with the same letters in another
// order have equal sets. The bound of four bits fits limits up to 2, the highest CloseTo uses.
bool MaybeWithinTwoEdits(std::uint64_t a, std::uint64_t b) { return std::popcount(a ^ b) <= 4; }

bool IsDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

const char* MatchKindText(MatchKind kind) {
  switch (kind) {
    case MatchKind::Exact:
      return "точно";
    case MatchKind::Normalised:
      return "з точністю до написання";
    case MatchKind::Surname:
      return "за прізвищем";
    case MatchKind::Typo:
      return "з опискою";
    case MatchKind::Manual:
      return "вручну";
    case MatchKind::Ambiguous:
      return "неоднозначно";
    case MatchKind::None:
      break;
  }
  return "не знайдено";
}

// The result is a view into the caller's text and lives no longer than it.
std::string_view TrimmedName(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

int BoundedEditDistance(std::u32string_view a, std::u32string_view b, int limit) {
  const int la = static_cast<int>(a.size());
  const int lb = static_cast<int>(b.size());
  // Each insertion or deletion changes the length by one, so the difference in length is a lower
  // bound of the distance.
  if (std::abs(la - lb) > limit) return limit + 1;
  const int beyond = limit + 1;
  // Only cells within `limit` of the diagonal can stay within the limit.
  thread_local std::vector<int> previous;
  thread_local std::vector<int> current;
  // The buffers keep their contents between calls on a thread, so both rows are refilled before
  // use.
  previous.assign(static_cast<size_t>(lb) + 1, beyond);
  current.assign(static_cast<size_t>(lb) + 1, beyond);
  for (int j = 0; j <= std::min(lb, limit); ++j) previous[static_cast<size_t>(j)] = j;
  for (int i = 1; i <= la; ++i) {
    const int from = std::max(1, i - limit);
    const int to = std::min(lb, i + limit);
    current[0] = i <= limit ? i : beyond;
    // The cell left of the band is read as an insertion source but still holds a value from two
    // rows back, because the rows are swapped. With limit 2 and i = 4 the band starts at 2, so
    // cell 1 is reset.
    if (from > 1) current[static_cast<size_t>(from) - 1] = beyond;
    int rowBest = current[0];
    for (int j = from; j <= to; ++j) {
      const auto uj = static_cast<size_t>(j);
      const int substitution = previous[uj - 1] + (a[static_cast<size_t>(i) - 1] == b[uj - 1] ? 0 : 1);
      const int deletion = previous[uj] + 1;
      const int insertion = current[uj - 1] + 1;
      current[uj] = std::min({substitution, deletion, insertion, beyond});
      rowBest = std::min(rowBest, current[uj]);
    }
    // The next row's band reaches one cell further right and reads this cell as its deletion
    // source.
    if (to < lb) current[static_cast<size_t>(to) + 1] = beyond;
    // Costs never fall from one row to the next, so once a whole row is over the limit the result
    // is too.
    if (rowBest > limit) return beyond;
    std::swap(previous, current);
  }
  // The last swap left the finished row in `previous`; with an empty `a` it is still the starting
  // row.
  return std::min(previous[static_cast<size_t>(lb)], beyond);
}

NameMatcher::NameMatcher(std::vector<std::string> names) : m_names(std::move(names)) {
  m_keys.reserve(m_names.size());
  m_surnames.reserve(m_names.size());
  m_initials.reserve(m_names.size());
  m_keyLetters.reserve(m_names.size());
  m_surnameLetters.reserve(m_names.size());
  for (size_t i = 0; i < m_names.size(); ++i) {
    const int person = static_cast<int>(i) + 1;
    // Both parts are views into m_names[i], which stays unchanged while they are in use.
    const auto [surname, rest] = SurnameAndRest(m_names[i]);
    m_keys.push_back(NameKey(m_names[i]));
    m_surnames.push_back(NameKey(surname));
    m_initials.push_back(NameKey(rest));
    m_keyLetters.push_back(LetterSet(m_keys.back()));
    m_surnameLetters.push_back(LetterSet(m_surnames.back()));
    // A person with an empty key is left out of the index but keeps a place in the vectors, so
    // that position i still means person i + 1.
    if (!m_keys.back().empty()) m_byKey[m_keys.back()].push_back(person);
    if (!m_surnames.back().empty()) m_bySurname[m_surnames.back()].push_back(person);
  }
}

NameMatcher NameMatcher::FromRoster(const CellTable& roster, int groupSize) {
  std::vector<std::string> names;
  names.reserve(static_cast<size_t>(std::max(groupSize, 0)));
  for (int k = 1; k <= groupSize; ++k) names.push_back(Cp1251ToUtf8(roster.Cells(1, k)));
  return NameMatcher(std::move(names));
}

NameMatch NameMatcher::Match(std::string_view utf8) const {
  const auto decide = [](std::vector<int> persons, MatchKind kind) {
    NameMatch match;
    if (persons.size() == 1) {
      match.kind = kind;
      match.person = persons.front();
    } else if (persons.size() > 1) {
      match.kind = MatchKind::Ambiguous;
      match.candidates = std::move(persons);
    }
    return match;
  };

  const std::u32string key = NameKey(utf8);
  if (key.empty()) return {};
  if (auto same = m_byKey.find(key); same != m_byKey.end()) {
    NameMatch match = decide(same->second, MatchKind::Normalised);
    // Matched() has to be tested first: an ambiguous result has person 0, for which Name would
    // index before the start.
    if (match.Matched() && TrimmedName(utf8) == TrimmedName(Name(match.person)))
      match.kind = MatchKind::Exact;
    return match;
  }

  const auto [surname, rest] = SurnameAndRest(utf8);
  if (auto bearers = m_bySurname.find(NameKey(surname)); bearers != m_bySurname.end()) {
    // Initials given on both sides must begin alike: "Петренко О." is not "Петренко В.В.".
    const std::u32string restKey = NameKey(rest);
    std::vector<int> fitting;
    for (int person : bearers->second) {
      const std::u32string& initials = m_initials[static_cast<size_t>(person) - 1];
      if (restKey.empty() || initials.empty() || restKey.front() == initials.front())
        fitting.push_back(person);
    }
    if (!fitting.empty()) return decide(std::move(fitting), MatchKind::Surname);
  }

  return decide(CloseTo(key, rest.empty()), MatchKind::Typo);
}

std::vector<int> NameMatcher::CloseTo(const std::u32string& key, bool oneWord) const {
  // Two letters' difference in a name of three is another name: a third of the length at most.
  const int limit = std::min(2, static_cast<int>(key.size()) / 3);
  // The limit is 0 for keys under three characters, 1 for three to five and 2 from six on; at 0
  // nothing is searched.
  std::vector<int> close;
  if (limit == 0) return close;
  const std::uint64_t letters = LetterSet(key);
  const auto within = [&](const std::u32string& other, std::uint64_t otherLetters) {
    return MaybeWithinTwoEdits(letters, otherLetters) && BoundedEditDistance(key, other, limit) <= limit;
  };
  for (size_t i = 0; i < m_keys.size(); ++i) {
    // One condition covers both comparisons so that a person is added once; a duplicate would make
    // Match report a single person as ambiguous.
    if (within(m_keys[i], m_keyLetters[i]) || (oneWord && within(m_surnames[i], m_surnameLetters[i]))) {
      close.push_back(static_cast<int>(i) + 1);
    }
  }
  return close;
}

std::vector<int> NameMatcher::Complete(std::string_view typed, size_t limit) const {
  typed = TrimmedName(typed);
  std::vector<int> persons;
  if (typed.empty() || limit == 0) return persons;
  if (IsDigits(typed)) {
    // Ten digits or more name no person; the exact number first, then the numbers it begins.
    if (typed.size() > 9) return persons;
    // Nine digits at most give 999999999, which fits an int. Leading zeros are dropped here but
    // not in the prefix test below: "07" finds person 7 and no others.
    const int exact = std::stoi(std::string(typed));
    if (exact >= 1 && exact <= Size()) persons.push_back(exact);
    // With 12 persons and a limit of 3, "1" gives 1, 10, 11.
    for (int k = 1; k <= Size() && persons.size() < limit; ++k) {
      if (k != exact && std::to_string(k).starts_with(typed)) persons.push_back(k);
    }
    return persons;
  }
  const std::u32string key = NameKey(typed);
  for (size_t i = 0; i < m_keys.size() && persons.size() < limit; ++i) {
    if (m_keys[i].starts_with(key)) persons.push_back(static_cast<int>(i) + 1);
  }
  return persons;
}
