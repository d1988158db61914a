#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/CellTable.h"

// A respondent's answers: whom they choose ("+") and whom they reject ("-"), by person number
// (1..n), in the order given.
struct RespondentAnswers {
  std::vector<int> choices;
  std::vector<int> rejections;
  bool operator==(const RespondentAnswers&) const = default;
};

// The answers the sociomatrix holds in the respondent's row: its "+" and "-" among persons 1..n
// but the respondent, in column order. Costs O(stored cells of the row).
RespondentAnswers AnswersOf(const CellTable& matrix, int groupSize, int respondent);

// The persons of one side of the answers (marked, in column order) in the respondent's order:
// those the order gives a place first, rank 1 first, then the rest in column order. Persons of the
// order the marks no longer hold are left out.
std::vector<int> InAnswerOrder(const std::vector<int>& marked, const std::vector<int>& order);
// The persons each given once, in the order first given.
std::vector<int> Distinct(std::vector<int> persons);

// Why the answers cannot be written (UTF-8), nothing when they can: a respondent or person
// outside 1..n, a respondent who chooses or rejects themselves, a person both chosen and rejected.
// A person given twice on the same side is no fault.
std::optional<std::string> AnswersRefusal(int groupSize, int respondent, const RespondentAnswers& answers);

// Why a respondent's expected answers (whom they expect to choose and to reject them) cannot be
// kept (UTF-8), nothing when they can: a respondent or person outside 1..n, the respondent
// themselves, a person expected both to choose and to reject them.
std::optional<std::string> ExpectedRefusal(int groupSize, int respondent, const std::vector<int>& choosers,
                                           const std::vector<int>& rejecters);

// Writes the answers into the respondent's row: "+" for each choice, "-" for each rejection, every
// other choice cell of the row (columns 1..n) emptied; the diagonal cell, the header and the
// tallies are left as they are. Throws PlatformError with AnswersRefusal's message before writing
// anything when the answers are refused.
void WriteAnswers(CellTable& matrix, int groupSize, int respondent, const RespondentAnswers& answers);

// A warning (UTF-8) when the answers exceed the limits of the test (0: no limit), "" otherwise.
// Answers over a limit are still written: the limits are what the respondents were asked for.
std::string LimitWarning(const RespondentAnswers& answers, int choiceLimit, int rejectionLimit);
