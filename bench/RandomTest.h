#pragma once

// A whole test of n persons for the benchmarks: a roster, and 8 marks given by each person (5
// "+", 3 "-", to persons drawn with a fixed seed), counted.

#include <random>

#include "platform/core/Convert.h"
#include "platform/core/Text.h"
#include "sociomatrix/Sociomatrix.h"
#include "testdocument/TestDocument.h"

inline TestDocument::Contents RandomTestContents(int n) {
  TestDocument::Contents test = TestDocument::Blank();
  test.roster.SetRowCount(n + 1);
  for (int k = 1; k <= n; ++k) {
    test.roster.SetCells(0, k, Ansi("солдат"));
    test.roster.SetCells(1, k, Ansi("Прізвище І. Б. ") + IntToStr(k));
  }
  test.countText = IntToStr(n);
  BuildSociomatrix(test.sociomatrix, test.roster, test.countText);
  std::mt19937 random(20261216);
  std::uniform_int_distribution<int> person(1, n);
  for (int giver = 1; giver <= n; ++giver)
    for (int i = 0; i < 8; ++i) {
      const int receiver = person(random);
      if (receiver != giver) test.sociomatrix.SetCells(receiver, giver, i < 5 ? "+" : "-");
    }
  ComputeTallies(test.sociomatrix, test.countText);
  return test;
}
