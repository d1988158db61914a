#pragma once

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "answers/Answers.h"
#include "answers/DelimitedText.h"
#include "answers/NameMatcher.h"
#include "progress/Progress.h"

// Answers imported from a table a form or a spreadsheet saved: one row per respondent after a
// header row, a column with the respondent's name, columns with the names chosen and rejected.

// Which columns hold what, by index from 0; -1: no respondent column.
struct AnswerColumns {
  int respondent = -1;
  std::vector<int> choices;
  std::vector<int> rejections;
  bool operator==(const AnswerColumns&) const = default;
};

enum class ColumnRole { Ignored, Respondent, Choices, Rejections };

// What a column's header says it holds, ignoring case, spaces and the kind of apostrophe, tried
// in this order: rejections when it holds "відхил", "не хоті", "не піш", "негатив" or "з ким би
// не" (so that "Кого не хотіли б обирати" and "з ким би не пішли" reject); choices for "вибір",
// "обира" or "з ким би"; the respondent for "прізвищ", "піб", "ім'я" or "респондент"; then
// rejections for a "-" and choices for a "+" standing as a sign ("Відхиляю (-)", not "E-mail").
ColumnRole HeaderRole(std::string_view header);

// Whether a cell is a date or a time as forms stamp them ("05.03.2024 10:15:11",
// "2024/03/05 10:15:11 AM GMT+2", "2024-03-05T10:15:11Z", "10:15").
bool LooksLikeDateOrTime(std::string_view cell);

// Each distinct text matched to the roster once: a name comes back in many rows, and a name no
// rule finds costs a pass over the roster. Names paired by hand are kept here too, so that the
// rows made again for other columns keep them.
class NameMatchCache {
 public:
  explicit NameMatchCache(const NameMatcher& matcher) : m_matcher(matcher) {}
  // The text as the cache keeps it, valid as long as the cache, and its match.
  std::pair<std::string_view, const NameMatch*> Find(std::string_view text);
  const NameMatch& Match(std::string_view text) { return *Find(text).second; }
  // Pairs a text that no rule matched (or one paired earlier) with a person; 0 leaves it unpaired.
  void Pair(std::string_view text, int person);

 private:
  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  const NameMatcher& m_matcher;
  std::unordered_map<std::string, NameMatch, TextHash, std::equal_to<>> m_matches;
};

// What the cells of one column hold, counted over the rows after the header.
struct ColumnProfile {
  int filled = 0;        // cells not empty
  int datesOrTimes = 0;  // cells that look like a date or a time
  int namingRoster = 0;  // cells with at least one name matched to the roster
  int respondents = 0;   // distinct persons named by the cells that hold one name
  bool operator==(const ColumnProfile&) const = default;
};

// Matches every name of every column on the way, each distinct text once, calling `progress` (when
// given) with the rows done.
std::vector<ColumnProfile> ProfileColumns(const DelimitedTable& table, NameMatchCache& names,
                                          const ProgressCallback& progress = {});

// Guesses the columns from the header row and the columns' profiles (missing ones count as empty).
// Choices and rejections are the columns HeaderRole says. The respondent's is, of the others that
// are not mostly dates or times, the one naming the most distinct persons; ties, and columns
// naming none, go to the first one whose header says respondent, then to the first of them.
AnswerColumns GuessAnswerColumns(const std::vector<std::string>& header,
                                 const std::vector<ColumnProfile>& profiles);

// The columns left out that name roster persons: an answer the user may not have meant to drop.
std::vector<int> UnusedNameColumns(const AnswerColumns& columns, const std::vector<ColumnProfile>& profiles);

struct ImportedName {
  std::string_view text;  // UTF-8, as in the file, kept by the NameMatchCache the row was matched with
  NameMatch match;
  int column = -1;  // the file's column it was read from
};

struct ImportedRow {
  int line = 0;  // the row's number in the table, the header being 1
  ImportedName respondent;
  std::vector<ImportedName> choices;
  std::vector<ImportedName> rejections;
};

// Matches every name of the rows after the header to the roster, as the cache has it. The rows'
// texts live in the cache, which must outlive them.
std::vector<ImportedRow> MatchAnswerRows(const DelimitedTable& table, const AnswerColumns& columns,
                                         NameMatchCache& names);

// Gives every occurrence of the text in the rows the match the cache has for it now, as after a
// pairing: quicker than matching the rows again.
void RematchName(std::vector<ImportedRow>& rows, std::string_view text, NameMatchCache& names);

// The distinct texts no rule found a person for (unmatched, ambiguous or paired by hand), in the
// order met.
std::vector<std::string> UnmatchedNames(const std::vector<ImportedRow>& rows);

struct ImportOutcome {
  std::vector<std::pair<int, RespondentAnswers>> answers;  // by respondent, in the order of the rows
  std::vector<std::string> notes;                          // what was left out and why, UTF-8
  std::map<int, int> marksByColumn;  // the "+" or "-" written from each column that gives any
};

// What the matched rows give: a row without a matched respondent is left out, as is a name not
// matched, a respondent's choice or rejection of themselves, and a whole row that chooses and
// rejects the same person. A respondent given in several rows keeps the last row's answers. A
// person a row names in several columns of one kind counts for the first of them.
ImportOutcome CollectImportedAnswers(const std::vector<ImportedRow>& rows, int groupSize);

// Writes every respondent's answers (see WriteAnswers).
void WriteImportedAnswers(CellTable& matrix, int groupSize, const ImportOutcome& outcome);
