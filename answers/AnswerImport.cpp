/*
 * Turns a delimited table of answers into records per respondent and criterion. ProfileColumns
 * counts what each column's cells hold, GuessAnswerColumns joins those counts with the headers
 * into an AnswerColumns, and MatchAnswerRows reads the rows by it into names matched to the
 * roster. CollectImportedAnswers then filters those rows into an ImportOutcome, which
 * WriteImportedAnswers and ImportedRecord apply one criterion at a time. One NameMatchCache is
 * shared by profiling, matching and pairing by hand: it owns the texts that rows only view, so it
 * must outlive them. Rows must be collected with the same columns they were matched by.
 */
#include "answers/AnswerImport.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/Convert.h"

namespace {

// The words pass through NameKey as the header did, so both sides are compared in the same form; a
// plain literal could miss a match over case alone.
bool HoldsAny(const std::u32string& key, std::initializer_list<const char*> words) {
  return std::any_of(words.begin(), words.end(),
                     [&](const char* word) { return key.find(NameKey(word)) != std::u32string::npos; });
}

// Whether `sign` stands as a sign in the header ("Відхиляю (-)", "-", "Мінус -1"), not as a
// hyphen inside a word ("E-mail", "Прізвище-ім'я").
bool HoldsSign(const std::u32string& key, char32_t sign) {
  // Every character from 0x80 up counts as part of a word, Cyrillic letters included. std::isalnum
  // is asked about ASCII alone, since its argument must fit an unsigned char.
  const auto isWordChar = [](char32_t c) {
    return c >= 0x80 || (c < 0x80 && std::isalnum(static_cast<int>(c)));
  };
  // The search goes on past a hyphen: in "E-mail (-)" the first "-" has a letter on both sides and
  // is passed over, the second stands between brackets and counts. A sign at either end of the key
  // counts too.
  for (size_t at = key.find(sign); at != std::u32string::npos; at = key.find(sign, at + 1)) {
    const bool wordBefore = at > 0 && isWordChar(key[at - 1]);
    const bool wordAfter = at + 1 < key.size() && isWordChar(key[at + 1]);
    if (!(wordBefore && wordAfter)) return true;
  }
  return false;
}

void AppendCellNames(const std::string& cell, int column, int criterion, NameMatchCache& cache,
                     std::vector<ImportedName>& names) {
  // The pieces SplitNames gives are views, so the name stored is the cache's own copy of the text.
  // The row then stays valid after the table is gone.
  for (std::string_view text : SplitNames(cell)) {
    const auto [kept, match] = cache.Find(text);
    names.push_back(ImportedName{kept, *match, column, criterion});
  }
}

const std::string& CellOf(const std::vector<std::string>& row, int col) {
  // The function returns a reference, so a missing cell needs an empty string that outlives the
  // call. Column -1 (no respondent) and rows shorter than the header both end here.
  static const std::string kEmpty;
  return col >= 0 && static_cast<size_t>(col) < row.size() ? row[static_cast<size_t>(col)] : kEmpty;
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The words a date or time stamp may hold besides its digits: half-days, zones, ISO's "T" and "Z".
bool IsStampWord(std::string_view word) {
  // Kept in lower case, because the comparison below lowers only the cell's letter: an entry with
  // a capital would never match.
  static const char* const kWords[] = {"am", "pm", "gmt", "utc", "t", "z", "eet", "eest"};
  return std::any_of(std::begin(kWords), std::end(kWords), [&](std::string_view known) {
    return known.size() == word.size() &&
           std::equal(word.begin(), word.end(), known.begin(), [](char a, char b) {
             return static_cast<char>(std::tolower(static_cast<unsigned char>(a))) == b;
           });
  });
}

std::string RowNote(int line, const std::string& text) { return "Рядок " + IntToStr(line) + ": " + text; }

// Bytes from 0x80 up are the parts of multi-byte UTF-8 characters, so Cyrillic words stay whole.
// The parameter is unsigned because std::isalpha is undefined for negative values.
bool IsWordByte(unsigned char byte) { return byte >= 0x80 || std::isalpha(byte) || byte == '\''; }

// The words of a text (UTF-8) as keys: runs of letters and apostrophes, each in its NameKey form;
// quotes and dashes of two or three bytes part words too.
std::vector<std::u32string> WordKeys(std::string_view text) {
  std::vector<std::u32string> words;
  std::string word;
  // Ends the current run and stores its key. Runs that come out empty, as between two separators
  // or from a lone dash, are dropped here, so callers get no empty keys, which would be a prefix
  // of everything.
  const auto flush = [&] {
    std::u32string key = NameKey(word);
    // Typographic punctuation is U+2000 and on, guillemets U+00AB and U+00BB.
    std::erase_if(key, [](char32_t c) { return (c >= 0x2000 && c <= 0x206F) || c == 0xAB || c == 0xBB; });
    if (!key.empty()) words.push_back(std::move(key));
    word.clear();
  };
  for (const char c : text) {
    if (IsWordByte(static_cast<unsigned char>(c))) {
      word += c;
    } else {
      flush();
    }
  }
  // The last word has no separator after it, so it is stored here.
  flush();
  return words;
}

// The stems a question is known by in a header: its words of four letters or more, each cut to
// five, so that "завдання" is found in "завдань" and "командиром" in "командир". Words any
// question may ask with ("кого", "хотіли", "вашу") tell no criterion.
std::vector<std::u32string> QuestionStems(std::string_view question) {
  constexpr size_t kShortest = 4;
  // Lengths are counted in characters of the UTF-32 key, not in UTF-8 bytes, where a Cyrillic
  // letter takes two.
  constexpr size_t kStem = 5;
  // These are compared with words already cut to kStem, so an entry longer than five characters
  // would never match. The list is built once, on the first call.
  static const std::vector<std::u32string> kCommon = [] {
    std::vector<std::u32string> common;
    for (const char* word :
         {"кого", "хотіл", "хотів", "вашу", "вашог", "вашим", "ваших", "якого", "котро", "можна"})
      common.push_back(NameKey(word));
    return common;
  }();
  std::vector<std::u32string> stems;
  for (std::u32string& word : WordKeys(question)) {
    if (word.size() < kShortest) continue;
    word.resize(std::min(word.size(), kStem));
    if (std::find(kCommon.begin(), kCommon.end(), word) != kCommon.end()) continue;
    // A stem repeated in the question is kept once, so that it doesn't weigh twice when
    // HeaderCriterion asks for half of the stems.
    if (std::find(stems.begin(), stems.end(), word) == stems.end()) stems.push_back(std::move(word));
  }
  return stems;
}

// The number after a criterion's word ("критерій 2", "питання №3") or at the start ("2. ...",
// "2) ..."), from 1; nothing when there is none.
std::optional<int> CriterionNumber(std::string_view header) {
  const std::u32string key = NameKey(header);
  // Reads a number that starts at `at`, after any "№", ":" or "#". It takes three digits at most,
  // which keeps the sum far from overflow, and tells "no digits" apart from the number 0.
  const auto numberAt = [&](size_t at) -> std::optional<int> {
    while (at < key.size() && (key[at] == U'№' || key[at] == U':' || key[at] == U'#')) ++at;
    int number = 0;
    size_t digits = 0;
    for (; at < key.size() && key[at] >= U'0' && key[at] <= U'9' && digits < 3; ++at, ++digits)
      number = number * 10 + static_cast<int>(key[at] - U'0');
    if (digits == 0) return std::nullopt;
    return number;
  };
  for (const char* word : {"критері", "питання"}) {
    const std::u32string stem = NameKey(word);
    // Each occurrence is tried until one has a number behind it. In "Критерій вибору, питання 2"
    // nothing follows the first word but letters and a comma, so the search moves on to "питання"
    // and gives 2.
    for (size_t at = key.find(stem); at != std::u32string::npos; at = key.find(stem, at + 1)) {
      size_t after = at + stem.size();
      // The word's ending: "критерій", "критерію", "питання".
      while (after < key.size() && key[after] >= U'а' && key[after] <= U'ї') ++after;
      if (auto number = numberAt(after)) return number;
    }
  }
  // A leading number counts only with "." or ")" right after its digits: "2. Кого обираєте?" gives
  // 2, while "2 вибір" gives nothing, as the number there may count the choices.
  const std::optional<int> leading = numberAt(0);
  size_t after = 0;
  while (after < key.size() && key[after] >= U'0' && key[after] <= U'9') ++after;
  if (leading && after < key.size() && (key[after] == U'.' || key[after] == U')')) return leading;
  return std::nullopt;
}

bool Holds(const std::vector<int>& columns, int col) {
  return std::find(columns.begin(), columns.end(), col) != columns.end();
}

}  // namespace

// A column that isn't listed belongs to criterion 0. GuessAnswerColumns relies on this and leaves
// such columns out of the map.
int AnswerColumns::CriterionOf(int col) const {
  const auto found = criterionOf.find(col);
  return found == criterionOf.end() ? 0 : found->second;
}

ColumnRole HeaderRole(std::string_view header) {
  const std::u32string key = NameKey(header);
  // Expected answers are tried first, because their headers also hold the words of plain answers:
  // "Хто, на вашу думку, відхилить вас?" would otherwise be taken for rejections by its "відхил".
  if (HoldsAny(key, {"очіку", "думку"}))
    return HoldsAny(key, {"відхил", "не обер"}) ? ColumnRole::ExpectedRejecters
                                                : ColumnRole::ExpectedChoosers;
  // Rejections must be decided before choices: "з ким би не" contains "з ким би", and "Кого не
  // хотіли б обирати" holds "обира" as well.
  const bool rejectionWords = HoldsAny(key, {"відхил", "не хоті", "не піш", "негатив", "з ким би не"});
  const bool choiceWords = HoldsAny(key, {"обира", "вибір", "з ким би"});
  if (rejectionWords) return ColumnRole::Rejections;
  if (choiceWords) return ColumnRole::Choices;
  if (HoldsAny(key, {"прізвищ", "піб", "ім'я", "респондент"})) return ColumnRole::Respondent;
  // The bare signs come last, as the weakest hint: a header with both a known word and a sign goes
  // by the word.
  if (HoldsSign(key, U'-')) return ColumnRole::Rejections;
  if (HoldsSign(key, U'+')) return ColumnRole::Choices;
  return ColumnRole::Ignored;
}

// Walks the cell once, counting digits and marks, and gives up at the first character or Latin
// word a stamp can't hold. A Cyrillic name fails on its first byte.
bool LooksLikeDateOrTime(std::string_view cell) {
  cell = TrimmedName(cell);
  int digits = 0;
  int dateMarks = 0;
  bool timeMark = false;
  for (size_t at = 0; at < cell.size();) {
    const char c = cell[at];
    if (IsAsciiLetter(c)) {
      // The whole run of letters is taken as one word, so "AM" is looked up as a unit and the loop
      // resumes behind it.
      const size_t end =
          std::find_if_not(cell.begin() + static_cast<std::ptrdiff_t>(at), cell.end(), IsAsciiLetter) -
          cell.begin();
      if (!IsStampWord(cell.substr(at, end - at))) return false;
      at = end;
      continue;
    }
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c == ':') {
      timeMark = true;
    } else if (c == '.' || c == '/' || c == '-') {
      ++dateMarks;
    } else if (c != ' ' && c != ',' && c != '+') {
      return false;
    }
    ++at;
  }
  // Three digits and either a colon or two date marks are needed. "10:15" has four digits and a
  // colon and passes; "05.03.2024" has eight digits and two dots and passes; "1-2" has two digits
  // and fails.
  return digits >= 3 && (timeMark || dateMarks >= 2);
}

// Looks the text up without building a string and runs the matcher only on a miss. The view and
// pointer returned point into a map node, which stays in place when the map grows, so later calls
// don't invalidate them.
std::pair<std::string_view, const NameMatch*> NameMatchCache::Find(std::string_view text) {
  auto found = m_matches.find(text);
  if (found == m_matches.end()) found = m_matches.emplace(text, m_matcher.Match(text)).first;
  return {found->first, &found->second};
}

void NameMatchCache::Pair(std::string_view text, int person) {
  auto found = m_matches.find(text);
  if (found == m_matches.end()) found = m_matches.emplace(text, NameMatch{}).first;
  NameMatch& match = found->second;
  // A match found by a rule stands and can't be overridden by hand. Only an unmatched text or an
  // earlier manual pairing goes on to be replaced.
  if (match.kind != MatchKind::Manual && match.Matched()) return;
  // Unpairing asks the matcher again, so the text gets back its own reason for being unmatched,
  // not a blank one. Rows hold copies of the match, so they need RematchName to see the change.
  match = person > 0 ? NameMatch{MatchKind::Manual, person, {}} : m_matcher.Match(text);
}

std::vector<ColumnProfile> ProfileColumns(const DelimitedTable& table, NameMatchCache& names,
                                          const ProgressCallback& progress) {
  std::vector<ColumnProfile> profiles;
  std::vector<std::unordered_set<int>> persons;
  const auto rows = static_cast<long long>(table.rows.size());
  // Row 0 is the header. The total passed to `progress` counts it too, so for a table of five rows
  // the calls run from 1 to 4 of 5.
  for (size_t r = 1; r < table.rows.size(); ++r) {
    if (progress) progress(static_cast<long long>(r), rows);
    const std::vector<std::string>& cells = table.rows[r];
    // Rows may differ in length, so the profiles grow to the longest row seen. Columns that no
    // data row reaches get no profile at all.
    if (cells.size() > profiles.size()) {
      profiles.resize(cells.size());
      persons.resize(cells.size());
    }
    for (size_t col = 0; col < cells.size(); ++col) {
      const std::string& cell = cells[col];
      if (TrimmedName(cell).empty()) continue;
      ColumnProfile& profile = profiles[col];
      ++profile.filled;
      // Stamps are counted and left there: they hold no names, and matching them would fill the
      // cache with useless texts.
      if (LooksLikeDateOrTime(cell)) {
        ++profile.datesOrTimes;
        continue;
      }
      const std::vector<std::string_view> texts = SplitNames(cell);
      bool naming = false;
      // Match stands before `|| naming` on purpose: the other way round, the names after the first
      // match would be skipped and not reach the cache.
      for (std::string_view text : texts) naming = names.Match(text).Matched() || naming;
      profile.namingRoster += naming ? 1 : 0;
      // A respondent's cell holds one name; one of several names is no respondent.
      const NameMatch& only = texts.size() == 1 ? names.Match(texts[0]) : NameMatch{};
      // The insertion succeeds once per person, so cells naming persons 3, 3 and 5 add two
      // respondents, not three.
      if (only.Matched() && persons[col].insert(only.person).second) ++profile.respondents;
    }
  }
  return profiles;
}

std::optional<int> HeaderCriterion(std::string_view header, const std::vector<std::string>& questions) {
  const int count = static_cast<int>(questions.size());
  // A number in the header is final. With three questions "Критерій 2" gives 1, and "Критерій 7"
  // gives nothing without a try at the words.
  if (const std::optional<int> number = CriterionNumber(header))
    return *number >= 1 && *number <= count ? std::optional<int>(*number - 1) : std::nullopt;
  const std::vector<std::u32string> words = WordKeys(header);
  // A stem is held when some header word begins with it, not when it merely occurs inside one.
  const auto holds = [&](const std::u32string& stem) {
    return std::any_of(words.begin(), words.end(),
                       [&](const std::u32string& word) { return word.compare(0, stem.size(), stem) == 0; });
  };
  std::optional<int> best;
  long bestStems = 0;
  bool tie = false;
  for (int k = 0; k < count; ++k) {
    const std::vector<std::u32string> stems = QuestionStems(questions[static_cast<size_t>(k)]);
    const long held = std::count_if(stems.begin(), stems.end(), holds);
    // At least half of the question's stems: one shared word is chance.
    if (held == 0 || held * 2 < static_cast<long>(stems.size())) continue;
    if (held > bestStems) {
      best = k;
      bestStems = held;
      // A better question clears a tie between weaker ones. With 2, 2 and 3 stems held the third
      // question wins; with 2, 3 and 3 there is no answer.
      tie = false;
    } else if (held == bestStems) {
      tie = true;
    }
  }
  return tie ? std::nullopt : best;
}

AnswerColumns GuessAnswerColumns(const std::vector<std::string>& header,
                                 const std::vector<ColumnProfile>& profiles,
                                 const std::vector<std::string>& questions, int defaultCriterion) {
  AnswerColumns columns;
  // Profiles can be fewer than headers, when the last columns are empty in every row; those count
  // as all zeros.
  const auto profileOf = [&](size_t col) { return col < profiles.size() ? profiles[col] : ColumnProfile{}; };
  int best = -1;
  bool bestSaysRespondent = false;
  int bestPersons = 0;
  for (size_t col = 0; col < header.size(); ++col) {
    const int index = static_cast<int>(col);
    ColumnRole role = HeaderRole(header[col]);
    const std::optional<int> criterion = HeaderCriterion(header[col], questions);
    // A column headed by a criterion's question alone holds what it asks for: choices.
    if (role == ColumnRole::Ignored && criterion && !CriterionNumber(header[col])) role = ColumnRole::Choices;
    // Null for the respondent and ignored roles. Such columns go on to compete for the
    // respondent's place below, so a header that says nothing can still win by its cells.
    std::vector<int>* answers = role == ColumnRole::Choices             ? &columns.choices
                                : role == ColumnRole::Rejections        ? &columns.rejections
                                : role == ColumnRole::ExpectedChoosers  ? &columns.expectedChoosers
                                : role == ColumnRole::ExpectedRejecters ? &columns.expectedRejecters
                                                                        : nullptr;
    if (answers) {
      answers->push_back(index);
      const int of = criterion.value_or(defaultCriterion);
      // Criterion 0 is left out because CriterionOf gives it anyway. Listing it would also make
      // two equal choices of columns compare as different.
      if (of != 0) columns.criterionOf[index] = of;
      continue;
    }
    const ColumnProfile profile = profileOf(col);
    // At least half of the filled cells must be stamps: 5 of 10 rule the column out, 4 of 10
    // don't. The first test keeps an empty column, where 0 * 2 >= 0 would hold.
    const bool dates = profile.datesOrTimes > 0 && profile.datesOrTimes * 2 >= profile.filled;
    if (dates) continue;
    const bool saysRespondent = role == ColumnRole::Respondent;
    // A later column must name strictly more persons, or as many with a respondent header against
    // a best one without. With counts 4, 6 and 6, where only the third header says respondent, the
    // third column wins.
    if (best < 0 || profile.respondents > bestPersons ||
        (profile.respondents == bestPersons && saysRespondent && !bestSaysRespondent)) {
      best = index;
      bestSaysRespondent = saysRespondent;
      bestPersons = profile.respondents;
    }
  }
  columns.respondent = best;
  return columns;
}

std::vector<int> UnusedNameColumns(const AnswerColumns& columns, const std::vector<ColumnProfile>& profiles) {
  std::vector<int> unused;
  for (size_t col = 0; col < profiles.size(); ++col) {
    const int index = static_cast<int>(col);
    // One cell naming a roster person is enough, as a column dropped by mistake may be nearly
    // empty.
    if (profiles[col].namingRoster > 0 && index != columns.respondent && !Holds(columns.choices, index) &&
        !Holds(columns.rejections, index) && !Holds(columns.expectedChoosers, index) &&
        !Holds(columns.expectedRejecters, index))
      unused.push_back(index);
  }
  return unused;
}

std::vector<ImportedRow> MatchAnswerRows(const DelimitedTable& table, const AnswerColumns& columns,
                                         NameMatchCache& names) {
  std::vector<ImportedRow> rows;
  // An empty table is handled apart, since size() - 1 would wrap round to a huge number.
  rows.reserve(table.rows.empty() ? 0 : table.rows.size() - 1);
  for (size_t r = 1; r < table.rows.size(); ++r) {
    const std::vector<std::string>& cells = table.rows[r];
    ImportedRow row;
    // Index 1 is the first row after the header and gets number 2, which is the number the notes
    // show.
    row.line = static_cast<int>(r) + 1;
    // The respondent's cell is one name, whatever separators it holds.
    const auto [respondent, match] = names.Find(TrimmedName(CellOf(cells, columns.respondent)));
    row.respondent.text = respondent;
    row.respondent.match = *match;
    row.respondent.column = columns.respondent;
    const auto append = [&](const std::vector<int>& cols, std::vector<ImportedName>& into) {
      // Left to right, whatever order the columns were chosen in: the order gives the ranks.
      std::vector<int> ordered = cols;
      std::sort(ordered.begin(), ordered.end());
      // Each name carries its column's criterion from here on, so one list can mix names of
      // several criteria; CollectImportedAnswers sorts them out.
      for (int col : ordered) AppendCellNames(CellOf(cells, col), col, columns.CriterionOf(col), names, into);
    };
    append(columns.choices, row.choices);
    append(columns.rejections, row.rejections);
    append(columns.expectedChoosers, row.expectedChoosers);
    append(columns.expectedRejecters, row.expectedRejecters);
    rows.push_back(std::move(row));
  }
  return rows;
}

void RematchName(std::vector<ImportedRow>& rows, std::string_view text, NameMatchCache& names) {
  const NameMatch& match = names.Match(text);
  const auto update = [&](ImportedName& name) {
    // Compared by content, not by address, so `text` may be any view of the same characters.
    if (name.text == text) name.match = match;
  };
  for (ImportedRow& row : rows) {
    update(row.respondent);
    for (auto* list : {&row.choices, &row.rejections, &row.expectedChoosers, &row.expectedRejecters})
      std::for_each(list->begin(), list->end(), update);
  }
}

std::vector<std::string> UnmatchedNames(const std::vector<ImportedRow>& rows) {
  std::vector<std::string> unmatched;
  // Holds views into the rows' texts, which stay alive for the whole call.
  std::unordered_set<std::string_view> seen;
  const auto note = [&](const ImportedName& name) {
    // Manual pairings are listed along with the unmatched, so a text paired by hand remains there
    // to be paired differently.
    const bool byRule = name.match.Matched() && name.match.kind != MatchKind::Manual;
    if (!byRule && !name.text.empty() && seen.insert(name.text).second) unmatched.emplace_back(name.text);
  };
  for (const ImportedRow& row : rows) {
    note(row.respondent);
    for (const auto* names : {&row.choices, &row.rejections, &row.expectedChoosers, &row.expectedRejecters})
      std::for_each(names->begin(), names->end(), note);
  }
  return unmatched;
}

ImportOutcome CollectImportedAnswers(const std::vector<ImportedRow>& rows, const AnswerColumns& columns,
                                     int groupSize) {
  ImportOutcome outcome;
  // Notes that a column of this kind exists, whether or not its cells hold names. Columns of
  // criteria 0 and 2 give three parts, the middle one with both flags false.
  const auto mark = [&](const std::vector<int>& cols, bool ImportedParts::*part) {
    for (int col : cols) {
      const auto criterion = static_cast<size_t>(std::max(columns.CriterionOf(col), 0));
      if (criterion >= outcome.parts.size()) outcome.parts.resize(criterion + 1);
      outcome.parts[criterion].*part = true;
    }
  };
  mark(columns.choices, &ImportedParts::marks);
  mark(columns.rejections, &ImportedParts::marks);
  mark(columns.expectedChoosers, &ImportedParts::expected);
  mark(columns.expectedRejecters, &ImportedParts::expected);
  const size_t criteria = outcome.parts.size();
  // Maps a person to their place in `outcome.answers`; `markColumns` has the same places, so the
  // two must grow and be replaced together.
  std::unordered_map<int, size_t> rowOfRespondent;
  std::vector<std::vector<int>> markColumns;  // per answer kept, the column of each of its names
  for (const ImportedRow& row : rows) {
    if (!row.respondent.match.Matched()) {
      outcome.notes.push_back(RowNote(row.line, "респондент «" + std::string(row.respondent.text) +
                                                    "»: " + MatchKindText(row.respondent.match.kind) +
                                                    ", рядок пропущено."));
      continue;
    }
    const int respondent = row.respondent.match.person;
    std::vector<RespondentRecord> records(criteria);
    std::vector<int> namesColumns;
    const auto take = [&](const std::vector<ImportedName>& names, std::vector<int> RespondentRecord::*list) {
      for (const ImportedName& name : names) {
        // The index is in range because `records` was sized from the columns the names were
        // matched by. Names from other columns could point past its end.
        std::vector<int>& into = records[static_cast<size_t>(name.criterion)].*list;
        if (!name.match.Matched()) {
          outcome.notes.push_back(RowNote(row.line, "«" + std::string(name.text) + "»: " +
                                                        MatchKindText(name.match.kind) + ", пропущено."));
        } else if (name.match.person == respondent) {
          // Found by the matched person, not the text, so another spelling of the respondent's own
          // name is caught too.
          outcome.notes.push_back(RowNote(row.line, "респондент називає себе, пропущено."));
        } else if (std::find(into.begin(), into.end(), name.match.person) == into.end()) {
          // Only the first mention is kept and counted for its column; a repeat in the same list
          // and criterion is dropped without a note, and the ranks close up.
          into.push_back(name.match.person);
          namesColumns.push_back(name.column);
        }
      }
    };
    take(row.choices, &RespondentRecord::choiceOrder);
    take(row.rejections, &RespondentRecord::rejectionOrder);
    take(row.expectedChoosers, &RespondentRecord::expectedChoosers);
    take(row.expectedRejecters, &RespondentRecord::expectedRejecters);
    // This comes before the search for an earlier row, so a refused row leaves the respondent's
    // previous good answers in place.
    if (const std::optional<std::string> refusal = RecordsRefusal(groupSize, respondent, records)) {
      outcome.notes.push_back(RowNote(row.line, *refusal + " Рядок пропущено."));
      continue;
    }
    if (auto earlier = rowOfRespondent.find(respondent); earlier != rowOfRespondent.end()) {
      outcome.notes.push_back(RowNote(row.line, "респондент «" + std::string(row.respondent.text) +
                                                    "» уже був вище; враховано цей рядок."));
      // The later row replaces the earlier one as a whole, blanks included, but keeps its place in
      // the order.
      outcome.answers[earlier->second].second = std::move(records);
      markColumns[earlier->second] = std::move(namesColumns);
      continue;
    }
    rowOfRespondent.emplace(respondent, outcome.answers.size());
    outcome.answers.emplace_back(respondent, std::move(records));
    markColumns.push_back(std::move(namesColumns));
  }
  // Counted only after all rows are read, so that names of a replaced row don't add to their
  // columns.
  for (const std::vector<int>& namesColumns : markColumns) {
    for (int col : namesColumns) ++outcome.marksByColumn[col];
  }
  return outcome;
}

std::optional<std::string> RecordsRefusal(int groupSize, int respondent,
                                          const std::vector<RespondentRecord>& records) {
  for (size_t k = 0; k < records.size(); ++k) {
    const RespondentRecord& record = records[k];
    // Marks are checked before expected answers, and the first refusal ends the search, so at most
    // one reason is given per row.
    std::optional<std::string> refusal = AnswersRefusal(groupSize, respondent, AnswersOfRecord(record));
    if (!refusal)
      refusal = ExpectedRefusal(groupSize, respondent, record.expectedChoosers, record.expectedRejecters);
    if (refusal)
      return records.size() > 1 ? "Критерій " + IntToStr(static_cast<int>(k) + 1) + ": " + *refusal : refusal;
  }
  return std::nullopt;
}

RespondentAnswers AnswersOfRecord(const RespondentRecord& record) {
  return {record.choiceOrder, record.rejectionOrder};
}

void WriteImportedAnswers(CellTable& matrix, int groupSize, const ImportOutcome& outcome, int criterion) {
  const auto k = static_cast<size_t>(criterion);
  // The bounds are tested before parts[k] is read. The records of each answer are as many as the
  // parts, so records[k] below is in range as well.
  if (criterion < 0 || k >= outcome.parts.size() || !outcome.parts[k].marks) return;
  for (const auto& [respondent, records] : outcome.answers)
    WriteAnswers(matrix, groupSize, respondent, AnswersOfRecord(records[k]));
}

RespondentRecord ImportedRecord(const RespondentRecord& earlier, const RespondentRecord& imported,
                                const ImportedParts& parts) {
  // Parts are replaced whole, not merged: when the file has a column of marks and this
  // respondent's cells are empty, their earlier marks are emptied too.
  RespondentRecord record = earlier;
  if (parts.marks) {
    record.choiceOrder = imported.choiceOrder;
    record.rejectionOrder = imported.rejectionOrder;
  }
  if (parts.expected) {
    record.expectedChoosers = imported.expectedChoosers;
    record.expectedRejecters = imported.expectedRejecters;
  }
  return record;
}
