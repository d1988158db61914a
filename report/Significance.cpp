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

bool Answered(const std::vector<bool>& answered, int person) {
  const auto k = static_cast<std::size_t>(person);
  return k > answered.size() || answered[k - 1];
}

// The distribution of a sum of Bernoulli trials cut at `top`: entries 0..top are P(X = x), entry
// top + 1 the mass above top. Every entry is a sum of non-negative terms, so the far tails keep
// their precision instead of being 1 minus nearly 1. `skip` names one trial left out (npos: none).
std::vector<double> TruncatedDistribution(const std::vector<double>& probabilities, long long top,
                                          std::size_t skip = static_cast<std::size_t>(-1)) {
  const auto size = static_cast<std::size_t>(std::max(top, 0LL)) + 2;
  std::vector<double> mass(size, 0.0);
  mass[0] = 1;
  for (std::size_t t = 0; t < probabilities.size(); ++t) {
    if (t == skip) continue;
    const double p = probabilities[t];
    if (p <= 0) continue;
    const double q = 1 - p;
    const std::size_t last = size - 1;
    mass[last] += mass[last - 1] * p;
    for (std::size_t x = last - 1; x > 0; --x) mass[x] = mass[x] * q + mass[x - 1] * p;
    mass[0] *= q;
  }
  return mass;
}

double UpperFrom(const std::vector<double>& mass, long long k) {
  if (k <= 0) return 1;
  double tail = mass.back();
  for (auto x = static_cast<std::size_t>(k); x + 1 < mass.size(); ++x) tail += mass[x];
  return std::min(tail, 1.0);
}

double LowerFrom(const std::vector<double>& mass, long long k) {
  if (k < 0) return 0;
  double tail = 0;
  for (std::size_t x = 0; x <= static_cast<std::size_t>(k) && x + 1 < mass.size(); ++x) tail += mass[x];
  return std::min(tail, 1.0);
}

std::vector<Given> GivenByRespondents(const std::vector<GivenMark>& marks, int n,
                                      const std::vector<bool>& answered) {
  std::vector<Given> given(static_cast<std::size_t>(n) + 1);
  for (const GivenMark& mark : marks) {
    if (!Answered(answered, mark.giver)) continue;
    ++(mark.choice ? given[mark.giver].choices : given[mark.giver].rejections);
  }
  return given;
}

// A draw in [0, range) from the generator, rejecting the values of an incomplete last block: the
// same on every platform (unlike std::uniform_int_distribution, whose algorithm each library chooses).
std::uint64_t Draw(std::mt19937_64& generator, std::uint64_t range) {
  const std::uint64_t limit = std::mt19937_64::max() - std::mt19937_64::max() % range;
  std::uint64_t value = generator();
  while (value >= limit) value = generator();
  return value % range;
}

// Counts the mutual pairs of one random test: who chose whom, as (giver, receiver) from 0.
class MutualCounter {
 public:
  explicit MutualCounter(int n) : m_n(static_cast<std::size_t>(n)) {
    if (m_n <= kBitsetLimit) m_bits.assign((m_n * m_n + 63) / 64, 0);
  }
  long long Count(const std::vector<std::pair<int, int>>& choices) {
    long long mutual = 0;
    if (!m_bits.empty()) {
      for (const auto& [giver, receiver] : choices) {
        if (Test(receiver, giver)) ++mutual;
        Set(giver, receiver, true);
      }
      for (const auto& [giver, receiver] : choices) Set(giver, receiver, false);
      return mutual;
    }
    m_keys.clear();
    for (const auto& [giver, receiver] : choices)
      m_keys.push_back(static_cast<std::uint64_t>(std::min(giver, receiver)) * m_n +
                       static_cast<std::uint64_t>(std::max(giver, receiver)));
    std::sort(m_keys.begin(), m_keys.end());
    for (std::size_t k = 1; k < m_keys.size(); ++k)
      if (m_keys[k] == m_keys[k - 1]) ++mutual;
    return mutual;
  }

 private:
  // A bit per ordered pair up to 8 MiB; beyond, the pairs are sorted instead.
  static constexpr std::size_t kBitsetLimit = 8192;
  bool Test(int giver, int receiver) const {
    const std::size_t bit = static_cast<std::size_t>(giver) * m_n + static_cast<std::size_t>(receiver);
    return (m_bits[bit / 64] >> (bit % 64) & 1) != 0;
  }
  void Set(int giver, int receiver, bool on) {
    const std::size_t bit = static_cast<std::size_t>(giver) * m_n + static_cast<std::size_t>(receiver);
    if (on)
      m_bits[bit / 64] |= std::uint64_t{1} << (bit % 64);
    else
      m_bits[bit / 64] &= ~(std::uint64_t{1} << (bit % 64));
  }
  std::size_t m_n;
  std::vector<std::uint64_t> m_bits;
  std::vector<std::uint64_t> m_keys;
};

}  // namespace

const std::string& SignificanceGroupWord(SignificanceGroup group) {
  static const std::array<std::string, kSignificanceGroupCount> words = {
      "популярний", "середній", "суперечливий", "непомічений", "відхилений"};
  return words[static_cast<std::size_t>(group)];
}

SignificanceGroup ClassifySignificance(const PersonSignificance& person, double alpha) {
  const auto choices = static_cast<double>(person.choices);
  const auto rejections = static_cast<double>(person.rejections);
  if (person.pChoices <= alpha && rejections < person.expectedRejections) return SignificanceGroup::Popular;
  if (person.pRejections <= alpha && choices < person.expectedChoices) return SignificanceGroup::Rejected;
  if ((person.pChoices <= alpha && rejections > person.expectedRejections) ||
      (person.pRejections <= alpha && choices > person.expectedChoices))
    return SignificanceGroup::Controversial;
  if (person.pImpact <= alpha) return SignificanceGroup::Neglected;
  return SignificanceGroup::Average;
}

double UpperTail(const std::vector<double>& probabilities, long long k) {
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
    firstOfKind.emplace(std::pair{g.choices, g.rejections}, choosing.size());
    choosing.push_back(static_cast<double>(g.choices) / others);
    rejecting.push_back(static_cast<double>(g.rejections) / others);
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
    byLeftOut[Answered(answered, k) ? firstOfKind.at({g.choices, g.rejections}) : kNone].push_back(k);
  }
  long long done = 0;
  for (const auto& [leftOut, members] : byLeftOut) {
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
      p.expectedChoices = std::max(expectedChoices, 0.0);
      p.expectedRejections = std::max(expectedRejections, 0.0);
      p.pChoices = UpperFrom(choiceMass, p.choices);
      p.pRejections = UpperFrom(rejectionMass, p.rejections);
      p.pImpact = LowerFrom(impactMass, p.choices + p.rejections);
      p.pFewChoices = LowerFrom(choiceMass, p.choices);
    }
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
  const std::vector<double> trials(static_cast<std::size_t>(limits.assessors), limits.meanChoiceProbability);
  const std::vector<double> mass = TruncatedDistribution(trials, limits.assessors);
  for (long long k = 0; k <= limits.assessors; ++k) {
    if (UpperFrom(mass, k) <= alpha) {
      limits.chosenFrom = k;
      break;
    }
  }
  for (long long k = 0; k <= limits.assessors && LowerFrom(mass, k) <= alpha; ++k) limits.rarelyUpTo = k;
  return limits;
}

std::optional<double> KatzPowellIndex(int respondents, long long mutualPairs, int choiceLimit) {
  const auto people = static_cast<double>(respondents);
  const auto d = static_cast<double>(choiceLimit);
  const double denominator = people * d * (people - 1 - d);
  if (choiceLimit <= 0 || denominator == 0) return std::nullopt;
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
  figures.expectedMutual = (sum * sum - squares) / 2;
  for (const GivenMark& mark : marks) {
    if (!mark.choice || mark.giver >= mark.receiver || !Answered(answered, mark.giver) ||
        !Answered(answered, mark.receiver))
      continue;
    const GivenMark* answer = lookup.Find(mark.receiver, mark.giver);
    if (answer && answer->choice) ++figures.mutualPairs;
  }
  figures.katzPowell = KatzPowellIndex(figures.respondents, figures.mutualPairs, choiceLimit);
  if (permutations <= 0) return figures;
  // Each respondent's "+" go to a uniformly random set of that many others. Their "-" would go to
  // others again, which leaves the set of "+" as uniform as it is, so they need not be dealt.
  std::mt19937_64 generator(seed);
  std::vector<int> persons(static_cast<std::size_t>(n)), position(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k)
    persons[static_cast<std::size_t>(k)] = position[static_cast<std::size_t>(k)] = k;
  const auto swapAt = [&](std::size_t a, std::size_t b) {
    std::swap(persons[a], persons[b]);
    position[static_cast<std::size_t>(persons[a])] = static_cast<int>(a);
    position[static_cast<std::size_t>(persons[b])] = static_cast<int>(b);
  };
  MutualCounter counter(n);
  std::vector<std::pair<int, int>> choices;
  long long atLeast = 0, atMost = 0;
  const auto last = static_cast<std::size_t>(n) - 1;
  for (int round = 0; round < permutations; ++round) {
    choices.clear();
    for (const auto& [giver, count] : givers) {
      swapAt(static_cast<std::size_t>(position[static_cast<std::size_t>(giver)]), last);
      for (std::size_t t = 0; t < static_cast<std::size_t>(count); ++t) {
        swapAt(t, t + Draw(generator, last - t));
        choices.emplace_back(giver, persons[t]);
      }
    }
    const long long mutual = counter.Count(choices);
    if (mutual >= figures.mutualPairs) ++atLeast;
    if (mutual <= figures.mutualPairs) ++atMost;
    if (progress && (round + 1) % 256 == 0) progress(round + 1, permutations);
  }
  // The observed test counts as one of the random ones, so p is never 0.
  const long long tail =
      static_cast<double>(figures.mutualPairs) >= figures.expectedMutual ? atLeast : atMost;
  figures.pMutual = static_cast<double>(tail + 1) / (permutations + 1);
  figures.permutations = permutations;
  return figures;
}

ChanceComparison CompareWithChance(const ReciprocityFigures& figures, double alpha) {
  if (figures.permutations == 0 || figures.pMutual > alpha) return ChanceComparison::Level;
  const auto mutual = static_cast<double>(figures.mutualPairs);
  if (mutual > figures.expectedMutual) return ChanceComparison::Above;
  if (mutual < figures.expectedMutual) return ChanceComparison::Below;
  return ChanceComparison::Level;
}

const std::string& ChanceComparisonWords(ChanceComparison comparison) {
  static const std::array<std::string, 3> words = {"вище випадкового", "нижче випадкового",
                                                   "на рівні випадкового"};
  return words[static_cast<std::size_t>(comparison)];
}

int RespondentCount(const std::vector<bool>& answered, int n) {
  int respondents = 0;
  for (int k = 1; k <= n; ++k)
    if (Answered(answered, k)) ++respondents;
  return respondents;
}

std::string RespondentsLine(int respondents, int groupSize) {
  return "Відповіли: " + std::to_string(respondents) + " з " + std::to_string(groupSize);
}
