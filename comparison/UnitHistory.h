#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "comparison/Comparison.h"
#include "progress/Progress.h"
#include "report/Figures.h"
#include "report/Significance.h"
#include "sociogram/SubunitFigures.h"
#include "testdocument/TestDocument.h"

// A unit over three or more tests: each person followed from test to test, the runs in which they
// stay isolated, rejected or falling, the ties of each period (two tests in a row) and each
// sub-unit's figures per test. Periods are compared by CompareTests, so their counts are the
// comparison's own.

// One test of the unit, with what the comparison does not keep.
struct HistoryTest {
  ComparedTest test;
  std::string date;  // "yyyy-MM-dd": the test's own, else its file's; "" for none
};

// A test read from a file (or the test on screen, `path` ""): dated by its own date, else by the
// file's last change.
HistoryTest HistoryTestFromContents(const TestDocument::Contents& contents, const std::string& path);

// Orders the tests by date, keeping the order of tests of one date; an undated test (one on screen
// never saved) comes last.
void OrderTestsByDate(std::vector<HistoryTest>& tests);
// Whether a comes before b in that order.
bool EarlierTest(const HistoryTest& a, const HistoryTest& b);

// A person of one test: the test's index and the person's number in it, from 0.
struct PersonPlace {
  int test = 0;
  int person = 0;
  bool operator==(const PersonPlace&) const = default;
};
// Persons the user said are the same.
using HistoryLinks = std::vector<std::pair<PersonPlace, PersonPlace>>;

struct HistoryPerson {
  std::vector<int> places;  // per test, the person's number in it, -1 when absent
  std::string name;         // Windows-1251, as the latest test writes it
  std::string subunit;      // Windows-1251, the latest test's
  bool linkedByHand = false;
  std::vector<std::optional<PersonFigures>> figures;  // per test
  std::vector<std::optional<PersonSignificance>> significance;
  std::vector<std::optional<SignificanceGroup>> groups;

  // Runs ending at the latest test the person is in, over tests in a row in which they are:
  // receiving no "+", "відхилений", a status index lower than in the test before.
  int isolatedRun = 0;
  int rejectedRun = 0;
  int fallingRun = 0;
  bool arrived = false;  // absent from the first test, present in the last
  bool left = false;     // absent from the last test
  double lastP = 1;      // the smallest p of "-", of so few "+" and of impact in the latest test

  bool IsIn(int test) const { return places[test] >= 0; }
  int LongestRun() const;
};

// Two persons, as indices into UnitHistory::persons, who are never in one test and whose names
// differ by one or two letters, each the only such person for the other: likely one person.
struct SuggestedMatch {
  int earlier = 0;  // the one whose tests come first
  int later = 0;
};

// Two tests in a row.
struct HistoryPeriod {
  int from = 0;
  std::array<TieChange, kTieSortCount> ties;
  // Ties among persons of one sub-unit in the later test, per sub-unit named there (the period's
  // comparison's own).
  std::vector<SubunitTieChanges> subunits;
};

struct SubunitHistory {
  std::string name;                                  // Windows-1251
  std::vector<std::optional<SubunitFigures>> tests;  // per test, none where nobody is in it
};

struct UnitHistory {
  std::vector<std::string> labels;     // per test, UTF-8
  std::vector<std::string> dates;      // per test, as HistoryTest::date
  std::vector<HistoryPerson> persons;  // in the order they first appear
  std::vector<SuggestedMatch> suggestions;
  std::vector<HistoryPeriod> periods;
  std::vector<GroupIndices> groups;  // per test
  std::vector<SubunitHistory> subunits;
  // Every person with a flag (PersonFlags), longest run first, then smallest last p.
  std::vector<int> attention;
};

// The run of a flag shows from this length on: one test alone is the comparison's business.
inline constexpr int kShownRun = 2;

// Follows the persons through `tests` (in the given order): the links first, then by NameKey
// (a person absent from some tests is still the same person when they come back), several of one
// key in their order. Reports progress and passes on what the callback throws. Throws
// PlatformError (Ukrainian) for a link naming a person who does not exist, or joining two persons
// of one test.
UnitHistory BuildUnitHistory(const std::vector<HistoryTest>& tests, const HistoryLinks& links = {},
                             const ProgressCallback& progress = {}, const SubunitOrder& order = {});

// The link that makes persons a and b (indices into history.persons) one: the latest place of
// the one first seen, the first of the other. Throws PlatformError (Ukrainian) when they are both
// in one test.
std::pair<PersonPlace, PersonPlace> LinkOfPersons(const UnitHistory& history, int a, int b);
// The link that confirms a suggestion.
std::pair<PersonPlace, PersonPlace> LinkOfSuggestion(const UnitHistory& history, const SuggestedMatch& match);

// The person's flags in words, UTF-8: "ізольований у 3 тестах поспіль", "відхилений у 2 тестах
// поспіль", "падає 2 тести поспіль", "новий у підрозділі", "вибув".
std::vector<std::string> PersonFlags(const HistoryPerson& person);
// The flags joined by "; ".
std::string PersonFlagsText(const HistoryPerson& person);
// "березень.hurtohraf, 2026-03-01 → квітень.hurtohraf, 2026-04-01".
std::string PeriodLabel(const UnitHistory& history, const HistoryPeriod& period);
// Where the choices' Jaccard index of a period is under 0,3: the warning under the periods' table.
inline constexpr double kComparableJaccard = 0.3;
bool PeriodHardlyComparable(const HistoryPeriod& period);
// The warning for such a period: "Увага: … — індекс Жаккара виборів 0,25, ці тести навряд чи
// порівнянні."; "" for a comparable one.
std::string PeriodWarning(const UnitHistory& history, const HistoryPeriod& period, char decimalSeparator);

// Where each test stands on a line of time from 0 (the first) to 1 (the last), for a chart over
// the tests' dates ("yyyy-MM-dd"): by their days, a test without a valid date (the one on screen,
// last) one average gap after the test before it; evenly spaced when fewer than two days are
// known. A single test stands at 0,5.
std::vector<double> TestTimeline(const std::vector<std::string>& dates);
// A test's date as a page writes it: "01.03.2026"; "без дати".
std::string TestDateText(const std::string& date);
