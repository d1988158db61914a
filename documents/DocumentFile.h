#pragma once

#include <functional>
#include <string>

#include "platform/core/TextFile.h"

// Writing a document file (a workbook, a PDF): the bytes go through TextFileWriter, which
// replaces the target atomically, and a failure is reported in Ukrainian, naming the file and
// saying that an earlier file there is unchanged.

// Runs write on a writer for path and commits it. Throws PlatformError with the Ukrainian message
// (the system's detail after it); OperationCancelled and other exceptions pass unchanged, and
// leave the target as it was too.
void WriteDocumentFile(const std::string& path, const std::function<void(TextFileWriter&)>& write);

// The message for a document that could not be written to path, with the system's detail.
std::string DocumentWriteFailure(const std::string& path, const std::string& detail);
