#pragma once

#include <string>
#include <vector>

#include "platform/core/CellTable.h"
#include "report/Attention.h"
#include "sociogram/SociogramLayout.h"

// The overview of a group in sub-units: each sub-unit one level below a parent (the top level for
// none) is one node, sized by its persons and coloured by its cohesion, and each pair of them that
// marked each other one edge counting the "+" and "-" between them either way.

struct OverviewNode {
  std::string name;   // Windows-1251, the sub-unit's whole name, e.g. "1 взвод / 2 відділення"
  std::string label;  // its own level, e.g. "2 відділення"
  int size = 0;
  double cohesion = 0;          // of the sub-unit alone (SubunitFigures::within)
  bool hasLowerLevels = false;  // sub-units under it, which an overview of it shows
  std::vector<int> attention;   // its persons needing attention by number, in the list's order
  WorldPoint place;             // centre, world units
  double radius = 0;            // world units, growing with the square root of the size
};

struct OverviewEdge {
  int from = 0;  // nodes, from < to
  int to = 0;
  long long choices = 0;
  long long rejections = 0;
};

struct SubunitOverview {
  std::string parent;               // "" for the top level
  std::vector<OverviewNode> nodes;  // in the order given, as SubunitChoices sorts them
  std::vector<OverviewEdge> edges;  // by from, then to
  double extent = 0;                // every node lies within this distance of the origin
};

// The overview of the sub-units directly under `parent` ("" for the top level) among persons
// 1..n; subunits[k - 1] is person k's. Persons outside every such sub-unit are left out; attention
// is the list PersonsNeedingAttention gives for the whole group. Nodes lie on a circle, evenly,
// apart by at least their radii.
SubunitOverview OverviewOfSubunits(const CellTable& sociomatrix, int n,
                                   const std::vector<std::string>& subunits,
                                   const std::vector<AttentionPerson>& attention,
                                   const std::string& parent = "", const SubunitOrder& order = {});

// The level above a sub-unit's name: "1 взвод" for "1 взвод / 2 відділення", "" for a top level.
std::string ParentSubunit(const std::string& subunit);

// The node whose circle holds a world point, or -1.
int OverviewNodeAt(const SubunitOverview& overview, WorldPoint point);
