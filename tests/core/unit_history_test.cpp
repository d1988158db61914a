/*
 * Builds small sociometric tests by hand, joins them into one history over time and checks what it
 * says of persons, of sub-units and of the periods between neighbouring tests. TestOf turns a
 * fixture into a dated test, and LeavingAndReturning lines up three of them, which cases pass
 * straight to BuildUnitHistory or alter first. Tests and places in a roster count from 0 in the
 * history, with -1 for a test the person missed, while marks in a fixture count persons from 1.
 * The cases share no state, since each builds its own tests.
 */
#include <algorithm>
#include <tuple>

#include "TestSupport.h"
#include "comparison/UnitHistory.h"
#include "platform/core/PlatformError.h"
#include "roster/NameKey.h"

namespace {

// Entry i of `subunits` belongs to the person at place i of the fixture, so a case that reorders
// the roster has to reorder this list with it.
HistoryTest TestOf(const GroupFixture& group, const std::string& date,
                   std::vector<std::string> subunits = {}) {
  HistoryTest test{ComparedTestFromTables(group.MarkedMatrix(), group.Roster(), group.Size(), "тест " + date),
                   date};
  test.test.subunits = std::move(subunits);
  // Leaves one entry per person. A caller that names no sub-units, such as the run flags case with
  // its four persons, gets four empty strings.
  test.test.subunits.resize(group.persons.size());
  return test;
}

// Gives everyone the same rank, so persons differ by name alone. The names are stored converted by
// Ansi, which is why later checks convert their literals before comparing.
Persons Named(const std::vector<const char*>& names) {
  Persons persons;
  for (const char* name : names) persons.emplace_back(Ansi("солдат"), Ansi(name));
  return persons;
}

// Matches the whole converted name and returns an index into history.persons. A person joined by a
// link under two spellings is found under the later one.
int PersonNamed(const UnitHistory& history, const char* name) {
  for (int i = 0; i < static_cast<int>(history.persons.size()); ++i)
    if (history.persons[i].name == Ansi(name)) return i;
  // Throwing ends the test with the missing name in the message; a returned -1 would make the
  // callers index outside the vector.
  throw std::runtime_error(std::string("no person ") + name);
}

// Адамчук, Бойко and Вовк in every test; Гнатюк misses the second and comes back; Дорош arrives
// in the third; Євтух leaves after the second.
std::vector<HistoryTest> LeavingAndReturning() {
  // A mark is giver, receiver, sign: {3, 4, "-"} is a rejection that the third person gives and
  // the fourth receives.
  const GroupFixture first{Named({"Адамчук А.А.", "Бойко Б.Б.", "Вовк В.В.", "Гнатюк Г.Г."}),
                           {{1, 2, "+"}, {2, 1, "+"}, {2, 3, "+"}, {3, 4, "-"}, {4, 1, "+"}, {4, 2, "+"}}};
  // The first two persons swap places here, so a history that matched persons by position instead
  // of by name would join the wrong ones.
  const GroupFixture second{Named({"Бойко Б.Б.", "Адамчук А.А.", "Вовк В.В.", "Євтух Є.Є."}),
                            {{2, 1, "+"}, {1, 2, "+"}, {3, 4, "+"}, {4, 3, "-"}}};
  const GroupFixture third{Named({"Гнатюк Г.Г.", "Адамчук А.А.", "Бойко Б.Б.", "Вовк В.В.", "Дорош Д.Д."}),
                           {{2, 3, "+"}, {3, 4, "+"}, {5, 1, "+"}, {1, 2, "+"}, {4, 5, "-"}}};
  return {TestOf(first, "2026-03-01", {"1", "1", "2", "2"}),
          TestOf(second, "2026-04-01", {"1", "1", "2", "2"}),
          TestOf(third, "2026-05-01", {"2", "1", "1", "2", "2"})};
}

TEST(UnitHistory, FollowsAPersonWhoLeavesAndReturns) {
  const UnitHistory history = BuildUnitHistory(LeavingAndReturning());
  // Four persons from the first test, one new in the second and one new in the third.
  ASSERT_EQ(history.persons.size(), 6u);
  const HistoryPerson& returning = history.persons[PersonNamed(history, "Гнатюк Г.Г.")];
  // Fourth in the first test, absent from the second, first in the third. Being present at both
  // ends, this person counts as neither gone nor new, despite the gap.
  EXPECT_EQ(returning.places, (std::vector<int>{3, -1, 0}));
  EXPECT_FALSE(returning.left);
  EXPECT_FALSE(returning.arrived);
  // Figures run parallel to places and are empty where the place is -1. The one choice received in
  // the third test is {5, 1, "+"}.
  EXPECT_FALSE(returning.figures[1]);
  EXPECT_EQ(returning.figures[2]->choicesReceived, 1);
  EXPECT_EQ(history.persons[PersonNamed(history, "Адамчук А.А.")].places, (std::vector<int>{0, 1, 1}));
  const HistoryPerson& arrived = history.persons[PersonNamed(history, "Дорош Д.Д.")];
  EXPECT_EQ(PersonFlags(arrived), (std::vector<std::string>{"новий у підрозділі"}));
  const HistoryPerson& left = history.persons[PersonNamed(history, "Євтух Є.Є.")];
  // Present in the middle test alone, this person is flagged as gone and not as new as well.
  EXPECT_EQ(left.places, (std::vector<int>{-1, 3, -1}));
  EXPECT_EQ(PersonFlags(left), (std::vector<std::string>{"вибув"}));
  // Persons stand in the order they first appear.
  EXPECT_EQ(history.persons[0].name, Ansi("Адамчук А.А."));
  EXPECT_EQ(history.persons[5].name, Ansi("Дорош Д.Д."));
  // One person drops out after the second test and another appears in the third, but their names
  // are too far apart to be proposed as one person.
  EXPECT_TRUE(history.suggestions.empty());
}

// Compares each neighbouring pair anew with CompareTests and expects the same counts in the
// history. The fixtures are already in date order, so period `from` spans tests `from` and `from +
// 1`.
TEST(UnitHistory, PeriodCountsAreTheComparisonsOwn) {
  const std::vector<HistoryTest> tests = LeavingAndReturning();
  const UnitHistory history = BuildUnitHistory(tests);
  ASSERT_EQ(history.periods.size(), 2u);
  for (int from = 0; from < 2; ++from) {
    SCOPED_TRACE(from);
    const Comparison comparison = CompareTests(tests[from].test, tests[from + 1].test);
    for (int sort = 0; sort < kTieSortCount; ++sort) {
      const TieChange &a = history.periods[from].ties[sort], &b = comparison.ties[sort];
      EXPECT_EQ(std::tie(a.before, a.after, a.formed, a.broken, a.kept),
                std::tie(b.before, b.after, b.formed, b.broken, b.kept));
    }
    // An assertion and not an expectation, because the loop below uses the same index in both
    // lists.
    ASSERT_EQ(history.periods[from].subunits.size(), comparison.subunits.size());
    for (size_t u = 0; u < comparison.subunits.size(); ++u)
      for (int sort = 0; sort < kTieSortCount; ++sort) {
        const TieChange &a = history.periods[from].subunits[u].ties[sort],
                        &b = comparison.subunits[u].ties[sort];
        EXPECT_EQ(std::tie(a.before, a.after, a.formed, a.broken, a.kept),
                  std::tie(b.before, b.after, b.formed, b.broken, b.kept));
      }
    // The middle test is checked from both sides: its cohesion as the end of period 0 and its
    // unity as the start of period 1.
    EXPECT_EQ(history.groups[from].unity, comparison.groupBefore.unity);
    EXPECT_EQ(history.groups[from + 1].cohesion, comparison.groupAfter.cohesion);
  }
  // The second period, within sub-unit 1 of the later test (Адамчук and Бойко): their mutual
  // choice becomes one choice; sub-unit 2 holds only Вовк of the persons in both tests.
  const HistoryPeriod& second = history.periods[1];
  ASSERT_EQ(second.subunits.size(), 2u);
  EXPECT_EQ(second.subunits[0].name, "1");
  const TieChange& choicesIn1 = second.subunits[0].ties[static_cast<int>(TieSort::Choice)];
  // Before, the two choose each other, which makes 2. After, only {2, 3, "+"} stays inside the
  // sub-unit, because the other person now chooses the fourth, so 1 is left and it is a kept one.
  EXPECT_EQ(std::tie(choicesIn1.before, choicesIn1.after, choicesIn1.kept), std::make_tuple(2LL, 1LL, 1LL));
  const TieChange& choicesIn2 = second.subunits[1].ties[static_cast<int>(TieSort::Choice)];
  // The one person counted here has nobody to choose inside the sub-unit, so both counts are 0
  // although that person gives and receives marks elsewhere.
  EXPECT_EQ(std::tie(choicesIn2.before, choicesIn2.after), std::make_tuple(0LL, 0LL));
}

TEST(UnitHistory, SubunitsPerTest) {
  const UnitHistory history = BuildUnitHistory(LeavingAndReturning());
  ASSERT_EQ(history.subunits.size(), 2u);
  const SubunitHistory& first = history.subunits[0];
  EXPECT_EQ(first.name, "1");
  // The figures are optional for each test, so their presence is asserted before they are read.
  ASSERT_TRUE(first.tests[0]);
  EXPECT_EQ(first.tests[0]->size, 2);
  EXPECT_EQ(first.tests[0]->choicesInside, 2);
  // Only choices given outwards count as across: {2, 3, "+"} does, while {4, 1, "+"} and {4, 2,
  // "+"} come in from the other sub-unit and do not.
  EXPECT_EQ(first.tests[0]->choicesAcross, 1);
  EXPECT_EQ(history.subunits[1].tests[0]->rejectionsInside, 1);
  EXPECT_EQ(history.subunits[1].tests[2]->size, 3);
}

// Sub-units stand in the order given, the history's and each period's alike, each with its own
// figures; none given, in byte order.
TEST(UnitHistory, SubunitsInTheOrderGiven) {
  std::vector<HistoryTest> tests = LeavingAndReturning();
  // The new names make the two orders disagree: as bytes "10" comes before "2", as numbers it
  // comes after.
  for (HistoryTest& test : tests)
    for (std::string& subunit : test.test.subunits)
      subunit = Ansi(subunit == "1" ? "10-й взвод" : "2-й взвод");
  // std::stoi reads the leading digits and stops at the hyphen. It throws on a name without a
  // leading number, so this comparator suits only names like the ones above.
  const auto byNumber = [](const std::string& a, const std::string& b) {
    return std::stoi(a) < std::stoi(b);
  };
  const UnitHistory plain = BuildUnitHistory(tests);
  const UnitHistory ordered = BuildUnitHistory(tests, {}, {}, byNumber);
  ASSERT_EQ(plain.subunits.size(), 2u);
  ASSERT_EQ(ordered.subunits.size(), 2u);
  EXPECT_EQ(plain.subunits[0].name, Ansi("10-й взвод"));
  EXPECT_EQ(ordered.subunits[0].name, Ansi("2-й взвод"));
  EXPECT_EQ(ordered.subunits[1].name, Ansi("10-й взвод"));
  for (size_t u = 0; u < 2; ++u)
    for (size_t t = 0; t < tests.size(); ++t) {
      const std::optional<SubunitFigures>& a = ordered.subunits[u].tests[t];
      // With two sub-units in opposite orders, 1 - u finds in one list the sub-unit that stands at
      // u in the other.
      const std::optional<SubunitFigures>& b = plain.subunits[1 - u].tests[t];
      ASSERT_EQ(a.has_value(), b.has_value());
      if (a) {
        EXPECT_EQ(std::tie(a->size, a->choicesInside, a->rejectionsInside, a->choicesAcross),
                  std::tie(b->size, b->choicesInside, b->rejectionsInside, b->choicesAcross));
      }
    }
  for (size_t from = 0; from < plain.periods.size(); ++from) {
    const std::vector<SubunitTieChanges>& a = ordered.periods[from].subunits;
    const std::vector<SubunitTieChanges>& b = plain.periods[from].subunits;
    ASSERT_EQ(a.size(), 2u);
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(a[0].name, Ansi("2-й взвод"));
    EXPECT_EQ(b[0].name, Ansi("10-й взвод"));
    for (size_t u = 0; u < 2; ++u)
      for (int sort = 0; sort < kTieSortCount; ++sort) {
        const TieChange &x = a[u].ties[sort], &y = b[1 - u].ties[sort];
        EXPECT_EQ(std::tie(x.before, x.after, x.formed, x.broken, x.kept),
                  std::tie(y.before, y.after, y.formed, y.broken, y.kept));
      }
  }
}

TEST(UnitHistory, OrdersTestsByDateUndatedLast) {
  std::vector<HistoryTest> tests = LeavingAndReturning();
  std::swap(tests[0], tests[2]);
  // After the swap and the insertion the order is second, third, second, first, and the copy in
  // front loses its date.
  tests.insert(tests.begin(), tests[1]);
  tests.front().date.clear();
  // Compared as plain text, an empty date would come before the others, so putting it last needs a
  // rule of its own.
  OrderTestsByDate(tests);
  EXPECT_EQ(tests[0].date, "2026-03-01");
  EXPECT_EQ(tests[1].date, "2026-04-01");
  EXPECT_EQ(tests[2].date, "2026-05-01");
  EXPECT_EQ(tests[3].date, "");
}

TEST(UnitHistory, SuggestsARenamedPersonAndTheLinkJoinsThem) {
  std::vector<HistoryTest> tests = LeavingAndReturning();
  // The last name differs from the one in the second test by its first letter alone, so one person
  // seems to leave and another to arrive.
  const GroupFixture renamed{Named({"Гнатюк Г.Г.", "Адамчук А.А.", "Бойко Б.Б.", "Вовк В.В.", "Евтух Є.Є."}),
                             {{2, 3, "+"}}};
  tests[2] = TestOf(renamed, "2026-05-01");
  const UnitHistory history = BuildUnitHistory(tests);
  ASSERT_EQ(history.suggestions.size(), 1u);
  const SuggestedMatch match = history.suggestions[0];
  EXPECT_EQ(history.persons[match.earlier].name, Ansi("Євтух Є.Є."));
  EXPECT_EQ(history.persons[match.later].name, Ansi("Евтух Є.Є."));

  const auto link = LinkOfSuggestion(history, match);
  // Each side of a link is a test and a place in it: fourth in the second test, fifth in the
  // third.
  EXPECT_EQ(link.first, (PersonPlace{1, 3}));
  EXPECT_EQ(link.second, (PersonPlace{2, 4}));
  const UnitHistory confirmed = BuildUnitHistory(tests, {link});
  EXPECT_EQ(confirmed.persons.size(), history.persons.size() - 1);
  EXPECT_TRUE(confirmed.suggestions.empty());
  const HistoryPerson& joined = confirmed.persons[PersonNamed(confirmed, "Евтух Є.Є.")];
  // Joined, the person is present in the last test and no longer counts as gone, but still missed
  // the first and so stays new.
  EXPECT_EQ(joined.places, (std::vector<int>{-1, 3, 4}));
  EXPECT_TRUE(joined.linkedByHand);
  EXPECT_EQ(PersonFlags(joined), (std::vector<std::string>{"новий у підрозділі"}));
}

TEST(UnitHistory, NoSuggestionWhenTwoNamesAreAsClose) {
  std::vector<HistoryTest> tests = LeavingAndReturning();
  // The last two names each differ by one letter from the one that left. With no single closest
  // candidate, nothing is proposed.
  const GroupFixture two{
      Named({"Гнатюк Г.Г.", "Адамчук А.А.", "Бойко Б.Б.", "Вовк В.В.", "Евтух Є.Є.", "Євтух Е.Є."}), {}};
  tests[2] = TestOf(two, "2026-05-01");
  EXPECT_TRUE(BuildUnitHistory(tests).suggestions.empty());
}

TEST(UnitHistory, RefusesLinksItCannotKeep) {
  const std::vector<HistoryTest> tests = LeavingAndReturning();
  // A link is refused when both ends lie in one test, when it names a fourth test of three, or
  // when it names a tenth person in a roster of four.
  EXPECT_THROW(BuildUnitHistory(tests, {{{0, 0}, {0, 1}}}), PlatformError);
  EXPECT_THROW(BuildUnitHistory(tests, {{{0, 0}, {3, 0}}}), PlatformError);
  EXPECT_THROW(BuildUnitHistory(tests, {{{0, 0}, {1, 9}}}), PlatformError);
  // Гнатюк of the first test and Євтух of the second are in no test together: a link may join them.
  const UnitHistory linked = BuildUnitHistory(tests, {{{0, 3}, {1, 3}}});
  // The first person had a gap in the second test and the other was present only there, so
  // together they fill all three places.
  EXPECT_EQ(linked.persons[PersonNamed(linked, "Гнатюк Г.Г.")].places, (std::vector<int>{3, 3, 0}));
}

// Four persons; Яременко receives every "-" and no "+" in all three tests; Адамчук's "+" fall from
// two to one to none.
TEST(UnitHistory, RunFlagsOnAHandMadeFixture) {
  const Persons persons = Named({"Адамчук А.А.", "Бойко Б.Б.", "Вовк В.В.", "Яременко Я.Я."});
  // Adds the five marks common to the three tests, so each call lists only what differs. It refers
  // to `persons` instead of copying it, so it must not outlive that variable.
  const auto test = [&](std::vector<Mark> marks) {
    marks.insert(marks.end(), {{1, 2, "+"}, {1, 4, "-"}, {2, 3, "+"}, {2, 4, "-"}, {3, 4, "-"}});
    return GroupFixture{persons, std::move(marks)};
  };
  const GroupFixture first = test({{3, 1, "+"}, {4, 1, "+"}, {4, 2, "-"}});
  const GroupFixture second = test({{3, 1, "+"}, {4, 2, "+"}, {4, 3, "-"}});
  const GroupFixture third = test({{3, 2, "+"}, {4, 2, "+"}, {4, 3, "-"}});
  const UnitHistory history = BuildUnitHistory(
      {TestOf(first, "2026-01-01"), TestOf(second, "2026-02-01"), TestOf(third, "2026-03-01")});
  const HistoryPerson& rejected = history.persons[3];
  EXPECT_EQ(rejected.isolatedRun, 3);
  EXPECT_EQ(rejected.rejectedRun, 3);
  EXPECT_EQ(rejected.groups[0], SignificanceGroup::Rejected);
  // Both runs cover all three tests, and the flags come in this order in the text.
  EXPECT_EQ(PersonFlags(rejected),
            (std::vector<std::string>{"ізольований у 3 тестах поспіль", "відхилений у 3 тестах поспіль"}));
  const HistoryPerson& falling = history.persons[0];
  // The run counts falls and not tests: 2 to 1 and 1 to 0 make two. Only the last test leaves this
  // person without a "+", and an isolation run of one raises no flag.
  EXPECT_EQ(falling.fallingRun, 2);
  EXPECT_EQ(falling.isolatedRun, 1);
  EXPECT_EQ(PersonFlags(falling), (std::vector<std::string>{"падає 2 тести поспіль"}));
  // Holds indices into history.persons, the rejected person before the falling one.
  EXPECT_EQ(history.attention, (std::vector<int>{3, 0}));
  // If three persons each place one "-" at random among three others, all of them hit the same
  // given person with a chance of 1/27, about 0.037.
  EXPECT_LT(rejected.lastP, 0.05);
}

TEST(NameKeyDistance, CountsLettersUpToTheLimit) {
  EXPECT_EQ(NameKeyDistance(U"коваленко", U"коваленко", 2), 0);
  EXPECT_EQ(NameKeyDistance(U"коваленко", U"коваленка", 2), 1);
  // Two neighbouring letters changing places cost 2, not 1.
  EXPECT_EQ(NameKeyDistance(U"коваленко", U"ковалнеко", 2), 2);
  // The true distance is 4. Past the limit the function answers limit + 1, here 3, which means no
  // more than "too far".
  EXPECT_EQ(NameKeyDistance(U"коваленко", U"бондаренко", 2), 3);
  EXPECT_EQ(NameKeyDistance(U"ab", U"abcde", 2), 3);
}

TEST(UnitHistory, OneTestAloneHasNoPeriods) {
  // A period needs two tests, while the group figures exist for the single one.
  const UnitHistory history = BuildUnitHistory({LeavingAndReturning()[0]});
  EXPECT_TRUE(history.periods.empty());
  ASSERT_EQ(history.groups.size(), 1u);
  EXPECT_EQ(history.persons.size(), 4u);
  EXPECT_TRUE(history.attention.empty());
}

// Where the chart's x axis puts each test: by the days between them, the undated one after.
TEST(UnitHistory, TestTimelineFollowsTheDates) {
  struct Case {
    const char* name;
    std::vector<std::string> dates;
    std::vector<double> places;
  };
  // Places run from 0 to 1. In the first case the gaps are 10 and 30 days, so the middle test
  // stands at 10 / 40 = 0.25. In the second the one gap of 20 days is repeated for the undated
  // test. Two tests on one day have no span to divide by and are spread evenly, and a lone test
  // stands in the middle.
  const Case cases[] = {
      {"by days", {"2026-03-01", "2026-03-11", "2026-04-10"}, {0, 0.25, 1}},
      {"undated one average gap on", {"2026-03-01", "2026-03-21", ""}, {0, 0.5, 1}},
      {"one date only: even", {"2026-03-01", "", ""}, {0, 0.5, 1}},
      {"one day only: even", {"2026-03-01", "2026-03-01"}, {0, 1}},
      {"a date that is no date", {"2026-02-30", "2026-03-01", "2026-03-03"}, {0, 0.5, 1}},
      {"alone", {"2026-03-01"}, {0.5}},
      {"none", {}, {}},
  };
  for (const Case& c : cases) {
    const std::vector<double> places = TestTimeline(c.dates);
    ASSERT_EQ(places.size(), c.places.size()) << c.name;
    for (size_t t = 0; t < places.size(); ++t)
      EXPECT_NEAR(places[t], c.places[t], 1e-12) << c.name << " " << t;
  }
  EXPECT_EQ(TestDateText("2026-03-01"), "01.03.2026");
  EXPECT_EQ(TestDateText(""), "без дати");
}

}  // namespace
