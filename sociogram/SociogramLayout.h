#pragma once

#include <optional>
#include <vector>

#include "report/Figures.h"
#include "sociogram/Sociogram.h"
#include "sociogram/SuggestedGroups.h"

// Where the sociogram places its persons, in world units (one unit is one pixel at zoom 1) around
// the origin. Both layouts are deterministic: the same test always gives the same picture.

struct WorldPoint {
  double x = 0;
  double y = 0;
};

inline constexpr double kPersonRadius = 12;
// Centre-to-centre distance of neighbours on a ring, and the least distance between rings: both
// leave room between circles, so that no two persons overlap at any zoom.
inline constexpr double kPersonSpacing = 40;
inline constexpr double kRingGap = 56;

struct Ring {
  Status status = Status::Star;
  double radius = 0;
  int count = 0;
};

struct SociogramLayout {
  std::vector<WorldPoint> positions;  // per person
  std::vector<Ring> rings;            // target layout only: "Зірка" first, innermost
  double extent = 0;                  // every person lies within this distance of the origin, plus a radius
};

// Five rings, one per status label from "Зірка" innermost to "Зацькований" outermost, each at
// least kRingGap outside the one within and wide enough for its persons at kPersonSpacing. Persons
// start on their ring in breadth-first order of the ties within it, from the lowest number; each of
// `sweeps` barycenter sweeps (inner to outer, then back) reorders a ring by the mean direction of
// each person's ties. Last, each ring from the innermost is turned so that its persons keep
// farthest in direction from those of the rings within.
SociogramLayout TargetLayout(const SociogramData& data, int sweeps = 4);

struct WorldSize {
  double width = 0;
  double height = 0;
};

// A person's footprint on the picture, from its centre: the circle and the name below it.
inline constexpr double kNameHalfWidth = 45;
inline constexpr double kNameHeight = 14;

// The centres of the rings' labels, of the given sizes (one per ring). Each goes where it meets
// the fewest persons' footprints and labels placed before, and among those, the fewest `ties`
// (up to 2 000 ties; a denser picture is a mass of lines and they are not counted). The places
// tried: the ring itself, then a footprint's height inside it, then as far outside it, each in
// steps of 5 degrees from the lower left alternately either way; the first place that meets
// nothing is taken.
std::vector<WorldPoint> RingLabelPlaces(const SociogramLayout& layout, const std::vector<Tie>& ties,
                                        const std::vector<WorldSize>& sizes);

// A force-directed layout (Fruchterman-Reingold, repulsion only between near persons through a
// grid), started from `start` and run for a fixed number of steps.
SociogramLayout ForceLayout(const SociogramData& data, const SociogramLayout& start);

// The ring of a status: 0 for "Зірка" .. 4 for "Зацькований".
inline int RingIndex(Status status) { return 4 - static_cast<int>(status); }

// Everything a picture of a test needs: its data, subgroups and the places of its persons.
struct SociogramScene {
  SociogramData data;
  Subgroups subgroups;
  SociogramLayout layout;
  std::optional<SuggestedGroups> suggestion;  // asked for only
};

// The target layout, or with freeLayout the force-directed one started from it; with
// suggestGroups also the groups the modularity method suggests.
SociogramScene BuildSociogramScene(const SociogramInput& input, bool freeLayout, bool suggestGroups = false);
