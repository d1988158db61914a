#pragma once

#include <vector>

#include "sociogram/SociogramLayout.h"

// Cliques drawn as cliques: a clique's members sit close together, and the clique is outlined by
// the convex hull of their centres widened by kCliqueHullPadding, which holds every member's circle
// and meets no other person's circle, so that no tie between members runs through anyone else.
//
// Not every clique can be drawn so: where maximal cliques overlap in several persons, no picture
// keeps each one's hull free of the others' members. The cliques drawn are chosen largest first;
// a clique is taken when all its members are in one of the layout's groups and it shares no
// member with the cliques taken, or exactly one with exactly one of them that shares none yet: two
// such cliques are drawn side by side, the shared member at the joint of both outlines.

inline constexpr double kCliqueHullPadding = kPersonRadius + 6;

// Cliques taken to be drawn, by their index in the list: alone, or two sharing one person.
struct CliqueUnit {
  int first = -1;
  int second = -1;  // -1: the first alone
  int shared = -1;  // the person both hold, -1 when alone
  int group = 0;    // the layout group of all its members
};
std::vector<CliqueUnit> CliqueUnitsToDraw(const std::vector<std::vector<int>>& cliques,
                                          const std::vector<int>& groupOf);

// The convex hull of points, counter-clockwise without repeated or collinear points (Andrew's
// monotone chain); one or two points for as many distinct ones.
std::vector<WorldPoint> ConvexHull(std::vector<WorldPoint> points);
// The distance of a point from a convex polygon as ConvexHull gives it: 0 inside or on it.
double DistanceToConvexPolygon(const std::vector<WorldPoint>& polygon, const WorldPoint& point);

// The hull of the members' centres, for drawing (widened by kCliqueHullPadding) and for checking.
std::vector<WorldPoint> CliqueHull(const std::vector<WorldPoint>& positions, const std::vector<int>& members);

// The cliques of `candidates` (indices into `cliques`) whose widened hull meets the circle of no
// person outside them: those the picture outlines.
std::vector<int> CliquesClearOfOthers(const std::vector<WorldPoint>& positions,
                                      const std::vector<std::vector<int>>& cliques,
                                      const std::vector<int>& candidates);

// In a free layout: each unit's members on a regular polygon (two polygons meeting at the shared
// person) around where they were, in the order they stood around it, so that every tie between
// them is a side or a diagonal passing clear of the others; then units too near each other are
// parted. Persons with moves[p] == 0 stay, and so does a unit holding one of them. Returns the
// circles, centre and radius, that hold each unit's widened hull and the circles of its members.
struct UnitDisc {
  WorldPoint centre;
  double radius = 0;
};
std::vector<UnitDisc> GatherCliquesInFreeLayout(const std::vector<std::vector<int>>& cliques,
                                                const std::vector<CliqueUnit>& units,
                                                const std::vector<char>& moves,
                                                std::vector<WorldPoint>& positions);
// Moves every person who may move and is in no unit out of the units' discs, straight away from
// their centres; returns whether anyone moved.
bool KeepOthersOutOfCliques(const std::vector<std::vector<int>>& cliques,
                            const std::vector<CliqueUnit>& units, const std::vector<UnitDisc>& discs,
                            const std::vector<char>& moves, std::vector<WorldPoint>& positions);
