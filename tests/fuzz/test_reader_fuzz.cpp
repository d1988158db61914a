// The test file reader on arbitrary bytes. Whatever the bytes, reading ends and fails only with a
// PlatformError; fed in small pieces it gives what it gives fed at once; a test it opened has the
// shape of a built sociomatrix, and exporting it, opening the export and exporting again gives the
// same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>

#include "files/TextFile.h"
#include "platform/core/PlatformError.h"
#include "report/TestFile.h"
#include "report/TextExport.h"

namespace {

constexpr int kLargestExportedGroup = 2000;

void Require(bool condition) {
  if (!condition) std::abort();
}

// The export of an opened test, or the message that refused it.
std::string Outcome(const std::function<OpenedTest()>& open) {
  try {
    OpenedTest test = open();
    const int n = test.sociomatrix.RowCount() - 4;
    Require(test.sociomatrix.ColCount() == n + 4 && n >= 1 && test.groupSizeText == std::to_string(n));
    Require(test.sociomatrix.FixedRows() == 1 && test.sociomatrix.FixedCols() == 1);
    Require(test.roster.RowCount() == n + 1 && test.roster.ColCount() == 2);
    // A few bytes can describe a table of the largest group, whose export takes gigabytes.
    if (n > kLargestExportedGroup) return std::string("opened, n = ") + test.groupSizeText;
    RewriteHeaderRow(test.sociomatrix, test.groupSizeText);
    StringWriter out;
    WriteTextExport(out, test.sociomatrix, test.reportText);
    return out.Bytes();
  } catch (const PlatformError& e) {
    return std::string("refused: ") + e.what();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string atOnce = Outcome([&] { return ReadTestBytes(bytes, "fuzz.txt"); });
  const std::string inPieces = Outcome([&] {
    TestFileReader reader("fuzz.txt");
    for (std::size_t pos = 0, piece = 1; pos < bytes.size(); pos += piece, piece = piece % 3 + 1)
      reader.Feed(bytes.substr(pos, piece));
    return reader.Finish();
  });
  Require(atOnce == inPieces);
  if (atOnce.starts_with("refused: ") || atOnce.starts_with("opened, n = ")) return 0;

  Utf8Detector encoding;
  encoding.Feed(atOnce);
  if (encoding.IsUtf8()) return 0;  // Windows-1251 bytes that happen to be UTF-8 read as UTF-8
  const std::string again = Outcome([&] { return ReadTestBytes(atOnce, "export.txt"); });
  Require(again == atOnce);
  return 0;
}
