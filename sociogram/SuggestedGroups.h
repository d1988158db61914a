#pragma once

#include <string>
#include <vector>

#include "sociogram/Sociogram.h"

// Groups suggested by modularity (the Leiden method, at a resolution above 1) over the choices: a
// pair that chooses each other weighs 2, a "+" one way (answered or not by a "-") 1; rejections do
// not join anyone. A suggestion only: the method maximises a score, it does not know the group.
//
// At resolution 1 modularity cannot see groups smaller than about the square root of the ties:
// it merges the squads of a company into platoons. The resolution therefore grows with the ties,
// so that what it can see stays of the size of a squad whatever the size of the group: 1 up to
// kChoiceWeightPerResolution of choice weight (a platoon), then in proportion (3 for a company of
// 150). Pieces below kSmallestSuggestedGroup, which a higher resolution breaks off a loosely tied
// group, join the group they choose most.
inline constexpr double kChoiceWeightPerResolution = 200;
double SuggestionResolution(double choiceWeight);
inline constexpr int kSmallestSuggestedGroup = 3;

struct SuggestedGroups {
  // Of kSmallestSuggestedGroup or more persons, largest first, members ascending; a person with
  // no choices either way, or only with a piece too small, is in none.
  std::vector<std::vector<int>> groups;
  double modularity = 0;  // Q (resolution 1) of the whole partition, -0.5 .. 1
};

// Deterministic: persons are visited in number order and a tie in gain keeps the lower community.
// No choices at all give no groups and Q = 0.
SuggestedGroups SuggestGroups(const SociogramData& data);
// The same at a resolution of the caller's: the free layout's clusters keep to resolution 1,
// whose coarser groups draw with less stress.
SuggestedGroups SuggestGroups(const SociogramData& data, double resolution);

// The lines the side panel adds for the suggestion, in Windows-1251, Q with the given separator.
std::vector<std::string> SuggestedGroupLines(const SociogramData& data, const SuggestedGroups& suggestion,
                                             char decimalSeparator);
