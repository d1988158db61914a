#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "../support/PlantedCompany.h"
#include "TestSupport.h"
#include "platform/core/Convert.h"
#include "sociogram/CliqueOutline.h"
#include "sociomatrix/Sociomatrix.h"

namespace {

double Distance(const WorldPoint& a, const WorldPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

double DistanceToSegment(const WorldPoint& a, const WorldPoint& b, const WorldPoint& p) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

// Planted cliques (persons from 1) in a group of n where everyone also gives two one-way choices and
// one one-way rejection at random to persons they have no mark with either way, so that no other
// mutual choice arises and members sit on different rings.
struct CliqueFixture {
  const char* name;
  int n;
  std::vector<std::vector<int>> cliques;
};

CellTable PlantedMarks(const CliqueFixture& fixture, const CellTable& roster) {
  CellTable matrix;
  BuildSociomatrix(matrix, roster, IntToStr(fixture.n));
  const auto marked = [&](int a, int b) {
    return !matrix.Cells(b, a).empty() || !matrix.Cells(a, b).empty();
  };
  for (const auto& clique : fixture.cliques)
    for (int a : clique)
      for (int b : clique)
        if (a != b) matrix.SetCells(b, a, "+");
  std::mt19937 random(static_cast<unsigned>(fixture.n));
  for (int giver = 1; giver <= fixture.n; ++giver) {
    for (int given = 0, tries = 0; given < 3 && tries < 100; ++tries) {
      const int receiver = 1 + static_cast<int>(random() % static_cast<unsigned>(fixture.n));
      if (receiver == giver || marked(giver, receiver)) continue;
      matrix.SetCells(receiver, giver, given < 2 ? "+" : "-");
      ++given;
    }
  }
  return matrix;
}

const CliqueFixture kFixtures[] = {
    {"a clique of 3", 12, {{1, 2, 3}}},
    {"a clique of 4", 16, {{4, 7, 9, 12}}},
    {"a clique of 6", 24, {{2, 5, 8, 11, 14, 17}}},
    {"two cliques of 4 sharing a member", 20, {{1, 2, 3, 4}, {4, 5, 6, 7}}},
    {"cliques of 3, 4 and 6 and two sharing one",
     40,
     {{1, 2, 3}, {10, 11, 12, 13}, {20, 21, 22, 23, 24, 25}, {30, 31, 32}, {32, 33, 34}}},
};

struct LayoutCase {
  const char* name;
  bool freeLayout;
  RingScheme scheme;
};

const LayoutCase kLayouts[] = {
    {"rings by status", false, RingScheme::Status},
    {"rings by significance", false, RingScheme::Significance},
    {"free layout", true, RingScheme::Status},
};

// Each planted clique is found, drawn as one, its hull holding its members' circles and meeting no
// one else's, its ties passing clear of everyone else, its members nearer each other than persons
// are on the average.
void ExpectCliquesDrawn(const SociogramScene& scene, const std::vector<std::vector<int>>& planted) {
  const auto& positions = scene.layout.positions;
  const int n = scene.data.PersonCount();
  double all = 0;
  for (int p = 0; p < n; ++p)
    for (int q = p + 1; q < n; ++q) all += Distance(positions[p], positions[q]);
  all /= n * (n - 1) / 2.0;
  for (const auto& fromOne : planted) {
    std::vector<int> members;
    members.reserve(fromOne.size());
    for (int person : fromOne) members.push_back(person - 1);
    SCOPED_TRACE("clique of " + std::to_string(members.front() + 1) + "…");
    int index = -1;
    for (size_t c = 0; c < scene.subgroups.cliques.size(); ++c)
      if (scene.subgroups.cliques[c].members == members) index = static_cast<int>(c);
    ASSERT_GE(index, 0) << "the planted clique is not found";
    EXPECT_TRUE(std::count(scene.layout.outlined.begin(), scene.layout.outlined.end(), index))
        << "the clique is not outlined";
    const std::vector<WorldPoint> hull = CliqueHull(positions, members);
    double within = 0;
    int pairs = 0;
    for (int p : members) {
      EXPECT_EQ(DistanceToConvexPolygon(hull, positions[p]), 0) << "member " << p + 1;
      for (int q : members) {
        if (q <= p) continue;
        within += Distance(positions[p], positions[q]);
        ++pairs;
        for (int other = 0; other < n; ++other) {
          if (std::count(members.begin(), members.end(), other)) continue;
          EXPECT_GE(DistanceToSegment(positions[p], positions[q], positions[other]), kPersonRadius)
              << "the tie " << p + 1 << "-" << q + 1 << " runs through person " << other + 1;
        }
      }
    }
    EXPECT_LT(within / pairs, all);
    for (int other = 0; other < n; ++other) {
      if (std::count(members.begin(), members.end(), other)) continue;
      EXPECT_GE(DistanceToConvexPolygon(hull, positions[other]), kCliqueHullPadding + kPersonRadius)
          << "person " << other + 1 << " within the hull";
    }
  }
}

TEST(CliqueOutline, PlantedCliquesAreDrawnAsCliquesInEveryLayout) {
  for (const CliqueFixture& fixture : kFixtures) {
    SCOPED_TRACE(fixture.name);
    const CellTable roster = RosterTable(Persons(static_cast<size_t>(fixture.n)));
    const SociogramInput input = CopySociogramInput(PlantedMarks(fixture, roster), roster, fixture.n);
    for (const LayoutCase& layout : kLayouts) {
      SCOPED_TRACE(layout.name);
      SceneRequest request;
      request.freeLayout = layout.freeLayout;
      request.layout.scheme = layout.scheme;
      ExpectCliquesDrawn(BuildSociogramScene(input, request), fixture.cliques);
    }
  }
}

// In the company, with its sub-units given as the layout's groups, a clique in a squad too.
TEST(CliqueOutline, ACliqueInASquadOfTheCompany) {
  PlantedCompany company = MakePlantedCompany();
  const std::vector<int> clique = {11, 12, 14, 17};  // squad 2, persons from 1
  for (int a : clique)
    for (int b : clique)
      if (a != b) company.marks.SetCells(b, a, "+");
  const SociogramInput input = CopySociogramInput(company.marks, company.roster, PlantedCompany::kSize);
  for (const LayoutCase& layout : kLayouts) {
    SCOPED_TRACE(layout.name);
    SceneRequest request;
    request.freeLayout = layout.freeLayout;
    request.layout.scheme = layout.scheme;
    request.layout.subunits = company.subunits;
    ExpectCliquesDrawn(BuildSociogramScene(input, request), {clique});
  }
}

// Which cliques are drawn where they overlap: alone, or two sharing exactly one person; a clique
// sharing more, or sharing with a pair already drawn, or spanning two groups is only listed.
TEST(CliqueOutline, WhichOverlappingCliquesAreDrawn) {
  struct Case {
    const char* name;
    std::vector<std::vector<int>> cliques;
    std::vector<int> groupOf;
    std::vector<std::tuple<int, int, int>> units;  // first, second, shared
  };
  const std::vector<int> oneGroup(12, 0);
  const Case cases[] = {
      {"apart", {{0, 1, 2}, {3, 4, 5}}, oneGroup, {{0, -1, -1}, {1, -1, -1}}},
      {"sharing one", {{0, 1, 2, 3}, {3, 4, 5}}, oneGroup, {{0, 1, 3}}},
      {"sharing two", {{0, 1, 2, 3}, {2, 3, 4}}, oneGroup, {{0, -1, -1}}},
      {"a chain of three", {{0, 1, 2}, {2, 3, 4}, {4, 5, 6}}, oneGroup, {{0, 1, 2}}},
      {"one sharing with two", {{0, 1, 2}, {3, 4, 5}, {2, 5, 6}}, oneGroup, {{0, -1, -1}, {1, -1, -1}}},
      {"across two groups", {{0, 1, 2}, {5, 6, 7}}, {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1}, {{0, -1, -1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::tuple<int, int, int>> units;
    for (const CliqueUnit& unit : CliqueUnitsToDraw(c.cliques, c.groupOf))
      units.emplace_back(unit.first, unit.second, unit.shared);
    EXPECT_EQ(units, c.units);
  }
}

TEST(CliqueOutline, HullAndDistance) {
  // A square with a point inside and one on a side: the hull is the four corners counter-clockwise.
  const std::vector<WorldPoint> hull =
      ConvexHull({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}, {5, 0}, {10, 10}});
  ASSERT_EQ(hull.size(), 4u);
  for (size_t i = 0; i < hull.size(); ++i) {
    const WorldPoint& a = hull[i];
    const WorldPoint& b = hull[(i + 1) % 4];
    const WorldPoint& c = hull[(i + 2) % 4];
    EXPECT_GT((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x), 0);
  }
  EXPECT_EQ(DistanceToConvexPolygon(hull, {5, 5}), 0);
  EXPECT_EQ(DistanceToConvexPolygon(hull, {10, 3}), 0);
  EXPECT_DOUBLE_EQ(DistanceToConvexPolygon(hull, {13, 14}), 5);
  EXPECT_DOUBLE_EQ(DistanceToConvexPolygon(hull, {-2, 5}), 2);
  // Collinear points give their two ends; one point itself.
  EXPECT_EQ(ConvexHull({{0, 0}, {1, 1}, {2, 2}}).size(), 2u);
  EXPECT_DOUBLE_EQ(DistanceToConvexPolygon(ConvexHull({{0, 0}, {4, 0}}), {2, 3}), 3);
  EXPECT_DOUBLE_EQ(DistanceToConvexPolygon(ConvexHull({{1, 1}}), {4, 5}), 5);
}

}  // namespace
