#pragma once

#include <string>

// One row of the workbook's sheet of a split into groups, texts in UTF-8.
struct TeamSheetRow {
  int group = 0;  // from 1
  std::string person;
  std::string rank;
  int choicesGiven = 0;     // "+" to members of the own group
  int rejectionsGiven = 0;  // "-" to members of the own group
};
