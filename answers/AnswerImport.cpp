/*
 * Turns a table of names into answers in stages: guess the columns from the header, match the
 * names in the cells to persons, let texts without a person be paired by hand, then collect what
 * can be written, with a note for what is left out. The imported rows are plain data the caller
 * holds between the stages: pairing edits them in place and collecting only reads them, so both
 * can be repeated. The sociomatrix is touched only in the last stage, which writes the collected
 * answers.
 */
#include "answers/AnswerImport.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/Convert.h"

namespace {

// The words go through the same NameKey as the header did, so both sides are compared in one form.
// A hit anywhere in the header counts, so the stem "відхиля" finds every ending of the word.
bool HoldsAny(const std::u32string& key, std::initializer_list<const char*> words) {
  return std::any_of(words.begin(), words.end(),
                     [&](const char* word) { return key.find(NameKey(word)) != std::u32string::npos; });
}

// Whether `sign` stands as a sign in the header ("Відхиляю (-)", "-", "Мінус -1"), not as a
// hyphen inside a word ("E-mail", "Прізвище-ім'я").
bool HoldsSign(const std::u32string& key, char32_t sign) {
  // Code points from 0x80 up all count as word characters, which takes in Cyrillic letters without
  // asking a locale and keeps std::isalnum to the ASCII values it accepts.
  const auto isWordChar = [](char32_t c) {
    return c >= 0x80 || (c < 0x80 && std::isalnum(static_cast<int>(c)));
  };
  // A hyphen inside a word does not end the search: in the key "e-mail (-)" the first "-" has
  // letters on both sides, the second stands between brackets and makes the answer true.
  for (size_t at = key.find(sign); at != std::u32string::npos; at = key.find(sign, at + 1)) {
    const bool wordBefore = at > 0 && isWordChar(key[at - 1]);
    const bool wordAfter = at + 1 < key.size() && isWordChar(key[at + 1]);
    if (!(wordBefore && wordAfter)) return true;
  }
  return false;
}

// Each distinct text is matched once: a name comes back in many rows, and a name no rule finds
// costs a pass over the roster.
class CachedMatcher {
 public:
  explicit CachedMatcher(const NameMatcher& matcher) : m_matcher(matcher) {}
  // The reference stays good while other texts are added, since an unordered_map does not move its
  // elements when it grows.
  const NameMatch& Match(const std::string& text) {
    auto found = m_matches.find(text);
    if (found == m_matches.end()) found = m_matches.emplace(text, m_matcher.Match(text)).first;
    return found->second;
  }

 private:
  const NameMatcher& m_matcher;
  std::unordered_map<std::string, NameMatch> m_matches;
};

std::vector<ImportedName> MatchCell(const std::string& cell, CachedMatcher& matcher) {
  std::vector<ImportedName> names;
  for (std::string& text : SplitNames(cell)) {
    // The match is copied, as the cached one may serve the same text in later rows; the text
    // itself is moved only after the lookup that needs it.
    NameMatch match = matcher.Match(text);
    names.push_back(ImportedName{std::move(text), std::move(match)});
  }
  return names;
}

std::string RowNote(int line, const std::string& text) { return "Рядок " + IntToStr(line) + ": " + text; }

}  // namespace

// The respondent's column is settled first because the second pass has to skip it. The headers
// "ПІБ", "Обирає (+)", "Відхиляє (-)" give respondent 0, choices {1} and rejections {2}. With an
// empty header the respondent stays -1.
AnswerColumns GuessAnswerColumns(const std::vector<std::string>& header) {
  AnswerColumns columns;
  std::vector<std::u32string> keys;
  keys.reserve(header.size());
  for (const std::string& text : header) keys.push_back(NameKey(text));
  for (size_t i = 0; i < keys.size() && columns.respondent < 0; ++i) {
    if (HoldsAny(keys[i], {"респондент", "піб"})) columns.respondent = static_cast<int>(i);
  }
  if (columns.respondent < 0 && !keys.empty()) columns.respondent = 0;
  for (size_t i = 0; i < keys.size(); ++i) {
    const int index = static_cast<int>(i);
    if (index == columns.respondent) continue;
    const std::u32string& key = keys[i];
    const bool rejectionWords = HoldsAny(key, {"відхиля", "не хоті", "негатив"});
    const bool choiceWords = HoldsAny(key, {"обира", "вибір"});
    // A minus decides only where no choice word stands: "Вибір - 1" holds a free-standing "-" but
    // remains a choice column.
    const bool rejects = rejectionWords || (!choiceWords && HoldsSign(key, U'-'));
    // Excluding `rejects` here keeps a column from landing in both lists; one with neither words
    // nor signs lands in none.
    const bool chooses = !rejects && (choiceWords || HoldsSign(key, U'+'));
    if (rejects) columns.rejections.push_back(index);
    if (chooses) columns.choices.push_back(index);
  }
  return columns;
}

std::vector<ImportedRow> MatchAnswerRows(const DelimitedTable& table, const AnswerColumns& columns,
                                         const NameMatcher& matcher) {
  std::vector<ImportedRow> rows;
  CachedMatcher cached(matcher);
  // Rows may be shorter than the header and a column may be -1: both read as an empty cell. The
  // empty string is static because a reference to it is returned.
  const auto cellOf = [](const std::vector<std::string>& row, int col) -> const std::string& {
    static const std::string kEmpty;
    return col >= 0 && static_cast<size_t>(col) < row.size() ? row[static_cast<size_t>(col)] : kEmpty;
  };
  for (size_t r = 1; r < table.rows.size(); ++r) {
    const std::vector<std::string>& cells = table.rows[r];
    ImportedRow row;
    row.line = static_cast<int>(r) + 1;
    // The respondent's cell is one name, whatever separators it holds.
    row.respondent.text = TrimmedName(cellOf(cells, columns.respondent));
    row.respondent.match = cached.Match(row.respondent.text);
    for (int col : columns.choices) {
      for (ImportedName& name : MatchCell(cellOf(cells, col), cached)) row.choices.push_back(std::move(name));
    }
    for (int col : columns.rejections) {
      for (ImportedName& name : MatchCell(cellOf(cells, col), cached))
        row.rejections.push_back(std::move(name));
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<std::string> UnmatchedNames(const std::vector<ImportedRow>& rows) {
  std::vector<std::string> unmatched;
  std::unordered_set<std::string> seen;
  // The insertion into `seen` comes last in the condition, so only texts that are really reported
  // are remembered as reported.
  const auto note = [&](const ImportedName& name) {
    if (!name.match.Matched() && !name.text.empty() && seen.insert(name.text).second)
      unmatched.push_back(name.text);
  };
  for (const ImportedRow& row : rows) {
    note(row.respondent);
    std::for_each(row.choices.begin(), row.choices.end(), note);
    std::for_each(row.rejections.begin(), row.rejections.end(), note);
  }
  return unmatched;
}

void PairName(std::vector<ImportedRow>& rows, const std::string& text, int person) {
  const auto pair = [&](ImportedName& name) {
    // A match the matcher made by itself is left alone; only a text without a person, or one
    // paired by hand before, is changed. So a wrong pairing can be replaced, or taken back with
    // person 0.
    if (name.text != text || (name.match.kind != MatchKind::Manual && name.match.Matched())) return;
    name.match = person > 0 ? NameMatch{MatchKind::Manual, person, {}} : NameMatch{};
  };
  for (ImportedRow& row : rows) {
    pair(row.respondent);
    std::for_each(row.choices.begin(), row.choices.end(), pair);
    std::for_each(row.rejections.begin(), row.rejections.end(), pair);
  }
}

ImportOutcome CollectImportedAnswers(const std::vector<ImportedRow>& rows, int groupSize) {
  ImportOutcome outcome;
  // Holds the respondent's index in outcome.answers, not the row's number in the table: skipped
  // rows make the two differ.
  std::unordered_map<int, size_t> rowOfRespondent;
  for (const ImportedRow& row : rows) {
    if (!row.respondent.match.Matched()) {
      outcome.notes.push_back(RowNote(row.line, "респондент «" + row.respondent.text +
                                                    "»: " + MatchKindText(row.respondent.match.kind) +
                                                    ", рядок пропущено."));
      continue;
    }
    const int respondent = row.respondent.match.person;
    RespondentAnswers answers;
    // Sorts one side's names into person numbers. A name without a person and the respondent's own
    // name each leave a note; a person named twice on one side is kept once, without a note.
    const auto take = [&](const std::vector<ImportedName>& names, std::vector<int>& into) {
      for (const ImportedName& name : names) {
        if (!name.match.Matched()) {
          outcome.notes.push_back(
              RowNote(row.line, "«" + name.text + "»: " + MatchKindText(name.match.kind) + ", пропущено."));
        } else if (name.match.person == respondent) {
          outcome.notes.push_back(RowNote(row.line, "респондент називає себе, пропущено."));
        } else if (std::find(into.begin(), into.end(), name.match.person) == into.end()) {
          into.push_back(name.match.person);
        }
      }
    };
    take(row.choices, answers.choices);
    take(row.rejections, answers.rejections);
    // Checked before looking for an earlier row, so a refused row does not replace the good
    // answers an earlier one gave. Self-choices are already gone; what can still be refused is a
    // number outside the group or a person on both sides.
    if (auto refusal = AnswersRefusal(groupSize, respondent, answers)) {
      outcome.notes.push_back(RowNote(row.line, *refusal + " Рядок пропущено."));
      continue;
    }
    if (auto earlier = rowOfRespondent.find(respondent); earlier != rowOfRespondent.end()) {
      outcome.notes.push_back(
          RowNote(row.line, "респондент «" + row.respondent.text + "» уже був вище; враховано цей рядок."));
      // The later answers take the earlier ones' place: rows for respondents 3, 5 and 3 give the
      // order 3, 5, with 3 holding the third row's answers.
      outcome.answers[earlier->second].second = std::move(answers);
      continue;
    }
    rowOfRespondent.emplace(respondent, outcome.answers.size());
    outcome.answers.emplace_back(respondent, std::move(answers));
  }
  return outcome;
}

// Needs the group size the outcome was collected with: WriteAnswers throws on answers that size
// refuses, and the respondents before them would already be written.
void WriteImportedAnswers(CellTable& matrix, int groupSize, const ImportOutcome& outcome) {
  for (const auto& [respondent, answers] : outcome.answers)
    WriteAnswers(matrix, groupSize, respondent, answers);
}
