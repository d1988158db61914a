/*
 * Checks the way from a matrix of "+" and "-" marks to ties, ring and free layouts, subgroups of
 * mutual choices and suggested groups, against results worked by hand or rules that must hold for
 * random groups. Most tests write their marks through Marked or RandomGroup, turn the matrix into
 * SociogramData with DataOf and hand that to the function under test. Matrix cells number persons
 * from 1, while ties, positions and group members count from 0, so person 4 is index 3 in an
 * expected result. The random groups come from fixed seeds, so a failing round comes back on the
 * next run.
 */
#include "sociogram/Sociogram.h"

#include <cmath>
#include <map>
#include <numbers>
#include <random>
#include <tuple>

#include "../support/PlantedCompany.h"
#include "TestSupport.h"
#include "platform/core/Convert.h"
#include "report/Figures.h"
#include "sociogram/SociogramLayout.h"
#include "sociogram/SuggestedGroups.h"

namespace {

// A built sociomatrix of n unnamed persons with marks (giver, receiver, mark), persons from 1.
CellTable Marked(int n, const std::vector<std::tuple<int, int, const char*>>& marks) {
  CellTable roster = RosterTable(Persons(static_cast<size_t>(n)));
  CellTable matrix;
  BuildSociomatrix(matrix, roster, IntToStr(n));
  // SetCells takes the receiver before the giver, the reverse of the tuple: {1, 2, "+"} becomes
  // SetCells(2, 1, "+").
  for (const auto& [giver, receiver, mark] : marks) matrix.SetCells(receiver, giver, mark);
  return matrix;
}

// A random group of n persons: about one cell in six "+", one in six "-".
CellTable RandomGroup(int n, std::mt19937& random) {
  CellTable matrix = Marked(n, {});
  for (int giver = 1; giver <= n; ++giver)
    for (int receiver = 1; receiver <= n; ++receiver) {
      // Drawn before the diagonal is ruled out, so a group uses up n * n numbers whatever they
      // are. Of the six values 0 gives "+", 1 gives "-" and 2 to 5 leave the cell blank.
      const unsigned pick = random() % 6;
      if (giver != receiver && pick < 2) matrix.SetCells(receiver, giver, pick == 0 ? "+" : "-");
    }
  return matrix;
}

// Turns ties into tuples so that one comparison covers the whole list. Their order is kept and
// therefore tested too.
std::vector<std::tuple<int, int, TieKind>> TieList(const std::vector<Tie>& ties) {
  std::vector<std::tuple<int, int, TieKind>> list;
  list.reserve(ties.size());
  for (const Tie& tie : ties) list.emplace_back(tie.from, tie.to, tie.kind);
  return list;
}

// The roster is made afresh for the same n, so matrix and roster agree on the group's size; n must
// be the number the matrix was built for.
SociogramData DataOf(const CellTable& matrix, int n) {
  return BuildSociogramData(matrix, RosterTable(Persons(static_cast<size_t>(n))), n);
}

// Drops the leaders, which the tests check separately, and keeps the order of both the groups and
// the persons in them.
std::vector<std::vector<int>> MembersOf(const std::vector<Subgroup>& groups) {
  std::vector<std::vector<int>> members;
  members.reserve(groups.size());
  for (const auto& group : groups) members.push_back(group.members);
  return members;
}

TEST(SociogramTies, WorkedExample) {
  WorkedExample example;
  // 1 and 2 choose each other, 2 and 3 too; 1 and 3 reject each other.
  const std::vector<std::tuple<int, int, TieKind>> expected = {
      {0, 1, TieKind::MutualChoice}, {0, 2, TieKind::MutualRejection}, {1, 2, TieKind::MutualChoice}};
  EXPECT_EQ(TieList(TiesFromMarks(example.matrix, 3)), expected);
}

TEST(SociogramTies, AsymmetricMarksDiagonalAndOtherTexts) {
  // 1 chooses 2 (unanswered); 3 rejects 1 (unanswered); 2 chooses 4, who rejects 2 back; 4 marks
  // itself; 3 gives 4 a text that is no mark; a mark beyond n is outside the group.
  CellTable matrix =
      Marked(4, {{1, 2, "+"}, {3, 1, "-"}, {2, 4, "+"}, {4, 2, "-"}, {4, 4, "+"}, {3, 4, "x"}});
  matrix.SetCells(5, 1, "+");
  // In a one-sided tie "from" is the giver, and in a choice answered by a rejection it is the one
  // who chose. The list runs by "from", so the tie of persons 1 and 3 comes last: its giver is
  // index 2.
  const std::vector<std::tuple<int, int, TieKind>> expected = {
      {0, 1, TieKind::Choice}, {1, 3, TieKind::ChoiceAnsweredByRejection}, {2, 0, TieKind::Rejection}};
  EXPECT_EQ(TieList(TiesFromMarks(matrix, 4)), expected);

  // Index 1 is person 2. The single tie with person 4 fills two lists, since 2 chooses 4 and is
  // rejected by 4; "rejects" stays empty because person 2 gives no "-".
  const PersonTies second = TiesOfPerson(TiesFromMarks(matrix, 4), 1);
  EXPECT_EQ(second.chooses, std::vector<int>{3});
  EXPECT_EQ(second.chosenBy, std::vector<int>{0});
  EXPECT_EQ(second.rejectedBy, std::vector<int>{3});
  EXPECT_TRUE(second.rejects.empty());
}

// The ring a person lies on, from its distance to the centre.
int RingOf(const SociogramLayout& layout, int person) {
  // The centre is the origin, so the distance is the length of the position itself. It comes back
  // from a square root and cannot be compared exactly with a radius, hence the small tolerance.
  const double distance = std::hypot(layout.positions[person].x, layout.positions[person].y);
  for (int ring = 0; ring < static_cast<int>(layout.rings.size()); ++ring) {
    if (std::abs(distance - layout.rings[ring].radius) < 1e-6) return ring;
  }
  return -1;
}

// Compares two routes from the same marks: the status in the report's figures and the ring in the
// layout. ComputeTallies has to run first because it writes the tallies into the matrix that
// FiguresFromTallies then reads, which is also why the matrix is not const.
void ExpectRingsFollowReport(CellTable& matrix, int n) {
  ComputeTallies(matrix, IntToStr(n));
  const GroupFigures report = FiguresFromTallies(matrix, n);
  const SociogramLayout layout = TargetLayout(DataOf(matrix, n));
  for (int p = 0; p < n; ++p) {
    EXPECT_EQ(RingOf(layout, p), RingIndex(report.persons[p].status)) << "person " << p + 1;
  }
}

TEST(SociogramLayout, RingsHoldTheReportsLabels) {
  WorkedExample example;
  ExpectRingsFollowReport(example.matrix, 3);
  std::mt19937 random(11);
  for (int round = 0; round < 20; ++round) {
    // Sizes run from 2 to 61, as the remainder is 0 to 59.
    const int n = 2 + static_cast<int>(random() % 60);
    SCOPED_TRACE("n = " + std::to_string(n));
    CellTable matrix = RandomGroup(n, random);
    ExpectRingsFollowReport(matrix, n);
  }
}

TEST(SociogramLayout, NoTwoPersonsOverlapAndTheSameTestGivesTheSamePicture) {
  std::mt19937 random(5);
  for (int n : {2, 17, 150}) {
    SCOPED_TRACE("n = " + std::to_string(n));
    const SociogramData data = DataOf(RandomGroup(n, random), n);
    const SociogramLayout layout = TargetLayout(data);
    double nearest = 1e9;
    for (int p = 0; p < n; ++p)
      for (int q = p + 1; q < n; ++q) {
        nearest = std::min(nearest, std::hypot(layout.positions[p].x - layout.positions[q].x,
                                               layout.positions[p].y - layout.positions[q].y));
      }
    // The distance is between centres, so two circles of kPersonRadius keep a gap of at least 4
    // between their edges.
    EXPECT_GE(nearest, 2 * kPersonRadius + 4);
    for (int p = 0; p < n; ++p)
      EXPECT_LE(std::hypot(layout.positions[p].x, layout.positions[p].y), layout.extent);

    // The positions are compared for exact equality, with no tolerance: any random start or
    // dependence on earlier calls in either layout would show here. For the free layout only this
    // and the extent are tested, not the distance between persons.
    const SociogramLayout same = TargetLayout(data);
    const SociogramLayout free1 = ForceLayout(data), free2 = ForceLayout(data);
    for (int p = 0; p < n; ++p) {
      EXPECT_EQ(layout.positions[p].x, same.positions[p].x);
      EXPECT_EQ(layout.positions[p].y, same.positions[p].y);
      EXPECT_EQ(free1.positions[p].x, free2.positions[p].x);
      EXPECT_EQ(free1.positions[p].y, free2.positions[p].y);
      EXPECT_LE(std::hypot(free1.positions[p].x, free1.positions[p].y), free1.extent);
    }
  }
}

TEST(SociogramLayout, PersonsOfDifferentRingsNeverLineUpFromTheCentre) {
  // Lined up, a tie between two of them would run through the one between, hidden behind it.
  std::mt19937 random(23);
  for (int round = 0; round < 50; ++round) {
    // Small groups of 3 to 12 persons.
    const int n = 3 + static_cast<int>(random() % 10);
    SCOPED_TRACE("n = " + std::to_string(n) + ", round " + std::to_string(round));
    const SociogramLayout layout = TargetLayout(DataOf(RandomGroup(n, random), n));
    for (int p = 0; p < n; ++p)
      for (int q = p + 1; q < n; ++q) {
        // Persons on one ring share a radius, so none of them can stand between the centre and
        // another; their spacing is a matter for the overlap test.
        if (RingOf(layout, p) == RingOf(layout, q)) continue;
        const double a = std::atan2(layout.positions[p].y, layout.positions[p].x);
        const double b = std::atan2(layout.positions[q].y, layout.positions[q].x);
        // Angles jump from +180 to -180 degrees, so a plain difference can be far too large. The
        // remainder brings it into the range -180 to 180: 179 and -179 differ by 358, which
        // becomes -2, and the persons are 2 degrees apart.
        const double apart = std::abs(std::remainder(a - b, 2 * std::numbers::pi));
        // The bound is one degree.
        EXPECT_GT(apart, std::numbers::pi / 180) << "persons " << p + 1 << " and " << q + 1;
      }
  }
}

TEST(SociogramLayout, RingLabelsMeetNoPersonAndNoOtherLabel) {
  std::mt19937 random(3);
  for (int n : {5, 12, 40, 150}) {
    SCOPED_TRACE("n = " + std::to_string(n));
    const SociogramData data = DataOf(RandomGroup(n, random), n);
    const SociogramLayout layout = TargetLayout(data);
    // Labels of 90 by 14 centred on their places: the checks below use the halves, 45 and 7, and
    // must change together with this size.
    const std::vector<WorldSize> sizes(layout.rings.size(), WorldSize{90, 14});
    const std::vector<WorldPoint> places = RingLabelPlaces(layout, data.ties, sizes);
    ASSERT_EQ(places.size(), layout.rings.size());
    // Tests two boxes for overlap, each given by a point, a half width and its reach up and down,
    // with y growing downwards. The comparisons are strict, so boxes that merely touch do not
    // meet. The two reaches differ for a person, whose name hangs below the circle.
    auto meets = [](const WorldPoint& a, double halfWidthA, double upA, double downA, const WorldPoint& b,
                    double halfWidthB, double upB, double downB) {
      return std::abs(a.x - b.x) < halfWidthA + halfWidthB && a.y - upA < b.y + downB &&
             b.y - upB < a.y + downA;
    };
    for (size_t i = 0; i < places.size(); ++i) {
      for (const WorldPoint& person : layout.positions) {
        EXPECT_FALSE(
            meets(places[i], 45, 7, 7, person, kNameHalfWidth, kPersonRadius, kPersonRadius + kNameHeight))
            << "ring " << i << " and the person at " << person.x << ", " << person.y;
      }
      for (size_t j = 0; j < i; ++j) EXPECT_FALSE(meets(places[i], 45, 7, 7, places[j], 45, 7, 7));
    }
  }
}

TEST(SociogramLayout, RingLabelsOfASmallGroupHideNoTie) {
  // A triad of mutual choices, two persons rejecting each other, each choosing one of the triad
  // who rejects them back: the lower left of the inner ring, where a label would go first, is
  // crossed by a tie of the triad.
  const SociogramData data = DataOf(Marked(5, {{1, 2, "+"},
                                               {2, 1, "+"},
                                               {2, 3, "+"},
                                               {3, 2, "+"},
                                               {1, 3, "+"},
                                               {3, 1, "+"},
                                               {4, 5, "-"},
                                               {5, 4, "-"},
                                               {5, 3, "+"},
                                               {3, 5, "-"},
                                               {4, 2, "+"},
                                               {2, 4, "-"}}),
                                    5);
  const SociogramLayout layout = TargetLayout(data);
  const std::vector<WorldSize> sizes(layout.rings.size(), WorldSize{90, 14});
  const std::vector<WorldPoint> places = RingLabelPlaces(layout, data.ties, sizes);
  // The loop takes one place for each ring, so a wrong count has to stop the test before any
  // indexing.
  ASSERT_EQ(places.size(), layout.rings.size());
  for (size_t i = 0; i < places.size(); ++i) {
    for (const Tie& tie : data.ties) {
      const WorldPoint& a = layout.positions[tie.from];
      const WorldPoint& b = layout.positions[tie.to];
      // Walks the tie in 401 points from one person to the other and asks whether a point falls
      // inside the label. The assertion ends the test at the first hit, as one crossing would
      // otherwise fail at many neighbouring points.
      for (int step = 0; step <= 400; ++step) {
        const double x = a.x + (b.x - a.x) * step / 400, y = a.y + (b.y - a.y) * step / 400;
        ASSERT_FALSE(std::abs(x - places[i].x) < 45 && std::abs(y - places[i].y) < 7)
            << "the label of ring " << i << " hides the tie " << tie.from + 1 << " - " << tie.to + 1;
      }
    }
  }
}

TEST(SociogramLayout, SweepsBringMutualPartnersTogether) {
  // Two mutual pairs on one ring of four, (1, 3) and (2, 4): in number order each pair would sit
  // opposite; the layout puts each person next to its partner.
  const SociogramData data = DataOf(Marked(4, {{1, 3, "+"}, {3, 1, "+"}, {2, 4, "+"}, {4, 2, "+"}}), 4);
  const SociogramLayout layout = TargetLayout(data);
  auto distance = [&](int p, int q) {
    return std::hypot(layout.positions[p].x - layout.positions[q].x,
                      layout.positions[p].y - layout.positions[q].y);
  };
  // On an evenly spaced ring of four with radius r, opposite persons are 2r apart and neighbours
  // about 1.41r, so a distance clearly below the diameter means the partners are neighbours.
  const double opposite = 2 * layout.rings[0].radius;
  // Each person receives one choice, so all four have to share the first ring; otherwise its
  // diameter would be no measure for the distances below.
  ASSERT_EQ(layout.rings[0].count, 4);
  EXPECT_LT(distance(0, 2), opposite - 1);
  EXPECT_LT(distance(1, 3), opposite - 1);
}

TEST(SociogramSubgroups, PairsTriadsAFourCliqueAndTheUnconnected) {
  // 1-2-3-4 all choose each other (a 4-clique); 4-5-6 a triad that shares 4; 7-8 a pair; 9 chooses
  // 7 unanswered; 10 rejects 1 and is rejected back.
  std::vector<std::tuple<int, int, const char*>> marks;
  auto mutual = [&](int a, int b) {
    marks.emplace_back(a, b, "+");
    marks.emplace_back(b, a, "+");
  };
  for (int a = 1; a <= 4; ++a)
    for (int b = a + 1; b <= 4; ++b) mutual(a, b);
  mutual(4, 5);
  mutual(4, 6);
  mutual(5, 6);
  mutual(7, 8);
  marks.emplace_back(9, 7, "+");
  marks.emplace_back(9, 6, "+");
  marks.emplace_back(10, 1, "-");
  marks.emplace_back(1, 10, "-");
  const SociogramData data = DataOf(Marked(10, marks), 10);
  const Subgroups subgroups = FindSubgroups(data);
  // Only the largest groups are listed: 1, 2 and 3 alone also choose each other but are part of
  // the four. Person 4 may stand in two groups, and a mutual pair inside a group, such as 4 and 5,
  // is not repeated among the pairs.
  EXPECT_EQ(MembersOf(subgroups.cliques), (std::vector<std::vector<int>>{{0, 1, 2, 3}, {3, 4, 5}}));
  EXPECT_EQ(MembersOf(subgroups.pairs), (std::vector<std::vector<int>>{{6, 7}}));
  // Indexes 8 and 9 are persons 9 and 10: neither a one-way choice nor a mutual rejection connects
  // anybody.
  EXPECT_EQ(subgroups.unconnected, (std::vector<int>{8, 9}));
  // Person 4 is chosen by 1, 2, 3, 5 and 6; in the triad 6 is chosen by 4, 5 and 9: 4 leads both.
  EXPECT_EQ(subgroups.cliques[0].leader, 3);
  EXPECT_EQ(subgroups.cliques[1].leader, 3);
}

TEST(SociogramSubgroups, ListLinesNameGroupsLeadersPairsAndTheUnconnected) {
  WorkedExample example;
  example.matrix.SetCells(1, 3, "+");  // 3 now chooses 1 back: 1, 2, 3 all choose each other
  example.matrix.SetCells(3, 1, "+");
  // All three now receive two choices each, and the expected leader shows that a tie goes to the
  // person first in the roster.
  const std::vector<std::string> lines = SubgroupListLines(example.matrix, example.roster, 3);
  const std::vector<std::string> expected = {Ansi("Групи взаємних виборів (3 і більше): 1"),
                                             Ansi("  1. Перший, Другий, Третій; лідер: Перший"),
                                             Ansi("Взаємні пари: 0"), Ansi("Без взаємних виборів: 0")};
  EXPECT_EQ(lines, expected);

  // With one person the message stands alone, without the headings and their counts.
  EXPECT_EQ(SubgroupListLines(example.matrix, example.roster, 1),
            std::vector<std::string>{Ansi("Немає групи щонайменше з двох осіб.")});
}

TEST(SociogramSubgroups, UnnamedPersonsAreShownByNumber) {
  const CellTable matrix = Marked(2, {{1, 2, "+"}, {2, 1, "+"}});
  const std::vector<std::string> lines = SubgroupListLines(matrix, RosterTable(Persons(2)), 2);
  EXPECT_EQ(lines[2], Ansi("  № 1 - № 2"));
}

TEST(SociogramSuggestedGroups, TwoTrianglesJoinedByOneChoice) {
  // Persons 1-3 all choose each other, 4-6 too; 3 chooses 4 one way; 1 rejects 5.
  std::vector<std::tuple<int, int, const char*>> marks = {{3, 4, "+"}, {1, 5, "-"}};
  for (int base : {1, 4})
    for (int a = base; a < base + 3; ++a)
      for (int b = base; b < base + 3; ++b)
        if (a != b) marks.emplace_back(a, b, "+");
  const SociogramData data = DataOf(Marked(6, marks), 6);
  const SuggestedGroups suggestion = SuggestGroups(data);
  // The rejection from 1 to 5 adds nothing to the degrees; the 26 units are the two ends of the 13
  // choices, six in each triangle and one between them.
  EXPECT_EQ(suggestion.groups, (std::vector<std::vector<int>>{{0, 1, 2}, {3, 4, 5}}));
  // Each triangle holds 12 of the 26 units of degree and 13 of its own: Q = 2 (12/26 - (13/26)^2).
  EXPECT_NEAR(suggestion.modularity, 2 * (12.0 / 26 - 0.25), 1e-12);
  // Q is 2 * (0.4615 - 0.25) = 0.4231, shown with two decimals and the decimal sign passed in.
  EXPECT_EQ(SuggestedGroupLines(data, suggestion, ',').front(),
            Ansi("Запропоновані групи (лише пропозиція методу Лейдена, модулярність Q = 0,42): 2"));
}

// The adjusted Rand index of two labellings of the same persons (Hubert and Arabie, 1985).
double AdjustedRandIndex(const std::vector<int>& a, const std::vector<int>& b) {
  // Counts how many persons share each combination of labels, and each label on its own. Only who
  // is grouped with whom matters, so {0, 0, 1, 1} and {5, 5, 7, 7} count as the same grouping.
  // Both lists must have the same length, as the first one sets the loop.
  std::map<std::pair<int, int>, long long> both;
  std::map<int, long long> onlyA, onlyB;
  for (size_t i = 0; i < a.size(); ++i) {
    ++both[{a[i], b[i]}];
    ++onlyA[a[i]];
    ++onlyB[b[i]];
  }
  // The number of pairs among k persons: 3 for k = 3, and 0 for a label that one person has alone.
  const auto pairs = [](long long k) { return static_cast<double>(k) * static_cast<double>(k - 1) / 2; };
  double index = 0, sumA = 0, sumB = 0;
  for (const auto& [cell, count] : both) index += pairs(count);
  for (const auto& [label, count] : onlyA) sumA += pairs(count);
  for (const auto& [label, count] : onlyB) sumB += pairs(count);
  const double expected = sumA * sumB / pairs(static_cast<long long>(a.size()));
  // The agreement above chance, divided by the most it could be. {0, 0, 1, 1} against {0, 1, 0, 1}
  // has index 0, both sums 2 and an expected value of 4 / 6, which gives -0.5; equal groupings
  // give 1.
  return (index - expected) / ((sumA + sumB) / 2 - expected);
}

// Each person's suggested group, or a label of their own when they are in none.
std::vector<int> SuggestedLabels(const SuggestedGroups& suggestion, int persons) {
  std::vector<int> labels(static_cast<size_t>(persons));
  // Person 0 gets -1, person 4 gets -5: all different and below any group's index. One shared
  // label would make the persons left out look like a group of their own.
  for (int p = 0; p < persons; ++p) labels[p] = -1 - p;
  for (size_t g = 0; g < suggestion.groups.size(); ++g)
    for (int p : suggestion.groups[g]) labels[p] = static_cast<int>(g);
  return labels;
}

TEST(SociogramSuggestedGroups, FindTheSquadsOfACompany) {
  for (const int squads : {15, 100}) {
    const PlantedCompany company = MakePlantedSquads(squads);
    const int n = squads * PlantedCompany::kSquadSize;
    const SuggestedGroups suggestion = SuggestGroups(BuildSociogramData(company.marks, company.roster, n));
    const double ari = AdjustedRandIndex(SuggestedLabels(suggestion, n), company.squadOf);
    if (squads == PlantedCompany::kSquads) {
      // Exact equality is sound here: for equal groupings the index and both sums are the same
      // number, so numerator and denominator are equal and the quotient is exactly 1.
      EXPECT_EQ(ari, 1.0) << "the squads of the company of 150, exactly";
      EXPECT_EQ(suggestion.groups.size(), 15u);
    } else {
      EXPECT_GE(ari, 0.95) << n << " persons in " << squads << " squads";
    }
  }
}

TEST(SociogramSuggestedGroups, RandomGroupsAreNotCutIntoPairs) {
  for (const unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
    std::mt19937 random(seed);
    // The five seeds give groups of 19, 26, 33, 40 and 47 persons.
    const int n = 12 + static_cast<int>(seed) * 7;
    std::vector<std::tuple<int, int, const char*>> marks;
    for (int giver = 1; giver <= n; ++giver)
      for (int k = 0; k < 3; ++k) {
        // Three draws for each number, two for "+" and one for "-". A draw of the number itself is
        // dropped, and the same partner may be drawn twice, so some persons have fewer than three
        // marks.
        const int receiver = 1 + static_cast<int>(random() % static_cast<unsigned>(n));
        if (receiver != giver) marks.emplace_back(receiver, giver, k < 2 ? "+" : "-");
      }
    const SuggestedGroups suggestion = SuggestGroups(DataOf(Marked(n, marks), n));
    for (const auto& group : suggestion.groups) EXPECT_GE(group.size(), 3u) << "seed " << seed;
  }
}

TEST(SociogramSuggestedGroups, NoChoicesSuggestNothing) {
  const SociogramData data = DataOf(Marked(3, {{1, 2, "-"}}), 3);
  const SuggestedGroups suggestion = SuggestGroups(data);
  EXPECT_TRUE(suggestion.groups.empty());
  // With no choice the total degree that the shares are divided by is zero, so the result has to
  // be a plain 0 and not a quotient.
  EXPECT_EQ(suggestion.modularity, 0);
}

}  // namespace
