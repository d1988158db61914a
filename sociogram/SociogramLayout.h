#pragma once

#include <memory>
#include <optional>
#include <string>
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

// How far from the origin, along either axis, a person is ever placed, in world units: far beyond
// any layout of the largest group (a few hundred thousand at 46 341 persons), near enough that
// every picture's arithmetic stays finite and its size bounded, wherever a pin came from (a file,
// a drag).
inline constexpr double kWorldReach = 1e7;
// A pinned place within reach: clamped to kWorldReach along each axis; nothing for a place that
// is not a number, which pins no one.
std::optional<WorldPoint> WithinReach(const WorldPoint& place);

// Where the segment from a to b enters and leaves the box [left, right] x [top, bottom], as
// fractions of its length (0 at a, 1 at b); nothing when it misses the box (Liang-Barsky).
struct SegmentPart {
  double enter = 0;
  double leave = 1;
};
std::optional<SegmentPart> SegmentInBox(const WorldPoint& a, const WorldPoint& b, double left, double top,
                                        double right, double bottom);

inline constexpr double kPersonRadius = 12;
// Centre-to-centre distance of neighbours on a ring, and the least distance between rings: both
// leave room between circles, so that no two persons overlap at any zoom.
inline constexpr double kPersonSpacing = 40;
inline constexpr double kRingGap = 56;

// What the rings of the target layout mean: the report's status labels (five rings, "Зірка"
// innermost), the sociometric groups (six rings, "популярний" innermost, "відхилений" outermost) or
// the groups beyond chance (five rings: популярні, середні, суперечливі, непомічені, відхилені).
enum class RingScheme { Status, SociometricGroup, Significance };

struct Ring {
  std::string label;  // Windows-1251, e.g. "Зірка" or "популярний"
  double radius = 0;
  int count = 0;
};

struct SociogramLayout {
  std::vector<WorldPoint> positions;  // per person
  std::vector<Ring> rings;            // target layout only, innermost first
  double extent = 0;                  // every person lies within this distance of the origin, plus a radius
  // What the places were made of, so that the next picture can start from them.
  bool free = false;
  RingScheme scheme = RingScheme::Status;
  std::vector<int> ringOf;   // per person; target layout only
  std::vector<int> groupOf;  // per person: the sector or cluster
  // The cliques of the request drawn as cliques (CliqueOutline.h), by their index there.
  std::vector<int> outlined;
};

// What a picture keeps besides the marks: the persons' sub-units and where the user pinned them.
struct LayoutRequest {
  RingScheme scheme = RingScheme::Status;
  std::vector<std::string> subunits;              // per person, "" for none; missing entries: none
  std::vector<std::optional<WorldPoint>> pinned;  // per person; missing entries: not pinned
  // The cliques to draw as cliques where they can be (members ascending, largest first), as
  // FindSubgroups gives them; none above kCommunityGroupSize persons, where they are lost in a mass.
  std::vector<std::vector<int>> cliques;
};

// The previous picture of the same test, and the persons whose ties changed since: a new picture
// starts from it and moves as few persons as it can.
struct LayoutContinuity {
  const SociogramLayout* previous = nullptr;
  std::vector<char> changed;  // per person
};

// The ring of each person (0 innermost) under the scheme, and the rings' count.
int RingCount(RingScheme scheme);
// What a ring means, as its label and the legend say it (Windows-1251).
std::string RingLabel(RingScheme scheme, int ring);
std::vector<int> RingsOfPersons(const SociogramData& data, RingScheme scheme);

// Above this group size no communities are sought: the groups are the sub-units given, or none.
inline constexpr int kCommunityGroupSize = 5000;

// The groups the layouts keep together, numbered from 0 with the largest first: the sub-units
// where any is given (persons without one form a group of their own), else the communities of
// choices (SuggestGroups), the persons in none of them together last. One group when neither.
// Communities keep cliques whole, largest first: a clique's members go to the group most of them
// are in, or where it shares one person with a clique kept before, to that person's group; a
// clique sharing more with those kept is left as it falls.
std::vector<int> LayoutGroupsOf(const SociogramData& data, const std::vector<std::string>& subunits,
                                const std::vector<std::vector<int>>& cliques = {});

// Rings by the scheme, each at least kRingGap outside the one within. The angle means the group:
// each group takes one sector of every ring, as wide as its most crowded ring needs (the rings
// grow until all sectors fit), sectors in an order that keeps groups with many choices between them
// side by side. Within its sector and ring a group's persons sit kPersonSpacing apart around the
// sector's middle, first in breadth-first order of their choices, then reordered by `sweeps`
// barycenter sweeps over the choices (rejections never pull persons together). Each ring is last
// turned by less than a slot so that its persons keep farthest in direction from those within.
// With a continuity whose previous picture was a target layout of the same persons, scheme and
// groups, every person keeps their direction unless their ring or group changed; neighbours on a
// ring only make room. Pinned persons stay where they were pinned.
SociogramLayout TargetLayout(const SociogramData& data, const LayoutRequest& request = {},
                             const LayoutContinuity& continuity = {}, int sweeps = 4);

struct WorldSize {
  double width = 0;
  double height = 0;
};

// A person's footprint on the picture, from its centre: the circle and the name below it.
inline constexpr double kNameHalfWidth = 45;
inline constexpr double kNameHeight = 14;
// Half the height of a ring's label at zoom 1.
inline constexpr double kRingLabelHalfHeight = 7;

// The centres of the rings' labels, of the given sizes (one per ring). Each goes where it meets
// the fewest persons' footprints and labels placed before, and among those, the fewest `ties`
// (up to 2 000 ties; a denser picture is a mass of lines and they are not counted). The places
// tried: the ring itself, then a footprint's height inside it, then as far outside it, each in
// steps of 5 degrees from the lower left alternately either way; the first place that meets
// nothing is taken.
std::vector<WorldPoint> RingLabelPlaces(const SociogramLayout& layout, const std::vector<Tie>& ties,
                                        const std::vector<WorldSize>& sizes);

// A force-directed layout of clusters: Fruchterman-Reingold forces (repulsion only between near
// persons through a grid), choices pulling (mutual ones twice), each person pulled towards the
// centre of their group as by a virtual node of the cluster. Rejections exert no force: a pull
// would seat the most rejected in the middle, and a push makes the whole picture hinge on each
// rejection, which can then bring the two persons closer after all. Started with the groups side
// by side on a circle, each in a disc; run for a fixed number of steps, then persons closer than
// their circles allow are parted.
// With a continuity whose previous picture was a free layout of as many persons, only the persons
// whose ties changed move. Pinned persons stay where they were pinned.
SociogramLayout ForceLayout(const SociogramData& data, const LayoutRequest& request = {},
                            const LayoutContinuity& continuity = {});

// The ring of a status: 0 for "Зірка" .. 4 for "Зацькований".
inline int RingIndex(Status status) { return 4 - static_cast<int>(status); }

// Everything a picture of a test needs: its data, subgroups and the places of its persons.
struct SociogramScene {
  SociogramData data;
  Subgroups subgroups;
  SociogramLayout layout;
  std::optional<SuggestedGroups> suggestion;  // asked for only
};

struct SceneRequest {
  bool freeLayout = false;
  bool suggestGroups = false;
  LayoutRequest layout;  // for the whole group
  // The persons shown (ascending, from 0); nothing: the whole group. Their figures stay the whole
  // group's.
  std::optional<std::vector<int>> scope;
  // The picture shown before, to start from; nothing: a fresh picture.
  std::shared_ptr<const SociogramScene> previous;
};

// The persons whose ties differ between two pictures of as many persons (all when the counts differ).
std::vector<char> PersonsWithChangedTies(const SociogramData& before, const SociogramData& after);

// The target layout or with freeLayout the force-directed one; with suggestGroups also the groups
// the modularity method suggests.
SociogramScene BuildSociogramScene(const SociogramInput& input, const SceneRequest& request);
SociogramScene BuildSociogramScene(const SociogramInput& input, bool freeLayout, bool suggestGroups = false);
