#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "progress/Progress.h"
#include "testdocument/TestDocument.h"

// The test file (see docs/test-file.md) read with simdjson's On-Demand parser straight into the
// tables, in the form this program writes it. It gives nothing where the bytes leave any doubt (a
// member it does not know, a value of another type or out of range, anything the reader by events
// would refuse or warn of): that reader then reads them, so that every message and every kept
// member stays its own.
//
// `readable` is how many bytes from bytes.data() may be read: where it is at least
// bytes.size() + FastReaderPadding(), the bytes are parsed where they are, otherwise a padded copy
// is made.
std::optional<TestDocument::Contents> ReadTestFileFast(std::string_view bytes, std::size_t readable,
                                                       const ProgressCallback& progress = {});

// The bytes the parser may read beyond the end of the file's.
std::size_t FastReaderPadding();
