/*
 * Follows the persons of one unit through a series of tests and gathers what changed.
 * BuildUnitHistory first lets PersonFollower decide who is the same person, by hand links and then
 * by names, and gives those pairs to a comparison of each two neighbouring tests. The comparisons
 * supply the figures copied into the persons, from which come runs, the attention list and
 * suggested links; sub-units are computed from the marks. Persons are referred to by their index
 * in history.persons, fixed once Follow ends. The remaining functions turn the result into links,
 * labels, warnings and places on a time axis.
 */
#include "comparison/UnitHistory.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <numeric>
#include <unordered_map>

#include "painting/TitleBlock.h"
#include "platform/core/PlatformError.h"
#include "report/IndexText.h"
#include "roster/NameKey.h"

namespace {

// A key no name has, for a person without one: such persons are followed by their number.
std::u32string KeyOf(const SociogramInput& test, int person) {
  std::u32string key = NameKeyOfCp1251(test.names[person]);
  if (!key.empty()) return key;
  // The leading null character sets the key apart from names made of digits: nameless person 7
  // gets null and "7", and so meets nameless person 7 of another test.
  key.push_back(U'\0');
  for (const char digit : std::to_string(person)) key.push_back(static_cast<char32_t>(digit));
  return key;
}

int PersonCount(const HistoryTest& test) { return static_cast<int>(test.test.input.names.size()); }

// The file's last change as a year-month-day text, counted in UTC days. An unreadable time gives
// an empty text, because the error_code overload reports instead of throwing.
std::string FileDate(const std::string& path) {
  std::error_code error;
  const auto changed = std::filesystem::last_write_time(path, error);
  if (error) return {};
  const auto days = std::chrono::floor<std::chrono::days>(std::chrono::file_clock::to_sys(changed));
  const std::chrono::year_month_day date{days};
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  return text;
}

// Persons followed through the tests: links join places first, names then join a place to the
// earliest person of its key not yet in that test.
class PersonFollower {
 public:
  // -1 marks a place not yet given to a followed person. The table keeps its size from here on, so
  // references into it stay valid.
  PersonFollower(const std::vector<HistoryTest>& tests, UnitHistory& history)
      : m_tests(tests), m_history(history), m_personOf(tests.size()) {
    for (size_t t = 0; t < tests.size(); ++t) m_personOf[t].assign(PersonCount(tests[t]), -1);
  }

  // Expects a history with no persons yet. Links come before names, so that a hand link decides
  // first and name matching fills the places left over. Afterwards m_personOf still holds the
  // numbers from before Renumber, so the follower is good for one call.
  void Follow(const HistoryLinks& links) {
    for (const auto& [a, b] : links) {
      Check(a);
      Check(b);
      const int joined = Join(PersonAt(a), PersonAt(b));
      m_history.persons[joined].linkedByHand = true;
    }
    // Linked persons are found by their names only once every link is made.
    for (size_t t = 0; t < m_tests.size(); ++t)
      for (int p = 0; p < PersonCount(m_tests[t]); ++p)
        if (m_personOf[t][p] >= 0) m_byKey[KeyOf(m_tests[t].test.input, p)].push_back(m_personOf[t][p]);
    // Takes the tests in order and gives each free place the first person of its key who is not in
    // this test yet. If test 0 has two persons of one name, numbered 0 and 1, the first such name
    // in test 1 joins 0; the second finds 0 occupied and joins 1; a third becomes a new person.
    for (size_t t = 0; t < m_tests.size(); ++t) {
      const SociogramInput& input = m_tests[t].test.input;
      for (int p = 0; p < PersonCount(m_tests[t]); ++p) {
        if (m_personOf[t][p] >= 0) continue;
        const std::u32string key = KeyOf(input, p);
        int found = -1;
        for (const int candidate : m_byKey[key])
          if (!m_history.persons[candidate].IsIn(static_cast<int>(t))) {
            found = candidate;
            break;
          }
        if (found < 0) found = NewPerson();
        Place(found, {static_cast<int>(t), p});
      }
    }
    // Linked persons seen only now stand in the order of their first test, with the rest.
    Renumber();
  }

 private:
  // The test number is checked before it is used as an index for the person count.
  void Check(const PersonPlace& place) const {
    if (place.test < 0 || place.test >= static_cast<int>(m_tests.size()) || place.person < 0 ||
        place.person >= PersonCount(m_tests[place.test]))
      throw PlatformError("Зіставлення називає особу, якої немає в тестах.");
  }

  // Adding may move the persons in memory, so callers keep the returned index, not a reference.
  int NewPerson() {
    HistoryPerson person;
    person.places.assign(m_tests.size(), -1);
    m_history.persons.push_back(std::move(person));
    return static_cast<int>(m_history.persons.size()) - 1;
  }

  int PersonAt(const PersonPlace& place) {
    // Place writes through the same table cell, so this reference already holds the new number at
    // the return.
    int& person = m_personOf[place.test][place.person];
    if (person < 0) Place(NewPerson(), place, false);
    return person;
  }

  // Keeps both directions in step: the person's place in the test and the test's person at that
  // place. byName is false while links are being made, since a later Join may empty the person and
  // the key list would still name it.
  void Place(int person, const PersonPlace& place, bool byName = true) {
    m_history.persons[person].places[place.test] = place.person;
    m_personOf[place.test][place.person] = person;
    if (byName) m_byKey[KeyOf(m_tests[place.test].test.input, place.person)].push_back(person);
  }

  // Moves every place of `from` to `into`; the emptied person is dropped by Renumber.
  int Join(int into, int from) {
    if (into == from) return into;
    HistoryPerson& target = m_history.persons[into];
    HistoryPerson& source = m_history.persons[from];
    // Checked for all tests before anything moves, so a refused link leaves both persons whole.
    for (size_t t = 0; t < m_tests.size(); ++t)
      if (source.places[t] >= 0 && target.places[t] >= 0)
        throw PlatformError("Зіставлення поєднує дві особи одного тесту.");
    for (size_t t = 0; t < m_tests.size(); ++t) {
      if (source.places[t] < 0) continue;
      target.places[t] = source.places[t];
      // Redirects the table too; with no place naming the emptied person, Renumber never reaches
      // it.
      m_personOf[t][source.places[t]] = into;
      source.places[t] = -1;
    }
    target.linkedByHand = target.linkedByHand || source.linkedByHand;
    return into;
  }

  // Numbers persons by their first test and their position in it. Needs every place to be filled,
  // because the entries are used as indexes without a check for -1.
  void Renumber() {
    std::vector<HistoryPerson> ordered;
    ordered.reserve(m_history.persons.size());
    std::vector<bool> taken(m_history.persons.size(), false);
    for (size_t t = 0; t < m_tests.size(); ++t)
      for (const int person : m_personOf[t])
        if (!taken[person]) {
          taken[person] = true;
          ordered.push_back(std::move(m_history.persons[person]));
        }
    m_history.persons = std::move(ordered);
  }

  const std::vector<HistoryTest>& m_tests;
  UnitHistory& m_history;
  std::vector<std::vector<int>> m_personOf;  // per test and person, the followed person
  std::unordered_map<std::u32string, std::vector<int>> m_byKey;
};

// The p on which a person's standing in a test rests: the smallest of their p.
double SmallestP(const PersonSignificance& s) { return std::min({s.pRejections, s.pFewChoices, s.pImpact}); }

// Expects figures, significance and groups to be filled for the tests the person is in. Runs are
// counted back from the person's last test, not the last test of the unit, so someone who left
// keeps the run they left with.
void FillRuns(HistoryPerson& person) {
  const int tests = static_cast<int>(person.places.size());
  int last = tests - 1;
  while (last >= 0 && !person.IsIn(last)) --last;
  if (last < 0) return;
  const auto run = [&](auto holds) {
    int length = 0;
    // IsIn is asked before holds, which reads figures that exist only for tests the person took
    // part in. An absence ends the run.
    for (int t = last; t >= 0 && person.IsIn(t) && holds(t); --t) ++length;
    return length;
  };
  person.isolatedRun = run([&](int t) { return person.figures[t]->choicesReceived == 0; });
  person.rejectedRun = run([&](int t) { return person.groups[t] == SignificanceGroup::Rejected; });
  // Counts falls, not tests: a status of 5, 4, 3 gives a run of 2. The test before must also have
  // the person, or there is nothing to compare with.
  person.fallingRun = run([&](int t) {
    return t > 0 && person.IsIn(t - 1) && person.figures[t]->statusIndex < person.figures[t - 1]->statusIndex;
  });
  person.left = last < tests - 1;
  // Someone who came after the first test and left again counts as left only; with a single test
  // nobody has arrived.
  person.arrived = tests > 1 && !person.IsIn(0) && !person.left;
  person.lastP = SmallestP(*person.significance[last]);
}

bool Flagged(const HistoryPerson& person) {
  return person.LongestRun() >= kShownRun || person.arrived || person.left;
}

// Longest run first, then the smallest p. Runs shorter than kShownRun count as 0, so persons
// listed just for arriving or leaving follow those with a run, sorted by p among themselves. Reads
// lastP, so FillRuns must have gone over every person.
void OrderAttention(UnitHistory& history) {
  for (int i = 0; i < static_cast<int>(history.persons.size()); ++i)
    if (Flagged(history.persons[i])) history.attention.push_back(i);
  std::stable_sort(history.attention.begin(), history.attention.end(), [&](int a, int b) {
    const HistoryPerson &x = history.persons[a], &y = history.persons[b];
    const int runX = x.LongestRun() >= kShownRun ? x.LongestRun() : 0;
    const int runY = y.LongestRun() >= kShownRun ? y.LongestRun() : 0;
    if (runX != runY) return runX > runY;
    return x.lastP < y.lastP;
  });
}

// Persons whose tests come one after the other's, never together.
bool Successive(const HistoryPerson& earlier, const HistoryPerson& later) {
  int lastOfEarlier = -1, firstOfLater = -1;
  for (int t = 0; t < static_cast<int>(earlier.places.size()); ++t) {
    if (earlier.IsIn(t)) lastOfEarlier = t;
    if (later.IsIn(t) && firstOfLater < 0) firstOfLater = t;
  }
  // Tests 0 and 1 against 2 and 3 give 1 and 2, which holds; a shared or interleaved test does
  // not. A person with no tests fails either way.
  return lastOfEarlier >= 0 && firstOfLater > lastOfEarlier;
}

// Offers pairs of one who left and one who came later under a similar name. A person seen only in
// a middle test enters both lists, but Successive keeps them from being paired with themselves.
void SuggestMatches(const std::vector<HistoryTest>& tests, UnitHistory& history) {
  const int tail = static_cast<int>(tests.size()) - 1;
  std::vector<int> leaving, arriving;
  std::vector<std::u32string> leavingKeys, arrivingKeys;
  for (int i = 0; i < static_cast<int>(history.persons.size()); ++i) {
    const HistoryPerson& person = history.persons[i];
    int last = tail;
    while (!person.IsIn(last)) --last;
    const std::u32string key = NameKeyOfCp1251(tests[last].test.input.names[person.places[last]]);
    if (!person.IsIn(tail)) {
      leaving.push_back(i);
      leavingKeys.push_back(key);
    }
    if (!person.IsIn(0)) {
      arriving.push_back(i);
      arrivingKeys.push_back(key);
    }
  }
  const auto successive = [&](int a, int b) {
    return Successive(history.persons[leaving[a]], history.persons[arriving[b]]);
  };
  // a and b are positions in the two lists and are turned back into person numbers here.
  for (const auto& [a, b] : SuggestedNamePairs(leavingKeys, arrivingKeys, successive))
    history.suggestions.push_back({leaving[a], arriving[b]});
}

// Hands the comparison the persons already followed, so that it pairs the same people as the
// history does, including those linked under different names.
HandPairs PairsOfPeriod(const UnitHistory& history, int from) {
  HandPairs pairs;
  for (const HistoryPerson& person : history.persons)
    if (person.IsIn(from) && person.IsIn(from + 1))
      pairs.emplace_back(person.places[from], person.places[from + 1]);
  return pairs;
}

// Collects the figures under the sub-unit's name across tests; a test without that sub-unit keeps
// an empty optional.
void FillSubunits(const std::vector<HistoryTest>& tests, UnitHistory& history, const SubunitOrder& order) {
  std::map<std::string, size_t> indexOf;
  for (size_t t = 0; t < tests.size(); ++t) {
    const SociogramInput& input = tests[t].test.input;
    CellTable marks;
    for (const GivenMark& mark : input.marks)
      marks.SetCells(mark.receiver, mark.giver, mark.choice ? "+" : "-");
    for (SubunitFigures& figures : FiguresBySubunit(marks, input.groupSize, tests[t].test.subunits, order)) {
      // The size before adding is the index the new entry will get. When the name is known,
      // emplace changes nothing and place leads to the existing entry.
      auto [place, added] = indexOf.emplace(figures.name, history.subunits.size());
      if (added)
        history.subunits.push_back({figures.name, std::vector<std::optional<SubunitFigures>>(tests.size())});
      history.subunits[place->second].tests[t] = std::move(figures);
    }
  }
  // Sorting waits until the last test, as it makes the indexes in indexOf stale. The name order
  // comes first so that the stable sort by order keeps it among sub-units that order treats as
  // equal.
  std::sort(history.subunits.begin(), history.subunits.end(),
            [](const SubunitHistory& a, const SubunitHistory& b) { return a.name < b.name; });
  if (order)
    std::stable_sort(history.subunits.begin(), history.subunits.end(),
                     [&](const SubunitHistory& a, const SubunitHistory& b) { return order(a.name, b.name); });
}

// Ukrainian plural by the last digits: 1 and 21 take the first form, 2 to 4 and 22 the second,
// while 5, 11 and 12 to 14 take the third.
const char* TestsWord(int count) {
  if (count % 10 == 1 && count % 100 != 11) return "тест";
  if (count % 10 >= 2 && count % 10 <= 4 && (count % 100 < 12 || count % 100 > 14)) return "тести";
  return "тестів";
}

}  // namespace

HistoryTest HistoryTestFromContents(const TestDocument::Contents& contents, const std::string& path) {
  HistoryTest test{ComparedTestFromContents(contents, TestLabel(path, contents.properties.date)), {}};
  test.date = contents.properties.date;
  // The file's date stands in only when the test has none of its own and comes from a file.
  if (test.date.empty() && !path.empty()) test.date = FileDate(path);
  return test;
}

// Undated tests go after dated ones. Dates are compared as text, which follows the calendar for
// year-month-day texts such as those of FileDate.
bool EarlierTest(const HistoryTest& a, const HistoryTest& b) {
  if (a.date.empty() != b.date.empty()) return b.date.empty();
  return a.date < b.date;
}

void OrderTestsByDate(std::vector<HistoryTest>& tests) {
  // Stable, so tests of the same date, or with none, keep the order they were given in.
  std::stable_sort(tests.begin(), tests.end(), EarlierTest);
}

int HistoryPerson::LongestRun() const { return std::max({isolatedRun, rejectedRun, fallingRun}); }

UnitHistory BuildUnitHistory(const std::vector<HistoryTest>& tests, const HistoryLinks& links,
                             const ProgressCallback& progress, const SubunitOrder& order) {
  UnitHistory history;
  const int count = static_cast<int>(tests.size());
  for (const HistoryTest& test : tests) {
    history.labels.push_back(test.test.label);
    history.dates.push_back(test.date);
  }
  if (count == 0) return history;
  PersonFollower(tests, history).Follow(links);

  // Each period is one comparison; the figures of a test come from the comparison that reads it.
  const long long steps = std::max(1, count - 1) + 1;
  const auto stepProgress = [&](long long step) {
    // step is copied because the parameter is gone by the time the callback runs; progress and
    // steps outlive it.
    return [&, step](long long done, long long total) {
      if (progress) progress(step * std::max(1LL, total) + done, steps * std::max(1LL, total));
    };
  };
  std::vector<const SociogramData*> data(tests.size(), nullptr);
  std::vector<Comparison> comparisons;
  // data keeps pointers into these elements, so the vector must not reallocate while it grows.
  comparisons.reserve(std::max(0, count - 1));
  SociogramData alone;
  // A single test has no period to take its figures from, so they are built directly; alone is
  // declared outside the block to outlive the pointer.
  if (count == 1) {
    alone = BuildSociogramData(tests[0].test.input);
    data[0] = &alone;
  }
  for (int from = 0; from + 1 < count; ++from) {
    comparisons.push_back(CompareTests(tests[from].test, tests[from + 1].test, PairsOfPeriod(history, from),
                                       stepProgress(from), order));
    // True for test 0 only: later tests already got their data as the later side of the period
    // before.
    if (!data[from]) data[from] = &comparisons.back().dataBefore;
    data[from + 1] = &comparisons.back().dataAfter;
    history.periods.push_back({from, comparisons.back().ties, comparisons.back().subunits});
  }
  for (int t = 0; t < count; ++t)
    history.groups.push_back({data[t]->figures.unity, data[t]->figures.disunity, data[t]->figures.cohesion});

  for (HistoryPerson& person : history.persons) {
    person.figures.resize(tests.size());
    person.significance.resize(tests.size());
    person.groups.resize(tests.size());
    for (int t = 0; t < count; ++t) {
      const int p = person.places[t];
      if (p < 0) continue;
      person.figures[t] = data[t]->figures.persons[p];
      person.significance[t] = data[t]->significance[p];
      person.groups[t] = data[t]->significanceGroups[p];
      // Overwritten test by test, so the name and sub-unit of the person's latest test remain.
      person.name = tests[t].test.input.names[p];
      const std::vector<std::string>& subunits = tests[t].test.subunits;
      person.subunit = static_cast<size_t>(p) < subunits.size() ? subunits[p] : std::string();
    }
    FillRuns(person);
  }
  OrderAttention(history);
  SuggestMatches(tests, history);
  FillSubunits(tests, history, order);
  if (progress) progress(steps, steps);
  return history;
}

std::pair<PersonPlace, PersonPlace> LinkOfSuggestion(const UnitHistory& history,
                                                     const SuggestedMatch& match) {
  return LinkOfPersons(history, match.earlier, match.later);
}

// Gives two places that, used as a HistoryLinks entry, make Follow join the two persons. Both must
// be in at least one test, or the searches would run past the end.
std::pair<PersonPlace, PersonPlace> LinkOfPersons(const UnitHistory& history, int a, int b) {
  const auto firstTest = [&](int person) {
    int first = 0;
    while (!history.persons[person].IsIn(first)) ++first;
    return first;
  };
  if (firstTest(b) < firstTest(a)) std::swap(a, b);
  const HistoryPerson& earlier = history.persons[a];
  const HistoryPerson& later = history.persons[b];
  // Giving the same person twice also ends here, as they share every test they are in.
  for (size_t t = 0; t < earlier.places.size(); ++t)
    if (earlier.places[t] >= 0 && later.places[t] >= 0)
      throw PlatformError("Ці особи є в одному тесті разом: це не може бути одна особа.");
  int last = static_cast<int>(earlier.places.size()) - 1;
  while (!earlier.IsIn(last)) --last;
  // With the first person in tests 0 and 1 and the second in 2 and 3, the link runs from test 1 to
  // test 2.
  return {{last, earlier.places[last]}, {firstTest(b), later.places[firstTest(b)]}};
}

std::vector<std::string> PersonFlags(const HistoryPerson& person) {
  std::vector<std::string> flags;
  const auto tests = [](int n) { return std::to_string(n); };
  if (person.isolatedRun >= kShownRun)
    flags.push_back("ізольований у " + tests(person.isolatedRun) + " тестах поспіль");
  if (person.rejectedRun >= kShownRun)
    flags.push_back("відхилений у " + tests(person.rejectedRun) + " тестах поспіль");
  if (person.fallingRun >= kShownRun)
    flags.push_back("падає " + tests(person.fallingRun) + " " + TestsWord(person.fallingRun) + " поспіль");
  if (person.arrived) flags.push_back("новий у підрозділі");
  if (person.left) flags.push_back("вибув");
  return flags;
}

std::string PersonFlagsText(const HistoryPerson& person) {
  std::string text;
  for (const std::string& flag : PersonFlags(person)) text += (text.empty() ? "" : "; ") + flag;
  return text;
}

std::string PeriodLabel(const UnitHistory& history, const HistoryPeriod& period) {
  return history.labels[period.from] + " → " + history.labels[period.from + 1];
}

// Without a Jaccard value for choices there is no ground for a warning, so the answer is false; a
// value equal to kComparableJaccard also passes.
bool PeriodHardlyComparable(const HistoryPeriod& period) {
  const std::optional<double> choices = period.ties[static_cast<int>(TieSort::Choice)].Jaccard();
  return choices && *choices < kComparableJaccard;
}

std::string PeriodWarning(const UnitHistory& history, const HistoryPeriod& period, char decimalSeparator) {
  if (!PeriodHardlyComparable(period)) return {};
  // The value exists here, since the check above returns early without one.
  const double choices = *period.ties[static_cast<int>(TieSort::Choice)].Jaccard();
  return "Увага: " + PeriodLabel(history, period) + " — індекс Жаккара виборів " +
         IndexText(choices, decimalSeparator) + ", ці тести навряд чи порівнянні.";
}

namespace {

// Days since 1970-01-01. The fallback date has month 0 and day 0, so it fails ok() and marks an
// unreadable text.
std::optional<long long> DayOf(const std::string& date) {
  const std::chrono::year_month_day day = DateOfIsoText(date, std::chrono::year_month_day{});
  if (!day.ok()) return std::nullopt;
  return std::chrono::sys_days(day).time_since_epoch().count();
}

}  // namespace

// Places the tests between 0 and 1 in proportion to their dates, in the order given.
std::vector<double> TestTimeline(const std::vector<std::string>& dates) {
  const size_t count = dates.size();
  if (count == 1) return {0.5};
  std::vector<std::optional<long long>> days(count);
  std::transform(dates.begin(), dates.end(), days.begin(), DayOf);
  std::vector<long long> known;
  for (const auto& day : days)
    if (day) known.push_back(*day);
  std::sort(known.begin(), known.end());
  std::vector<double> places(count);
  // Fewer than two dates, or all on one day, give no scale, so the tests are spread evenly. An
  // empty list also leaves here, with no places.
  if (known.size() < 2 || known.front() == known.back()) {
    for (size_t t = 0; t < count; ++t) places[t] = static_cast<double>(t) / static_cast<double>(count - 1);
    return places;
  }
  // The average distance between dated tests serves for undated ones. Days 0, 10, 40 and an
  // undated test give a gap of 20 and places 0, 10, 40, 60, scaled to 0, 1/6, 2/3 and 1.
  const double gap =
      static_cast<double>(known.back() - known.front()) / static_cast<double>(known.size() - 1);
  for (size_t t = 0; t < count; ++t) {
    if (days[t])
      places[t] = static_cast<double>(*days[t]);
    else
      places[t] = t > 0 ? places[t - 1] + gap : static_cast<double>(known.front()) - gap;
  }
  // Searched anew because an undated test can lie outside the known dates. The span is above zero,
  // as at least two known days differ.
  const auto [first, last] = std::minmax_element(places.begin(), places.end());
  const double from = *first, span = *last - *first;
  for (double& place : places) place = (place - from) / span;
  return places;
}

std::string TestDateText(const std::string& date) {
  const std::chrono::year_month_day day = DateOfIsoText(date, std::chrono::year_month_day{});
  return day.ok() ? DocumentDateText(day) : "без дати";
}
