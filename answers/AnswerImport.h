#pragma once

#include <string>
#include <utility>
#include <vector>

#include "answers/Answers.h"
#include "answers/DelimitedText.h"
#include "answers/NameMatcher.h"

// Answers imported from a table a form or a spreadsheet saved: one row per respondent after a
// header row, a column with the respondent's name, columns with the names chosen and rejected.

// Which columns hold what, by index from 0; -1: no respondent column.
struct AnswerColumns {
  int respondent = -1;
  std::vector<int> choices;
  std::vector<int> rejections;
  bool operator==(const AnswerColumns&) const = default;
};

// Guesses the columns from the header row, ignoring case: the respondent's is the first whose
// header holds "респондент" or "піб", else the first column; a rejection column's header holds
// "відхиля", "не хоті" or "-", a choice column's "обира", "вибір" or "+" (words before signs,
// rejections before choices, so that "Кого не хотіли б обирати" rejects).
AnswerColumns GuessAnswerColumns(const std::vector<std::string>& header);

struct ImportedName {
  std::string text;  // UTF-8, as in the file
  NameMatch match;
};

struct ImportedRow {
  int line = 0;  // the row's number in the table, the header being 1
  ImportedName respondent;
  std::vector<ImportedName> choices;
  std::vector<ImportedName> rejections;
};

// Matches every name of the rows after the header to the roster.
std::vector<ImportedRow> MatchAnswerRows(const DelimitedTable& table, const AnswerColumns& columns,
                                         const NameMatcher& matcher);

// The distinct texts no person was found for (unmatched or ambiguous), in the order met.
std::vector<std::string> UnmatchedNames(const std::vector<ImportedRow>& rows);

// Pairs every occurrence of a text with a person by hand (kind Manual); person 0 leaves it unpaired.
void PairName(std::vector<ImportedRow>& rows, const std::string& text, int person);

struct ImportOutcome {
  std::vector<std::pair<int, RespondentAnswers>> answers;  // by respondent, in the order of the rows
  std::vector<std::string> notes;                          // what was left out and why, UTF-8
};

// What the matched rows give: a row without a matched respondent is left out, as is a name not
// matched, a respondent's choice or rejection of themselves, and a whole row that chooses and
// rejects the same person. A respondent given in several rows keeps the last row's answers.
ImportOutcome CollectImportedAnswers(const std::vector<ImportedRow>& rows, int groupSize);

// Writes every respondent's answers (see WriteAnswers).
void WriteImportedAnswers(CellTable& matrix, int groupSize, const ImportOutcome& outcome);
