/*
 * Counts, for each sub-unit and each level above it, the marks its persons give inside it and to
 * the rest of the group. A first pass gathers the members of each level; a second reads their
 * matrix rows and passes the inside marks on for the group figures. One mark can count differently
 * by level: between two sections of one platoon it is inside for the platoon and across for each
 * section.
 */
#include "sociogram/SubunitFigures.h"

#include <algorithm>
#include <cstddef>
#include <map>

#include "sociogram/Sociogram.h"
#include "sociomatrix/Marks.h"

std::vector<SubunitFigures> FiguresBySubunit(const CellTable& sociomatrix, int n,
                                             const std::vector<std::string>& subunits,
                                             const SubunitOrder& order) {
  // Bounds the persons by both n and the list: a negative n gives none, and persons past the
  // list's end belong to no sub-unit.
  const auto count =
      static_cast<std::ptrdiff_t>(std::min(subunits.size(), static_cast<size_t>(std::max(n, 0))));
  std::vector<std::string> own(subunits.begin(), subunits.begin() + count);
  // The persons (from 0, ascending) of every sub-unit and level, in one pass over the persons.
  std::map<std::string, std::vector<int>> membersOf;
  for (int p = 0; p < static_cast<int>(own.size()); ++p)
    for (const std::string& level : SubunitChoices({own[p]})) membersOf[level].push_back(p);
  std::vector<SubunitFigures> result;
  for (const auto& [name, members] : membersOf) {
    // Indexed by person number from 1, hence n + 1 places, while members holds indices from 0.
    std::vector<char> inside(static_cast<size_t>(n) + 1, 0);  // person k is a member
    for (int member : members) inside[member + 1] = 1;
    SubunitFigures figures;
    figures.name = name;
    figures.size = static_cast<int>(members.size());
    std::vector<GivenMark> marksInside;
    std::vector<int> membersFrom1;
    for (int member : members) {
      const int giver = member + 1;
      membersFrom1.push_back(giver);
      sociomatrix.ForEachInRow(giver, [&](int receiver, const std::string& mark) {
        // Must come before inside[receiver], which has places only up to n.
        if (!IsChoiceCell(receiver, giver, n) || !IsMark(mark)) return;
        const bool choice = IsChoice(mark);
        if (inside[receiver]) {
          ++(choice ? figures.choicesInside : figures.rejectionsInside);
          marksInside.push_back({giver, receiver, choice});
        } else {
          ++(choice ? figures.choicesAcross : figures.rejectionsAcross);
        }
      });
    }
    figures.within = FiguresOfSubgroup(marksInside, membersFrom1);
    result.push_back(std::move(figures));
  }
  // Without an order the map's byte order of names stands; the stable sort keeps it between names
  // the order holds equal.
  if (order) {
    std::stable_sort(
        result.begin(), result.end(),
        [&order](const SubunitFigures& a, const SubunitFigures& b) { return order(a.name, b.name); });
  }
  return result;
}
