// The test file reader on arbitrary bytes. Whatever the bytes, reading ends and fails only with a
// PlatformError; a test it opened saves to bytes that open to the same test and save to the same
// bytes again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/core/PlatformError.h"
#include "testdocument/TestDocumentFile.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  TestDocument::Contents test;
  try {
    test = ReadTestDocumentBytes(bytes, "fuzz.hurtohraf");
  } catch (const PlatformError&) {
    return 0;
  }
  // A few bytes can describe tables of the largest group, whose rebuilding takes long.
  if (test.sociomatrix.RowCount() > 2000 || test.roster.RowCount() > 2000) return 0;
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
