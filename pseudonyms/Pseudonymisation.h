#pragma once

#include "pseudonyms/CodeSheet.h"
#include "testdocument/TestDocument.h"

// The test made fit to leave the unit: each person's name replaced by the code the sheet gives, ranks
// and notes dropped, sub-units kept or coded. Every export of the program then writes from the
// result as from any test, so no writer needs to know of codes.

enum class SubunitCoding { Keep, Code };

// The test of persons 1..n with only what it is safe to hand out: the roster holds the codes as names
// and no ranks (rows beyond the group are gone); every criterion's sociomatrix is built anew from it
// with the "+" and "-" of the choice cells and their tallies (any other text of the table is gone),
// each criterion keeping its terms and its respondents' records (person numbers: the order of
// answers and the expected choices); the report
// text, when the test has one, is the program's own for the coded tables (the user's words in it
// are gone); the details keep sub-units (or their codes), "no answer" and pins, not the notes; the
// properties, the split into groups and the survey's seed stay; fields of a newer version are
// dropped. Codes new to the sheet are added to it. Throws PlatformError, the sheet unchanged, when
// the count text gives no group size.
TestDocument::Contents PseudonymisedContents(const TestDocument::Contents& test, CodeSheet& sheet,
                                             SubunitCoding subunits, char decimalSeparator);
