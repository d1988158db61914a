#pragma once

#include <optional>
#include <string>
#include <string_view>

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

// One question of a test with its own sociomatrix of "+" and "-".
struct Criterion {
  CriterionTerms terms;
  CellTable sociomatrix;
};
