#pragma once

#include <vector>

#include "teams/TeamSplit.h"

// The split into groups that the teams window last showed for this test, with the conditions it
// was made under. It belongs to the test: saved with it, gone with "Новий тест" and "Відкрити…".
// Persons are numbered from 0, as in TeamSplit.
struct TestSplit {
  TeamConstraints constraints;
  int groupCount = 0;
  std::vector<int> participants;  // ascending
  std::vector<int> groupOf;       // groupOf[i]: the group of participants[i], from 0
  bool proven = false;            // the search proved no better split keeps the conditions
  bool movedByHand = false;       // a "що як" split: the user moved persons after the search
  bool operator==(const TestSplit&) const = default;
};
