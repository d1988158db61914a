#pragma once

#include <vector>

#include "comparison/Comparison.h"
#include "sociogram/SociogramLayout.h"

// The two sociograms of a comparison, side by side: each test's own persons and ties, every
// person at the same place in both (one layout for the persons of either test), each tie marked
// by how it changed.

enum class TieChangeKind { Kept, Formed, Broken };

struct ComparisonScene {
  SociogramScene scene;                // the test's data; positions from the common layout; no rings
  std::vector<TieChangeKind> changes;  // per tie of scene.data.ties
};

struct ComparisonScenes {
  ComparisonScene before, after;
};

// The earlier test's ties that the later one lacks are broken, the later test's that the earlier
// one lacks are formed (a tie of the same pair of another kind counts as another tie), the rest
// kept. The layout is the target layout of the persons of both tests, with the later test's
// figures where a person is in it.
ComparisonScenes BuildComparisonScenes(const Comparison& comparison);
