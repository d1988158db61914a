#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/CellTable.h"
#include "report/Attention.h"
#include "report/Figures.h"
#include "report/Significance.h"
#include "report/SociometricGroups.h"

// The sociogram's data: the ties between persons read from the marks, the persons' names and
// figures, and the subgroups of mutual choices. Persons are numbered from 0 here: person p is row
// and column p + 1 of the sociomatrix and row p + 1 of the roster.

enum class TieKind {
  Choice,                     // a "+" not answered
  MutualChoice,               // "+" both ways
  Rejection,                  // a "-" not answered
  MutualRejection,            // "-" both ways
  ChoiceAnsweredByRejection,  // `from` chooses `to`, who rejects `from`
};

// One tie per pair of persons that marked each other or one of them the other. For the one-way
// kinds `from` gave the mark; for the mutual kinds from < to.
struct Tie {
  int from = 0;
  int to = 0;
  TieKind kind = TieKind::Choice;
};

inline bool IsMutual(TieKind kind) {
  return kind == TieKind::MutualChoice || kind == TieKind::MutualRejection;
}
inline bool HasChoice(TieKind kind) { return kind != TieKind::Rejection && kind != TieKind::MutualRejection; }

// The ties of persons 1..n of the sociomatrix, ordered by the row of the first mark met. Diagonal
// cells and texts other than "+" and "-" are ignored. Costs O(stored cells of rows 1..n).
std::vector<Tie> TiesFromMarks(const CellTable& sociomatrix, int n);
// The same from the list of marks of the choice cells MarksOfChoiceCells gives.
std::vector<Tie> TiesFromMarkList(const std::vector<GivenMark>& marks, int n);

// What the sociogram shows of a test. For n < 2 it holds no persons.
struct SociogramData {
  int groupSize = 0;
  GroupFigures figures;                        // from FiguresFromMarks
  std::vector<SociometricStanding> standings;  // per person, from the figures
  // Beyond chance at significanceLevel, per person; the persons needing attention by number.
  double significanceLevel = kDefaultSignificanceLevel;
  std::vector<PersonSignificance> significance;
  std::vector<SignificanceGroup> significanceGroups;
  std::vector<AttentionPerson> attention;
  std::vector<Tie> ties;
  // Roster columns 0 and 1, Windows-1251, as shown (ShownText): the sociogram and what is made
  // from it only show them.
  std::vector<std::string> ranks;
  std::vector<std::string> names;
  // The persons' numbers in the whole group where this is a part of it (RestrictedData); empty:
  // person p is number p + 1.
  std::vector<int> numbers;
  int PersonCount() const { return static_cast<int>(names.size()); }
  int NumberOf(int person) const { return numbers.empty() ? person + 1 : numbers[person]; }
};

SociogramData BuildSociogramData(const CellTable& sociomatrix, const CellTable& roster, int groupSize);

// A compact copy of only what the sociogram reads (the "+" and "-" among persons 1..n, the ranks
// and names of roster rows 1..n), cheap to take on the GUI thread and to hand to another thread
// while the tables keep changing.
struct SociogramInput {
  int groupSize = 0;
  std::vector<GivenMark> marks;  // by giver, then receiver
  std::vector<std::string> ranks;
  std::vector<std::string> names;
  std::vector<bool> answered;  // per person; missing entries: answered
  double significanceLevel = kDefaultSignificanceLevel;
};
SociogramInput CopySociogramInput(const CellTable& sociomatrix, const CellTable& roster, int groupSize);
// The same data as BuildSociogramData gives from the tables the input was copied from.
SociogramData BuildSociogramData(const SociogramInput& input);

// The name a person is shown by: the roster's surname and initials, "№ k" when that is empty.
std::string PersonLabel(const SociogramData& data, int person);
// The labels of persons joined by a separator.
std::string JoinedPersonLabels(const SociogramData& data, const std::vector<int>& persons,
                               const char* separator);

// The ties of one person, as the side panel lists them (persons ascending).
struct PersonTies {
  std::vector<int> chooses, rejects, chosenBy, rejectedBy;
};
PersonTies TiesOfPerson(const std::vector<Tie>& ties, int person);

struct Subgroup {
  std::vector<int> members;  // ascending
  // Most "+" received from inside the group, which in a clique is the same for all: so the most
  // "+" received in the whole group, then the lower number.
  int leader = -1;
};

struct Subgroups {
  std::vector<Subgroup> pairs;    // mutual choices whose pair lies in no larger clique
  std::vector<Subgroup> cliques;  // maximal cliques of 3 or more of the mutual-choice graph
  std::vector<int> unconnected;   // persons in no mutual choice
};

// Cliques by size, largest first, then by their members; the same test always gives the same
// list. Bron-Kerbosch with pivoting over sorted adjacency lists.
Subgroups FindSubgroups(const SociogramData& data);

// The subgroup list as the side panel shows it, lines of Windows-1251 text: the cliques with their
// leaders, the mutual pairs, the persons in no mutual choice. For a count field that gives no group
// of at least 2 persons, one line saying so.
std::vector<std::string> SubgroupListLines(const SociogramData& data, const Subgroups& subgroups);
std::vector<std::string> SubgroupListLines(const CellTable& sociomatrix, const CellTable& roster,
                                           int groupSize);

// Part of a group: the given persons (ascending, from 0) with the figures they have in the whole
// group, those of them needing attention and the ties among them; their numbers stay those of the
// whole group.
SociogramData RestrictedData(const SociogramData& whole, const std::vector<int>& persons);

// The persons (ascending) within `steps` ties of any kind of `person`, the person included.
std::vector<int> PersonsWithinSteps(const SociogramData& data, int person, int steps);

// The order sub-units are listed in: a strict weak order of Windows-1251 names. The windows and
// documents give the natural order of the language (NaturalTextOrder), in which "2-й взвод" comes
// before "10-й взвод"; none given: byte order.
using SubunitOrder = std::function<bool(const std::string&, const std::string&)>;

// Sub-units name their place in the company from the top, levels parted by "/", e.g.
// "1 взвод / 2 відділення". The sub-units to show one of: every one given and every level above
// it, in the order.
std::vector<std::string> SubunitChoices(const std::vector<std::string>& subunits,
                                        const SubunitOrder& order = {});
// The persons (ascending) of a sub-unit or of the sub-units under it.
std::vector<int> PersonsOfSubunit(const std::vector<std::string>& subunits, const std::string& subunit);
