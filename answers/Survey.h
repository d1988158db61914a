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

// The questions the survey shows (Windows-1251), in order: the test's question, none when it has
// none.
std::vector<std::string> SurveyQuestions(const TestDocument& test);
