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

// The one counter every progress display shows: the work done as a share of the whole, in
// kProgressSteps steps, whatever unit the work counts in (it may pass an int's range). A whole of 0
// or less counts as 1.
constexpr int kProgressSteps = 1000;
constexpr int ProgressSteps(long long done, long long total) {
  const long long whole = total > 0 ? total : 1;
  const long long part = done < 0 ? 0 : (done > whole ? whole : done);
  // Beyond 2^40 the product would pass a long long's range; a long double holds every long long.
  if (whole <= (1LL << 40)) return static_cast<int>(part * kProgressSteps / whole);
  return static_cast<int>(static_cast<long double>(part) * kProgressSteps / static_cast<long double>(whole));
}
