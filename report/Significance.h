#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "progress/Progress.h"
#include "report/Figures.h"

// Which statuses are beyond chance. Each person's "+" (LM) and "-" (LL) received are compared with
// what the group's respondents would give them by chance: respondent j hands out their own "+" and
// "-" at random among the n - 1 others, so j chooses a given person with p+j = "+" given by j /
// (n - 1) and rejects them with p-j = "-" given by j / (n - 1). A person's count is then a sum of
// independent Bernoulli trials over the respondents other than themselves (a Poisson-binomial
// distribution), computed exactly by its recurrence. Every window and document reads the figures
// from here.

// The groups, in the order of the sociogram's rings from the centre out.
enum class SignificanceGroup { Popular, Average, Controversial, Neglected, Rejected };
inline constexpr int kSignificanceGroupCount = 5;

// The group's word as the documents write it ("популярний" ... "відхилений"), UTF-8.
const std::string& SignificanceGroupWord(SignificanceGroup group);

// The levels offered for "Рівень значущості", 0,05 first as the default.
inline constexpr double kSignificanceLevels[] = {0.05, 0.10, 0.01};
inline constexpr double kDefaultSignificanceLevel = 0.05;

struct PersonSignificance {
  long long choices = 0;          // LM: "+" received from the person's assessors
  long long rejections = 0;       // LL: "-" received from them
  int assessors = 0;              // the respondents other than the person
  double expectedChoices = 0;     // E(LM)
  double expectedRejections = 0;  // E(LL)
  double pChoices = 1;            // p "+" = P(LM' >= LM)
  double pRejections = 1;         // p "-" = P(LL' >= LL)
  double pImpact = 1;             // p вплив = P(LM' + LL' <= LM + LL)
  double pFewChoices = 1;         // P(LM' <= LM): how rare so few "+" are
};

// The probability form of Newcomb and Bukowski's classification, tested in this order:
// "популярний" when p "+" <= alpha and LL < E(LL); "відхилений" when p "-" <= alpha and LM < E(LM);
// "суперечливий" when p "+" <= alpha and LL > E(LL), or p "-" <= alpha and LM > E(LM);
// "непомічений" when p вплив <= alpha; "середній" otherwise.
SignificanceGroup ClassifySignificance(const PersonSignificance& person, double alpha);

// The per-person figures of persons 1..n (result[k - 1] for person k) from the marks of the choice
// cells (MarksOfChoiceCells); answered[k - 1] is false for a person who did not answer: they assess
// nobody, and their own marks, if any, are not counted. A missing entry counts as answered. None
// for n < 2. Persons who give the same numbers of marks share one distribution, so a large group
// costs about (kinds of respondents) x (respondents) x (largest count). `progress`, when given, is
// told the persons done and may cancel (OperationCancelled).
std::vector<PersonSignificance> PersonSignificances(const std::vector<GivenMark>& marks, int n,
                                                    const std::vector<bool>& answered,
                                                    const ProgressCallback& progress = {});

// The tails of a Poisson-binomial distribution over `probabilities`: P(X >= k) and P(X <= k).
double UpperTail(const std::vector<double>& probabilities, long long k);
double LowerTail(const std::vector<double>& probabilities, long long k);

// Bronfenbrenner's limits of "+" received for the group at alpha, from the binomial distribution
// of `assessors` trials with the respondents' mean p+: a person receiving at least `chosenFrom` is
// chosen significantly often, one receiving at most `rarelyUpTo` significantly rarely (nothing when
// no count is that rare, e.g. in a small group).
struct BronfenbrennerLimits {
  double meanChoiceProbability = 0;
  int assessors = 0;
  std::optional<long long> chosenFrom;
  std::optional<long long> rarelyUpTo;
};
BronfenbrennerLimits BronfenbrennerChoiceLimits(const std::vector<GivenMark>& marks, int n,
                                                const std::vector<bool>& answered, double alpha);

// How the number of mutual choices stands against chance.
enum class ChanceComparison { Above, Below, Level };

struct ReciprocityFigures {
  int respondents = 0;        // N
  int groupSize = 0;          // n
  long long mutualPairs = 0;  // M: pairs of respondents who chose each other
  double expectedMutual = 0;  // sum over pairs of respondents i < j of p+i p+j
  // The share of random tests whose mutual pairs are at least M when M >= the expectation (at most
  // M otherwise): respondents' "+" are dealt at random among the n - 1 others `permutations` times.
  double pMutual = 1;
  int permutations = 0;
  std::optional<double> katzPowell;  // only when a choice limit d > 0 was asked and N - 1 - d != 0
};

inline constexpr int kMutualPermutations = 10000;
inline constexpr std::uint64_t kMutualPermutationSeed = 20270103;

// The group's reciprocity. choiceLimit is the "+" each person was asked for (0: none). The
// permutations come from a fixed seed, so the same test gives the same p everywhere.
ReciprocityFigures GroupReciprocity(const std::vector<GivenMark>& marks, int n,
                                    const std::vector<bool>& answered, int choiceLimit,
                                    int permutations = kMutualPermutations,
                                    std::uint64_t seed = kMutualPermutationSeed,
                                    const ProgressCallback& progress = {});

// Katz and Powell's reciprocity index (2 (N - 1) M - N d^2) / (N d (N - 1 - d)): 1 when every
// choice is returned, 0 at chance; nothing without a limit or when the denominator is 0.
std::optional<double> KatzPowellIndex(int respondents, long long mutualPairs, int choiceLimit);

ChanceComparison CompareWithChance(const ReciprocityFigures& figures, double alpha);
// "вище випадкового", "нижче випадкового", "на рівні випадкового".
const std::string& ChanceComparisonWords(ChanceComparison comparison);

// Whether person k (from 1) answered: answered[k - 1], and true for a missing entry.
bool Answered(const std::vector<bool>& answered, int person);

// "Відповіли: 147 з 150".
std::string RespondentsLine(int respondents, int groupSize);
int RespondentCount(const std::vector<bool>& answered, int n);
