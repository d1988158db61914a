/*
 * Reads a respondent's answers out of the sociomatrix, checks them and writes them back. The marks
 * in the matrix carry no order, so AnswersOf yields them by column and InAnswerOrder puts them
 * into the order a separate list holds. The two refusal functions return a message for the first
 * fault they meet and change nothing. WriteAnswers runs AnswersRefusal itself before it touches a
 * cell, while LimitWarning only words a notice and stops no write.
 */
#include "answers/Answers.h"

#include <algorithm>
#include <unordered_set>

#include "platform/core/Convert.h"
#include "platform/core/PlatformError.h"
#include "sociomatrix/Marks.h"

namespace {

std::string Numbered(int person) { return "№" + IntToStr(person); }

// A negative size is shown as 0, so the message stays readable for a test without persons.
std::string Absent(const char* whom, int person, int groupSize) {
  return std::string(whom) + " " + Numbered(person) + " немає в списку з " +
         IntToStr(std::max(groupSize, 0)) + " осіб.";
}

}  // namespace

RespondentAnswers AnswersOf(const CellTable& matrix, int groupSize, int respondent) {
  RespondentAnswers answers;
  matrix.ForEachInRow(respondent, [&](int col, const std::string& text) {
    // The walk covers whatever the row stores, so cells outside the respondent's answers, such as
    // the diagonal and the tallies, are skipped here.
    if (!IsChoiceCell(col, respondent, groupSize)) return;
    if (IsChoice(text)) answers.choices.push_back(col);
    if (IsRejection(text)) answers.rejections.push_back(col);
  });
  return answers;
}

// Each person is struck from the set when placed, so a repeat in the order or a second pass can't
// add them again. With marked {2, 5, 7} and order {7, 9, 2}, the first loop gives 7 and 2 and
// drops the unmarked 9, and the second appends 5: {7, 2, 5}.
std::vector<int> InAnswerOrder(const std::vector<int>& marked, const std::vector<int>& order) {
  std::unordered_set<int> left(marked.begin(), marked.end());
  std::vector<int> ordered;
  ordered.reserve(marked.size());
  for (int person : order) {
    if (left.erase(person) > 0) ordered.push_back(person);
  }
  for (int person : marked) {
    if (left.erase(person) > 0) ordered.push_back(person);
  }
  return ordered;
}

// The predicate holds the set by reference, so copies of it made inside remove_if share what was
// seen. {3, 1, 3} becomes {3, 1}.
std::vector<int> Distinct(std::vector<int> persons) {
  std::unordered_set<int> seen;
  persons.erase(std::remove_if(persons.begin(), persons.end(),
                               [&seen](int person) { return !seen.insert(person).second; }),
                persons.end());
  return persons;
}

// The clash between the sides is looked for last, once each person on both sides has passed the
// range and self checks. A group size of 0 refuses any respondent.
std::optional<std::string> AnswersRefusal(int groupSize, int respondent, const RespondentAnswers& answers) {
  if (respondent < 1 || respondent > groupSize) return Absent("Респондента", respondent, groupSize);
  std::unordered_set<int> chosen;
  for (const auto* side : {&answers.choices, &answers.rejections}) {
    for (int person : *side) {
      if (!IsInChoiceArea(person, respondent, groupSize)) {
        return Absent("Особи", person, groupSize);
      }
      if (person == respondent) return "Респондент не може обирати чи відхиляти себе.";
    }
  }
  chosen.insert(answers.choices.begin(), answers.choices.end());
  for (int person : answers.rejections) {
    if (chosen.contains(person))
      return "Не можна водночас обрати й відхилити особу " + Numbered(person) + ".";
  }
  return std::nullopt;
}

std::optional<std::string> ExpectedRefusal(int groupSize, int respondent, const std::vector<int>& choosers,
                                           const std::vector<int>& rejecters) {
  if (respondent < 1 || respondent > groupSize) return Absent("Респондента", respondent, groupSize);
  for (const auto* side : {&choosers, &rejecters}) {
    for (int person : *side) {
      if (person < 1 || person > groupSize) {
        return Absent("Особи", person, groupSize);
      }
      if (person == respondent) return "Респондент не може очікувати вибору чи відхилення від себе.";
    }
  }
  // Lookup in a set keeps the clash check linear in the length of both lists.
  const std::unordered_set<int> expectedToChoose(choosers.begin(), choosers.end());
  for (int person : rejecters) {
    if (expectedToChoose.contains(person)) {
      return "Не можна водночас очікувати, що особа " + Numbered(person) + " обере й відхилить респондента.";
    }
  }
  return std::nullopt;
}

void WriteAnswers(CellTable& matrix, int groupSize, int respondent, const RespondentAnswers& answers) {
  if (auto refusal = AnswersRefusal(groupSize, respondent, answers)) throw PlatformError(*refusal);
  std::unordered_set<int> answered(answers.choices.begin(), answers.choices.end());
  answered.insert(answers.rejections.begin(), answers.rejections.end());
  // The cells to empty are gathered first, so the row isn't changed while ForEachInRow is walking
  // it.
  std::vector<int> stale;
  matrix.ForEachInRow(respondent, [&](int col, const std::string&) {
    if (IsChoiceCell(col, respondent, groupSize) && !answered.contains(col)) stale.push_back(col);
  });
  for (int col : stale) matrix.SetCells(col, respondent, "");
  // The refusal check has ruled out a person on both sides, so the two loops can't overwrite each
  // other's marks. A person repeated on one side just gets the same mark again.
  for (int person : answers.choices) matrix.SetCells(person, respondent, std::string(kChoiceMark));
  for (int person : answers.rejections) matrix.SetCells(person, respondent, std::string(kRejectionMark));
}

// Four choices at a limit of 3 give "Обрано 4 при межі 3." Each part ends in a space that parts it
// from the next, and the last one is cut off at the end.
std::string LimitWarning(const RespondentAnswers& answers, int choiceLimit, int rejectionLimit) {
  const auto over = [](size_t given, int limit, const char* what) -> std::string {
    if (limit <= 0 || given <= static_cast<size_t>(limit)) return "";
    return std::string(what) + " " + IntToStr(static_cast<int>(given)) + " при межі " + IntToStr(limit) +
           ". ";
  };
  std::string warning = over(answers.choices.size(), choiceLimit, "Обрано") +
                        over(answers.rejections.size(), rejectionLimit, "Відхилено");
  if (!warning.empty()) warning.pop_back();
  return warning;
}
