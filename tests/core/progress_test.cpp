#include "progress/Progress.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgressSteps, CountsTheShareDoneInStepsWhateverTheUnit) {
  struct Case {
    long long done, total;
    int steps;
  };
  const Case cases[] = {
      {0, 10, 0},
      {5, 10, 500},
      {10, 10, kProgressSteps},
      {1, 3, 333},
      {-4, 10, 0},                  // before the start
      {12, 10, kProgressSteps},     // past the whole
      {0, 0, 0},                    // no whole yet
      {1, 0, kProgressSteps},       // a whole of 0 counts as 1
      {1LL << 61, 1LL << 62, 500},  // beyond an int and beyond done * steps
      {(1LL << 62) + 1, (1LL << 62) + 1, kProgressSteps},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ProgressSteps(c.done, c.total), c.steps) << c.done << " of " << c.total;
}

}  // namespace
