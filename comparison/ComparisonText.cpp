/*
 * Turns a Comparison into UTF-8 words, table rows and titled lists. Names and ranks are held in
 * CP1251 and converted here as they are put into text. Small formatters make the single cells, the
 * row functions put them in the order of the column constants beside them, and ComparisonLists
 * gathers the changes person by person, pair by pair and clique by clique. No state is kept
 * between calls, and the decimal separator comes from the caller. Persons are passed about as
 * indices into Comparison::persons, which is not the same as a person's place in either test.
 */
#include "comparison/ComparisonText.h"

#include <cmath>

#include "documents/ReportDocument.h"
#include "platform/core/Convert.h"
#include "platform/core/Text.h"
#include "report/IndexText.h"
#include "roster/NameKey.h"

namespace {

std::string Count(long long value) { return std::to_string(value); }

std::string Names(const Comparison& comparison, const std::vector<int>& persons, const char* separator) {
  std::string text;
  for (size_t i = 0; i < persons.size(); ++i) {
    if (i > 0) text += separator;
    text += ComparedPersonName(comparison.persons[persons[i]]);
  }
  return text;
}

// The group beyond chance in both tests: "середній → відхилений", or "відхилений" when the same.
std::string GroupChangeText(const ComparedPerson& person) {
  // Needs a person with a group in both tests, as both optionals are dereferenced here. The lists
  // of attention, rises and falls are the ones that lead here.
  const std::string& before = SignificanceGroupWord(*person.groupBefore);
  const std::string& after = SignificanceGroupWord(*person.groupAfter);
  return before == after ? after : before + " → " + after;
}

// "Петренко П.П.: середній → популярний; p "+" 0,210 → 0,004, p "-" 1,000 → 1,000; 0,1 → 0,5
// (Ізольований → Зірка)": the group and p beyond chance, then the status index and its label.
std::string ChangeLine(const Comparison& comparison, int index, char separator) {
  // The person must have figures and significance in both tests; this holds for no one who left or
  // arrived, so callers pass indices from the lists of rises and falls.
  const ComparedPerson& person = comparison.persons[index];
  const auto p = [separator](double value) { return ProbabilityText(value, separator); };
  std::string line = ComparedPersonName(person) + ": " + GroupChangeText(person) + "; p \"+\" " +
                     p(person.significanceBefore->pChoices) + " → " + p(person.significanceAfter->pChoices) +
                     ", p \"-\" " + p(person.significanceBefore->pRejections) + " → " +
                     p(person.significanceAfter->pRejections) + "; " +
                     RealText(person.figuresBefore->statusIndex, separator) + " → " +
                     RealText(person.figuresAfter->statusIndex, separator);
  // The labels are added when they differ: "0,1 → 0,5 (Ізольований → Зірка)", but plain "0,1 →
  // 0,2" when both tests give the same label.
  if (person.figuresBefore->status != person.figuresAfter->status)
    line += " (" + StatusLabelOf(person.figuresBefore) + " → " + StatusLabelOf(person.figuresAfter) + ")";
  return line;
}

// Each pair holds two indices into Comparison::persons and becomes one line, in the order given.
std::vector<std::string> PairLines(const Comparison& comparison, const std::vector<ComparedPair>& pairs) {
  std::vector<std::string> lines;
  lines.reserve(pairs.size());
  for (const auto& [a, b] : pairs)
    lines.push_back(ComparedPersonName(comparison.persons[a]) + " — " +
                    ComparedPersonName(comparison.persons[b]));
  return lines;
}

std::vector<std::string> CliqueLines(const Comparison& comparison,
                                     const std::vector<std::vector<int>>& cliques) {
  std::vector<std::string> lines;
  lines.reserve(cliques.size());
  for (const auto& clique : cliques) lines.push_back(Names(comparison, clique, ", "));
  return lines;
}

// `keep` chooses the persons; the names come out in the order of Comparison::persons, and no match
// gives an empty vector, which ComparisonLists then leaves out.
template <typename Keep>
std::vector<std::string> PersonLines(const Comparison& comparison, Keep keep) {
  std::vector<std::string> lines;
  for (const ComparedPerson& person : comparison.persons)
    if (keep(person)) lines.push_back(ComparedPersonName(person));
  return lines;
}

}  // namespace

std::string ComparedPersonName(const ComparedPerson& person) {
  // The test is on the name's key, not on the name, so a name that is not empty but yields an
  // empty key is numbered too. The places count from 0 and are negative when absent: `after` of 4
  // gives "№ 5", and with `after` negative a `before` of 2 gives "№ 3".
  if (NameKeyOfCp1251(person.name).empty())
    return "№ " + std::to_string((person.after >= 0 ? person.after : person.before) + 1);
  return Cp1251ToUtf8(person.name);
}

std::string RankText(const ComparedPerson& person) {
  // Someone who left has no later rank, so this case is settled before ranks are compared. Those
  // who arrived, or whose rank stayed the same, reach the last line and show the later one.
  if (person.presence == Presence::Left) return Cp1251ToUtf8(person.rankBefore);
  if (person.RankChanged()) return Cp1251ToUtf8(person.rankBefore) + " → " + Cp1251ToUtf8(person.rankAfter);
  return Cp1251ToUtf8(person.rankAfter);
}

std::string PresenceText(const ComparedPerson& person) {
  std::string text = PresenceName(person.presence);
  if (person.pairedByHand) text += " (вручну)";
  if (person.pairedInOrder) text += " (за порядком)";
  return text;
}

std::string StatusLabelOf(const std::optional<PersonFigures>& figures) {
  return figures ? StatusLabelForDocument(figures->status) : std::string();
}

std::string RealText(std::optional<double> value, char separator) {
  if (!value) return {};
  // The workbook keeps the full numbers.
  return IndexText(*value, separator);
}

// The order must match the cells built in AddTieRows, since the tables join headers and cells by
// position alone.
const std::vector<std::string> kTieColumns = {"Вид",    "Було",       "Стало",    "З'явилися",
                                              "Зникли", "Збереглися", "Відстань", "Жаккар"};

namespace {

// Appends one row for each sort of tie to `rows`, so that it can be called again for the next
// sub-unit. A null `subunit` means a table without the leading name.
void AddTieRows(std::vector<std::vector<std::string>>& rows, const std::array<TieChange, kTieSortCount>& ties,
                char separator, const std::string* subunit) {
  // The loop number is both the index into `ties` and the TieSort value, so the sorts must run
  // from 0 to kTieSortCount - 1 without gaps.
  for (int sort = 0; sort < kTieSortCount; ++sort) {
    const TieChange& t = ties[sort];
    std::vector<std::string> row = {TieSortName(static_cast<TieSort>(sort)),
                                    Count(t.before),
                                    Count(t.after),
                                    Count(t.formed),
                                    Count(t.broken),
                                    Count(t.kept),
                                    Count(t.Distance()),
                                    RealText(t.Jaccard(), separator)};
    // Putting the name in front of the eight finished cells lets both tables share one cell order;
    // the nine cells then match kSubunitTieColumns.
    if (subunit) row.insert(row.begin(), *subunit);
    rows.push_back(std::move(row));
  }
}

}  // namespace

std::vector<std::vector<std::string>> TieRows(const Comparison& comparison, char separator) {
  std::vector<std::vector<std::string>> rows;
  AddTieRows(rows, comparison.ties, separator, nullptr);
  return rows;
}

const std::vector<std::string> kSubunitTieColumns = {
    "Підрозділ", "Вид", "Було", "Стало", "З'явилися", "Зникли", "Збереглися", "Відстань", "Жаккар"};

std::vector<std::vector<std::string>> SubunitTieRows(const Comparison& comparison, char separator) {
  std::vector<std::vector<std::string>> rows;
  // Each sub-unit adds a block of kTieSortCount rows, all bearing its name. A comparison without
  // sub-units gives no rows.
  for (const SubunitTieChanges& subunit : comparison.subunits) {
    const std::string name = Cp1251ToUtf8(subunit.name);
    AddTieRows(rows, subunit.ties, separator, &name);
  }
  return rows;
}

const std::vector<std::string> kGroupColumns = {"Індекс", "Було", "Стало"};

std::vector<std::vector<std::string>> GroupRows(const Comparison& comparison, char separator) {
  const GroupIndices& a = comparison.groupBefore;
  const GroupIndices& b = comparison.groupAfter;
  return {{"Індекс єдності", RealText(a.unity, separator), RealText(b.unity, separator)},
          {"Індекс розрідності", RealText(a.disunity, separator), RealText(b.disunity, separator)},
          {"Індекс згуртованості", RealText(a.cohesion, separator), RealText(b.cohesion, separator)}};
}

// The order of the calls below is the order of the lists in the result. Those for attention, rises
// and falls are present even when empty, with "—" as their one line; the others appear when they
// have something to say.
std::vector<ComparisonList> ComparisonLists(const Comparison& comparison, char separator) {
  std::vector<ComparisonList> lists;
  ComparisonList attention{"Потребують уваги", {}};
  for (const int p : comparison.attention) {
    const ComparedPerson& person = comparison.persons[p];
    // GroupChangeText gives a single word when the group is the same, so the addition makes
    // "відхилений в обох тестах"; with a change it stays "середній → відхилений".
    attention.lines.push_back(ComparedPersonName(person) + ": " + GroupChangeText(person) +
                              (person.GroupChange() == 0 ? " в обох тестах" : ""));
  }
  if (attention.lines.empty()) attention.lines.push_back("—");
  lists.push_back(std::move(attention));
  const auto changes = [&](const char* title, const std::vector<int>& persons) {
    ComparisonList list{title, {}};
    for (const int p : persons) list.lines.push_back(ChangeLine(comparison, p, separator));
    if (list.lines.empty()) list.lines.push_back("—");
    lists.push_back(std::move(list));
  };
  changes("Піднялися", comparison.rose);
  changes("Опустилися", comparison.fell);
  // The lines are taken by value so that a list that is kept can be moved into the result.
  const auto add = [&](const char* title, std::vector<std::string> lines) {
    if (!lines.empty()) lists.push_back({title, std::move(lines)});
  };
  add("Взаємні вибори, що з'явилися", PairLines(comparison, comparison.mutualChoicesFormed));
  add("Взаємні вибори, що зникли", PairLines(comparison, comparison.mutualChoicesBroken));
  add("Взаємні відхилення, що з'явилися", PairLines(comparison, comparison.mutualRejectionsFormed));
  add("Взаємні відхилення, що зникли", PairLines(comparison, comparison.mutualRejectionsBroken));
  add("Групи взаємних виборів, що збереглися", CliqueLines(comparison, comparison.cliquesPersisted));
  add("Групи взаємних виборів, що розпалися", CliqueLines(comparison, comparison.cliquesDissolved));
  add("Групи взаємних виборів, що з'явилися", CliqueLines(comparison, comparison.cliquesAppeared));
  add("Вибули",
      PersonLines(comparison, [](const ComparedPerson& p) { return p.presence == Presence::Left; }));
  add("Прибули",
      PersonLines(comparison, [](const ComparedPerson& p) { return p.presence == Presence::Arrived; }));
  add("Змінили звання", PersonLines(comparison, [](const ComparedPerson& p) { return p.RankChanged(); }));
  add("Однакові імена зіставлено за порядком у списку — перевірте",
      PersonLines(comparison, [](const ComparedPerson& p) { return p.pairedInOrder; }));
  add("Зіставлено вручну", PersonLines(comparison, [](const ComparedPerson& p) { return p.pairedByHand; }));
  std::vector<std::string> suggested;
  // A suggested pair is still two persons of the comparison, one who left and one who arrived, so
  // both names are printed for the user to judge.
  for (const auto& [left, arrived] : comparison.suggestedPairs)
    suggested.push_back(ComparedPersonName(comparison.persons[left]) + " — " +
                        ComparedPersonName(comparison.persons[arrived]));
  add("Можливо, одна особа з іншим написанням (\"Зіставити запропоновані\")", std::move(suggested));
  return lists;
}
