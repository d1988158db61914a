#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "answers/Answers.h"
#include "answers/DelimitedText.h"
#include "answers/NameMatcher.h"
#include "progress/Progress.h"
#include "testdocument/Criterion.h"

// Answers imported from a table a form or a spreadsheet saved: one row per respondent after a
// header row, a column with the respondent's name, columns with the names chosen and rejected.

// Which columns hold what, by index from 0, left to right; -1: no respondent column. Each answer
// column belongs to a criterion (numbered from 0): the one criterionOf gives it, else criterion 0.
struct AnswerColumns {
  // Any parts left out are empty.
  AnswerColumns(int respondentColumn = -1, std::vector<int> choiceColumns = {},
                std::vector<int> rejectionColumns = {}, std::vector<int> expectedChooserColumns = {},
                std::vector<int> expectedRejecterColumns = {}, std::map<int, int> criteria = {})
      : respondent(respondentColumn),
        choices(std::move(choiceColumns)),
        rejections(std::move(rejectionColumns)),
        expectedChoosers(std::move(expectedChooserColumns)),
        expectedRejecters(std::move(expectedRejecterColumns)),
        criterionOf(std::move(criteria)) {}
  int respondent = -1;
  std::vector<int> choices;
  std::vector<int> rejections;
  std::vector<int> expectedChoosers;   // whom the respondent expects to choose them
  std::vector<int> expectedRejecters;  // whom the respondent expects to reject them
  std::map<int, int> criterionOf;      // by column; criterion 0 is not listed
  // The criterion of column `col`.
  int CriterionOf(int col) const;
  bool operator==(const AnswerColumns&) const = default;
};

enum class ColumnRole { Ignored, Respondent, Choices, Rejections, ExpectedChoosers, ExpectedRejecters };

// What a column's header says it holds, ignoring case, spaces and the kind of apostrophe, tried
// in this order: an expected answer when it holds "очіку" or "думку" ("Хто, на вашу думку, обере
// вас?", "Очікую, що оберуть"), whom the respondent expects to reject them when it also holds
// "відхил" or "не обер" ("Хто, на вашу думку, відхилить вас?"), else whom they expect to choose
// them; rejections when it holds "відхил", "не хоті", "не піш", "негатив" or "з ким би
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

// The criterion (from 0) a column's header names, nothing when it names none: by its number after
// "критері…" or "питання" or at the header's start ("2. Кого обираєте?", "Критерій 2: вибір 1"),
// else by the words of a criterion's question (UTF-8) it holds: at least half of them, and more
// than of any other question. A number past the last criterion names none.
std::optional<int> HeaderCriterion(std::string_view header, const std::vector<std::string>& questions);

// Guesses the columns from the header row and the columns' profiles (missing ones count as empty).
// Choices, rejections and expected answers are the columns HeaderRole says, and a column whose
// header says no role but names a criterion's question holds that criterion's choices. Each
// answer column belongs to the criterion HeaderCriterion finds among `questions` (UTF-8, one per
// criterion), else to `defaultCriterion`. The respondent's is, of the others that are not mostly
// dates or times, the one naming the most distinct persons; ties, and columns naming none, go to
// the first one whose header says respondent, then to the first of them.
AnswerColumns GuessAnswerColumns(const std::vector<std::string>& header,
                                 const std::vector<ColumnProfile>& profiles,
                                 const std::vector<std::string>& questions = {}, int defaultCriterion = 0);

// The columns left out that name roster persons: an answer the user may not have meant to drop.
std::vector<int> UnusedNameColumns(const AnswerColumns& columns, const std::vector<ColumnProfile>& profiles);

struct ImportedName {
  std::string_view text;  // UTF-8, as in the file, kept by the NameMatchCache the row was matched with
  NameMatch match;
  int column = -1;    // the file's column it was read from
  int criterion = 0;  // the criterion of that column
};

// A row's names by what they answer, each list in the file's order: columns left to right, the
// names of a cell as written.
struct ImportedRow {
  int line = 0;  // the row's number in the table, the header being 1
  ImportedName respondent;
  std::vector<ImportedName> choices;
  std::vector<ImportedName> rejections;
  std::vector<ImportedName> expectedChoosers;
  std::vector<ImportedName> expectedRejecters;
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

// What the file's columns give for one criterion: its marks with their order (any choice or
// rejection column), whom the respondents expect to choose and reject them (any expected column).
struct ImportedParts {
  bool marks = false;
  bool expected = false;
  bool operator==(const ImportedParts&) const = default;
};

struct ImportOutcome {
  // By respondent, in the order of the rows: per criterion (records[k] for criterion k), whom they
  // chose and rejected in the order given (rank 1 first) and whom they expect to choose and
  // reject them.
  std::vector<std::pair<int, std::vector<RespondentRecord>>> answers;
  std::vector<ImportedParts> parts;  // per criterion, up to the last one any column belongs to
  std::vector<std::string> notes;    // what was left out and why, UTF-8
  std::map<int, int> marksByColumn;  // the "+", "-" or expected answers written from each column
};

// What the matched rows give for the columns they were matched by: a row without a matched
// respondent is left out, as is a name not matched, a respondent naming themselves, and a whole
// row that chooses and rejects the same person on a criterion, or expects them to choose and to
// reject them. A respondent given in several rows
// keeps the last row's answers. A person a row names in several columns of one kind counts once,
// at their first place.
ImportOutcome CollectImportedAnswers(const std::vector<ImportedRow>& rows, const AnswerColumns& columns,
                                     int groupSize);

// Why a respondent's records on the criteria (records[k]: criterion k) cannot be written (UTF-8),
// nothing when they can: the first refusal of their answers or their expected answers, naming its
// criterion where there are several.
std::optional<std::string> RecordsRefusal(int groupSize, int respondent,
                                          const std::vector<RespondentRecord>& records);

// The marks of a record: its choices and rejections.
RespondentAnswers AnswersOfRecord(const RespondentRecord& record);

// Writes every respondent's answers on `criterion` into that criterion's sociomatrix (see
// WriteAnswers); nothing when the file gives no marks for it.
void WriteImportedAnswers(CellTable& matrix, int groupSize, const ImportOutcome& outcome, int criterion = 0);

// A respondent's record on a criterion after the import: the parts the file gives replace the
// earlier ones, the others are kept.
RespondentRecord ImportedRecord(const RespondentRecord& earlier, const RespondentRecord& imported,
                                const ImportedParts& parts);
