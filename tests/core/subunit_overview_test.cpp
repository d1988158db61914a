/*
 * Checks how the marks of a company are summed into a picture of its sub-units: nodes with size,
 * cohesion and the persons needing attention, and edges with the marks between them. Names are
 * paths such as "А / 1", and an overview shows one level of them, either the top or the one
 * directly below a given parent, so the same mark can lie inside a node in one picture and on an
 * edge in another. A small fixture is checked by hand, larger planted companies against the sums
 * of FiguresBySubunit. The last test follows the persons needing attention when a group's data is
 * cut down to a part.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "../support/PlantedCompany.h"
#include "sociogram/Sociogram.h"
#include "sociogram/SubunitFigures.h"
#include "sociogram/SubunitOverview.h"

namespace {

double Distance(const WorldPoint& a, const WorldPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Persons 1-3 in "А / 1", 4-5 in "А / 2", 6 in "Б", 7 in none.
struct Fixture {
  CellTable marks;
  // Entry p belongs to person p + 1. "Б" has no level below it, and the last person is in no
  // sub-unit at all.
  std::vector<std::string> subunits{
      Ansi("А / 1"), Ansi("А / 1"), Ansi("А / 1"), Ansi("А / 2"), Ansi("А / 2"), Ansi("Б"), ""};
  std::vector<AttentionPerson> attention;
  Fixture() {
    // Takes the giver first, as the marks are read aloud, and swaps the two for the cell.
    const auto mark = [this](int giver, int receiver, const char* text) {
      marks.SetCells(receiver, giver, text);
    };
    mark(1, 2, "+");
    mark(2, 1, "+");
    // These two marks stay inside "А" at the top level but cross from "А / 1" to "А / 2" one level
    // down. The next two are the only ones between "А" and "Б".
    mark(1, 4, "+");
    mark(4, 1, "-");
    mark(5, 6, "-");
    mark(3, 6, "+");
    mark(6, 7, "+");
    mark(7, 1, "-");
    mark(3, 3, "-");  // the diagonal counts for nothing
    // Out of numerical order, and with person 7, who belongs to no node and so must turn up in
    // none of them.
    for (int number : {6, 2, 7, 4}) attention.push_back(AttentionPerson{number, 0.01, {}});
  }
};

// A node has to lie within the extent with its whole circle, not just its centre; the tiny
// allowance is for rounding. A hit test at its centre must find that very node, and no two circles
// may even touch.
void ExpectApart(const SubunitOverview& overview) {
  for (size_t i = 0; i < overview.nodes.size(); ++i) {
    const OverviewNode& node = overview.nodes[i];
    EXPECT_LE(Distance(node.place, {}) + node.radius, overview.extent + 1e-9) << i;
    EXPECT_EQ(OverviewNodeAt(overview, node.place), static_cast<int>(i));
    for (size_t j = i + 1; j < overview.nodes.size(); ++j)
      EXPECT_GT(Distance(node.place, overview.nodes[j].place), node.radius + overview.nodes[j].radius)
          << i << ' ' << j;
  }
}

TEST(SubunitOverview, TopLevelNodesTheMarksBetweenThemAndWhoNeedsAttention) {
  const Fixture fixture;
  const SubunitOverview top = OverviewOfSubunits(fixture.marks, 7, fixture.subunits, fixture.attention);
  ASSERT_EQ(top.nodes.size(), 2u);
  EXPECT_EQ(top.nodes[0].name, Ansi("А"));
  EXPECT_EQ(top.nodes[0].size, 5);
  EXPECT_TRUE(top.nodes[0].hasLowerLevels);
  EXPECT_EQ(top.nodes[0].attention, (std::vector<int>{2, 4}));
  EXPECT_EQ(top.nodes[1].name, Ansi("Б"));
  EXPECT_EQ(top.nodes[1].size, 1);
  EXPECT_FALSE(top.nodes[1].hasLowerLevels);
  EXPECT_EQ(top.nodes[1].attention, (std::vector<int>{6}));
  // Five persons against one: the larger sub-unit gets the larger circle.
  EXPECT_GT(top.nodes[0].radius, top.nodes[1].radius);
  // Inside "А" and to person 7, in no sub-unit, count for no edge.
  ASSERT_EQ(top.edges.size(), 1u);
  EXPECT_EQ(top.edges[0].from, 0);
  EXPECT_EQ(top.edges[0].to, 1);
  EXPECT_EQ(top.edges[0].choices, 1);
  EXPECT_EQ(top.edges[0].rejections, 1);
  ExpectApart(top);
}

TEST(SubunitOverview, ASubunitsOwnLevelsWithTheirCohesion) {
  const Fixture fixture;
  const SubunitOverview part =
      OverviewOfSubunits(fixture.marks, 7, fixture.subunits, fixture.attention, Ansi("А"));
  EXPECT_EQ(part.parent, Ansi("А"));
  ASSERT_EQ(part.nodes.size(), 2u);
  // The name keeps the full path, while the label holds only the last part of it.
  EXPECT_EQ(part.nodes[0].name, Ansi("А / 1"));
  EXPECT_EQ(part.nodes[0].label, Ansi("1"));
  EXPECT_EQ(part.nodes[0].attention, (std::vector<int>{2}));
  EXPECT_EQ(part.nodes[1].label, Ansi("2"));
  EXPECT_EQ(part.nodes[1].attention, (std::vector<int>{4}));
  // A mutual pair in "А / 1", no mark among the two of "А / 2".
  EXPECT_GT(part.nodes[0].cohesion, 0);
  EXPECT_EQ(part.nodes[1].cohesion, 0);
  // A "+" one way and a "-" the other make one edge.
  ASSERT_EQ(part.edges.size(), 1u);
  EXPECT_EQ(part.edges[0].choices, 1);
  EXPECT_EQ(part.edges[0].rejections, 1);
  // "Б" exists but has nothing below it, which gives an empty picture.
  EXPECT_TRUE(OverviewOfSubunits(fixture.marks, 7, fixture.subunits, {}, Ansi("Б")).nodes.empty());
  EXPECT_EQ(ParentSubunit(Ansi("1 взвод / 2 відділення")), Ansi("1 взвод"));
  EXPECT_EQ(ParentSubunit(Ansi("1 взвод")), "");
}

TEST(SubunitOverview, ThePlantedCompaniesEdgesHoldEveryMarkAcrossSubunits) {
  for (const int squads : {15, 100}) {
    const PlantedCompany company = MakePlantedSquads(squads);
    const int n = squads * PlantedCompany::kSquadSize;
    const SubunitOverview top = OverviewOfSubunits(company.marks, n, company.subunits, {});
    // Three squads make a platoon, rounded up: 15 squads give 17 / 3 = 5 nodes, and 100 give 102 /
    // 3 = 34, the last with a single squad.
    ASSERT_EQ(top.nodes.size(), static_cast<size_t>((squads + 2) / 3));
    long long choicesAcross = 0, rejectionsAcross = 0;
    for (const SubunitFigures& figures : FiguresBySubunit(company.marks, n, company.subunits)) {
      // The figures cover the squads as well as the platoons. Adding the squads would count marks
      // between platoons again and bring in those between squads of one platoon, which no
      // top-level edge holds.
      if (figures.name.find('/') != std::string::npos) continue;
      choicesAcross += figures.choicesAcross;
      rejectionsAcross += figures.rejectionsAcross;
    }
    long long choices = 0, rejections = 0;
    for (const OverviewEdge& edge : top.edges) {
      // Both directions between two nodes share one edge, stored with the lower index first.
      EXPECT_LT(edge.from, edge.to);
      choices += edge.choices;
      rejections += edge.rejections;
    }
    EXPECT_EQ(choices, choicesAcross);
    EXPECT_EQ(rejections, rejectionsAcross);
    // Keeps the comparison of rejections from passing as 0 against 0.
    EXPECT_GT(rejections, 0);
    ExpectApart(top);
    const SubunitOverview platoon =
        OverviewOfSubunits(company.marks, n, company.subunits, {}, Ansi("1 взвод"));
    ASSERT_EQ(platoon.nodes.size(), 3u);
    EXPECT_EQ(platoon.nodes[2].label, Ansi("3 відділення"));
    EXPECT_EQ(platoon.nodes[2].size, 10);
    ExpectApart(platoon);
  }
}

}  // namespace

namespace {

// A sub-unit's picture lists those of its persons the whole group's list names, by their numbers.
TEST(SubunitOverview, APartKeepsItsPersonsNeedingAttention) {
  PlantedCompany company = MakePlantedCompany();
  // Seven persons reject person 7, whose own number is left out because that cell is on the
  // diagonal.
  for (int giver : {1, 2, 3, 4, 5, 6, 8}) company.marks.SetCells(7, giver, "-");
  const SociogramData whole = BuildSociogramData(company.marks, company.roster, PlantedCompany::kSize);
  ASSERT_FALSE(whole.attention.empty());
  EXPECT_EQ(whole.attention[0].number, 7);
  // The list is taken over from the whole group, and person 7 is in the first squad, so the entry
  // stays.
  const SociogramData squad =
      RestrictedData(whole, PersonsOfSubunit(company.subunits, Ansi("1 взвод / 1 відділення")));
  ASSERT_EQ(squad.attention.size(), 1u);
  EXPECT_EQ(squad.attention[0].number, 7);
  const SociogramData other = RestrictedData(whole, PersonsOfSubunit(company.subunits, Ansi("2 взвод")));
  EXPECT_TRUE(other.attention.empty());
  // A part of a part: numbers are those of the whole group.
  EXPECT_EQ(RestrictedData(squad, {5, 6}).attention.size(), 1u);
  EXPECT_TRUE(RestrictedData(squad, {0, 1}).attention.empty());
}

}  // namespace
