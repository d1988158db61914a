#pragma once

#include <string>
#include <vector>

#include "sociogram/Sociogram.h"

// Groups suggested by modularity (the Louvain method) over the choices: a pair that chooses each
// other weighs 2, a "+" one way (answered or not by a "-") 1; rejections do not join anyone. A
// suggestion only: the method maximises a score, it does not know the group.

struct SuggestedGroups {
  std::vector<std::vector<int>> groups;  // of 2 or more persons, largest first, members ascending
  double modularity = 0;                 // Q of the whole partition, -0.5 .. 1
};

// Deterministic: persons are visited in number order and a tie in gain keeps the lower community.
// No choices at all give no groups and Q = 0.
SuggestedGroups SuggestGroups(const SociogramData& data);

// The lines the side panel adds for the suggestion, in Windows-1251, Q with the given separator.
std::vector<std::string> SuggestedGroupLines(const SociogramData& data, const SuggestedGroups& suggestion,
                                             char decimalSeparator);
