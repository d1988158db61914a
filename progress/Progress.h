#pragma once

#include <functional>

#include "platform/core/PlatformError.h"

// Long work (writing or reading a large file, making a document) reports how far it has come by
// calling a ProgressCallback with the work done and the whole, in a unit the work chooses (rows,
// bytes, pages), often enough that the caller can keep the windows alive. The caller stops the
// work by throwing OperationCancelled (PlatformError.h) from the callback; work that is cancelled
// unwinds like any failure, so it leaves what it was changing as it was (a file not written, a table
// not loaded).
using ProgressCallback = std::function<void(long long done, long long total)>;
