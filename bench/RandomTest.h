#pragma once

// Whole tests for the benchmarks: a roster of n persons and their marks, counted.

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "platform/core/Convert.h"
#include "platform/core/Text.h"
#include "sociomatrix/Sociomatrix.h"
#include "testdocument/TestDocument.h"

// A test of n named and ranked persons, the sociomatrix built, no mark given yet.
inline TestDocument::Contents UnmarkedTestContents(int n) {
  TestDocument::Contents test = TestDocument::Blank();
  test.roster.SetRowCount(n + 1);
  for (int k = 1; k <= n; ++k) {
    test.roster.SetCells(0, k, Ansi("солдат"));
    test.roster.SetCells(1, k, Ansi("Прізвище І. Б. ") + IntToStr(k));
  }
  test.countText = IntToStr(n);
  BuildSociomatrix(test.sociomatrix, test.roster, test.countText);
  return test;
}

// 8 marks given by each person (5 "+", 3 "-", to persons drawn with a fixed seed).
inline TestDocument::Contents RandomTestContents(int n) {
  TestDocument::Contents test = UnmarkedTestContents(n);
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

// A dense test: each of n persons marks `marksEach` others, drawn without repetition with a fixed
// seed, five "+" for every three "-"; counted. n = 6 000 with 1 400 each gives 8.4 million marks,
// about a quarter of the table.
inline TestDocument::Contents DenseTestContents(int n, int marksEach) {
  TestDocument::Contents test = UnmarkedTestContents(n);
  std::mt19937 random(20261217);
  std::vector<int> persons(static_cast<size_t>(n));
  std::iota(persons.begin(), persons.end(), 1);
  for (int giver = 1; giver <= n; ++giver) {
    // A partial shuffle draws the receivers without repetition; the giver, when drawn, is passed over.
    int given = 0;
    for (int i = 0; i < n && given < marksEach; ++i) {
      std::uniform_int_distribution<int> place(i, n - 1);
      std::swap(persons[static_cast<size_t>(i)], persons[static_cast<size_t>(place(random))]);
      const int receiver = persons[static_cast<size_t>(i)];
      if (receiver == giver) continue;
      test.sociomatrix.SetCells(receiver, giver, given % 8 < 5 ? "+" : "-");
      ++given;
    }
  }
  ComputeTallies(test.sociomatrix, test.countText);
  return test;
}

// A group in which each person gives 8 marks, 5 "+" and 3 "-", mostly to the next 40 persons, as
// a company's platoons choose among themselves: the marks (receiver, giver) and a roster.
struct NeighbourhoodGroup {
  CellTable marks;
  CellTable roster;
};

inline NeighbourhoodGroup MakeNeighbourhoodGroup(int n) {
  NeighbourhoodGroup group;
  std::mt19937 random(static_cast<unsigned>(n));
  for (int giver = 1; giver <= n; ++giver) {
    group.roster.SetCells(0, giver, "sgt");
    group.roster.SetCells(1, giver, "Person-" + IntToStr(giver) + " A.B.");
    for (int mark = 0; mark < 8; ++mark) {
      const int reach = std::min(n - 1, 40);
      const int receiver = (giver - 1 + 1 + static_cast<int>(random() % reach)) % n + 1;
      if (receiver != giver) group.marks.SetCells(receiver, giver, mark < 5 ? "+" : "-");
    }
  }
  return group;
}
