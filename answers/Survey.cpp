#include "answers/Survey.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <random>

#include "testdocument/TestDocument.h"

namespace {

// A number in [0, bound) from the generator, every one equally likely. The standard's
// distributions may differ between libraries; this one is the same everywhere.
std::uint32_t Below(std::mt19937& generator, std::uint32_t bound) {
  // The largest multiple of `bound` the generator's range holds: values from it up would favour the
  // first remainders.
  const std::uint32_t limit = std::numeric_limits<std::uint32_t>::max() -
                              (std::numeric_limits<std::uint32_t>::max() % bound + 1) % bound;
  std::uint32_t value = 0;
  do {
    value = static_cast<std::uint32_t>(generator());
  } while (value > limit);
  return value % bound;
}

}  // namespace

std::vector<int> SurveyOrder(std::uint32_t seed, int respondent, int groupSize) {
  std::vector<int> order;
  if (groupSize < 1) return order;
  order.reserve(static_cast<std::size_t>(groupSize));
  for (int person = 1; person <= groupSize; ++person) {
    if (person != respondent) order.push_back(person);
  }
  // std::seed_seq and std::mt19937 are specified to the bit: the order can be made again anywhere.
  std::seed_seq seeds{seed, static_cast<std::uint32_t>(respondent)};
  std::mt19937 generator(seeds);
  // Fisher-Yates.
  for (std::size_t i = order.size(); i > 1; --i) {
    const std::size_t j = Below(generator, static_cast<std::uint32_t>(i));
    std::swap(order[i - 1], order[j]);
  }
  return order;
}

bool IsSurveyPin(std::u16string_view typed) {
  return typed.size() >= kSurveyPinMinDigits && typed.size() <= kSurveyPinMaxDigits &&
         std::all_of(typed.begin(), typed.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

int SurveyPinWaitSeconds(int failures) {
  constexpr int kFreeSlips = 2;
  constexpr int kLongestWait = 60;
  if (failures <= kFreeSlips) return 0;
  const int doublings = failures - kFreeSlips - 1;
  return doublings >= 6 ? kLongestWait : std::min(kLongestWait, 1 << doublings);
}

bool EqualInConstantTime(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char difference = 0;
  for (std::size_t i = 0; i < a.size(); ++i)
    difference |=
        static_cast<unsigned char>(static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i]));
  return difference == 0;
}

std::vector<std::string> SurveyQuestions(const TestDocument& test) {
  std::vector<std::string> questions;
  questions.reserve(static_cast<std::size_t>(test.CriterionCount()));
  for (int k = 0; k < test.CriterionCount(); ++k) questions.push_back(test.Terms(k).question);
  return questions;
}

std::vector<SurveyStep> SurveySteps(int criterionCount) {
  std::vector<SurveyStep> steps;
  const bool expected = criterionCount > 1;
  for (int k = 0; k < std::max(criterionCount, 1); ++k) {
    steps.push_back({k, false});
    if (expected) steps.push_back({k, true});
  }
  return steps;
}

std::vector<int> TickedInOrder(std::vector<int> order, int person, bool ticked) {
  std::erase(order, person);
  if (ticked) order.push_back(person);
  return order;
}
