#pragma once

// What both readers of the test file share (see docs/test-file.md): its bounds, its tables as
// rebuilding them from the persons gives them, and the checks of a saved split into groups.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/CellTable.h"
#include "report/TestFile.h"
#include "sociomatrix/Sociomatrix.h"
#include "testdocument/TestSplit.h"

namespace test_file {

inline constexpr std::string_view kFormatName = "hurtohraf-test";
inline constexpr int kFormatMajor = 1;
// A test file of the largest group with every mark a person may give is far smaller than this.
inline constexpr std::size_t kMaxTestDocumentBytes = std::size_t{256} << 20;
inline constexpr long long kMaxMarks = 1LL << 26;
// The values a known member other than the marks and cells may hold: the split of the largest
// group with its conditions needs a few hundred thousand; this bounds the memory of a hostile one.
inline constexpr std::size_t kMaxMemberValues = std::size_t{1} << 21;
// How far from the sociogram's centre a pinned person may stand, in its units (pixels at zoom 1):
// far beyond where the layout of the largest group puts anyone.
inline constexpr double kPinReach = 1e6;
// The largest roster: the header row and a row for each person of the largest group.
inline constexpr int kMaxRosterRows = kMaxGroupSize + 1;
// Far beyond any weight a psychologist gives one question against another.
inline constexpr double kMaxCriterionWeight = 1000;

// A table as the file keeps it: its layout, and the cells that rebuilding it from the persons does
// not give.
struct TableShape {
  int rows = 0;
  int columns = 0;
  int fixedRows = 0;
  int fixedColumns = 0;
};

// The number of persons whose marks the sociomatrix holds: n of an (n + 4)-square table.
int MarkedPersons(const TableShape& shape);

// The number a list of persons names twice, nothing when each is named once.
std::optional<int> RepeatedPerson(const std::vector<int>& persons);

// The roster as rebuilding gives it: the window's shape and headers, the persons' ranks and names
// (Windows-1251) in rows 1, 2, ...
CellTable RosterBase(const TableShape& shape, const std::vector<std::pair<std::string, std::string>>& names);

// The sociomatrix as building it from the roster gives it, before any mark.
CellTable SociomatrixBase(const TableShape& shape, const CellTable& roster);

// Gives a table the file's counts and fixed rows and columns, the current cell the first that is
// not fixed.
void RestoreShape(CellTable& table, const TableShape& shape);

// The split a file's "split" member gives for a sociomatrix of n persons, or why it does not fit
// the test.
struct SplitOrProblem {
  std::optional<TestSplit> split;
  std::string problem;
};
SplitOrProblem SplitOf(const nlohmann::ordered_json& json, int n);

}  // namespace test_file
