#include "answers/AnswerImport.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/Convert.h"

namespace {

bool HoldsAny(const std::u32string& key, std::initializer_list<const char*> words) {
  return std::any_of(words.begin(), words.end(),
                     [&](const char* word) { return key.find(NameKey(word)) != std::u32string::npos; });
}

// Whether `sign` stands as a sign in the header ("Відхиляю (-)", "-", "Мінус -1"), not as a
// hyphen inside a word ("E-mail", "Прізвище-ім'я").
bool HoldsSign(const std::u32string& key, char32_t sign) {
  const auto isWordChar = [](char32_t c) {
    return c >= 0x80 || (c < 0x80 && std::isalnum(static_cast<int>(c)));
  };
  for (size_t at = key.find(sign); at != std::u32string::npos; at = key.find(sign, at + 1)) {
    const bool wordBefore = at > 0 && isWordChar(key[at - 1]);
    const bool wordAfter = at + 1 < key.size() && isWordChar(key[at + 1]);
    if (!(wordBefore && wordAfter)) return true;
  }
  return false;
}

void AppendCellNames(const std::string& cell, int column, NameMatchCache& cache,
                     std::vector<ImportedName>& names) {
  for (std::string_view text : SplitNames(cell)) {
    const auto [kept, match] = cache.Find(text);
    names.push_back(ImportedName{kept, *match, column});
  }
}

const std::string& CellOf(const std::vector<std::string>& row, int col) {
  static const std::string kEmpty;
  return col >= 0 && static_cast<size_t>(col) < row.size() ? row[static_cast<size_t>(col)] : kEmpty;
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The words a date or time stamp may hold besides its digits: half-days, zones, ISO's "T" and "Z".
bool IsStampWord(std::string_view word) {
  static const char* const kWords[] = {"am", "pm", "gmt", "utc", "t", "z", "eet", "eest"};
  return std::any_of(std::begin(kWords), std::end(kWords), [&](std::string_view known) {
    return known.size() == word.size() &&
           std::equal(word.begin(), word.end(), known.begin(), [](char a, char b) {
             return static_cast<char>(std::tolower(static_cast<unsigned char>(a))) == b;
           });
  });
}

std::string RowNote(int line, const std::string& text) { return "Рядок " + IntToStr(line) + ": " + text; }

}  // namespace

ColumnRole HeaderRole(std::string_view header) {
  const std::u32string key = NameKey(header);
  const bool rejectionWords = HoldsAny(key, {"відхил", "не хоті", "не піш", "негатив", "з ким би не"});
  const bool choiceWords = HoldsAny(key, {"обира", "вибір", "з ким би"});
  if (rejectionWords) return ColumnRole::Rejections;
  if (choiceWords) return ColumnRole::Choices;
  if (HoldsAny(key, {"прізвищ", "піб", "ім'я", "респондент"})) return ColumnRole::Respondent;
  if (HoldsSign(key, U'-')) return ColumnRole::Rejections;
  if (HoldsSign(key, U'+')) return ColumnRole::Choices;
  return ColumnRole::Ignored;
}

bool LooksLikeDateOrTime(std::string_view cell) {
  cell = TrimmedName(cell);
  int digits = 0;
  int dateMarks = 0;
  bool timeMark = false;
  for (size_t at = 0; at < cell.size();) {
    const char c = cell[at];
    if (IsAsciiLetter(c)) {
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
  return digits >= 3 && (timeMark || dateMarks >= 2);
}

std::pair<std::string_view, const NameMatch*> NameMatchCache::Find(std::string_view text) {
  auto found = m_matches.find(text);
  if (found == m_matches.end()) found = m_matches.emplace(text, m_matcher.Match(text)).first;
  return {found->first, &found->second};
}

void NameMatchCache::Pair(std::string_view text, int person) {
  auto found = m_matches.find(text);
  if (found == m_matches.end()) found = m_matches.emplace(text, NameMatch{}).first;
  NameMatch& match = found->second;
  if (match.kind != MatchKind::Manual && match.Matched()) return;
  match = person > 0 ? NameMatch{MatchKind::Manual, person, {}} : m_matcher.Match(text);
}

std::vector<ColumnProfile> ProfileColumns(const DelimitedTable& table, NameMatchCache& names,
                                          const ProgressCallback& progress) {
  std::vector<ColumnProfile> profiles;
  std::vector<std::unordered_set<int>> persons;
  const auto rows = static_cast<long long>(table.rows.size());
  for (size_t r = 1; r < table.rows.size(); ++r) {
    if (progress) progress(static_cast<long long>(r), rows);
    const std::vector<std::string>& cells = table.rows[r];
    if (cells.size() > profiles.size()) {
      profiles.resize(cells.size());
      persons.resize(cells.size());
    }
    for (size_t col = 0; col < cells.size(); ++col) {
      const std::string& cell = cells[col];
      if (TrimmedName(cell).empty()) continue;
      ColumnProfile& profile = profiles[col];
      ++profile.filled;
      if (LooksLikeDateOrTime(cell)) {
        ++profile.datesOrTimes;
        continue;
      }
      const std::vector<std::string_view> texts = SplitNames(cell);
      bool naming = false;
      for (std::string_view text : texts) naming = names.Match(text).Matched() || naming;
      profile.namingRoster += naming ? 1 : 0;
      // A respondent's cell holds one name; one of several names is no respondent.
      const NameMatch& only = texts.size() == 1 ? names.Match(texts[0]) : NameMatch{};
      if (only.Matched() && persons[col].insert(only.person).second) ++profile.respondents;
    }
  }
  return profiles;
}

AnswerColumns GuessAnswerColumns(const std::vector<std::string>& header,
                                 const std::vector<ColumnProfile>& profiles) {
  AnswerColumns columns;
  const auto profileOf = [&](size_t col) { return col < profiles.size() ? profiles[col] : ColumnProfile{}; };
  int best = -1;
  bool bestSaysRespondent = false;
  int bestPersons = 0;
  for (size_t col = 0; col < header.size(); ++col) {
    const int index = static_cast<int>(col);
    const ColumnRole role = HeaderRole(header[col]);
    if (role == ColumnRole::Choices) columns.choices.push_back(index);
    if (role == ColumnRole::Rejections) columns.rejections.push_back(index);
    const ColumnProfile profile = profileOf(col);
    const bool dates = profile.datesOrTimes > 0 && profile.datesOrTimes * 2 >= profile.filled;
    if (role == ColumnRole::Choices || role == ColumnRole::Rejections || dates) continue;
    const bool saysRespondent = role == ColumnRole::Respondent;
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
  const auto has = [](const std::vector<int>& cols, int col) {
    return std::find(cols.begin(), cols.end(), col) != cols.end();
  };
  for (size_t col = 0; col < profiles.size(); ++col) {
    const int index = static_cast<int>(col);
    if (profiles[col].namingRoster > 0 && index != columns.respondent && !has(columns.choices, index) &&
        !has(columns.rejections, index))
      unused.push_back(index);
  }
  return unused;
}

std::vector<ImportedRow> MatchAnswerRows(const DelimitedTable& table, const AnswerColumns& columns,
                                         NameMatchCache& names) {
  std::vector<ImportedRow> rows;
  rows.reserve(table.rows.empty() ? 0 : table.rows.size() - 1);
  for (size_t r = 1; r < table.rows.size(); ++r) {
    const std::vector<std::string>& cells = table.rows[r];
    ImportedRow row;
    row.line = static_cast<int>(r) + 1;
    // The respondent's cell is one name, whatever separators it holds.
    const auto [respondent, match] = names.Find(TrimmedName(CellOf(cells, columns.respondent)));
    row.respondent.text = respondent;
    row.respondent.match = *match;
    row.respondent.column = columns.respondent;
    for (int col : columns.choices) AppendCellNames(CellOf(cells, col), col, names, row.choices);
    for (int col : columns.rejections) AppendCellNames(CellOf(cells, col), col, names, row.rejections);
    rows.push_back(std::move(row));
  }
  return rows;
}

void RematchName(std::vector<ImportedRow>& rows, std::string_view text, NameMatchCache& names) {
  const NameMatch& match = names.Match(text);
  const auto update = [&](ImportedName& name) {
    if (name.text == text) name.match = match;
  };
  for (ImportedRow& row : rows) {
    update(row.respondent);
    std::for_each(row.choices.begin(), row.choices.end(), update);
    std::for_each(row.rejections.begin(), row.rejections.end(), update);
  }
}

std::vector<std::string> UnmatchedNames(const std::vector<ImportedRow>& rows) {
  std::vector<std::string> unmatched;
  std::unordered_set<std::string_view> seen;
  const auto note = [&](const ImportedName& name) {
    const bool byRule = name.match.Matched() && name.match.kind != MatchKind::Manual;
    if (!byRule && !name.text.empty() && seen.insert(name.text).second) unmatched.emplace_back(name.text);
  };
  for (const ImportedRow& row : rows) {
    note(row.respondent);
    std::for_each(row.choices.begin(), row.choices.end(), note);
    std::for_each(row.rejections.begin(), row.rejections.end(), note);
  }
  return unmatched;
}

ImportOutcome CollectImportedAnswers(const std::vector<ImportedRow>& rows, int groupSize) {
  ImportOutcome outcome;
  std::unordered_map<int, size_t> rowOfRespondent;
  std::vector<std::vector<int>> markColumns;  // per answer kept, the column of each of its marks
  for (const ImportedRow& row : rows) {
    if (!row.respondent.match.Matched()) {
      outcome.notes.push_back(RowNote(row.line, "респондент «" + std::string(row.respondent.text) +
                                                    "»: " + MatchKindText(row.respondent.match.kind) +
                                                    ", рядок пропущено."));
      continue;
    }
    const int respondent = row.respondent.match.person;
    RespondentAnswers answers;
    std::vector<int> columns;
    const auto take = [&](const std::vector<ImportedName>& names, std::vector<int>& into) {
      for (const ImportedName& name : names) {
        if (!name.match.Matched()) {
          outcome.notes.push_back(RowNote(row.line, "«" + std::string(name.text) + "»: " +
                                                        MatchKindText(name.match.kind) + ", пропущено."));
        } else if (name.match.person == respondent) {
          outcome.notes.push_back(RowNote(row.line, "респондент називає себе, пропущено."));
        } else if (std::find(into.begin(), into.end(), name.match.person) == into.end()) {
          into.push_back(name.match.person);
          columns.push_back(name.column);
        }
      }
    };
    take(row.choices, answers.choices);
    take(row.rejections, answers.rejections);
    if (auto refusal = AnswersRefusal(groupSize, respondent, answers)) {
      outcome.notes.push_back(RowNote(row.line, *refusal + " Рядок пропущено."));
      continue;
    }
    if (auto earlier = rowOfRespondent.find(respondent); earlier != rowOfRespondent.end()) {
      outcome.notes.push_back(RowNote(row.line, "респондент «" + std::string(row.respondent.text) +
                                                    "» уже був вище; враховано цей рядок."));
      outcome.answers[earlier->second].second = std::move(answers);
      markColumns[earlier->second] = std::move(columns);
      continue;
    }
    rowOfRespondent.emplace(respondent, outcome.answers.size());
    outcome.answers.emplace_back(respondent, std::move(answers));
    markColumns.push_back(std::move(columns));
  }
  for (const std::vector<int>& columns : markColumns) {
    for (int col : columns) ++outcome.marksByColumn[col];
  }
  return outcome;
}

void WriteImportedAnswers(CellTable& matrix, int groupSize, const ImportOutcome& outcome) {
  for (const auto& [respondent, answers] : outcome.answers)
    WriteAnswers(matrix, groupSize, respondent, answers);
}
