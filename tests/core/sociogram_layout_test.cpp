/*
 * Builds sociogram scenes from one planted company whose squads are known in advance, and checks
 * where persons land and what the figures say. The layout tests pass company marks and a request
 * through BuildSociogramScene, for the target and the free layout, each with and without given
 * sub-units. Most of them compare two scenes that differ by one mark or a few pins, and a rebuild
 * gets the earlier scene through the request's previous field. The later tests cover scopes, which
 * narrow a scene to some persons, and the figures per sub-unit. Arrays index persons from 0, while
 * the marks and printed numbers count from 1.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "../support/PlantedCompany.h"
#include "sociogram/SociogramLayout.h"
#include "sociogram/SubunitFigures.h"

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

double Distance(const WorldPoint& a, const WorldPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Called afresh for each scene, so that a mark set on the company between two builds reaches the
// second one.
SociogramInput InputOf(const PlantedCompany& company) {
  return CopySociogramInput(company.marks, company.roster, PlantedCompany::kSize);
}

struct Variant {
  const char* name;
  bool freeLayout;
  bool subunitsGiven;
};

// Without given sub-units the field keeps its default, and the layout has to find the groups from
// the marks alone.
SceneRequest RequestFor(const Variant& variant, const PlantedCompany& company) {
  SceneRequest request;
  request.freeLayout = variant.freeLayout;
  if (variant.subunitsGiven) request.layout.subunits = company.subunits;
  return request;
}

const Variant kVariants[] = {
    {"target, sub-units given", false, true},
    {"target, communities", false, false},
    {"free, sub-units given", true, true},
    {"free, communities", true, false},
};

// Each squad's persons span an arc of the circle that holds no person of another squad.
void ExpectSquadsInSectors(const SociogramLayout& layout, const PlantedCompany& company) {
  std::vector<double> angle(PlantedCompany::kSize);
  for (int p = 0; p < PlantedCompany::kSize; ++p)
    angle[p] = std::atan2(layout.positions[p].y, layout.positions[p].x);
  for (int squad = 0; squad < PlantedCompany::kSquads; ++squad) {
    std::vector<double> own(PlantedCompany::kSquadSize);
    for (int j = 0; j < PlantedCompany::kSquadSize; ++j) own[j] = angle[PlantedCompany::PersonOf(squad, j)];
    // Sorting makes neighbours in the array neighbours on the circle. The one gap it cannot show,
    // from the last direction across ±pi to the first, is the starting value below.
    std::sort(own.begin(), own.end());
    // The arc is the circle without the widest gap between the squad's directions.
    double gapStart = own.back(), gapWidth = own.front() + kTwoPi - own.back();
    // With directions -3, 3 and 3.1 the gap across ±pi is about 0.18, but the one from -3 to 3 is
    // 6 and wins. The squad's arc then runs from 3 over pi to -3, as it should.
    for (size_t i = 1; i < own.size(); ++i) {
      if (own[i] - own[i - 1] > gapWidth) {
        gapWidth = own[i] - own[i - 1];
        gapStart = own[i - 1];
      }
    }
    for (int p = 0; p < PlantedCompany::kSize; ++p) {
      if (company.squadOf[p] == squad) continue;
      // The difference of two atan2 angles lies between -2 pi and 2 pi, and fmod keeps the sign of
      // its argument, so two full turns are added first. With a gap of width 6 starting at -3, a
      // stranger at 0 is 3 into the gap and passes; one at 3.05 is 6.05 in, past its end, and
      // fails.
      const double intoGap = std::fmod(angle[p] - gapStart + 2 * kTwoPi, kTwoPi);
      EXPECT_LT(intoGap, gapWidth) << "person " << p + 1 << " lies in the sector of squad " << squad + 1;
    }
  }
}

TEST(SociogramGroupLayout, EachSquadIsOneClusterAndInTheTargetLayoutOneSector) {
  const PlantedCompany company = MakePlantedCompany();
  for (const Variant& variant : kVariants) {
    SCOPED_TRACE(variant.name);
    const SociogramScene scene = BuildSociogramScene(InputOf(company), RequestFor(variant, company));
    const auto& positions = scene.layout.positions;
    double within = 0, all = 0;
    int withinPairs = 0, allPairs = 0;
    for (int p = 0; p < PlantedCompany::kSize; ++p)
      for (int q = p + 1; q < PlantedCompany::kSize; ++q) {
        const double d = Distance(positions[p], positions[q]);
        all += d;
        ++allPairs;
        if (company.squadOf[p] == company.squadOf[q]) {
          within += d;
          ++withinPairs;
        }
        // Two circles of this radius just touch at twice the radius, so touching is still allowed.
        EXPECT_GE(d, 2 * kPersonRadius) << "persons " << p + 1 << " and " << q + 1 << " overlap";
      }
    // The mean over all pairs includes the pairs within squads, so the limit is slightly stricter
    // than half the mean distance between strangers.
    EXPECT_LT(within / withinPairs, 0.5 * all / allPairs);
    // Sectors are demanded of the target layout only; a cluster in the free layout need not keep
    // to an arc around the origin.
    if (!variant.freeLayout) ExpectSquadsInSectors(scene.layout, company);
  }
}

// A person's ring under the status scheme lies where the report puts them, sectors or not.
TEST(SociogramGroupLayout, RingsStillMeanTheFigures) {
  const PlantedCompany company = MakePlantedCompany();
  for (RingScheme scheme : {RingScheme::Status, RingScheme::SociometricGroup}) {
    LayoutRequest request;
    request.scheme = scheme;
    request.subunits = company.subunits;
    // The layout is called directly on the data here, without a scene around it.
    const SociogramData data = BuildSociogramData(InputOf(company));
    const SociogramLayout layout = TargetLayout(data, request);
    // Has to stop the test on failure, because the ring numbers index this vector below.
    ASSERT_EQ(static_cast<int>(layout.rings.size()), RingCount(scheme));
    const std::vector<int> rings = RingsOfPersons(data, scheme);
    for (int p = 0; p < PlantedCompany::kSize; ++p) {
      EXPECT_NEAR(std::hypot(layout.positions[p].x, layout.positions[p].y), layout.rings[rings[p]].radius,
                  1e-6);
    }
  }
}

// Diagonal of the box around all persons' centres. It gives movements a scale, so that a limit
// holds whatever the size of the picture. The starting values lie beyond real coordinates, so the
// first person replaces all four.
double Diagonal(const SociogramLayout& layout) {
  double left = 1e300, right = -1e300, top = 1e300, bottom = -1e300;
  for (const WorldPoint& p : layout.positions) {
    left = std::min(left, p.x), right = std::max(right, p.x);
    top = std::min(top, p.y), bottom = std::max(bottom, p.y);
  }
  return std::hypot(right - left, bottom - top);
}

// One mark step, as the sociomatrix takes it: giver and receiver from 0, "" clears the cell.
struct MarkStep {
  const char* name;
  int giver, receiver;
  const char* mark;
};

const MarkStep kMarkSteps[] = {
    {"a new choice across the company", 3, 77, "+"},
    {"a new rejection in a squad", 12, 15, "-"},
    {"a choice withdrawn", 0, 1, ""},
    {"a choice turned into a rejection", 40, 41, "-"},
};

TEST(SociogramGroupLayout, AMarkStepMovesOnlyThePersonsItNames) {
  for (const Variant& variant : kVariants) {
    for (const MarkStep& step : kMarkSteps) {
      SCOPED_TRACE(std::string(variant.name) + ", " + step.name);
      // Made anew for each step, otherwise the marks of earlier steps would add up and the scenes
      // would differ by more than one mark.
      PlantedCompany company = MakePlantedCompany();
      const SceneRequest request = RequestFor(variant, company);
      auto before = std::make_shared<SociogramScene>(BuildSociogramScene(InputOf(company), request));
      // The receiver comes first, and both count from 1: the step from 3 to 77 sets cell (78, 4).
      company.marks.SetCells(step.receiver + 1, step.giver + 1, step.mark);
      SceneRequest next = request;
      next.previous = before;
      const SociogramScene after = BuildSociogramScene(InputOf(company), next);
      double moved = 0;
      int counted = 0;
      for (int p = 0; p < PlantedCompany::kSize; ++p) {
        // The two persons named by the mark may move any distance, so they stay out of the mean.
        if (p == step.giver || p == step.receiver) continue;
        moved += Distance(before->layout.positions[p], after.layout.positions[p]);
        ++counted;
      }
      // This bounds the mean, not each person: with a diagonal of 1000 the others may move 20 on
      // average, and a single one further.
      EXPECT_LT(moved / counted, 0.02 * Diagonal(after.layout));
    }
  }
}

TEST(SociogramGroupLayout, ARejectionNeverBringsTwoPersonsCloser) {
  // Pairs in one squad, in neighbouring squads and far apart; none of them marked before.
  const std::pair<int, int> pairs[] = {{0, 3}, {4, 13}, {22, 95}, {60, 63}, {149, 7}};
  for (const Variant& variant : kVariants) {
    for (const auto& [giver, receiver] : pairs) {
      SCOPED_TRACE(std::string(variant.name) + ", " + std::to_string(giver + 1) + " rejects " +
                   std::to_string(receiver + 1));
      PlantedCompany company = MakePlantedCompany();
      // If the cell already held a mark, the test would measure a replaced mark instead of an
      // added rejection.
      ASSERT_EQ(company.marks.Cells(receiver + 1, giver + 1), "");
      const SceneRequest request = RequestFor(variant, company);
      const SociogramScene without = BuildSociogramScene(InputOf(company), request);
      company.marks.SetCells(receiver + 1, giver + 1, "-");
      // Neither scene gets a previous one, so both are laid out from the same start and differ by
      // the rejection alone.
      const SociogramScene with = BuildSociogramScene(InputOf(company), request);
      // An unchanged distance is fine; the small allowance only absorbs rounding.
      EXPECT_GE(Distance(with.layout.positions[giver], with.layout.positions[receiver]),
                Distance(without.layout.positions[giver], without.layout.positions[receiver]) - 1e-9);
    }
  }
}

TEST(SociogramGroupLayout, PinnedPersonsStayWherePinned) {
  PlantedCompany company = MakePlantedCompany();
  for (const Variant& variant : kVariants) {
    SCOPED_TRACE(variant.name);
    SceneRequest request = RequestFor(variant, company);
    request.layout.pinned.resize(PlantedCompany::kSize);
    request.layout.pinned[5] = WorldPoint{1234.5, -321.25};
    // The origin is a pin like any other and must not be taken for a missing one.
    request.layout.pinned[140] = WorldPoint{0, 0};
    auto first = std::make_shared<SociogramScene>(BuildSociogramScene(InputOf(company), request));
    company.marks.SetCells(6, 141, "+");  // the pinned person 141 chooses person 6
    SceneRequest next = request;
    next.previous = first;
    const SociogramScene later = BuildSociogramScene(InputOf(company), next);
    // The element type is spelled out because first is not const and later is: the two addresses
    // have different pointer types, and a bare braced list could not deduce one.
    for (const SociogramLayout* picture :
         std::initializer_list<const SociogramLayout*>{&first->layout, &later.layout}) {
      const SociogramLayout& layout = *picture;
      // Compared exactly: a pin is handed through, not recomputed.
      EXPECT_EQ(layout.positions[5].x, 1234.5);
      EXPECT_EQ(layout.positions[5].y, -321.25);
      EXPECT_EQ(layout.positions[140].x, 0);
      EXPECT_EQ(layout.positions[140].y, 0);
      // The extent is measured from the origin and has to take in the whole circle of a person
      // pinned far out, here about 1275.6 plus the radius.
      EXPECT_GE(layout.extent, Distance(layout.positions[5], {}) + kPersonRadius - 1e-9);
    }
  }
}

// A pin beyond reach, from a file or a drag, is clamped to it along each axis; one of no number
// pins no one: the person goes where the layout puts them. Every place stays a number.
TEST(SociogramGroupLayout, PinsBeyondReachAreClampedAndPinsOfNoNumberIgnored) {
  const PlantedCompany company = MakePlantedCompany();
  const double infinity = std::numeric_limits<double>::infinity();
  for (const Variant& variant : kVariants) {
    SCOPED_TRACE(variant.name);
    SceneRequest request = RequestFor(variant, company);
    // Shows where person 7 goes without any pin, for the comparison below.
    const SociogramScene unpinned = BuildSociogramScene(InputOf(company), request);
    request.layout.pinned.resize(PlantedCompany::kSize);
    // Each axis is clamped by itself, so this pin ends in a corner of the reach and its direction
    // from the origin is not kept.
    request.layout.pinned[5] = WorldPoint{1e308, -infinity};
    // One coordinate that is not a number voids the whole pin, even though the other is usable.
    request.layout.pinned[7] = WorldPoint{std::nan(""), 3};
    request.layout.pinned[9] = WorldPoint{-2 * kWorldReach, kWorldReach / 2};
    const SociogramScene scene = BuildSociogramScene(InputOf(company), request);
    const SociogramLayout& layout = scene.layout;
    EXPECT_EQ(layout.positions[5].x, kWorldReach);
    EXPECT_EQ(layout.positions[5].y, -kWorldReach);
    EXPECT_EQ(layout.positions[9].x, -kWorldReach);
    EXPECT_EQ(layout.positions[9].y, kWorldReach / 2);
    // In the target layout the pins of persons 5 and 9 must not shift person 7 at all. For the
    // free layout only the checks on all positions below apply to them.
    if (!variant.freeLayout) {
      EXPECT_EQ(layout.positions[7].x, unpinned.layout.positions[7].x);
      EXPECT_EQ(layout.positions[7].y, unpinned.layout.positions[7].y);
    }
    for (const WorldPoint& p : layout.positions) {
      // Checked before the range, since std::max can hide a NaN: std::max(5.0, NaN) returns 5.
      ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
      EXPECT_LE(std::max(std::abs(p.x), std::abs(p.y)), kWorldReach);
    }
    EXPECT_TRUE(std::isfinite(layout.extent));
  }
}

}  // namespace

namespace {

TEST(SociogramScope, SubunitLevelsPersonsWithinStepsAndTheWholeGroupsFigures) {
  const PlantedCompany company = MakePlantedCompany();
  // Spacing around names and slashes is evened out, the empty name is dropped and the result is
  // sorted. The second platoon is offered once although it is named only as the parent of its
  // squads.
  const std::vector<std::string> choices =
      SubunitChoices({Ansi(" 2 взвод /1 відділення"), "", Ansi("1 взвод"), Ansi("2 взвод / 2 відділення")});
  EXPECT_EQ(choices,
            (std::vector<std::string>{Ansi("1 взвод"), Ansi("2 взвод"), Ansi("2 взвод / 1 відділення"),
                                      Ansi("2 взвод / 2 відділення")}));
  // Choosing a platoon takes in the persons of all its squads: three squads of ten, indices 30 to
  // 59.
  const std::vector<int> platoon = PersonsOfSubunit(company.subunits, Ansi("2 взвод"));
  ASSERT_EQ(platoon.size(), 30u);
  EXPECT_EQ(platoon.front(), 30);
  EXPECT_EQ(platoon.back(), 59);
  EXPECT_EQ(PersonsOfSubunit(company.subunits, Ansi("2 взвод / 3 відділення")).size(), 10u);

  // The reference for the scoped scene below. The expected list of neighbours counts from 0, is
  // sorted and includes the person asked about; number 6, who both chooses and is chosen, appears
  // once.
  const SociogramData whole = BuildSociogramData(InputOf(company));
  // Person 1 chooses 2, 3, 6 and 14 of squad 2; is chosen by 10, 9, 6 and by 148 of the last
  // squad; is rejected by 90.
  EXPECT_EQ(PersonsWithinSteps(whole, 0, 1), (std::vector<int>{0, 1, 2, 5, 8, 9, 13, 89, 147}));
  EXPECT_GT(PersonsWithinSteps(whole, 0, 2).size(), 7u);

  SceneRequest request;
  request.scope = platoon;
  const SociogramScene scene = BuildSociogramScene(InputOf(company), request);
  ASSERT_EQ(scene.data.PersonCount(), 30);
  for (int p = 0; p < 30; ++p) {
    // Inside the scene persons are indexed from 0 again, but keep their number in the company:
    // index 0 is person 31.
    EXPECT_EQ(scene.data.NumberOf(p), platoon[p] + 1);
    // Figures and standings come from the whole group, so a choice from another platoon still
    // counts although its tie is not in the scene.
    EXPECT_EQ(scene.data.figures.persons[p].choicesReceived,
              whole.figures.persons[platoon[p]].choicesReceived);
    EXPECT_EQ(scene.data.standings[p].group, whole.standings[platoon[p]].group);
  }
  // Both ends of a tie are scene indices and have to go through platoon first. Squads 3, 4 and 5
  // divided by 3 give 1, the second platoon.
  for (const Tie& tie : scene.data.ties) {
    EXPECT_EQ(company.squadOf[platoon[tie.from]] / 3, 1);
    EXPECT_EQ(company.squadOf[platoon[tie.to]] / 3, 1);
  }
}

}  // namespace

namespace {

// The planted company's first platoon: each person gives 3 "+" in their squad and 1 "+" to
// another squad (persons 0, 1, 2 of a squad to the next squad, 4, 5, 6 to a later one...), the
// last of each squad one "-" far off.
TEST(SubunitFigures, InsideAndAcrossAndTheSubunitsOwnIndices) {
  const PlantedCompany company = MakePlantedCompany();
  const std::vector<SubunitFigures> figures =
      FiguresBySubunit(company.marks, PlantedCompany::kSize, company.subunits);
  // Each level has its own entry, five platoons and fifteen squads, with a platoon standing before
  // its squads.
  ASSERT_EQ(figures.size(), 5u + 15u);
  const SubunitFigures& squad = figures[1];  // "1 взвод / 1 відділення"
  EXPECT_EQ(squad.name, Ansi("1 взвод / 1 відділення"));
  EXPECT_EQ(squad.size, 10);
  // Ten persons giving 3 choices each inside and 1 each outside make 30 and 10.
  EXPECT_EQ(squad.choicesInside, 30);
  EXPECT_EQ(squad.choicesAcross, 10);
  EXPECT_EQ(squad.rejectionsInside, 0);
  EXPECT_EQ(squad.rejectionsAcross, 1);
  // Five mutual pairs among 10 persons: 10 mutual choices, unity 10 / (10 * 9).
  EXPECT_DOUBLE_EQ(squad.within.unity, 10.0 / 90);
  EXPECT_EQ(squad.within.disunity, 0);
  ASSERT_EQ(squad.within.persons.size(), 10u);
  // Only marks from the squad itself count here: 6, 9 and 10 choose person 1, and the choice by
  // 148 from the last squad is left out.
  EXPECT_EQ(squad.within.persons[0].choicesReceived, 3);

  const SubunitFigures& platoon = figures[0];  // "1 взвод": its squads' choices to each other count inside
  EXPECT_EQ(platoon.name, Ansi("1 взвод"));
  EXPECT_EQ(platoon.size, 30);
  // Thirty persons give 4 choices each. The squads alone hold 90 of them, so more than 90 inside
  // shows that choices between squads of one platoon count as inside.
  EXPECT_EQ(platoon.choicesInside + platoon.choicesAcross, 120);
  EXPECT_GT(platoon.choicesInside, 90);

  // A sub-unit of one person has no figures of its own; persons beyond n are left out.
  const auto single = FiguresBySubunit(company.marks, 3, {Ansi("А"), Ansi("Б"), Ansi("Б"), Ansi("В")});
  // With n = 3 the fourth name is not read, which leaves one sub-unit of one person and one of
  // two.
  ASSERT_EQ(single.size(), 2u);
  EXPECT_EQ(single[0].size, 1);
  EXPECT_TRUE(single[0].within.persons.empty());
  EXPECT_EQ(single[1].size, 2);
}

}  // namespace
