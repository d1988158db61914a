#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TestDocument;

// The rules of the survey's locked session that need no window: the order in which a respondent
// sees the others, the psychologist's PIN and the wait after wrong ones, the questions asked.

// The persons 1..groupSize but `respondent`, in the order the survey lists them to that
// respondent: shuffled uniformly by a generator seeded from (seed, respondent) alone, so the same
// seed gives each respondent the same order again, on any machine. No order at all (empty) for a
// group size below 1.
std::vector<int> SurveyOrder(std::uint32_t seed, int respondent, int groupSize);

inline constexpr int kSurveyPinMinDigits = 4;
inline constexpr int kSurveyPinMaxDigits = 8;
// Whether `typed` is a PIN the survey accepts: 4 to 8 ASCII digits, nothing else.
bool IsSurveyPin(std::u16string_view typed);

// The seconds to wait before the next PIN is taken, after `failures` wrong ones in a row: none
// for the first slips, then doubling up to a minute, so that guessing even the shortest PIN takes
// days.
int SurveyPinWaitSeconds(int failures);

// Whether the two byte strings are equal, in a time that depends on their lengths only, not on
// where they first differ.
bool EqualInConstantTime(std::string_view a, std::string_view b);

// The questions the survey asks (Windows-1251), one per criterion in order, "" for a criterion
// asking none.
std::vector<std::string> SurveyQuestions(const TestDocument& test);

// One page of a respondent's answers: whom they choose and reject on a criterion, or whom they
// expect to choose and to reject them on it.
struct SurveyStep {
  int criterion = 0;
  bool expected = false;
  bool operator==(const SurveyStep&) const = default;
};

// The pages each respondent goes through, in order: each criterion's question in turn, and on a
// test of several criteria, after each, the expected questions about it. A test of one criterion
// asks its question alone, as a test always did.
std::vector<SurveyStep> SurveySteps(int criterionCount);

// The expected questions (UTF-8).
inline constexpr const char* kExpectedChoosersQuestion = "Хто, на вашу думку, обере вас?";
inline constexpr const char* kExpectedRejectersQuestion = "Хто, на вашу думку, відхилить вас?";

// The persons ticked in the order ticked, after `person` was ticked (put last) or unticked (taken
// out).
std::vector<int> TickedInOrder(std::vector<int> order, int person, bool ticked);
