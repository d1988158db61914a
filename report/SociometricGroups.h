#pragma once

#include <string>
#include <vector>

#include "report/Figures.h"

// The five sociometric groups of Coie, Dodge and Coppotelli (1982), relative to the group tested:
// from the "+" (liked most, LM) and "-" (liked least, LL) each person receives from the others.
// zLM and zLL are their z-scores within the group (population standard deviation; 0 for everyone
// when all values are equal); social preference SP = zLM - zLL and social impact SI = zLM + zLL
// are standardised again within the group:
//   popular        zSP > 1,  zLM > 0, zLL < 0
//   rejected       zSP < -1, zLL > 0, zLM < 0
//   neglected      zSI < -1, zLM < 0, zLL < 0
//   controversial  zSI > 1,  zLM > 0, zLL > 0
//   average        |zSP| < 0.5 and |zSI| < 0.5
//   unclassified   anyone else
// The sociogram, the documents and the workbook all read them from here.

enum class SociometricGroup { Popular, Controversial, Average, Unclassified, Neglected, Rejected };
inline constexpr int kSociometricGroupCount = 6;

struct SociometricStanding {
  double likedZ = 0;       // zLM
  double dislikedZ = 0;    // zLL
  double preferenceZ = 0;  // zSP
  double impactZ = 0;      // zSI
  SociometricGroup group = SociometricGroup::Average;
};

// One standing per person of the figures (persons[k] for person k + 1); none for a group without
// figures.
std::vector<SociometricStanding> SociometricStandings(const GroupFigures& figures);

// Which variant of the groups the documents name, UTF-8.
inline constexpr const char* kSociometricGroupVariant =
    "за Коі, Доджем і Коппотеллі (1982): z-оцінки отриманих \"+\" і \"-\" в межах групи";

// The group's name as the documents write it ("популярний" ... "не класифіковано"), Windows-1251.
const std::string& SociometricGroupText(SociometricGroup group);

// z-scores of the values with the population standard deviation; all 0 where the values do not
// spread (a deviation below 1e-9, which integer counts never give unless they are all equal, and
// which guards the second standardisation against rounding noise).
std::vector<double> StandardScores(const std::vector<double>& values);
