/*
 * Turns criterion kinds, captions and ordered person lists into text and back, and edits and
 * queries the orders of choice. A person's rank is not stored: it is the position in the order, so
 * removing someone moves everyone behind up by one. The two kind functions share one set of names,
 * as do the two list functions one space-separated format.
 */
#include "testdocument/Criterion.h"

#include <algorithm>
#include <charconv>

#include "platform/core/Convert.h"
#include "platform/core/Text.h"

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
  // Other and a value outside the enumeration both end here.
  return "інша";
}

std::optional<CriterionKind> CriterionKindOfName(std::string_view name) {
  for (CriterionKind kind : kCriterionKinds)
    if (CriterionKindName(kind) == name) return kind;
  return std::nullopt;
}

std::string CriterionCaption(int criterion, const CriterionTerms& terms) {
  const std::string question = Cp1251ToUtf8(terms.question);
  std::string simplified;
  bool space = false;
  for (std::size_t at = 0; at < question.size(); ++at) {
    // The no-break space (U+00A0) is white space too.
    const bool nbsp = question.compare(at, 2, "\xC2\xA0") == 0;
    if (nbsp || std::string_view(" \t\n\r\v\f").find(question[at]) != std::string_view::npos) {
      // A gap is only noted here and written before the next visible character, so leading and
      // trailing white space vanish and a run becomes one space.
      space = !simplified.empty();
      // Steps over the second byte of the two-byte no-break space.
      at += nbsp ? 1 : 0;
      continue;
    }
    if (space) simplified += ' ';
    space = false;
    simplified += question[at];
  }
  return IntToStr(criterion + 1) + ". " + (simplified.empty() ? std::string("(без питання)") : simplified);
}

bool DropRank(RespondentRecord& record, int person) {
  bool dropped = false;
  for (std::vector<int>* order : {&record.choiceOrder, &record.rejectionOrder}) {
    const auto kept = std::remove(order->begin(), order->end(), person);
    // Must be read before the erase, which invalidates these iterators.
    dropped = dropped || kept != order->end();
    order->erase(kept, order->end());
  }
  return dropped;
}

std::optional<int> RankIn(const std::vector<int>& order, int person) {
  const auto found = std::find(order.begin(), order.end(), person);
  if (found == order.end()) return std::nullopt;
  // Ranks count from 1: in {4, 7, 9} person 7 has rank 2.
  return static_cast<int>(found - order.begin()) + 1;
}

std::string PersonListText(const std::vector<int>& persons) {
  std::string text;
  for (int person : persons) {
    if (!text.empty()) text += ' ';
    text += std::to_string(person);
  }
  return text;
}

std::vector<int> PersonListOfText(std::string_view text) {
  std::vector<int> persons;
  const char* at = text.data();
  const char* const end = text.data() + text.size();
  while (at < end) {
    while (at < end && *at == ' ') ++at;
    int person = 0;
    const auto result = std::from_chars(at, end, person);
    if (result.ec == std::errc() && person >= 1) persons.push_back(person);
    // Without a number, one character is skipped so that the loop advances; "3,x12" gives 3 and
    // 12. A number too large for int is passed over whole.
    at = result.ptr == at ? at + 1 : result.ptr;
  }
  return persons;
}
