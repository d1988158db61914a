/*
 * Turns the saved form of a test back into program data: a JSON split into a checked TestSplit,
 * and table shapes into the roster and sociomatrix that the file's cells are laid over. For a
 * split, control enters at SplitOf, which runs ReadSplit; its helpers fetch one member at a time
 * and throw SplitProblem at the first value that does not fit. Persons and groups are numbered
 * from 1 in the JSON and from 0 in the result. The table functions keep no state between calls,
 * and SociomatrixBase takes a roster such as RosterBase returns.
 */
#include "testdocument/TestFileForm.h"

#include <algorithm>

#include "platform/core/Convert.h"
#include "roster/Roster.h"

namespace test_file {

namespace {

using Json = nlohmann::ordered_json;

// A missing key, a JSON null and a parent that is not an object all give the same null, so callers
// need one is_null() test. The null is static because a reference to it is returned.
const Json& Member(const Json& object, const char* key) {
  static const Json kNull;
  if (!object.is_object()) return kNull;
  const auto found = object.find(key);
  return found == object.end() ? kNull : *found;
}

// Carries the reason from whichever helper failed up to SplitOf, the one place here that catches
// it.
struct SplitProblem {
  std::string reason;
};

// `absent` is returned without a range check, so it may lie outside low…high: ReadSplit passes 0
// for a count that starts at 1 and so tells a missing count from a given one.
int SplitInteger(const Json& object, const char* key, int low, int high, int absent) {
  const Json& value = Member(object, key);
  if (value.is_null()) return absent;
  // The bounds are compared as long long, before the cast to int: 4294967297 is refused here
  // instead of being cut to 1.
  if (!value.is_number_integer() || value.get<long long>() < low || value.get<long long>() > high)
    throw SplitProblem{"поле \"" + std::string(key) + "\" не є цілим числом у межах " + IntToStr(low) + "…" +
                       IntToStr(high)};
  return static_cast<int>(value.get<long long>());
}

bool SplitFlag(const Json& object, const char* key) {
  const Json& value = Member(object, key);
  if (value.is_null()) return false;
  if (!value.is_boolean()) throw SplitProblem{"поле \"" + std::string(key) + "\" не є true чи false"};
  return value.get<bool>();
}

// A null is not an array, so a list read through here must be present, unlike the optional pairs
// of SplitPairs.
std::vector<int> NumbersIn(const Json& list, const char* key, int low, int high) {
  if (!list.is_array()) throw SplitProblem{"поле \"" + std::string(key) + "\" не є масивом"};
  std::vector<int> numbers;
  numbers.reserve(list.size());
  for (const Json& value : list) {
    if (!value.is_number_integer() || value.get<long long>() < low || value.get<long long>() > high)
      throw SplitProblem{"у полі \"" + std::string(key) + "\" є значення поза межами " + IntToStr(low) + "…" +
                         IntToStr(high)};
    // With the range 1…3, the list [1, 3] becomes {0, 2}.
    numbers.push_back(static_cast<int>(value.get<long long>()) - 1);
  }
  return numbers;
}

// A list of integers in low…high, each less 1: the file numbers persons and groups from 1.
std::vector<int> SplitNumbers(const Json& object, const char* key, int low, int high) {
  return NumbersIn(Member(object, key), key, low, high);
}

// No member means no pairs. Both numbers of a returned pair count from 0, whether they stand for
// persons or for a group.
std::vector<std::pair<int, int>> SplitPairs(const Json& object, const char* key, int firstHigh,
                                            int secondHigh) {
  const Json& list = Member(object, key);
  std::vector<std::pair<int, int>> pairs;
  if (list.is_null()) return pairs;
  if (!list.is_array()) throw SplitProblem{"поле \"" + std::string(key) + "\" не є масивом"};
  for (const Json& pair : list) {
    if (!pair.is_array() || pair.size() != 2)
      throw SplitProblem{"у полі \"" + std::string(key) + "\" є не пара"};
    // NumbersIn takes one range for both numbers, so a wide one is used first and each number is
    // then held to its own limit. Adding 1 undoes the shift: with firstHigh 8, a 9 in the file
    // arrives as 8, and 8 + 1 > 8 refuses it.
    const std::vector<int> numbers = NumbersIn(pair, key, 1, kMaxTestTableSize);
    if (numbers[0] + 1 > firstHigh || numbers[1] + 1 > secondHigh)
      throw SplitProblem{"у полі \"" + std::string(key) + "\" є особа чи група поза межами"};
    pairs.emplace_back(numbers[0], numbers[1]);
  }
  return pairs;
}

// The order of the checks matters: the participants bound the number of groups, and that number
// bounds both the groups and the fixed places.
TestSplit ReadSplit(const Json& json, int n) {
  if (!json.is_object()) throw SplitProblem{"це не об'єкт JSON"};
  if (n < 1) throw SplitProblem{"у тесті немає осіб із позначками"};
  TestSplit split;
  split.participants = SplitNumbers(json, "participants", 1, n);
  // Strict growth also rules out a person listed twice: [2, 2] is refused just as [3, 2] is.
  for (std::size_t k = 1; k < split.participants.size(); ++k)
    if (split.participants[k] <= split.participants[k - 1])
      throw SplitProblem{"учасники не йдуть за зростанням номерів"};
  const int participants = static_cast<int>(split.participants.size());
  // std::max keeps the range from becoming 1…0 when the list of participants is empty.
  split.groupCount = SplitInteger(json, "groupCount", 1, std::max(1, participants), 0);
  if (split.groupCount == 0) throw SplitProblem{"не вказано кількість груп"};
  split.groupOf = SplitNumbers(json, "groups", 1, split.groupCount);
  if (split.groupOf.size() != split.participants.size())
    throw SplitProblem{"груп указано не стільки, скільки учасників"};
  split.proven = SplitFlag(json, "proven");
  split.movedByHand = SplitFlag(json, "movedByHand");
  const Json& conditionsJson = Member(json, "conditions");
  if (!conditionsJson.is_null() && !conditionsJson.is_object())
    throw SplitProblem{"умови задано не об'єктом JSON"};
  TeamConstraints& conditions = split.constraints;
  // 0 means that the conditions demand no particular number of groups; any other value must agree
  // with the split itself.
  conditions.groupCount = SplitInteger(conditionsJson, "groupCount", 0, n, 0);
  if (conditions.groupCount != 0 && conditions.groupCount != split.groupCount)
    throw SplitProblem{"кількість груп не та, якої вимагають умови"};
  conditions.minSize = SplitInteger(conditionsJson, "minSize", 0, n, 1);
  // 0 stands for no upper limit, so minSize is compared with it only when it is set.
  conditions.maxSize = SplitInteger(conditionsJson, "maxSize", 0, n, 0);
  if (conditions.maxSize != 0 && conditions.minSize > conditions.maxSize)
    throw SplitProblem{"найменший розмір групи більший за найбільший"};
  for (const auto& [first, second] : SplitPairs(conditionsJson, "together", n, n)) {
    if (first == second) throw SplitProblem{"особа в парі \"разом\" сама з собою"};
    conditions.together.push_back({first, second});
  }
  for (const auto& [first, second] : SplitPairs(conditionsJson, "apart", n, n)) {
    if (first == second) throw SplitProblem{"особа в парі \"окремо\" сама з собою"};
    conditions.apart.push_back({first, second});
  }
  // The group is bounded by the split's own count, so nobody can be fixed in a group the split
  // does not have.
  for (const auto& [person, group] : SplitPairs(conditionsJson, "fixed", n, split.groupCount))
    conditions.fixed.push_back({person, group});
  return split;
}

}  // namespace

// A 12 by 12 table gives 8 persons; a table that is not square or has fewer than 5 rows gives 0.
int MarkedPersons(const TableShape& shape) {
  return shape.rows == shape.columns && shape.rows >= 5 ? shape.rows - 4 : 0;
}

// With several repeats the answer depends on the length: a short {5, 2, 5, 2} gives 5, the first
// to come again, while a list of over 32 is sorted and gives the smallest repeated number.
std::optional<int> RepeatedPerson(const std::vector<int>& persons) {
  // A respondent names a few persons: comparing each pair is quicker than sorting a copy.
  constexpr std::size_t kFewPersons = 32;
  if (persons.size() <= kFewPersons) {
    for (std::size_t k = 1; k < persons.size(); ++k)
      if (std::find(persons.begin(), persons.begin() + static_cast<std::ptrdiff_t>(k), persons[k]) !=
          persons.begin() + static_cast<std::ptrdiff_t>(k))
        return persons[k];
    return std::nullopt;
  }
  std::vector<int> sorted = persons;
  std::sort(sorted.begin(), sorted.end());
  const auto repeated = std::adjacent_find(sorted.begin(), sorted.end());
  return repeated == sorted.end() ? std::nullopt : std::optional<int>(*repeated);
}

// The file's counts are set after the standard shape, so they have the last word. Row 0 is left to
// the headers.
CellTable RosterBase(const TableShape& shape, const std::vector<std::pair<std::string, std::string>>& names) {
  CellTable roster;
  ShapeRosterTable(roster);
  WriteRosterHeaders(roster);
  roster.SetColCount(shape.columns);
  roster.SetRowCount(shape.rows);
  for (std::size_t k = 0; k < names.size(); ++k) {
    const int row = static_cast<int>(k) + 1;
    roster.SetCells(0, row, names[k].first);
    roster.SetCells(1, row, names[k].second);
  }
  return roster;
}

CellTable SociomatrixBase(const TableShape& shape, const CellTable& roster) {
  CellTable matrix;
  const int n = MarkedPersons(shape);
  // The count goes in as text. With no marked persons nothing is built, and the table just takes
  // the file's counts.
  if (n > 0) BuildSociomatrix(matrix, roster, IntToStr(n));
  matrix.SetColCount(shape.columns);
  matrix.SetRowCount(shape.rows);
  return matrix;
}

void RestoreShape(CellTable& table, const TableShape& shape) {
  table.SetColCount(shape.columns);
  table.SetRowCount(shape.rows);
  // The layout is read after the counts are set, so that writing it back does not undo what those
  // calls changed in it.
  CellTableLayout layout = table.Layout();
  layout.fixedRows = shape.fixedRows;
  layout.fixedCols = shape.fixedColumns;
  // The minimum keeps the current cell inside a table whose columns are all fixed: 1 fixed of 1
  // gives column 0.
  layout.col = layout.anchorCol = std::min(shape.fixedColumns, shape.columns - 1);
  layout.row = layout.anchorRow = std::min(shape.fixedRows, shape.rows - 1);
  table.RestoreLayout(layout);
}

// Exactly one side is filled: a split with an empty problem, or no split with its reason.
// Exceptions of other types pass through to the caller.
SplitOrProblem SplitOf(const Json& json, int n) {
  try {
    return {ReadSplit(json, n), {}};
  } catch (const SplitProblem& problem) {
    return {std::nullopt, problem.reason};
  }
}

}  // namespace test_file
