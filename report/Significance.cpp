/*
 * Measures how far the marks a person received, and the group's mutual choices, depart from
 * chance. Per-person figures come from one recurrence, TruncatedDistribution, whose result
 * UpperFrom and LowerFrom read as tail probabilities; ClassifySignificance then turns these into a
 * group. Reciprocity is instead simulated: each round deals every respondent's choices at random
 * into one shared receivers array, and MutualCounter counts the pairs. Both paths first filter the
 * marks through Answered, so non-respondents count as receivers but not as givers.
 * CompareWithChance needs figures that GroupReciprocity has already filled.
 */
#include "report/Significance.h"

#include <algorithm>
#include <array>
#include <map>
#include <random>
#include <utility>

namespace {

// What each person gave, counted over the respondents' marks only.
struct Given {
  long long choices = 0;
  long long rejections = 0;
};

// The distribution of a sum of Bernoulli trials cut at `top`: entries 0..top are P(X = x), entry
// top + 1 the mass above top. Every entry is a sum of non-negative terms, so the far tails keep
// their precision instead of being 1 minus nearly 1. `skip` names one trial left out (npos: none).
std::vector<double> TruncatedDistribution(const std::vector<double>& probabilities, long long top,
                                          std::size_t skip = static_cast<std::size_t>(-1)) {
  // Two more than top: one slot for the count 0 and one for everything above top. A negative top
  // is treated as 0.
  const auto size = static_cast<std::size_t>(std::max(top, 0LL)) + 2;
  std::vector<double> mass(size, 0.0);
  mass[0] = 1;
  for (std::size_t t = 0; t < probabilities.size(); ++t) {
    if (t == skip) continue;
    const double p = probabilities[t];
    // A trial that cannot succeed leaves the distribution as it is.
    if (p <= 0) continue;
    const double q = 1 - p;
    const std::size_t last = size - 1;
    // The array is updated in place, so it runs from the top down: each entry needs its lower
    // neighbour from before this trial. The overflow entry is not multiplied by q, since a sum
    // already above top stays there. Two trials of 0.5 with top 1 go from 1, 0, 0 to 0.5, 0.5, 0
    // and then to 0.25, 0.5, 0.25.
    mass[last] += mass[last - 1] * p;
    for (std::size_t x = last - 1; x > 0; --x) mass[x] = mass[x] * q + mass[x - 1] * p;
    mass[0] *= q;
  }
  return mass;
}

// P(X >= k) from a truncated distribution. It starts from the overflow entry and adds k..top, so k
// may be at most top + 1; a larger k would still return the whole overflow mass.
double UpperFrom(const std::vector<double>& mass, long long k) {
  if (k <= 0) return 1;
  double tail = mass.back();
  for (auto x = static_cast<std::size_t>(k); x + 1 < mass.size(); ++x) tail += mass[x];
  // Rounding in the sum can push it slightly past 1.
  return std::min(tail, 1.0);
}

// P(X <= k). The overflow entry is left out, so the result is exact only for k up to top; callers
// must cut the distribution no lower than the count they ask about.
double LowerFrom(const std::vector<double>& mass, long long k) {
  if (k < 0) return 0;
  double tail = 0;
  for (std::size_t x = 0; x <= static_cast<std::size_t>(k) && x + 1 < mass.size(); ++x) tail += mass[x];
  return std::min(tail, 1.0);
}

std::vector<Given> GivenByRespondents(const std::vector<GivenMark>& marks, int n,
                                      const std::vector<bool>& answered) {
  // Indexed directly by person number, so entry 0 stays unused and every giver must lie in 1..n.
  std::vector<Given> given(static_cast<std::size_t>(n) + 1);
  for (const GivenMark& mark : marks) {
    if (!Answered(answered, mark.giver)) continue;
    ++(mark.choice ? given[mark.giver].choices : given[mark.giver].rejections);
  }
  return given;
}

// A draw in [0, range) by Lemire's multiply-and-shift with rejection: unbiased, mostly free of
// division, and the same on every platform (unlike std::uniform_int_distribution, whose algorithm
// each library chooses).
std::uint32_t Draw(std::mt19937& generator, std::uint32_t range) {
  std::uint64_t product = std::uint64_t{generator()} * range;
  auto low = static_cast<std::uint32_t>(product);
  // The remainder is needed only when low is below range, because the threshold is smaller than
  // range. This skips the division for most draws.
  if (low < range) {
    // The unsigned wrap makes this 2^32 mod range. For range 3 it is 1, so only a low half of 0 is
    // drawn again, which leaves each of the three results equally many products.
    const std::uint32_t threshold = (0u - range) % range;
    while (low < threshold) {
      product = std::uint64_t{generator()} * range;
      low = static_cast<std::uint32_t>(product);
    }
  }
  return static_cast<std::uint32_t>(product >> 32);
}

// Counts the mutual pairs of one random test, whose choices are given as each giver's receivers
// (from 0) in a block of its own: the blocks keep their place from test to test, as each giver's
// number of "+" does.
class MutualCounter {
 public:
  // Keeps a reference to firstOf, which must outlive the counter and be filled before Count is
  // called.
  MutualCounter(int n, const std::vector<std::size_t>& firstOf)
      : m_n(static_cast<std::size_t>(n)), m_firstOf(firstOf) {
    // A table left empty is what tells Count to take the slower search.
    if (m_n <= kBitsetLimit) m_bits.assign((m_n * m_n + 63) / 64, 0);
  }
  // receivers[firstOf[g] .. firstOf[g + 1]) are the choices of giver g.
  long long Count(const std::vector<int>& receivers) {
    long long mutual = 0;
    if (!m_bits.empty()) {
      for (std::size_t g = 0; g < m_n; ++g)
        for (std::size_t k = m_firstOf[g]; k < m_firstOf[g + 1]; ++k) {
          const auto r = static_cast<std::size_t>(receivers[k]);
          // A pair is counted when its second choice arrives. If 0 chooses 1, bit (0, 1) is set
          // and nothing is counted; when 1 then chooses 0, that bit is found and the pair counts
          // once.
          if (Test(r, g)) ++mutual;
          Flip(g, r);
        }
      // Flipping the same bits again returns the table to all zeros for the next test, at a cost
      // that follows the number of choices and not the table's size. This relies on a giver's
      // receivers being distinct, because a repeat would already have cleared its bit in the first
      // pass.
      for (std::size_t g = 0; g < m_n; ++g)
        for (std::size_t k = m_firstOf[g]; k < m_firstOf[g + 1]; ++k)
          Flip(g, static_cast<std::size_t>(receivers[k]));
      return mutual;
    }
    // Beyond the bit table each choice looks for its answer among the receiver's few choices.
    for (std::size_t g = 0; g < m_n; ++g)
      for (std::size_t k = m_firstOf[g]; k < m_firstOf[g + 1]; ++k) {
        const auto r = static_cast<std::size_t>(receivers[k]);
        if (r < g) continue;  // each pair once, from its lower member
        for (std::size_t a = m_firstOf[r]; a < m_firstOf[r + 1]; ++a)
          if (static_cast<std::size_t>(receivers[a]) == g) ++mutual;
      }
    return mutual;
  }

 private:
  // A bit per ordered pair up to 8 MiB.
  static constexpr std::size_t kBitsetLimit = 8192;
  bool Test(std::size_t giver, std::size_t receiver) const {
    const std::size_t bit = giver * m_n + receiver;
    return (m_bits[bit / 64] >> (bit % 64) & 1) != 0;
  }
  void Flip(std::size_t giver, std::size_t receiver) {
    const std::size_t bit = giver * m_n + receiver;
    m_bits[bit / 64] ^= std::uint64_t{1} << (bit % 64);
  }
  std::size_t m_n;
  const std::vector<std::size_t>& m_firstOf;
  std::vector<std::uint64_t> m_bits;
};

}  // namespace

const std::string& SignificanceGroupWord(SignificanceGroup group) {
  // Indexed by the enum's value, so the words must keep the order of SignificanceGroup.
  static const std::array<std::string, kSignificanceGroupCount> words = {
      "популярний", "середній", "суперечливий", "непомічений", "відхилений"};
  return words[static_cast<std::size_t>(group)];
}

SignificanceGroup ClassifySignificance(const PersonSignificance& person, double alpha) {
  const auto choices = static_cast<double>(person.choices);
  const auto rejections = static_cast<double>(person.rejections);
  // The comparisons with the expectation are strict. Rejections exactly at their expectation make
  // a person with significantly many choices neither popular nor, by the same choices,
  // controversial; the later tests then decide.
  if (person.pChoices <= alpha && rejections < person.expectedRejections) return SignificanceGroup::Popular;
  if (person.pRejections <= alpha && choices < person.expectedChoices) return SignificanceGroup::Rejected;
  if ((person.pChoices <= alpha && rejections > person.expectedRejections) ||
      (person.pRejections <= alpha && choices > person.expectedChoices))
    return SignificanceGroup::Controversial;
  if (person.pImpact <= alpha) return SignificanceGroup::Neglected;
  return SignificanceGroup::Average;
}

double UpperTail(const std::vector<double>& probabilities, long long k) {
  // k itself serves as the cut: entry k and the overflow entry together hold all the mass needed.
  return k <= 0 ? 1 : UpperFrom(TruncatedDistribution(probabilities, k), k);
}

double LowerTail(const std::vector<double>& probabilities, long long k) {
  return k < 0 ? 0 : LowerFrom(TruncatedDistribution(probabilities, k), k);
}

std::vector<PersonSignificance> PersonSignificances(const std::vector<GivenMark>& marks, int n,
                                                    const std::vector<bool>& answered,
                                                    const ProgressCallback& progress) {
  if (n < 2) return {};
  const std::vector<Given> given = GivenByRespondents(marks, n, answered);
  std::vector<PersonSignificance> persons(static_cast<std::size_t>(n));
  for (const GivenMark& mark : marks) {
    if (!Answered(answered, mark.giver)) continue;
    PersonSignificance& receiver = persons[static_cast<std::size_t>(mark.receiver) - 1];
    ++(mark.choice ? receiver.choices : receiver.rejections);
  }
  // The pool of assessors: every respondent's chances, with the first pool entry of each kind of
  // respondent (same numbers given), which a person of that kind leaves out as their own.
  const double others = static_cast<double>(n) - 1;
  std::vector<double> choosing, rejecting, marking;
  std::map<std::pair<long long, long long>, std::size_t> firstOfKind;
  for (int j = 1; j <= n; ++j) {
    if (!Answered(answered, j)) continue;
    const Given& g = given[static_cast<std::size_t>(j)];
    // emplace keeps an existing entry, so the map holds the first index of each kind. The size is
    // read before push_back and is therefore the index this respondent is about to get.
    firstOfKind.emplace(std::pair{g.choices, g.rejections}, choosing.size());
    choosing.push_back(static_cast<double>(g.choices) / others);
    rejecting.push_back(static_cast<double>(g.rejections) / others);
    // A giver marks one person with either a "+" or a "-", so the two chances exclude each other
    // and add up.
    marking.push_back(choosing.back() + rejecting.back());
  }
  double choosingSum = 0, rejectingSum = 0;
  for (std::size_t t = 0; t < choosing.size(); ++t) {
    choosingSum += choosing[t];
    rejectingSum += rejecting[t];
  }
  // Persons sharing one set of assessors: keyed by the pool entry they leave out (npos: none).
  constexpr auto kNone = static_cast<std::size_t>(-1);
  std::map<std::size_t, std::vector<int>> byLeftOut;
  for (int k = 1; k <= n; ++k) {
    const Given& g = given[static_cast<std::size_t>(k)];
    // With four persons, where 1 and 2 gave the same numbers, 3 gave others and 4 did not answer,
    // the keys are 0, 0, 2 and npos: three sets of distributions instead of four. A non-respondent
    // leaves nobody out, because they are not in the pool.
    byLeftOut[Answered(answered, k) ? firstOfKind.at({g.choices, g.rejections}) : kNone].push_back(k);
  }
  long long done = 0;
  for (const auto& [leftOut, members] : byLeftOut) {
    // The largest counts among the members set the cuts, so one distribution serves them all and
    // no member's count lies above top, as LowerFrom requires.
    long long topChoices = 0, topRejections = 0, topImpact = 0;
    for (int k : members) {
      const PersonSignificance& p = persons[static_cast<std::size_t>(k) - 1];
      topChoices = std::max(topChoices, p.choices);
      topRejections = std::max(topRejections, p.rejections);
      topImpact = std::max(topImpact, p.choices + p.rejections);
    }
    const std::vector<double> choiceMass = TruncatedDistribution(choosing, topChoices, leftOut);
    const std::vector<double> rejectionMass = TruncatedDistribution(rejecting, topRejections, leftOut);
    const std::vector<double> impactMass = TruncatedDistribution(marking, topImpact, leftOut);
    const bool leavesOut = leftOut != kNone;
    const double expectedChoices = choosingSum - (leavesOut ? choosing[leftOut] : 0);
    const double expectedRejections = rejectingSum - (leavesOut ? rejecting[leftOut] : 0);
    const int assessors = static_cast<int>(choosing.size()) - (leavesOut ? 1 : 0);
    for (int k : members) {
      PersonSignificance& p = persons[static_cast<std::size_t>(k) - 1];
      p.assessors = assessors;
      // Subtracting a person's own share from the sum can leave a tiny negative remainder where
      // the expectation is 0.
      p.expectedChoices = std::max(expectedChoices, 0.0);
      p.expectedRejections = std::max(expectedRejections, 0.0);
      p.pChoices = UpperFrom(choiceMass, p.choices);
      p.pRejections = UpperFrom(rejectionMass, p.rejections);
      p.pImpact = LowerFrom(impactMass, p.choices + p.rejections);
      p.pFewChoices = LowerFrom(choiceMass, p.choices);
    }
    // Progress advances by whole sets of members, so its steps are uneven but end at n.
    done += static_cast<long long>(members.size());
    if (progress) progress(done, n);
  }
  return persons;
}

BronfenbrennerLimits BronfenbrennerChoiceLimits(const std::vector<GivenMark>& marks, int n,
                                                const std::vector<bool>& answered, double alpha) {
  BronfenbrennerLimits limits;
  const int respondents = RespondentCount(answered, n);
  if (n < 2 || respondents < 2) return limits;
  const std::vector<Given> given = GivenByRespondents(marks, n, answered);
  long long choices = 0;
  for (int j = 1; j <= n; ++j) choices += given[static_cast<std::size_t>(j)].choices;
  limits.meanChoiceProbability = static_cast<double>(choices) / respondents / (n - 1);
  limits.assessors = respondents - 1;
  // Equal trials turn the general recurrence into the binomial distribution.
  const std::vector<double> trials(static_cast<std::size_t>(limits.assessors), limits.meanChoiceProbability);
  const std::vector<double> mass = TruncatedDistribution(trials, limits.assessors);
  // The upper tail shrinks as k grows, so the first k that fits is the smallest. With 10
  // assessors, mean 0.5 and alpha 0.05, P(X >= 8) is 0.055 and P(X >= 9) is 0.011, which gives 9.
  for (long long k = 0; k <= limits.assessors; ++k) {
    if (UpperFrom(mass, k) <= alpha) {
      limits.chosenFrom = k;
      break;
    }
  }
  // The lower tail grows with k, so the loop stops at the first count that is too likely and keeps
  // the one before: 1 in the same example. If even 0 is too likely, the limit stays empty.
  for (long long k = 0; k <= limits.assessors && LowerFrom(mass, k) <= alpha; ++k) limits.rarelyUpTo = k;
  return limits;
}

std::optional<double> KatzPowellIndex(int respondents, long long mutualPairs, int choiceLimit) {
  const auto people = static_cast<double>(respondents);
  const auto d = static_cast<double>(choiceLimit);
  const double denominator = people * d * (people - 1 - d);
  if (choiceLimit <= 0 || denominator == 0) return std::nullopt;
  // Five people with d = 2 and all choices returned make 5 pairs: (2 * 4 * 5 - 5 * 4) / (5 * 2 *
  // 2) = 1.
  return (2 * (people - 1) * static_cast<double>(mutualPairs) - people * d * d) / denominator;
}

ReciprocityFigures GroupReciprocity(const std::vector<GivenMark>& marks, int n,
                                    const std::vector<bool>& answered, int choiceLimit, int permutations,
                                    std::uint64_t seed, const ProgressCallback& progress) {
  ReciprocityFigures figures;
  figures.groupSize = n;
  figures.respondents = RespondentCount(answered, n);
  if (n < 2) return figures;
  const std::vector<Given> given = GivenByRespondents(marks, n, answered);
  const MarkLookup lookup(marks, n);
  std::vector<std::pair<int, long long>> givers;  // (respondent from 0, "+" given)
  double sum = 0, squares = 0;
  for (int j = 1; j <= n; ++j) {
    if (!Answered(answered, j)) continue;
    const long long chosen = given[static_cast<std::size_t>(j)].choices;
    givers.emplace_back(j - 1, chosen);
    const double p = static_cast<double>(chosen) / (n - 1);
    sum += p;
    squares += p * p;
  }
  // Equals the sum of the products over all pairs without a double loop. Three respondents at 0.5
  // give (2.25 - 0.75) / 2 = 0.75, which is three pairs of 0.25.
  figures.expectedMutual = (sum * sum - squares) / 2;
  for (const GivenMark& mark : marks) {
    // Taking only marks whose giver has the lower number counts each pair once.
    if (!mark.choice || mark.giver >= mark.receiver || !Answered(answered, mark.giver) ||
        !Answered(answered, mark.receiver))
      continue;
    const GivenMark* answer = lookup.Find(mark.receiver, mark.giver);
    if (answer && answer->choice) ++figures.mutualPairs;
  }
  figures.katzPowell = KatzPowellIndex(figures.respondents, figures.mutualPairs, choiceLimit);
  // Without a simulation pMutual stays 1 and permutations 0, which CompareWithChance reports as
  // Level.
  if (permutations <= 0) return figures;
  // Each respondent's "+" go to a uniformly random set of that many others. Their "-" would go to
  // others again, which leaves the set of "+" as uniform as it is, so they need not be dealt.
  std::mt19937 generator(static_cast<std::uint32_t>(seed ^ (seed >> 32)));
  std::vector<int> persons(static_cast<std::size_t>(n)), position(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k)
    persons[static_cast<std::size_t>(k)] = position[static_cast<std::size_t>(k)] = k;
  // position is the inverse of persons, and each swap must update both, or the later lookup of a
  // giver's place would move the wrong person.
  const auto swapAt = [&](std::size_t a, std::size_t b) {
    std::swap(persons[a], persons[b]);
    position[static_cast<std::size_t>(persons[a])] = static_cast<int>(a);
    position[static_cast<std::size_t>(persons[b])] = static_cast<int>(b);
  };
  std::vector<std::size_t> firstOf(static_cast<std::size_t>(n) + 1, 0);
  for (const auto& [giver, count] : givers)
    firstOf[static_cast<std::size_t>(giver) + 1] = static_cast<std::size_t>(count);
  // Running sums turn the counts into block starts: counts 2, 0, 1 become 0, 2, 2, 3. A
  // non-respondent has an empty block.
  for (std::size_t g = 0; g < static_cast<std::size_t>(n); ++g) firstOf[g + 1] += firstOf[g];
  MutualCounter counter(n, firstOf);
  std::vector<int> receivers(firstOf.back());
  long long atLeast = 0, atMost = 0;
  const auto last = static_cast<std::size_t>(n) - 1;
  for (int round = 0; round < permutations; ++round) {
    for (const auto& [giver, count] : givers) {
      int* own = receivers.data() + firstOf[static_cast<std::size_t>(giver)];
      const auto chosen = static_cast<std::size_t>(count);
      // At most a quarter of the others are taken here, so repeated draws stay uncommon.
      if (chosen * 4 <= last) {
        // Few of many: draw among the others until each is new, with no table to keep in step.
        for (std::size_t t = 0; t < chosen;) {
          int receiver = static_cast<int>(Draw(generator, static_cast<std::uint32_t>(last)));
          // Shifts the draw past the giver: with five persons and giver 2, draws 0, 1, 2, 3 mean
          // persons 0, 1, 3, 4.
          if (receiver >= giver) ++receiver;
          if (std::find(own, own + t, receiver) == own + t) own[t++] = receiver;
        }
        continue;
      }
      // Parks the giver in the last slot, so the slots before it hold exactly the others. The
      // order left by earlier givers does not matter, since the partial shuffle below is uniform
      // from any arrangement.
      swapAt(static_cast<std::size_t>(position[static_cast<std::size_t>(giver)]), last);
      for (std::size_t t = 0; t < chosen; ++t) {
        // Picks from slots t..last - 1, so neither the giver nor someone already dealt can come
        // up. The count must not exceed n - 1, or the range would run out.
        swapAt(t, t + Draw(generator, static_cast<std::uint32_t>(last - t)));
        own[t] = persons[t];
      }
    }
    const long long mutual = counter.Count(receivers);
    // A tie with the observed number counts on both sides.
    if (mutual >= figures.mutualPairs) ++atLeast;
    if (mutual <= figures.mutualPairs) ++atMost;
    if (progress && (round + 1) % 256 == 0) progress(round + 1, permutations);
  }
  // The observed test counts as one of the random ones, so p is never 0.
  const long long tail =
      static_cast<double>(figures.mutualPairs) >= figures.expectedMutual ? atLeast : atMost;
  // With 10000 permutations and no random test as extreme, p is 1 / 10001.
  figures.pMutual = static_cast<double>(tail + 1) / (permutations + 1);
  figures.permutations = permutations;
  return figures;
}

ChanceComparison CompareWithChance(const ReciprocityFigures& figures, double alpha) {
  // pMutual is the tail on the side where the observed number lies, so one threshold serves both
  // directions and the comparison with the expectation below only names the side.
  if (figures.permutations == 0 || figures.pMutual > alpha) return ChanceComparison::Level;
  const auto mutual = static_cast<double>(figures.mutualPairs);
  if (mutual > figures.expectedMutual) return ChanceComparison::Above;
  if (mutual < figures.expectedMutual) return ChanceComparison::Below;
  return ChanceComparison::Level;
}

const std::string& ChanceComparisonWords(ChanceComparison comparison) {
  // The words follow the order of ChanceComparison: Above, Below, Level.
  static const std::array<std::string, 3> words = {"вище випадкового", "нижче випадкового",
                                                   "на рівні випадкового"};
  return words[static_cast<std::size_t>(comparison)];
}

bool Answered(const std::vector<bool>& answered, int person) {
  const auto k = static_cast<std::size_t>(person);
  // The length is tested first, so an entry beyond the vector is not read. person must be at least
  // 1, because 0 would pass that test and index before the start.
  return k > answered.size() || answered[k - 1];
}

int RespondentCount(const std::vector<bool>& answered, int n) {
  int respondents = 0;
  // With an empty vector everyone counts as a respondent and the result is n.
  for (int k = 1; k <= n; ++k)
    if (Answered(answered, k)) ++respondents;
  return respondents;
}

std::string RespondentsLine(int respondents, int groupSize) {
  return "Відповіли: " + std::to_string(respondents) + " з " + std::to_string(groupSize);
}
