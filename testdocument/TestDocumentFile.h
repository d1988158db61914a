#pragma once

#include <string>
#include <string_view>

#include "progress/Progress.h"
#include "testdocument/LockedTestFile.h"
#include "testdocument/TestDocument.h"

// The test file (".hurtohraf"): UTF-8 JSON holding everything a test is (see docs/test-file.md).

inline constexpr const char* kTestFileExtension = "hurtohraf";

// The two halves of the format, which saving and opening a file wrap: the bytes of the test file
// for the given contents, and the contents of a test file's bytes.
std::string TestFileBytes(const TestDocument::Contents& contents, const ProgressCallback& progress = {});
// Throws PlatformError with a Ukrainian message naming `fileName` for anything that is no test file
// of a version this program reads. `warning`, when given, receives what the user should know of a
// file that opened ("" when nothing): a saved split into groups that does not fit the test is left
// out and told of there.
TestDocument::Contents ReadTestDocumentBytes(std::string_view bytes, const std::string& fileName,
                                             const ProgressCallback& progress = {},
                                             std::string* warning = nullptr);

// The same with the reader by events alone, which ReadTestDocumentBytes leaves the bytes to where
// its fast reader doubts them: for checking the two against each other.
TestDocument::Contents ReadTestDocumentBytesByEvents(std::string_view bytes, const std::string& fileName,
                                                     const ProgressCallback& progress = {},
                                                     std::string* warning = nullptr);

// Writes the test file atomically, locked with the contents' key when they carry one; throws
// PlatformError with a Ukrainian message saying what failed and where when it cannot be written.
void SaveTestDocumentFile(const std::string& path, const TestDocument::Contents& contents,
                          const ProgressCallback& progress = {});

// Whether the file begins as a test file does (a JSON object), rather than as a text export.
// Throws PlatformError "Cannot open file ..." for a file that cannot be read.
bool IsTestDocumentFile(const std::string& path);

// Opens a saved test of any kind, told apart by content: a test file, a test file locked with a
// password (unlocked with `password`; the contents then carry its key) or a text export. Throws
// PlatformError as the reader of that kind does, and for a locked file without a password.
// `warning`, when given, receives what the user should know of a file that opened ("" when
// nothing), e.g. a text export mixing two encodings.
TestDocument::Contents LoadAnyTest(const std::string& path, const ProgressCallback& progress = {},
                                   std::string* warning = nullptr, const Secret* password = nullptr);
