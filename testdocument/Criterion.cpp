#include "testdocument/Criterion.h"

std::string_view CriterionKindName(CriterionKind kind) {
  switch (kind) {
    case CriterionKind::Service:
      return "ділова";
    case CriterionKind::Personal:
      return "особиста";
    case CriterionKind::Leadership:
      return "лідерство";
    case CriterionKind::Other:
      break;
  }
  return "інша";
}

std::optional<CriterionKind> CriterionKindOfName(std::string_view name) {
  for (CriterionKind kind : kCriterionKinds)
    if (CriterionKindName(kind) == name) return kind;
  return std::nullopt;
}
