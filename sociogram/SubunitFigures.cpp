/*
 * For each name that SubunitChoices yields, the code walks the rows of that sub-unit's members,
 * sorts their marks into inside and across, and copies the inside ones into a small table
 * renumbered from 1, which FiguresFromMarks turns into group figures. Every entry is counted
 * afresh from the same sociomatrix, so a person counts in each entry that includes them.
 */
#include "sociogram/SubunitFigures.h"

#include <algorithm>
#include <cstddef>

#include "sociogram/Sociogram.h"
#include "sociomatrix/Marks.h"

std::vector<SubunitFigures> FiguresBySubunit(const CellTable& sociomatrix, int n,
                                             const std::vector<std::string>& subunits) {
  // Clamped so that a negative n gives 0 and a short list is not read past its end: n = 5 with 3
  // names takes 3.
  const auto count =
      static_cast<std::ptrdiff_t>(std::min(subunits.size(), static_cast<size_t>(std::max(n, 0))));
  std::vector<std::string> own(subunits.begin(), subunits.begin() + count);
  std::vector<SubunitFigures> result;
  for (const std::string& name : SubunitChoices(own)) {
    const std::vector<int> members = PersonsOfSubunit(own, name);  // from 0, ascending
    // 0 means outside the sub-unit. Members {2, 5} are persons 3 and 6, so index[3] = 1 and
    // index[6] = 2, and a mark from 6 to 3 lands in cell (1, 2) of the small table.
    std::vector<int> index(static_cast<size_t>(n) + 1, 0);  // person k -> place in the sub-unit, from 1
    for (size_t i = 0; i < members.size(); ++i) index[members[i] + 1] = static_cast<int>(i) + 1;
    SubunitFigures figures;
    figures.name = name;
    figures.size = static_cast<int>(members.size());
    CellTable inside;
    for (int member : members) {
      const int giver = member + 1;
      sociomatrix.ForEachInRow(giver, [&](int receiver, const std::string& mark) {
        if (!IsChoiceCell(receiver, giver, n) || !IsMark(mark)) return;
        const bool choice = IsChoice(mark);
        if (index[receiver] > 0) {
          ++(choice ? figures.choicesInside : figures.rejectionsInside);
          inside.SetCells(index[receiver], index[giver], mark);
        } else {
          ++(choice ? figures.choicesAcross : figures.rejectionsAcross);
        }
      });
    }
    figures.within = FiguresFromMarks(inside, figures.size);
    result.push_back(std::move(figures));
  }
  return result;
}
