#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/CellTable.h"

// What a criterion asks about: a service task, personal liking, leadership, or anything else.
enum class CriterionKind { Service, Personal, Leadership, Other };

inline constexpr CriterionKind kCriterionKinds[] = {CriterionKind::Service, CriterionKind::Personal,
                                                    CriterionKind::Leadership, CriterionKind::Other};

// The kind's name as the user reads it and the test file holds it (UTF-8): "ділова", "особиста",
// "лідерство", "інша".
std::string_view CriterionKindName(CriterionKind kind);
// The kind of a name CriterionKindName gives; nothing for any other text.
std::optional<CriterionKind> CriterionKindOfName(std::string_view name);

// A criterion's terms: the question asked (Windows-1251), its kind, its weight where criteria are
// summed, and the choices and rejections each person was asked for (0: no limit).
struct CriterionTerms {
  std::string question;
  CriterionKind kind = CriterionKind::Other;
  double weight = 1;
  int choiceLimit = 0;
  int rejectionLimit = 0;
  // Fields a newer version of the program wrote for the criterion, kept as they were (a JSON
  // object's text, "" when there are none).
  std::string unknownFields;
  bool operator==(const CriterionTerms&) const = default;
};

// Criterion k (from 0) as lists of criteria name it (UTF-8): "1. question", the question's runs of
// white space and line breaks made single spaces, "(без питання)" for none.
std::string CriterionCaption(int criterion, const CriterionTerms& terms);

// What a respondent answered on a criterion beyond the marks, by person number (from 1): whom they
// chose and rejected in the order given (the first is rank 1; empty for marks set in the grid), and
// whom they expect to choose them and to reject them.
struct RespondentRecord {
  std::vector<int> choiceOrder;
  std::vector<int> rejectionOrder;
  std::vector<int> expectedChoosers;
  std::vector<int> expectedRejecters;
  bool Empty() const {
    return choiceOrder.empty() && rejectionOrder.empty() && expectedChoosers.empty() &&
           expectedRejecters.empty();
  }
  bool operator==(const RespondentRecord&) const = default;
};

// Takes `person` out of the record's orders of choices and rejections, as a mark set in the grid
// has no rank; the others keep their order. Returns whether the record gave them a place.
bool DropRank(RespondentRecord& record, int person);

// The rank of `person` in an order of choices or rejections (1 for the first), nothing when the
// order does not hold them.
std::optional<int> RankIn(const std::vector<int>& order, int person);

// Person numbers as a record keeps them in text: decimal, separated by single spaces ("3 7 12").
std::string PersonListText(const std::vector<int>& persons);
// The persons of such a text; numbers below 1 and anything not a number are left out.
std::vector<int> PersonListOfText(std::string_view text);

// One question of a test with its own sociomatrix of "+" and "-".
struct Criterion {
  CriterionTerms terms;
  CellTable sociomatrix;
  std::vector<RespondentRecord> records;  // records[k - 1] is person k; may be shorter than the group
  std::string reportText;                 // the report window's text for the criterion, as it stands
};
