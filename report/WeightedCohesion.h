#pragma once

#include <vector>

#include "report/Figures.h"
#include "testdocument/Criterion.h"

// The group's indices with each mutual pair weighted by the ranks of its two marks. A respondent's
// ranked "+" (those of their marks that their order of choices places) score k, k - 1, ..., 1 by
// rank, k being how many of them there are (3-2-1 for three), and weigh score / k, so that a first
// choice weighs 1 as every mark does in the plain indices; a mark without a rank weighs 1 too, so a
// test without ranks gives the plain indices. A mutual pair weighs the product of its two weights:
//   weighted unity = sum over mutual "+" pairs {i, j} of w(i, j) w(j, i) / (n (n - 1) / 2),
// the weighted disunity the same over mutual "-" pairs with the ranks of the rejections, and the
// weighted cohesion their difference, beside the plain unity M / (n (n - 1) / 2).

struct WeightedCohesionFigures {
  double unity = 0;
  double disunity = 0;
  double cohesion = 0;
  bool ranked = false;  // some mark of a mutual pair had a rank
};

// For persons 1..n (n >= 2; zeros below) from the marks of the choice cells and the respondents'
// records (records[k - 1] for person k; missing: no ranks).
WeightedCohesionFigures WeightedCohesion(const std::vector<GivenMark>& marks, int n,
                                         const std::vector<RespondentRecord>& records);
