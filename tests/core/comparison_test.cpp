#include "comparison/Comparison.h"

#include <algorithm>
#include <tuple>

#include "TestSupport.h"
#include "comparison/ComparisonScenes.h"
#include "comparison/ComparisonText.h"
#include "tests/support/NameKeyCases.h"

namespace {

// Goes through the matrix, roster and count text instead of filling the input directly, so these
// comparisons also depend on the table reading. Both sides of a comparison get the same default
// label, which therefore cannot tell them apart.
ComparedTest TestOf(const GroupFixture& group, const char* label = "тест") {
  return ComparedTestFromTables(group.MarkedMatrix(), group.Roster(), group.Size(), label);
}

// Persons named by one Latin letter each ("A", "B", ...), all soldiers.
Persons Named(const std::string& letters) {
  // The letter at position k becomes person k + 1 in the marks and index k in its own test: with
  // "ABC", the mark {1, 3, "+"} means A chooses C.
  Persons persons;
  for (const char c : letters) persons.emplace_back(Ansi("солдат"), std::string(1, c));
  return persons;
}

// The names of the persons in both tests, by comparison index.
std::string NameOf(const Comparison& comparison, int person) { return comparison.persons[person].name; }

// Joins the two names in the order the pair stores them, so an expected "A-B" also fixes which
// person comes first.
std::vector<std::string> PairNames(const Comparison& comparison, const std::vector<ComparedPair>& pairs) {
  std::vector<std::string> names;
  names.reserve(pairs.size());
  for (const auto& [a, b] : pairs) names.push_back(NameOf(comparison, a) + "-" + NameOf(comparison, b));
  return names;
}

// Keeps the order of the given indices, so comparing the result with a vector checks the order of
// the list as well as its members.
std::vector<std::string> NamesOf(const Comparison& comparison, const std::vector<int>& persons) {
  std::vector<std::string> names;
  names.reserve(persons.size());
  for (const int p : persons) names.push_back(NameOf(comparison, p));
  return names;
}

// (before, after, formed, broken, kept) of one kind of tie.
using Counts = std::tuple<long long, long long, long long, long long, long long>;
Counts CountsOf(const Comparison& comparison, TieSort sort) {
  // The enum value is the index into ties, so the order of TieSort and the order of that array
  // have to stay in step.
  const TieChange& t = comparison.ties[static_cast<int>(sort)];
  return {t.before, t.after, t.formed, t.broken, t.kept};
}

// Returns a reference into comparison.persons, so the comparison must outlive it. With repeated
// names the first match wins; an unknown name throws, which fails the test instead of reading a
// wrong person.
const ComparedPerson& PersonNamed(const Comparison& comparison, const std::string& name) {
  for (const ComparedPerson& person : comparison.persons)
    if (person.name == name) return person;
  throw std::runtime_error("no person " + name);
}

// Two sub-units. A and B stay in 1, C moves from 2 to 1, D and E stay in 2; F (no sub-unit) leaves,
// G arrives in 2. A tie counts in a sub-unit when both its persons are in both tests and in that
// sub-unit in the later one.
TEST(Comparison, TiesPerSubunitOfTheLaterTest) {
  const GroupFixture before{
      Named("ABCDEF"),
      {{1, 2, "+"}, {2, 1, "+"}, {1, 3, "+"}, {3, 4, "-"}, {4, 3, "-"}, {4, 5, "+"}, {6, 1, "+"}}};
  // B A D C E G
  const GroupFixture after{
      Named("BADCEG"),
      {{2, 1, "+"}, {2, 4, "+"}, {3, 5, "+"}, {5, 3, "+"}, {4, 3, "-"}, {1, 4, "-"}, {6, 3, "+"}}};
  ComparedTest earlier = TestOf(before, "було");
  earlier.subunits = {"1", "1", "2", "2", "2", ""};
  ComparedTest later = TestOf(after, "стало");
  later.subunits = {"1", "1", "2", "1", "2", "2"};
  const Comparison c = CompareTests(earlier, later);
  ASSERT_EQ(c.subunits.size(), 2u);
  EXPECT_EQ(c.subunits[0].name, "1");
  EXPECT_EQ(c.subunits[1].name, "2");
  const auto counts = [&](int subunit, TieSort sort) {
    const TieChange& t = c.subunits[subunit].ties[static_cast<int>(sort)];
    return Counts{t.before, t.after, t.formed, t.broken, t.kept};
  };
  // In 1: A-B kept, B-A broken, A-C (across the sub-units before) kept; B rejects C anew.
  EXPECT_EQ(counts(0, TieSort::Choice), Counts(3, 2, 0, 1, 2));
  EXPECT_EQ(counts(0, TieSort::Rejection), Counts(0, 1, 1, 0, 0));
  EXPECT_EQ(counts(0, TieSort::MutualChoice), Counts(1, 0, 0, 1, 0));
  EXPECT_EQ(c.subunits[0].ties[static_cast<int>(TieSort::Choice)].Jaccard(), std::optional<double>(2.0 / 3));
  // In 2: D-E kept, E-D formed, a mutual choice formed; C and D's rejections now cross sub-units,
  // G's choice of D is a newcomer's.
  EXPECT_EQ(counts(1, TieSort::Choice), Counts(1, 2, 1, 0, 1));
  EXPECT_EQ(counts(1, TieSort::Rejection), Counts(0, 0, 0, 0, 0));
  EXPECT_EQ(counts(1, TieSort::MutualChoice), Counts(0, 1, 1, 0, 0));
  EXPECT_EQ(c.subunits[1].ties[static_cast<int>(TieSort::Rejection)].Jaccard(), std::nullopt);
  // The whole group counts the ties across sub-units too.
  EXPECT_EQ(CountsOf(c, TieSort::Rejection), Counts(2, 2, 1, 1, 1));

  // The text of the window and the documents, "Підрозділ" first.
  const auto rows = SubunitTieRows(c, '.');
  ASSERT_EQ(rows.size(), 2u * kTieSortCount);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"1", "вибір", "3", "2", "0", "1", "2", "1", "0.667"}));
  EXPECT_EQ(rows[kTieSortCount + 2][0], "2");

  // Swapped, the sub-units are the other test's: C counts in 2 and its rejections with D inside.
  const Comparison swapped = CompareTests(later, earlier);
  ASSERT_EQ(swapped.subunits.size(), 2u);
  const TieChange& rejectionsIn2 = swapped.subunits[1].ties[static_cast<int>(TieSort::Rejection)];
  EXPECT_EQ(std::tie(rejectionsIn2.before, rejectionsIn2.after), std::make_tuple(1LL, 2LL));
  // Without sub-units in the later test, none.
  later.subunits.clear();
  EXPECT_TRUE(CompareTests(earlier, later).subunits.empty());
}

TEST(Comparison, PairsPersonsByTheNameKeyOfTheImport) {
  for (const NameKeyCase& c : kNameKeyCases) {
    SCOPED_TRACE(c.name);
    const GroupFixture before{{{Ansi("солдат"), Ansi(c.first)}, {Ansi("солдат"), Ansi("Бойко Б.Б.")}},
                              {{1, 2, "+"}}};
    const GroupFixture after{{{Ansi("солдат"), Ansi("Бойко Б.Б.")}, {Ansi("солдат"), Ansi(c.second)}},
                             {{2, 1, "+"}}};
    const Comparison comparison = CompareTests(TestOf(before), TestOf(after));
    ASSERT_EQ(comparison.persons.size(), c.same ? 2u : 3u);
    EXPECT_EQ(comparison.persons[1].presence, c.same ? Presence::Both : Presence::Arrived);
    EXPECT_EQ(CountsOf(comparison, TieSort::Choice), c.same ? Counts(1, 1, 0, 0, 1) : Counts(0, 0, 0, 0, 0));
  }
}

TEST(Comparison, IdenticalTestsChangeNothing) {
  const GroupFixture group = WorkedExampleGroup();
  const Comparison c = CompareTests(TestOf(group), TestOf(group));
  ASSERT_EQ(c.persons.size(), 3u);
  for (const ComparedPerson& person : c.persons) {
    EXPECT_EQ(person.presence, Presence::Both);
    // Nobody is renumbered here, so the index in the earlier test equals the index in the later
    // one.
    EXPECT_EQ(person.before, person.after);
    EXPECT_FALSE(person.RankChanged());
    EXPECT_EQ(person.StatusChange(), 0);
  }
  // The worked example: 4 "+", 2 "-"; mutual choices 1-2 and 2-3, mutual rejection 1-3.
  EXPECT_EQ(CountsOf(c, TieSort::Choice), Counts(4, 4, 0, 0, 4));
  EXPECT_EQ(CountsOf(c, TieSort::Rejection), Counts(2, 2, 0, 0, 2));
  EXPECT_EQ(CountsOf(c, TieSort::MutualChoice), Counts(2, 2, 0, 0, 2));
  EXPECT_EQ(CountsOf(c, TieSort::MutualRejection), Counts(1, 1, 0, 0, 1));
  for (const TieChange& tie : c.ties) {
    // Jaccard returns an optional, and an empty one never equals 1.0. The check can hold for every
    // sort because the worked example has at least one tie of each.
    EXPECT_EQ(tie.Jaccard(), 1.0);
    EXPECT_EQ(tie.Distance(), 0);
  }
  EXPECT_TRUE(c.rose.empty());
  EXPECT_TRUE(c.fell.empty());
  EXPECT_TRUE(c.mutualChoicesFormed.empty() && c.mutualChoicesBroken.empty());
  EXPECT_EQ(c.groupBefore.unity, c.groupAfter.unity);
  // Two mutual choices, counted from both sides, make 4 of the 3 * 2 = 6 ordered pairs; the one
  // mutual rejection makes 2 of 6.
  EXPECT_DOUBLE_EQ(c.groupAfter.unity, 4.0 / 6);
  EXPECT_DOUBLE_EQ(c.groupAfter.disunity, 2.0 / 6);
  EXPECT_FALSE(c.repeatedNames);
}

TEST(Comparison, DisjointTiesHaveJaccardZero) {
  // Before: A and B choose each other, C rejects A. After: B and C choose each other, A rejects C.
  const GroupFixture before{Named("ABC"), {{1, 2, "+"}, {2, 1, "+"}, {3, 1, "-"}}};
  const GroupFixture after{Named("ABC"), {{2, 3, "+"}, {3, 2, "+"}, {1, 3, "-"}}};
  const Comparison c = CompareTests(TestOf(before), TestOf(after));
  // Direction and persons both count: A→B and B→A are broken, B→C and C→B are formed, and nothing
  // is kept.
  EXPECT_EQ(CountsOf(c, TieSort::Choice), Counts(2, 2, 2, 2, 0));
  EXPECT_EQ(CountsOf(c, TieSort::Rejection), Counts(1, 1, 1, 1, 0));
  EXPECT_EQ(CountsOf(c, TieSort::MutualChoice), Counts(1, 1, 1, 1, 0));
  // Zero means that ties exist but none is shared. That differs from the empty optional below,
  // which means that neither test has a tie of this sort.
  EXPECT_EQ(c.ties[static_cast<int>(TieSort::Choice)].Jaccard(), 0.0);
  EXPECT_EQ(c.ties[static_cast<int>(TieSort::Rejection)].Jaccard(), 0.0);
  // The distance adds the changes in both directions: 2 formed + 2 broken = 4.
  EXPECT_EQ(c.ties[static_cast<int>(TieSort::Choice)].Distance(), 4);
  // No mutual rejection in either test: nothing to compare.
  EXPECT_EQ(c.ties[static_cast<int>(TieSort::MutualRejection)].Jaccard(), std::nullopt);
  EXPECT_EQ(PairNames(c, c.mutualChoicesFormed), std::vector<std::string>{"B-C"});
  EXPECT_EQ(PairNames(c, c.mutualChoicesBroken), std::vector<std::string>{"A-B"});
}

TEST(Comparison, MutualPairCountsOnceAndHalfAPairIsNoMutualTie) {
  // Before: A and B choose each other. After: only A chooses B, and C and D reject each other.
  const GroupFixture before{Named("ABCD"), {{1, 2, "+"}, {2, 1, "+"}}};
  const GroupFixture after{Named("ABCD"), {{1, 2, "+"}, {3, 4, "-"}, {4, 3, "-"}}};
  const Comparison c = CompareTests(TestOf(before), TestOf(after));
  // A→B is kept and B→A is broken. The counts must add up: before = broken + kept = 1 + 1, after =
  // formed + kept = 0 + 1.
  EXPECT_EQ(CountsOf(c, TieSort::Choice), Counts(2, 1, 0, 1, 1));
  // Losing one direction breaks the whole mutual tie, although the other direction still counts as
  // a kept choice above.
  EXPECT_EQ(CountsOf(c, TieSort::MutualChoice), Counts(1, 0, 0, 1, 0));
  EXPECT_EQ(CountsOf(c, TieSort::Rejection), Counts(0, 2, 2, 0, 0));
  EXPECT_EQ(CountsOf(c, TieSort::MutualRejection), Counts(0, 1, 1, 0, 0));
  EXPECT_EQ(PairNames(c, c.mutualChoicesBroken), std::vector<std::string>{"A-B"});
  EXPECT_EQ(PairNames(c, c.mutualRejectionsFormed), std::vector<std::string>{"C-D"});
  EXPECT_TRUE(c.mutualRejectionsBroken.empty());
  // One kept tie out of 0 formed + 1 broken + 1 kept gives 0.5. The dereference needs a value,
  // which exists because choices were made.
  EXPECT_DOUBLE_EQ(*c.ties[static_cast<int>(TieSort::Choice)].Jaccard(), 0.5);
}

TEST(Comparison, PersonsWhoLeftAndArrivedAreListedAndTheirTiesLeftOut) {
  // C left, D arrived. Ties with either are not compared.
  const GroupFixture before{Named("ABC"), {{1, 2, "+"}, {1, 3, "+"}, {3, 2, "-"}}};
  const GroupFixture after{Named("ABD"), {{1, 2, "+"}, {1, 3, "+"}, {3, 1, "+"}}};
  const Comparison c = CompareTests(TestOf(before), TestOf(after));
  // Stops the test on a wrong size, since the loop below indexes persons by the length of the
  // expected list.
  ASSERT_EQ(c.persons.size(), 4u);
  // Columns are name, presence, index in the earlier test and index in the later one, with -1 for
  // a test the person did not take part in. C comes last because it is in the earlier test alone.
  const std::vector<std::tuple<std::string, Presence, int, int>> expected = {{"A", Presence::Both, 0, 0},
                                                                             {"B", Presence::Both, 1, 1},
                                                                             {"D", Presence::Arrived, -1, 2},
                                                                             {"C", Presence::Left, 2, -1}};
  for (size_t i = 0; i < expected.size(); ++i) {
    const auto& [name, presence, earlier, later] = expected[i];
    EXPECT_EQ(c.persons[i].name, name);
    EXPECT_EQ(c.persons[i].presence, presence) << name;
    EXPECT_EQ(c.persons[i].before, earlier) << name;
    EXPECT_EQ(c.persons[i].after, later) << name;
    // Figures exist exactly for the tests a person took part in, so code reading them must check
    // the optional or the presence first.
    EXPECT_EQ(c.persons[i].figuresBefore.has_value(), earlier >= 0) << name;
    EXPECT_EQ(c.persons[i].figuresAfter.has_value(), later >= 0) << name;
  }
  // Of the two choices in each test only A→B joins persons present in both, so before and after
  // are 1, not 2.
  EXPECT_EQ(CountsOf(c, TieSort::Choice), Counts(1, 1, 0, 0, 1));
  EXPECT_EQ(CountsOf(c, TieSort::Rejection), Counts(0, 0, 0, 0, 0));
  // Maps an index of the earlier test to a comparison index: C was 2 there and moves to 3, behind
  // the arrived D.
  EXPECT_EQ(c.personOfBefore, (std::vector<int>{0, 1, 3}));
  EXPECT_EQ(c.personOfAfter, (std::vector<int>{0, 1, 2}));
}

TEST(Comparison, RenumberedPersonsAreMatchedByNameIgnoringCaseSpacesAndRank) {
  const GroupFixture before{{{Ansi("солдат"), Ansi("Іванов І.І.")},
                             {Ansi("солдат"), Ansi("Петренко П.П.")},
                             {Ansi("солдат"), Ansi("Сидоренко С.С.")}},
                            {{1, 2, "+"}, {2, 3, "-"}}};
  // The same persons in another order, one promoted, names typed carelessly.
  const GroupFixture after{{{Ansi("солдат"), Ansi("сидоренко  С.С. ")},
                            {Ansi("сержант"), Ansi(" ІВАНОВ і.і.")},
                            {Ansi("солдат"), Ansi("Петренко П.П.")}},
                           {{2, 3, "+"}, {3, 1, "-"}}};
  const Comparison c = CompareTests(TestOf(before), TestOf(after));
  ASSERT_EQ(c.persons.size(), 3u);
  for (const ComparedPerson& person : c.persons) EXPECT_EQ(person.presence, Presence::Both);
  // The later order is Сидоренко, Іванов, Петренко, so the earlier Іванов, Петренко, Сидоренко
  // land at 1, 2 and 0.
  EXPECT_EQ(c.personOfBefore, (std::vector<int>{1, 2, 0}));
  const ComparedPerson& ivanov = c.persons[1];
  EXPECT_TRUE(ivanov.RankChanged());
  EXPECT_EQ(ivanov.rankBefore, Ansi("солдат"));
  EXPECT_EQ(ivanov.rankAfter, Ansi("сержант"));
  EXPECT_FALSE(c.persons[0].RankChanged());
  // Іванов chooses Петренко and Петренко rejects Сидоренко in both.
  EXPECT_EQ(CountsOf(c, TieSort::Choice), Counts(1, 1, 0, 0, 1));
  EXPECT_EQ(CountsOf(c, TieSort::Rejection), Counts(1, 1, 0, 0, 1));
}

TEST(Comparison, RepeatedNamesArePairedInOrderAndSaidSo) {
  // Two persons named A in each test; the first A of the earlier test chooses B, the second A of
  // the later test does.
  const GroupFixture before{Named("AAB"), {{1, 3, "+"}}};
  const GroupFixture after{Named("BAA"), {{3, 1, "+"}}};
  const Comparison c = CompareTests(TestOf(before), TestOf(after));
  EXPECT_TRUE(c.repeatedNames);
  ASSERT_EQ(c.persons.size(), 3u);
  // The flag belongs to single persons: B has a unique name and stays unflagged even though
  // repeatedNames is set for the whole comparison.
  EXPECT_FALSE(c.persons[0].pairedInOrder);  // B
  EXPECT_TRUE(c.persons[1].pairedInOrder);
  EXPECT_TRUE(c.persons[2].pairedInOrder);
  EXPECT_EQ(c.persons[1].before, 0);  // the first A with the first A
  EXPECT_EQ(c.persons[2].before, 1);
  // Pairing first with first and second with second turns the choice of B into one broken tie from
  // the first A and one formed tie from the second, not a kept one.
  EXPECT_EQ(CountsOf(c, TieSort::Choice), Counts(1, 1, 1, 1, 0));
}

TEST(Comparison, APairingByOrderIsSaidSoWhenEitherTestRepeatsTheName) {
  struct Case {
    const char* earlier;
    const char* later;
    bool inOrder;
  };
  const Case cases[] = {
      {"AB", "BA", false},
      {"AAB", "BA", true},  // the earlier test alone repeats A
      {"AB", "BAA", true},  // the later test alone repeats A
      {"AAB", "BAA", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.earlier) + " / " + c.later);
    const Comparison comparison = CompareTests(TestOf({Named(c.earlier), {}}), TestOf({Named(c.later), {}}));
    const auto a =
        std::find_if(comparison.persons.begin(), comparison.persons.end(),
                     [](const ComparedPerson& p) { return p.name == "A" && p.presence == Presence::Both; });
    ASSERT_NE(a, comparison.persons.end());
    EXPECT_EQ(a->pairedInOrder, c.inOrder);
    EXPECT_EQ(comparison.repeatedNames, c.inOrder);
    EXPECT_FALSE(PersonNamed(comparison, "B").pairedInOrder);
  }
}

TEST(Comparison, HandPairingJoinsAMisspeltName) {
  const GroupFixture before{{{Ansi("солдат"), Ansi("Коваленко К.К.")}, {Ansi("солдат"), Ansi("Бойко Б.Б.")}},
                            {{1, 2, "+"}, {2, 1, "+"}}};
  const GroupFixture after{{{Ansi("солдат"), Ansi("Бойко Б.Б.")}, {Ansi("солдат"), Ansi("Коваленко К.К")}},
                           {{1, 2, "+"}, {2, 1, "+"}}};
  const Comparison unpaired = CompareTests(TestOf(before), TestOf(after));
  ASSERT_EQ(unpaired.persons.size(), 3u);
  EXPECT_EQ(unpaired.persons[1].presence, Presence::Arrived);
  EXPECT_EQ(unpaired.persons[2].presence, Presence::Left);
  EXPECT_EQ(CountsOf(unpaired, TieSort::MutualChoice), Counts(0, 0, 0, 0, 0));
  // The misspelt name is one letter from the one who left, and only from them: suggested.
  EXPECT_EQ(unpaired.suggestedPairs, (std::vector<ComparedPair>{{2, 1}}));

  const Comparison paired = CompareTests(TestOf(before), TestOf(after), {{0, 1}});
  ASSERT_EQ(paired.persons.size(), 2u);
  EXPECT_TRUE(paired.persons[1].pairedByHand);
  EXPECT_FALSE(paired.persons[0].pairedByHand);
  EXPECT_EQ(paired.persons[1].before, 0);
  EXPECT_EQ(CountsOf(paired, TieSort::MutualChoice), Counts(1, 1, 0, 0, 1));
  EXPECT_TRUE(paired.suggestedPairs.empty());
}

TEST(Comparison, NoSuggestionWhereTwoNamesAreAsCloseOrTooShort) {
  const GroupFixture before{{{Ansi("солдат"), Ansi("Коваленко К.К.")}, {Ansi("солдат"), Ansi("Бойко")}}, {}};
  const GroupFixture after{{{Ansi("солдат"), Ansi("Коваленко К.К")},
                            {Ansi("солдат"), Ansi("Коваленка К.К.")},
                            {Ansi("солдат"), Ansi("Бойк")}},
                           {}};
  const Comparison comparison = CompareTests(TestOf(before), TestOf(after));
  // "Бойко" and "Бойк" are one letter apart, each the only one for the other.
  ASSERT_EQ(comparison.suggestedPairs.size(), 1u);
  EXPECT_EQ(comparison.persons[comparison.suggestedPairs[0].first].name, Ansi("Бойко"));
  const GroupFixture shortNames{Named("AB"), {}};
  const GroupFixture otherShort{Named("AC"), {}};
  EXPECT_TRUE(CompareTests(TestOf(shortNames), TestOf(otherShort)).suggestedPairs.empty());
}

TEST(Comparison, HandPairingOutsideTheTestsOrTwiceIsRefused) {
  const GroupFixture group = WorkedExampleGroup();
  // The group has three persons, so valid indices are 0 to 2 and 3 is the first one beyond. The
  // last case uses earlier person 0 in two pairs whose later persons differ.
  const std::vector<std::pair<const char*, HandPairs>> cases = {
      {"earlier person beyond the group", {{3, 0}}},
      {"later person negative", {{0, -1}}},
      {"one person twice", {{0, 1}, {0, 2}}},
  };
  // The pair stays whole instead of being unpacked, because a lambda cannot capture a structured
  // binding before C++20. An empty string from ErrorOf stands for no error, so any message passes.
  for (const auto& refused : cases)
    EXPECT_NE(ErrorOf([&] { CompareTests(TestOf(group), TestOf(group), refused.second); }), "")
        << refused.first;
}

TEST(Comparison, StatusRisesAndFallsAreListed) {
  // Before: everyone chooses A. After: everyone chooses B, and C is rejected by A.
  const GroupFixture before{Named("ABCD"), {{2, 1, "+"}, {3, 1, "+"}, {4, 1, "+"}}};
  const GroupFixture after{Named("ABCD"), {{1, 2, "+"}, {3, 2, "+"}, {4, 2, "+"}, {1, 3, "-"}}};
  const Comparison c = CompareTests(TestOf(before), TestOf(after));
  // D receives no mark in either test and so belongs in neither list.
  EXPECT_EQ(NamesOf(c, c.rose), std::vector<std::string>{"B"});
  EXPECT_EQ(NamesOf(c, c.fell), (std::vector<std::string>{"A", "C"}));
  const ComparedPerson& a = PersonNamed(c, "A");
  EXPECT_EQ(a.figuresBefore->status, Status::Star);
  EXPECT_EQ(a.figuresAfter->status, Status::Outcast);
  // A status index here is choices minus rejections received, over the 3 other persons: A goes
  // from 3/3 to 0, and C from 0 to -1/3 through a single rejection.
  EXPECT_DOUBLE_EQ(a.StatusChange(), -1.0);
  EXPECT_DOUBLE_EQ(PersonNamed(c, "C").StatusChange(), -1.0 / 3);
}

TEST(Comparison, RisesAndFallsGoByTheGroupAndThenByP) {
  // 31 persons and no "-", so everyone stays "середній". Chosen by P31 (p+ = 7/30), P30 (6/30) and
  // P29 (5/30): P1..P5 from p "+" 1 to 7 * 6 * 5 / 30^3; P6 from 1 to 1 - 23 * 24 * 25 / 30^3, the
  // sixth rise, left out as its group did not change; P7, once chosen by P31 alone (p+ = 1/30, so
  // p "+" = 1/30) and now by P31 and P30 of many more choices (p "+" = 0.103): more chosen, less
  // beyond chance, so it fell.
  Persons persons;
  for (int k = 1; k <= 31; ++k) persons.emplace_back("", "P" + std::to_string(k));
  const auto chosen = [](GroupFixture& group, int person, int times) {
    for (int g = 0; g < times; ++g) group.marks.push_back({31 - g, person, "+"});
  };
  GroupFixture before{persons, {}};
  chosen(before, 7, 1);
  GroupFixture after{persons, {}};
  for (int k = 1; k <= 5; ++k) chosen(after, k, 3);
  chosen(after, 6, 1);
  chosen(after, 7, 2);
  const Comparison c = CompareTests(TestOf(before), TestOf(after));
  EXPECT_EQ(NamesOf(c, c.rose), (std::vector<std::string>{"P1", "P2", "P3", "P4", "P5"}));
  EXPECT_EQ(NamesOf(c, c.fell), (std::vector<std::string>{"P7"}));
  EXPECT_NEAR(PersonNamed(c, "P6").ChanceChange(), 23.0 * 24 * 25 / 27000, 1e-12);
  EXPECT_EQ(PersonNamed(c, "P6").GroupChange(), 0);
}

// Ten in a circle of choices. A is chosen by nobody and rejected by seven in both tests; C only in
// the earlier one; B only in the later one. Every group change is listed, however many changes
// of p there are.
TEST(Comparison, PersonsWhoBecomeOrStayRejectedNeedAttention) {
  std::vector<Mark> before, after;
  for (int k = 1; k <= 10; ++k) {
    before.push_back({k, k == 10 ? 2 : (k == 2 ? 4 : k + 1), "+"});
    after.push_back({k, k == 10 || k == 1 ? 3 : k + 1, "+"});
  }
  for (int k = 3; k <= 9; ++k) {
    before.push_back({k, 1, "-"});
    after.push_back({k, 1, "-"});
  }
  for (int k = 4; k <= 10; ++k) before.push_back({k, 3, "-"});
  for (int k = 4; k <= 10; ++k) after.push_back({k, 2, "-"});
  const Comparison c = CompareTests(TestOf(GroupFixture{Named("ABCDEFGHIJ"), before}),
                                    TestOf(GroupFixture{Named("ABCDEFGHIJ"), after}));
  EXPECT_EQ(PersonNamed(c, "A").groupBefore, SignificanceGroup::Rejected);
  EXPECT_EQ(PersonNamed(c, "A").groupAfter, SignificanceGroup::Rejected);
  EXPECT_EQ(PersonNamed(c, "B").groupAfter, SignificanceGroup::Rejected);
  EXPECT_EQ(PersonNamed(c, "C").groupBefore, SignificanceGroup::Rejected);
  const std::vector<std::string> attention = NamesOf(c, c.attention);
  EXPECT_NE(std::find(attention.begin(), attention.end(), "A"), attention.end());
  EXPECT_NE(std::find(attention.begin(), attention.end(), "B"), attention.end());
  EXPECT_EQ(std::find(attention.begin(), attention.end(), "C"), attention.end());
  EXPECT_EQ(NamesOf(c, c.fell).front(), "B");  // the group fell, before any change of p
  EXPECT_EQ(NamesOf(c, c.rose).front(), "C");
  const std::vector<ComparisonList> lists = ComparisonLists(c, ',');
  ASSERT_EQ(lists.front().title, "Потребують уваги");
  EXPECT_NE(std::find(lists.front().lines.begin(), lists.front().lines.end(), "A: відхилений в обох тестах"),
            lists.front().lines.end());
  EXPECT_NE(std::find_if(lists.front().lines.begin(), lists.front().lines.end(),
                         [](const std::string& line) {
                           return line.rfind("B: ", 0) == 0 && line.find("→ відхилений") != std::string::npos;
                         }),
            lists.front().lines.end());
}

TEST(Comparison, AtMostFiveRisesAndFallsAreListedWithoutALabelChange) {
  // 31 persons: each of the first `changed` is chosen once in one test and twice in the other,
  // "Ізольований" both times, so only the five largest changes are listed.
  struct Case {
    int changed;
    std::size_t listed;
  };
  const Case cases[] = {{4, 4}, {5, 5}, {6, 5}, {7, 5}};
  Persons persons;
  for (int k = 1; k <= 31; ++k) persons.emplace_back("", "P" + std::to_string(k));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.changed);
    GroupFixture once{persons, {}};
    GroupFixture twice{persons, {}};
    for (int k = 1; k <= c.changed; ++k) {
      once.marks.push_back({31, k, "+"});
      twice.marks.push_back({31, k, "+"});
      twice.marks.push_back({30, k, "+"});
    }
    std::vector<std::string> expected;
    for (std::size_t k = 1; k <= c.listed; ++k) expected.push_back("P" + std::to_string(k));
    const Comparison rising = CompareTests(TestOf(once), TestOf(twice));
    EXPECT_EQ(NamesOf(rising, rising.rose), expected);
    const Comparison falling = CompareTests(TestOf(twice), TestOf(once));
    EXPECT_EQ(NamesOf(falling, falling.fell), expected);
  }
}

TEST(Comparison, CliquesPersistDissolveAndAppear) {
  // Before: A B C all choose each other, and so do D E F. After: A B C still; D E F broke up;
  // B C D now choose each other.
  auto clique = [](std::vector<Mark>& marks, const std::vector<int>& members) {
    for (const int a : members)
      for (const int b : members)
        if (a != b) marks.push_back({a, b, "+"});
  };
  GroupFixture before{Named("ABCDEF"), {}};
  clique(before.marks, {1, 2, 3});
  clique(before.marks, {4, 5, 6});
  GroupFixture after{Named("ABCDEF"), {}};
  clique(after.marks, {1, 2, 3});
  // B and C belong to both groups, so their two choices are pushed twice. No choice links A and D,
  // which keeps the result two cliques of three instead of one of four.
  clique(after.marks, {2, 3, 4});
  const Comparison c = CompareTests(TestOf(before), TestOf(after));
  // The size checks must stop the test before element 0 is read, as that read is undefined on an
  // empty vector.
  ASSERT_EQ(c.cliquesPersisted.size(), 1u);
  EXPECT_EQ(NamesOf(c, c.cliquesPersisted[0]), (std::vector<std::string>{"A", "B", "C"}));
  ASSERT_EQ(c.cliquesDissolved.size(), 1u);
  EXPECT_EQ(NamesOf(c, c.cliquesDissolved[0]), (std::vector<std::string>{"D", "E", "F"}));
  ASSERT_EQ(c.cliquesAppeared.size(), 1u);
  EXPECT_EQ(NamesOf(c, c.cliquesAppeared[0]), (std::vector<std::string>{"B", "C", "D"}));
}

TEST(Comparison, GroupIndicesComeFromEachTest) {
  const GroupFixture before = WorkedExampleGroup();
  const GroupFixture after{before.persons, {{1, 2, "+"}}};
  const Comparison c = CompareTests(TestOf(before), TestOf(after));
  EXPECT_DOUBLE_EQ(c.groupBefore.cohesion, 2.0 / 6);
  // The later test has one choice that is not returned. It adds nothing to unity, which counts
  // mutual choices.
  EXPECT_EQ(c.groupAfter.unity, 0);
  EXPECT_EQ(c.groupAfter.disunity, 0);
}

TEST(ComparedTest, CountTextOutsideTheGroupBoundsIsRefusedInUkrainian) {
  const GroupFixture group = WorkedExampleGroup();
  // The values 1 and 46342 lie just outside the accepted range on either side. Empty text is
  // reported as not being a whole number, not as a size of zero.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"abc", "Тест «t»: кількість осіб «abc» не є цілим числом."},
      {"", "Тест «t»: кількість осіб «» не є цілим числом."},
      {"1", "Тест «t»: розмір групи 1 поза межами від 2 до 46341 осіб."},
      {"46342", "Тест «t»: розмір групи 46342 поза межами від 2 до 46341 осіб."},
  };
  for (const auto& refused : cases) {
    // Matrix and roster stay valid, so the count text alone causes the refusal. The full message
    // is compared, including the label "t" and the rejected text.
    EXPECT_EQ(
        ErrorOf([&] { ComparedTestFromTables(group.MarkedMatrix(), group.Roster(), refused.first, "t"); }),
        refused.second)
        << refused.first;
  }
}

TEST(ComparedTest, LabelNamesTheFileAndDate) {
  // The directory is dropped but the extension stays. An empty date also removes the comma, and an
  // empty path gives a fixed text in place of a file name.
  EXPECT_EQ(TestLabel("/home/u/тести/рота.hurtohraf", "2026-01-15"), "рота.hurtohraf, 2026-01-15");
  EXPECT_EQ(TestLabel("/home/u/рота.txt", ""), "рота.txt");
  EXPECT_EQ(TestLabel("", ""), "тест на екрані");
}

TEST(ComparedTest, FromContentsReadsTheTablesAndCount) {
  const GroupFixture group = WorkedExampleGroup();
  TestDocument::Contents contents;
  contents.sociomatrix = group.MarkedMatrix();
  contents.roster = group.Roster();
  contents.countText = group.Size();
  const ComparedTest test = ComparedTestFromContents(contents, "x");
  EXPECT_EQ(test.input.groupSize, 3);
  // The four "+" and two "-" of the worked example; names are indexed from 0, so names[2] is the
  // third person.
  EXPECT_EQ(test.input.marks.size(), 6u);
  EXPECT_EQ(test.input.names[2], Ansi("Третій"));
}

}  // namespace

namespace {

TEST(ComparisonScenes, TiesAreMarkedByChangeAndEachPersonKeepsOnePlace) {
  // Before: A and B choose each other, A chooses C. After, renumbered C, B, A: B and A still
  // choose each other (now from the higher number to the lower), C chooses A.
  const GroupFixture before{Named("ABC"), {{1, 2, "+"}, {2, 1, "+"}, {1, 3, "+"}}};
  const GroupFixture after{Named("CBA"), {{2, 3, "+"}, {3, 2, "+"}, {1, 3, "+"}}};
  const Comparison c = CompareTests(TestOf(before), TestOf(after));
  const ComparisonScenes scenes = BuildComparisonScenes(c);
  // The entry changes[i] describes ties[i], so both are read before sorting. Names must come from
  // the same test as the scene, because tie ends are numbers within that test. Sorting makes the
  // check independent of drawing order.
  const auto changes = [&](const ComparisonScene& side, const SociogramInput& names) {
    std::vector<std::tuple<std::string, std::string, TieChangeKind>> list;
    for (size_t i = 0; i < side.scene.data.ties.size(); ++i) {
      const Tie& tie = side.scene.data.ties[i];
      list.emplace_back(names.names[tie.from], names.names[tie.to], side.changes[i]);
    }
    std::sort(list.begin(), list.end());
    return list;
  };
  using Changes = std::vector<std::tuple<std::string, std::string, TieChangeKind>>;
  // The mutual choice is drawn as one tie, so three marks give two entries.
  EXPECT_EQ(changes(scenes.before, TestOf(before).input),
            (Changes{{"A", "B", TieChangeKind::Kept}, {"A", "C", TieChangeKind::Broken}}));
  // B is number 2 and A number 3 here, so the same mutual tie now runs from B to A. It must still
  // be recognised as kept, with its ends swapped.
  EXPECT_EQ(changes(scenes.after, TestOf(after).input),
            (Changes{{"B", "A", TieChangeKind::Kept}, {"C", "A", TieChangeKind::Formed}}));
  for (const ComparedPerson& person : c.persons) {
    // Positions are indexed by each test's own numbering, hence before on one side and after on
    // the other. Both are valid only because everyone here is in both tests; an absent person has
    // -1.
    const WorldPoint& a = scenes.before.scene.layout.positions[person.before];
    const WorldPoint& b = scenes.after.scene.layout.positions[person.after];
    EXPECT_EQ(std::make_pair(a.x, a.y), std::make_pair(b.x, b.y)) << person.name;
  }
}

TEST(ComparisonText, ListsSayWhoRoseFellAndWhichMutualTiesChanged) {
  const GroupFixture before{Named("ABCD"), {{2, 1, "+"}, {3, 1, "+"}, {4, 1, "+"}, {1, 2, "+"}}};
  const GroupFixture after{Named("ABCD"), {{1, 2, "+"}, {3, 2, "+"}, {4, 2, "+"}}};
  const Comparison c = CompareTests(TestOf(before), TestOf(after));
  std::vector<std::pair<std::string, std::vector<std::string>>> lists;
  for (const ComparisonList& list : ComparisonLists(c, ',')) lists.emplace_back(list.title, list.lines);
  const std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
      {"Потребують уваги", {"—"}},
      {"Піднялися", {"B: середній; p \"+\" 0,704 → 0,037, p \"-\" 1,000 → 1,000; 0,333 → 1,00"}},
      {"Опустилися",
       {"A: середній; p \"+\" 0,037 → 1,000, p \"-\" 1,000 → 1,000; 1,00 → 0 (Зірка → Зацькований)"}},
      {"Взаємні вибори, що зникли", {"A — B"}},
  };
  EXPECT_EQ(lists, expected);
}

}  // namespace
