#pragma once

#include <string>

#include "platform/core/CellTable.h"

// The report text: the number of persons questioned, one line per person with the status index,
// status label and compatibility index, and the group's unity, disunity and cohesion indices.
// Reads the group size from its text, ranks and names from the roster, tallies and marks from the
// sociomatrix. Throws PlatformError (conversion, zero divisor) and then returns nothing.
std::string BuildReportText(const std::string& groupSizeText, const CellTable& roster,
                            const CellTable& sociomatrix, char decimalSeparator);
