#include "report/Figures.h"

#include <algorithm>
#include <cstdint>
#include <tuple>

#include "platform/core/Convert.h"
#include "platform/core/RealArithmetic.h"
#include "platform/core/Text.h"
#include "sociomatrix/Marks.h"

namespace {

struct Received {
  long long choices = 0;
  long long rejections = 0;
};

// The "+" and "-" of persons 1..n, by giver and then receiver; the diagonal's only when asked for.
std::vector<GivenMark> MarksOf(const CellTable& sociomatrix, int n, bool withDiagonal) {
  std::vector<GivenMark> marks;
  for (int row = 1; row <= n; ++row) {
    sociomatrix.ForEachInRow(row, [&](int col, const std::string& text) {
      if ((withDiagonal ? IsInChoiceArea(col, row, n) : IsChoiceCell(col, row, n)) && IsMark(text))
        marks.push_back({row, col, IsChoice(text)});
    });
  }
  return marks;
}

// Mutual marks of persons 1..n as the report reads them: person k has one for every person j whose
// "+" (or "-") to k is answered by the same mark from k to j, so a diagonal mark answers itself.
// The choice rows are read once, in order. Each row's marks are kept as it is read, one number a
// mark, so that a mark to an earlier row finds its answer among the few marks that row gave: one
// lookup a pair, and none through the table.
std::vector<Received> CountMutual(const CellTable& sociomatrix, int n) {
  std::vector<Received> counts(static_cast<size_t>(n) + 1);
  auto key = [](int person, bool choice) { return static_cast<unsigned>(person) * 2 + (choice ? 1U : 0U); };
  std::vector<unsigned> rowMarks;  // row k's marks, key(col, choice) in column order, from firstOfRow[k]
  // Offsets of 32 bits, which hold the n * n marks of any group the program takes: half the memory,
  // and a lookup's offsets more often at hand in the cache.
  std::vector<std::uint32_t> firstOfRow(static_cast<size_t>(n) + 2, 0);
  for (int row = 1; row <= n; ++row) {
    firstOfRow[static_cast<size_t>(row)] = static_cast<std::uint32_t>(rowMarks.size());
    Received& giver = counts[static_cast<size_t>(row)];
    sociomatrix.ForEachInRow(row, [&](int col, const std::string& text) {
      if (!IsInChoiceArea(col, row, n) || !IsMark(text)) return;
      const bool choice = IsChoice(text);
      rowMarks.push_back(key(col, choice));
      if (col > row) return;
      if (col < row) {
        const unsigned* first = rowMarks.data() + firstOfRow[static_cast<size_t>(col)];
        const unsigned* last = rowMarks.data() + firstOfRow[static_cast<size_t>(col) + 1];
        if (!std::binary_search(first, last, key(row, choice))) return;
        Received& receiver = counts[static_cast<size_t>(col)];
        ++(choice ? receiver.choices : receiver.rejections);
      }
      ++(choice ? giver.choices : giver.rejections);
    });
    firstOfRow[static_cast<size_t>(row) + 1] = static_cast<std::uint32_t>(rowMarks.size());
  }
  return counts;
}

// The texts of cells (1, row) .. (n, row), read in one pass along the row rather than by n lookups.
// They point into the table, which is not changed meanwhile.
std::vector<const std::string*> RowTexts(const CellTable& sociomatrix, int row, int n) {
  static const std::string empty;
  std::vector<const std::string*> texts(static_cast<size_t>(n) + 1, &empty);
  sociomatrix.ForEachInRow(row, [&](int col, const std::string& text) {
    if (col >= 1 && col <= n) texts[col] = &text;
  });
  return texts;
}

// Wide integers: with our bound on n the sums can exceed 32 bits, and a tally cell may hold any
// 32-bit value, whose difference must not wrap.
template <typename ReceivedOf>
GroupFigures ComputeFigures(int n, ReceivedOf receivedOf, const std::vector<Received>& mutual) {
  GroupFigures group;
  group.groupSize = n;
  const long long divisor = static_cast<long long>(n) - 1;
  long long choiceSum = 0;
  long long rejectionSum = 0;
  group.persons.reserve(static_cast<size_t>(std::max(n, 0)));
  for (int k = 1; k <= n; ++k) {
    PersonFigures person;
    const Received received = receivedOf(k);
    person.choicesReceived = received.choices;
    person.rejectionsReceived = received.rejections;
    const long long balance = received.choices - received.rejections;
    person.statusIndex = RealQuotient(balance, divisor);
    person.status =
        StatusOfBalance(static_cast<double>(balance), static_cast<double>(divisor), person.statusIndex);
    person.mutualChoices = mutual[k].choices;
    person.mutualRejections = mutual[k].rejections;
    person.compatibilityIndex = RealQuotient(mutual[k].choices - mutual[k].rejections, divisor);
    choiceSum += mutual[k].choices;
    rejectionSum += mutual[k].rejections;
    group.persons.push_back(person);
  }
  const long long pairs = static_cast<long long>(n) * divisor;
  group.unity = RealQuotient(choiceSum, pairs);
  group.disunity = RealQuotient(rejectionSum, pairs);
  group.cohesion = RealDifference(group.unity, group.disunity);
  return group;
}

}  // namespace

// The outer tests are the exact integer forms of "status <= nearest 0.01" and "status >= nearest
// 0.31". The middle range, 0.01 to 0.31 both included, is divided from the highest threshold down:
// from 0.21 on "Переважний", from 0.11 on "Приємний", and everything below, 0.09 and under
// included, "Ізольований", so that every middle index gets a label. These two thresholds are the
// extended values nearest to 0.21 and 0.11, compared exactly with the stored double.
Status StatusOfBalance(double balance, double divisor, double statusIndex) {
  if (100 * balance < divisor) return Status::Outcast;
  if (100 * balance > 31 * divisor) return Status::Star;
  if (statusIndex >= ExtendedDecimal(21, 2)) return Status::Preferred;
  if (statusIndex >= ExtendedDecimal(11, 2)) return Status::Pleasant;
  return Status::Isolated;
}

const std::string& StatusLabelText(Status status) {
  static const std::string texts[] = {Ansi("  Зацькований"), Ansi("  Ізольований"), Ansi("  Приємний"),
                                      Ansi("  Переважний"), Ansi("  Зірка")};
  return texts[static_cast<int>(status)];
}

GroupFigures FiguresFromTallies(const CellTable& sociomatrix, int n) {
  const int persons = std::max(n, 0);
  const std::vector<const std::string*> choices = RowTexts(sociomatrix, n + 1, persons);
  const std::vector<const std::string*> rejections = RowTexts(sociomatrix, n + 2, persons);
  const std::vector<Received> mutual = CountMutual(sociomatrix, persons);
  auto receivedOf = [&](int k) { return Received{StrToInt(*choices[k]), StrToInt(*rejections[k])}; };
  return ComputeFigures(n, receivedOf, mutual);
}

std::vector<GivenMark> MarksOfChoiceCells(const CellTable& sociomatrix, int n) {
  return MarksOf(sociomatrix, n, false);
}

MarkLookup::MarkLookup(const std::vector<GivenMark>& marks, int n)
    : m_marks(marks), m_firstOfGiver(static_cast<std::size_t>(std::max(n, 0)) + 2, marks.size()) {
  for (std::size_t k = marks.size(); k-- > 0;) m_firstOfGiver[static_cast<std::size_t>(marks[k].giver)] = k;
  // A giver without marks starts where the next one does.
  for (std::size_t g = m_firstOfGiver.size() - 1; g-- > 0;)
    m_firstOfGiver[g] = std::min(m_firstOfGiver[g], m_firstOfGiver[g + 1]);
}

const GivenMark* MarkLookup::Find(int giver, int receiver) const {
  const auto g = static_cast<std::size_t>(giver);
  if (giver < 1 || g + 1 >= m_firstOfGiver.size()) return nullptr;
  const auto first = m_marks.begin() + static_cast<std::ptrdiff_t>(m_firstOfGiver[g]);
  const auto last = m_marks.begin() + static_cast<std::ptrdiff_t>(m_firstOfGiver[g + 1]);
  const auto found = std::lower_bound(
      first, last, receiver, [](const GivenMark& mark, int wanted) { return mark.receiver < wanted; });
  return found != last && found->receiver == receiver ? &*found : nullptr;
}

GroupFigures FiguresFromMarks(const CellTable& sociomatrix, int n) {
  return FiguresFromMarkList(MarksOfChoiceCells(sociomatrix, n), n);
}

GroupFigures FiguresFromMarkList(const std::vector<GivenMark>& marks, int n) {
  if (!FormsGroup(n)) {
    GroupFigures none;
    none.groupSize = n;
    return none;
  }
  std::vector<Received> received(static_cast<size_t>(n) + 1);
  std::vector<Received> given(static_cast<size_t>(n) + 1);
  std::vector<Received> mutual(static_cast<size_t>(n) + 1);
  const MarkLookup lookup(marks, n);
  for (const GivenMark& mark : marks) {
    ++(mark.choice ? received[mark.receiver].choices : received[mark.receiver].rejections);
    ++(mark.choice ? given[mark.giver].choices : given[mark.giver].rejections);
    const GivenMark* answer = lookup.Find(mark.receiver, mark.giver);
    if (answer && answer->choice == mark.choice)
      ++(mark.choice ? mutual[mark.receiver].choices : mutual[mark.receiver].rejections);
  }
  GroupFigures group = ComputeFigures(
      n, [&](int k) { return received[k]; }, mutual);
  for (int k = 1; k <= n; ++k) {
    group.persons[k - 1].choicesGiven = given[k].choices;
    group.persons[k - 1].rejectionsGiven = given[k].rejections;
  }
  return group;
}

GroupFigures FiguresOfSubgroup(const std::vector<GivenMark>& marks, const std::vector<int>& members) {
  auto place = [&](int person) {
    const auto at = std::lower_bound(members.begin(), members.end(), person);
    return at != members.end() && *at == person ? static_cast<int>(at - members.begin()) + 1 : 0;
  };
  std::vector<GivenMark> among;
  for (const GivenMark& mark : marks) {
    const int giver = place(mark.giver);
    const int receiver = place(mark.receiver);
    if (giver > 0 && receiver > 0) among.push_back({giver, receiver, mark.choice});
  }
  std::sort(among.begin(), among.end(), [](const GivenMark& a, const GivenMark& b) {
    return std::tie(a.giver, a.receiver) < std::tie(b.giver, b.receiver);
  });
  return FiguresFromMarkList(among, static_cast<int>(members.size()));
}
