#pragma once

#include <string>
#include <vector>

#include "platform/core/CellTable.h"
#include "report/Figures.h"
#include "sociogram/Sociogram.h"

// The figures of each sub-unit of a test: its size, the marks its persons give inside it and to
// the rest of the group, and the group figures (unity, disunity, cohesion) of the sub-unit taken
// alone, from the marks among its persons.
struct SubunitFigures {
  std::string name;  // Windows-1251, a level of a sub-unit's name (see SubunitChoices)
  int size = 0;
  long long choicesInside = 0;
  long long rejectionsInside = 0;
  long long choicesAcross = 0;
  long long rejectionsAcross = 0;
  GroupFigures within;  // FiguresFromMarks of the sub-unit alone; no persons when size < 2
};

// One entry per sub-unit and level above it (in the order, as SubunitChoices sorts them) among persons
// 1..n; subunits[k - 1] is person k's. Diagonal cells and texts other than "+" and "-" are ignored.
std::vector<SubunitFigures> FiguresBySubunit(const CellTable& sociomatrix, int n,
                                             const std::vector<std::string>& subunits,
                                             const SubunitOrder& order = {});
