/*
 * Builds the picture of the sub-units one level below a parent as nodes on a circle joined by
 * edges of summed marks. The figures per sub-unit give the nodes; each person is then mapped to a
 * node, and through that map the attention list and the matrix rows are added up. Placing comes
 * last, since it needs the radii, which in turn need the size of the largest node. Hit testing
 * reads the places and radii so set.
 */
#include "sociogram/SubunitOverview.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include "sociogram/Sociogram.h"
#include "sociogram/SubunitFigures.h"
#include "sociomatrix/Marks.h"

namespace {

// The growth comes on top of this, so a node with persons is larger: size 1 beside a largest of
// 100 gets 50 + 90 * 0.1 = 59.
constexpr double kSmallestRadius = 50;
constexpr double kRadiusGrowth = 90;  // added for the largest sub-unit
constexpr double kNodeGap = 70;       // between neighbouring circles, for the edges' ends

// The node of each person (from 0), -1 for a person in none of them.
std::vector<int> NodeOfPersons(const std::vector<std::string>& subunits, int n, const std::string& parent,
                               const std::map<std::string, int>& nodeOfName) {
  std::vector<int> nodeOf(static_cast<size_t>(std::max(n, 0)), -1);
  for (int p = 0; p < n && p < static_cast<int>(subunits.size()); ++p) {
    // A person counts for the level directly under the parent, however deep their own sub-unit
    // lies: for the top level, someone in "1 взвод / 2 відділення" falls to the node "1 взвод".
    // Someone placed in the parent itself keeps -1.
    for (const std::string& level : SubunitChoices({subunits[p]})) {
      if (ParentSubunit(level) != parent) continue;
      const auto found = nodeOfName.find(level);
      if (found != nodeOfName.end()) nodeOf[p] = found->second;
    }
  }
  return nodeOf;
}

void PlaceOnCircle(SubunitOverview& overview) {
  auto& nodes = overview.nodes;
  if (nodes.empty()) return;
  double largestRadius = 0;
  for (const OverviewNode& node : nodes) largestRadius = std::max(largestRadius, node.radius);
  // A single node stays in the centre; it would be its own neighbour below, at angle 0, and the
  // division by the sine would fail.
  if (nodes.size() == 1) {
    overview.extent = nodes[0].radius;
    return;
  }
  // Each node takes a share of the circle by its diameter; the circle is as large as the closest
  // neighbours need.
  double total = 0;
  for (const OverviewNode& node : nodes) total += 2 * node.radius + kNodeGap;
  std::vector<double> angles;
  double along = 0;
  for (const OverviewNode& node : nodes) {
    // The middle of the node's share, turned back a quarter so that the shares start at -pi/2.
    // Three nodes of radius 140 have shares of 350 out of 1050 and lie at -30, 90 and 210 degrees.
    angles.push_back(2 * std::numbers::pi * (along + node.radius + kNodeGap / 2) / total -
                     std::numbers::pi / 2);
    along += 2 * node.radius + kNodeGap;
  }
  double circle = 0;
  for (size_t i = 0; i < nodes.size(); ++i) {
    const size_t next = (i + 1) % nodes.size();
    double apart = std::abs(angles[next] - angles[i]);
    // The last and first nodes are neighbours across the start of the circle, so the shorter way
    // round is taken.
    apart = std::min(apart, 2 * std::numbers::pi - apart);
    // Centres at an angle a on a circle of radius R are 2 * R * sin(a / 2) apart; solved for R
    // with both radii and the gap as the distance. For the three nodes above, 350 / (2 * sin 60°)
    // is about 202.
    circle = std::max(circle, (nodes[i].radius + nodes[next].radius + kNodeGap) / (2 * std::sin(apart / 2)));
  }
  for (size_t i = 0; i < nodes.size(); ++i)
    nodes[i].place = WorldPoint{circle * std::cos(angles[i]), circle * std::sin(angles[i])};
  overview.extent = circle + largestRadius;
}

}  // namespace

std::string ParentSubunit(const std::string& subunit) {
  // Cuts off the last level only: "a / b / c" gives "a / b". An empty name gives "" too, just as a
  // top level does.
  const size_t last = subunit.rfind(" / ");
  return last == std::string::npos ? std::string() : subunit.substr(0, last);
}

SubunitOverview OverviewOfSubunits(const CellTable& sociomatrix, int n,
                                   const std::vector<std::string>& subunits,
                                   const std::vector<AttentionPerson>& attention, const std::string& parent,
                                   const SubunitOrder& order) {
  SubunitOverview overview;
  overview.parent = parent;
  const std::vector<SubunitFigures> figures = FiguresBySubunit(sociomatrix, n, subunits, order);
  std::map<std::string, int> nodeOfName;
  // Starts at 1 so that the division for the radii never has a zero below.
  int largest = 1;
  for (const SubunitFigures& subunit : figures) {
    // The second test matters for the top level, where an empty name would otherwise count as its
    // own child.
    if (ParentSubunit(subunit.name) == parent && subunit.name != parent) {
      OverviewNode node;
      node.name = subunit.name;
      // Drops the parent and the three characters of " / " after it.
      node.label = parent.empty() ? subunit.name : subunit.name.substr(parent.size() + 3);
      node.size = subunit.size;
      node.cohesion = subunit.within.cohesion;
      nodeOfName[node.name] = static_cast<int>(overview.nodes.size());
      overview.nodes.push_back(std::move(node));
      largest = std::max(largest, subunit.size);
    }
  }
  // In an order of the user's language a sub-unit need not come right after the level above it.
  for (const SubunitFigures& subunit : figures) {
    // Looking one level up is enough, since the figures hold an entry for every level of a name.
    const auto above = nodeOfName.find(ParentSubunit(subunit.name));
    if (subunit.name != parent && above != nodeOfName.end())
      overview.nodes[above->second].hasLowerLevels = true;
  }
  // Waits until all nodes are known, as largest is final only then. With a largest size of 36, a
  // node of 9 gets 50 + 90 * 0.5 = 95.
  for (OverviewNode& node : overview.nodes)
    node.radius = kSmallestRadius + kRadiusGrowth * std::sqrt(static_cast<double>(node.size) / largest);
  const std::vector<int> nodeOf = NodeOfPersons(subunits, n, parent, nodeOfName);
  for (const AttentionPerson& person : attention) {
    // The range test guards the index into nodeOf.
    if (person.number >= 1 && person.number <= n && nodeOf[person.number - 1] >= 0)
      overview.nodes[nodeOf[person.number - 1]].attention.push_back(person.number);
  }
  std::map<std::pair<int, int>, OverviewEdge> edges;
  for (int giver = 1; giver <= n; ++giver) {
    const int from = nodeOf[giver - 1];
    if (from < 0) continue;
    sociomatrix.ForEachInRow(giver, [&](int receiver, const std::string& mark) {
      if (!IsChoiceCell(receiver, giver, n) || !IsMark(mark)) return;
      const int to = nodeOf[receiver - 1];
      // Marks within one node, or to a person outside the nodes, make no edge.
      if (to < 0 || to == from) return;
      // The smaller node comes first in the key, so marks from 2 to 5 and from 5 to 2 add up in
      // one edge; the map's order also leaves the edges sorted by from, then to.
      OverviewEdge& edge = edges[{std::min(from, to), std::max(from, to)}];
      edge.from = std::min(from, to);
      edge.to = std::max(from, to);
      ++(IsChoice(mark) ? edge.choices : edge.rejections);
    });
  }
  for (const auto& [pair, edge] : edges) overview.edges.push_back(edge);
  PlaceOnCircle(overview);
  return overview;
}

int OverviewNodeAt(const SubunitOverview& overview, WorldPoint point) {
  for (int i = 0; i < static_cast<int>(overview.nodes.size()); ++i) {
    const OverviewNode& node = overview.nodes[i];
    // A point on the rim counts as inside, and the first node that holds the point wins.
    if (std::hypot(point.x - node.place.x, point.y - node.place.y) <= node.radius) return i;
  }
  return -1;
}
