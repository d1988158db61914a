// The test file reader on arbitrary bytes. Whatever the bytes, reading ends and fails only with a
// PlatformError; every respondent's record of a test it opened names only other persons of its
// criterion's sociomatrix, each once; and the test saves to bytes that open to the same test and
// save to the same bytes again. The fast reader, wherever it takes the bytes, gives the test the
// reader by events gives, which then neither refuses nor warns.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/PlatformError.h"
#include "testdocument/TestDocumentFile.h"
#include "testdocument/TestFileFastReader.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

void RequireSoundRecords(const std::vector<RespondentRecord>& records, const CellTable& sociomatrix) {
  const int n = sociomatrix.RowCount() == sociomatrix.ColCount() && sociomatrix.RowCount() >= 5
                    ? sociomatrix.RowCount() - 4
                    : 0;
  Require(records.empty() || !records.back().Empty());
  for (std::size_t k = 0; k < records.size(); ++k) {
    const int respondent = static_cast<int>(k) + 1;
    for (std::vector<int> persons : {records[k].choiceOrder, records[k].rejectionOrder,
                                     records[k].expectedChoosers, records[k].expectedRejecters}) {
      Require(persons.empty() || respondent <= n);
      for (int person : persons) Require(person >= 1 && person <= n && person != respondent);
      std::sort(persons.begin(), persons.end());
      Require(std::adjacent_find(persons.begin(), persons.end()) == persons.end());
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::optional<TestDocument::Contents> fast = ReadTestFileFast(bytes, bytes.size());
  TestDocument::Contents test;
  std::string warning;
  try {
    test = ReadTestDocumentBytesByEvents(bytes, "fuzz.hurtohraf", {}, &warning);
  } catch (const PlatformError&) {
    Require(!fast);
    return 0;
  }
  Require(!fast || (warning.empty() && TestFileBytes(*fast) == TestFileBytes(test) &&
                    fast->roster.Layout() == test.roster.Layout() &&
                    fast->sociomatrix.Layout() == test.sociomatrix.Layout()));
  // A few bytes can describe tables of the largest group, whose rebuilding takes long.
  if (test.sociomatrix.RowCount() > 2000 || test.roster.RowCount() > 2000) return 0;
  RequireSoundRecords(test.records, test.sociomatrix);
  for (const Criterion& criterion : test.moreCriteria)
    RequireSoundRecords(criterion.records, criterion.sociomatrix);
  const std::string saved = TestFileBytes(test);
  std::string again;
  try {
    again = TestFileBytes(ReadTestDocumentBytes(saved, "saved.hurtohraf"));
  } catch (const PlatformError&) {
    Require(false);
  }
  Require(again == saved);
  return 0;
}
