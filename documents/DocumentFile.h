#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "files/TextFile.h"

// Writing a document file (a workbook, a PDF): the bytes go through FileReplacement, which
// replaces the target atomically, and a failure is reported in Ukrainian, naming the file, saying
// that an earlier file there is unchanged and, where the system tells it, which folder is full or
// not writable.

// The largest document written: PDF readers take offsets in a file for 32-bit numbers, and a larger
// file would be written corrupt.
inline constexpr std::uint64_t kMaxDocumentBytes = (std::uint64_t{1} << 31) - 1;

// Runs write on a writer for path and commits it. Throws PlatformError with the Ukrainian message
// (the detail after it), also for a document of more than maxBytes, which is not written: the
// message advises leaving the sociomatrix out. OperationCancelled and other exceptions pass
// unchanged, and leave the target as it was too.
void WriteDocumentFile(const std::string& path, const std::function<void(TextFileWriter&)>& write,
                       std::uint64_t maxBytes = kMaxDocumentBytes);

// The same for a library that opens the file by name itself: write gets a name that opens the new,
// still unnamed file (or its hidden temporary where the file system has no unnamed files), which
// becomes the target only when write returns, and the folder it lies in.
void WriteDocumentFileByName(
    const std::string& path,
    const std::function<void(const std::string& name, const std::string& folder)>& write);

// The detail for a document that would be larger than maxBytes.
std::string DocumentTooLarge(std::uint64_t maxBytes);

// The message for a document that could not be written to path, with the detail.
std::string DocumentWriteFailure(const std::string& path, const std::string& detail);
