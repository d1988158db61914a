#include "sociogram/SociogramLayout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <tuple>
#include <unordered_map>

#include "platform/core/Text.h"
#include "report/SociometricGroups.h"
#include "sociogram/CliqueOutline.h"

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// Ties as adjacency lists in one array (compressed rows): neighbours of p are
// targets[offsets[p] .. offsets[p + 1]). Only the ties that hold a choice: a rejection pulls no
// one together. A mutual choice is listed twice, so that it weighs double where neighbours are
// averaged.
struct Adjacency {
  std::vector<int> offsets;
  std::vector<int> targets;
};

// How many times a tie is listed: mutual choices twice, other choices once, rejections never.
int Weight(TieKind kind) { return kind == TieKind::MutualChoice ? 2 : HasChoice(kind) ? 1 : 0; }

Adjacency ChoiceAdjacency(int personCount, const std::vector<Tie>& ties) {
  Adjacency adjacency;
  adjacency.offsets.assign(static_cast<size_t>(personCount) + 1, 0);
  for (const Tie& tie : ties) {
    const int weight = Weight(tie.kind);
    adjacency.offsets[tie.from + 1] += weight;
    adjacency.offsets[tie.to + 1] += weight;
  }
  for (int p = 0; p < personCount; ++p) adjacency.offsets[p + 1] += adjacency.offsets[p];
  adjacency.targets.resize(adjacency.offsets.back());
  std::vector<int> fill(adjacency.offsets.begin(), adjacency.offsets.end() - 1);
  for (const Tie& tie : ties) {
    for (int copy = 0; copy < Weight(tie.kind); ++copy) {
      adjacency.targets[fill[tie.from]++] = tie.to;
      adjacency.targets[fill[tie.to]++] = tie.from;
    }
  }
  return adjacency;
}

// Each ring at least kRingGap outside the one within and wide enough for its persons.
std::vector<Ring> RingsFor(RingScheme scheme, const std::vector<std::vector<int>>& members) {
  std::vector<Ring> rings(members.size());
  double radius = 0;
  for (size_t i = 0; i < members.size(); ++i) {
    const int count = static_cast<int>(members[i].size());
    radius = std::max(radius + kRingGap, count * kPersonSpacing / kTwoPi);
    rings[i] = Ring{RingLabel(scheme, static_cast<int>(i)), radius, count};
  }
  return rings;
}

double Wrapped(double angle) {
  const double turned = std::fmod(angle, kTwoPi);
  return turned < 0 ? turned + kTwoPi : turned;
}

// The angle from the top, clockwise, of a point: the direction slots are counted in.
double AngleOf(const WorldPoint& p) { return Wrapped(std::atan2(p.y, p.x) + std::numbers::pi / 2); }

WorldPoint PointAt(double radius, double angle) {
  return {radius * std::cos(angle - std::numbers::pi / 2), radius * std::sin(angle - std::numbers::pi / 2)};
}

// The order of the groups around the circle: from the largest, each next the one with the most
// choices to the one placed last (then the larger, then the lower number), so that choices between
// groups run between neighbouring sectors.
std::vector<int> GroupOrder(int groupCount, const std::vector<int>& groupOf, const Adjacency& adjacency) {
  std::vector<std::unordered_map<int, int>> between(groupCount);
  std::vector<int> sizes(groupCount, 0);
  for (int p = 0; p < static_cast<int>(groupOf.size()); ++p) {
    ++sizes[groupOf[p]];
    for (int i = adjacency.offsets[p]; i < adjacency.offsets[p + 1]; ++i) {
      const int other = groupOf[adjacency.targets[i]];
      if (other != groupOf[p]) ++between[groupOf[p]][other];
    }
  }
  std::vector<int> order;
  std::vector<char> placed(groupCount, 0);
  int last = 0;
  for (int step = 0; step < groupCount; ++step) {
    int best = -1, bestTies = -1;
    for (int g = 0; g < groupCount; ++g) {
      if (placed[g]) continue;
      int ties = 0;
      if (step > 0) {
        const auto found = between[last].find(g);
        if (found != between[last].end()) ties = found->second;
      }
      if (best < 0 || ties > bestTies || (ties == bestTies && sizes[g] > sizes[best])) {
        best = g;
        bestTies = ties;
      }
    }
    placed[best] = 1;
    order.push_back(best);
    last = best;
  }
  return order;
}

// A block of persons of one group on one ring, in order, kept around the middle of its sector.
struct Block {
  std::vector<int> persons;
  double middle = 0;  // angle
  double step = 0;    // angle between neighbours
};

void PlaceBlock(const Block& block, double radius, std::vector<double>& angles,
                std::vector<WorldPoint>& positions) {
  const double first = block.middle - block.step * (static_cast<double>(block.persons.size()) - 1) / 2;
  for (size_t slot = 0; slot < block.persons.size(); ++slot) {
    const int person = block.persons[slot];
    angles[person] = Wrapped(first + static_cast<double>(slot) * block.step);
    positions[person] = PointAt(radius, angles[person]);
  }
}

// Orders a block by the mean direction of each person's choices seen from its sector's middle; a
// person without choices keeps its place. Equal keys keep their order: deterministic.
void SweepBlock(Block& block, const Adjacency& adjacency, const std::vector<double>& angles) {
  std::vector<std::pair<double, int>> keyed;
  keyed.reserve(block.persons.size());
  for (int person : block.persons) {
    double sx = 0, sy = 0;
    for (int i = adjacency.offsets[person]; i < adjacency.offsets[person + 1]; ++i) {
      sx += std::cos(angles[adjacency.targets[i]] - block.middle);
      sy += std::sin(angles[adjacency.targets[i]] - block.middle);
    }
    const double key =
        (sx == 0 && sy == 0) ? std::remainder(angles[person] - block.middle, kTwoPi) : std::atan2(sy, sx);
    keyed.emplace_back(key, person);
  }
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < keyed.size(); ++i) block.persons[i] = keyed[i].second;
}

// A block's persons in breadth-first order of the choices among them, from the lowest number on:
// partners start side by side, which sweeps alone cannot reach when two sit far apart.
void OrderByChoicesWithin(std::vector<int>& members, const Adjacency& adjacency, std::vector<char>& inBlock) {
  for (int p : members) inBlock[p] = 1;
  std::vector<int> order;
  order.reserve(members.size());
  for (int start : members) {
    if (inBlock[start] != 1) continue;
    inBlock[start] = 2;
    order.push_back(start);
    for (size_t next = order.size() - 1; next < order.size(); ++next) {
      const int person = order[next];
      for (int i = adjacency.offsets[person]; i < adjacency.offsets[person + 1]; ++i) {
        const int other = adjacency.targets[i];
        if (inBlock[other] != 1) continue;
        inBlock[other] = 2;
        order.push_back(other);
      }
    }
  }
  for (int p : members) inBlock[p] = 0;
  members = std::move(order);
}

// The least angular distance from `angle` to any of the sorted `placed` angles.
double NearestApart(const std::vector<double>& placed, double angle) {
  const auto above = std::lower_bound(placed.begin(), placed.end(), angle);
  const double after = above == placed.end() ? placed.front() + kTwoPi : *above;
  const double before = above == placed.begin() ? placed.back() - kTwoPi : *(above - 1);
  return std::min(after - angle, angle - before);
}

// The turn, less than half a slot either way, that keeps a ring's persons farthest in direction
// from the persons placed within: lined up from the centre, a tie between two of them would run
// through the one between, hidden behind it.
double RingTurn(const std::vector<int>& ring, double slot, const std::vector<double>& angles,
                const std::vector<double>& placed) {
  if (ring.empty() || placed.empty()) return 0;
  constexpr int kTries = 64;
  double bestTurn = 0, bestApart = -1;
  for (int k = 0; k <= kTries; ++k) {
    const double turn = slot * (static_cast<double>(k) / kTries - 0.5) * 0.98;
    double apart = kTwoPi;
    for (int p : ring) apart = std::min(apart, NearestApart(placed, Wrapped(angles[p] + turn)));
    if (apart > bestApart + 1e-12) {
      bestApart = apart;
      bestTurn = turn;
    }
  }
  return bestTurn;
}

// Makes room on one ring: neighbours closer than `spacing` in angle are pushed apart, each by half
// of what is missing, until none is (or a bounded number of passes). Persons keep their order.
void MakeRoomOnRing(std::vector<int> ring, double spacing, std::vector<double>& angles) {
  if (ring.size() < 2) return;
  std::sort(ring.begin(), ring.end(), [&](int a, int b) { return angles[a] < angles[b]; });
  spacing = std::min(spacing, kTwoPi / static_cast<double>(ring.size()));
  std::vector<double> a(ring.size());
  for (size_t i = 0; i < ring.size(); ++i) a[i] = angles[ring[i]];
  for (int pass = 0; pass < 200; ++pass) {
    bool crowded = false;
    for (size_t i = 0; i < a.size(); ++i) {
      const size_t next = (i + 1) % a.size();
      const double gap = next == 0 ? a[0] + kTwoPi - a[i] : a[next] - a[i];
      if (gap >= spacing * 0.999) continue;
      crowded = true;
      const double push = (spacing - gap) / 2;
      a[i] -= push;
      a[next] += push;
    }
    if (!crowded) break;
  }
  for (size_t i = 0; i < ring.size(); ++i) angles[ring[i]] = Wrapped(a[i]);
}

// For each group now, the group of before that most of its members were in.
std::vector<int> GroupsBefore(const std::vector<int>& groupOf, int groupCount,
                              const std::vector<int>& before) {
  std::vector<std::unordered_map<int, int>> votes(groupCount);
  for (size_t p = 0; p < groupOf.size(); ++p) ++votes[groupOf[p]][before[p]];
  std::vector<int> mapped(groupCount, -1);
  for (int g = 0; g < groupCount; ++g) {
    int most = 0;
    for (const auto& [old, count] : votes[g]) {
      if (count > most || (count == most && old < mapped[g])) {
        most = count;
        mapped[g] = old;
      }
    }
  }
  return mapped;
}

int GroupCountOf(const std::vector<int>& groupOf) {
  return groupOf.empty() ? 0 : *std::max_element(groupOf.begin(), groupOf.end()) + 1;
}

// The place of each pinned person within reach, in `positions`; whether any was pinned.
bool ApplyPins(const LayoutRequest& request, std::vector<WorldPoint>& positions,
               std::vector<char>* moves = nullptr) {
  bool anyPinned = false;
  for (size_t p = 0; p < request.pinned.size() && p < positions.size(); ++p) {
    const std::optional<WorldPoint> place =
        request.pinned[p] ? WithinReach(*request.pinned[p]) : std::nullopt;
    if (!place) continue;
    positions[p] = *place;
    if (moves) (*moves)[p] = 0;
    anyPinned = true;
  }
  return anyPinned;
}

// The angle beyond the side of a cone from the centre at which a person on a ring of `radius`
// keeps a person's spacing clear of everything inside the cone.
double MarginAt(double radius) { return std::asin(std::min(1.0, kPersonSpacing / radius)); }

// Where a unit of cliques sits on the rings, around its anchor angle: the first clique's members
// on each of their rings in a run (centred, or ending a margin before the shared person), the
// shared person at the anchor, the second clique's a margin after it. Every member lies in the
// cone from the centre between `low` and `high`, and so does their hull: a person of a ring the
// hull can reach is clear of it a margin outside the cone.
struct UnitShape {
  int group = 0;
  std::vector<int> cliques;
  std::vector<std::pair<int, double>> offsets;  // person, angle from the anchor
  double low = 0;
  double high = 0;
  std::vector<char> reaches;  // per ring
  double margin = 0;          // the widest margin of the rings it reaches
};

// Members of a clique by ring, each ring's in their order on it.
std::vector<std::vector<int>> RunsByRing(const std::vector<int>& persons, const std::vector<int>& ringOf,
                                         const std::vector<int>& slotOf, int ringCount) {
  std::vector<std::vector<int>> runs(ringCount);
  for (int p : persons) runs[ringOf[p]].push_back(p);
  for (auto& run : runs)
    std::sort(run.begin(), run.end(), [&](int a, int b) { return slotOf[a] < slotOf[b]; });
  return runs;
}

std::optional<UnitShape> ShapeOfUnit(const std::vector<std::vector<int>>& cliques, const CliqueUnit& unit,
                                     const std::vector<int>& ringOf, const std::vector<int>& slotOf,
                                     const std::vector<Ring>& rings) {
  const int ringCount = static_cast<int>(rings.size());
  UnitShape shape;
  shape.group = unit.group;
  shape.cliques = {unit.first};
  const auto without = [&](int c) {
    std::vector<int> persons;
    for (int p : cliques[c])
      if (p != unit.shared) persons.push_back(p);
    return persons;
  };
  const auto spacing = [&](int r) { return kPersonSpacing / rings[r].radius; };
  if (unit.second < 0) {
    const auto runs = RunsByRing(cliques[unit.first], ringOf, slotOf, ringCount);
    for (int r = 0; r < ringCount; ++r) {
      const double middle = (static_cast<double>(runs[r].size()) - 1) / 2;
      for (size_t j = 0; j < runs[r].size(); ++j)
        shape.offsets.emplace_back(runs[r][j], (static_cast<double>(j) - middle) * spacing(r));
    }
  } else {
    shape.cliques.push_back(unit.second);
    shape.offsets.emplace_back(unit.shared, 0);
    const auto before = RunsByRing(without(unit.first), ringOf, slotOf, ringCount);
    const auto after = RunsByRing(without(unit.second), ringOf, slotOf, ringCount);
    for (int r = 0; r < ringCount; ++r) {
      const double gap = MarginAt(rings[r].radius);
      const auto count = static_cast<double>(before[r].size());
      for (size_t j = 0; j < before[r].size(); ++j)
        shape.offsets.emplace_back(before[r][j], -(gap + (count - 1 - static_cast<double>(j)) * spacing(r)));
      for (size_t j = 0; j < after[r].size(); ++j)
        shape.offsets.emplace_back(after[r][j], gap + static_cast<double>(j) * spacing(r));
    }
  }
  double inner = std::numeric_limits<double>::infinity(), outer = 0;
  shape.low = shape.high = shape.offsets.front().second;
  for (const auto& [p, offset] : shape.offsets) {
    shape.low = std::min(shape.low, offset);
    shape.high = std::max(shape.high, offset);
    inner = std::min(inner, rings[ringOf[p]].radius);
    outer = std::max(outer, rings[ringOf[p]].radius);
  }
  // Within a third of the circle the cone stays narrow enough for its hull to keep near its rings.
  if (shape.high - shape.low > kTwoPi / 3) return std::nullopt;
  const double reach = kPersonRadius + kCliqueHullPadding + 2;
  const double nearest = inner * std::cos((shape.high - shape.low) / 2);
  shape.reaches.assign(ringCount, 0);
  for (int q = 0; q < ringCount; ++q) {
    shape.reaches[q] = rings[q].radius + reach > nearest && rings[q].radius - reach < outer ? 1 : 0;
    if (shape.reaches[q]) shape.margin = std::max(shape.margin, MarginAt(rings[q].radius));
  }
  return shape;
}

// Lays the units of each group from the start of its sector, one after another, and the other
// persons of each ring a unit reaches over what is left of their sector, evenly, in their order.
// Marks the rings so laid in `laid`. False when a sector lacks the room at these radii.
bool PlaceUnitsInSectors(const std::vector<UnitShape>& shapes, const std::vector<std::vector<Block>>& blocks,
                         const std::vector<Ring>& rings, const std::vector<int>& ringOf,
                         const std::vector<double>& sectorStart, const std::vector<double>& sectorWidth,
                         std::vector<double>& angles, std::vector<WorldPoint>& positions,
                         std::vector<char>& laid) {
  const int ringCount = static_cast<int>(rings.size());
  const int groupCount = static_cast<int>(sectorStart.size());
  std::vector<char> inUnit(positions.size(), 0);
  for (int g = 0; g < groupCount; ++g) {
    double cursor = 0;
    std::vector<std::vector<std::pair<double, double>>> taken(ringCount);
    for (const UnitShape& shape : shapes) {
      if (shape.group != g) continue;
      const double anchor = cursor + shape.margin - shape.low;
      for (const auto& [p, offset] : shape.offsets) {
        angles[p] = Wrapped(sectorStart[g] + anchor + offset);
        positions[p] = PointAt(rings[ringOf[p]].radius, angles[p]);
        inUnit[p] = 1;
      }
      for (int q = 0; q < ringCount; ++q) {
        if (!shape.reaches[q]) continue;
        const double margin = MarginAt(rings[q].radius);
        taken[q].emplace_back(anchor + shape.low - margin, anchor + shape.high + margin);
      }
      cursor = anchor + shape.high + shape.margin;
    }
    if (cursor > sectorWidth[g]) return false;
    for (int q = 0; q < ringCount; ++q) {
      if (taken[q].empty()) continue;
      laid[q] = 1;
      std::vector<std::pair<double, double>> free;
      double from = 0;
      for (const auto& [begin, end] : taken[q]) {
        if (begin > from) free.emplace_back(from, begin);
        from = std::max(from, end);
      }
      if (from < sectorWidth[g]) free.emplace_back(from, sectorWidth[g]);
      double room = 0;
      for (const auto& [begin, end] : free) room += end - begin;
      std::vector<int> others;
      for (int p : blocks[q][g].persons)
        if (!inUnit[p]) others.push_back(p);
      if (others.empty()) continue;
      const double step = room / static_cast<double>(others.size());
      if (step < kPersonSpacing / rings[q].radius * 0.999) return false;
      size_t arc = 0;
      double passed = 0;
      for (size_t i = 0; i < others.size(); ++i) {
        double along = (static_cast<double>(i) + 0.5) * step;
        while (arc + 1 < free.size() && along - passed > free[arc].second - free[arc].first) {
          passed += free[arc].second - free[arc].first;
          ++arc;
        }
        angles[others[i]] = Wrapped(sectorStart[g] + free[arc].first + (along - passed));
        positions[others[i]] = PointAt(rings[q].radius, angles[others[i]]);
      }
    }
  }
  return true;
}

// The cliques the layout could draw whose hulls it kept clear of everyone else.
void OutlineCliques(const LayoutRequest& request, SociogramLayout& layout) {
  if (static_cast<int>(layout.positions.size()) > kCommunityGroupSize) return;
  std::vector<int> candidates;
  for (const CliqueUnit& unit : CliqueUnitsToDraw(request.cliques, layout.groupOf)) {
    candidates.push_back(unit.first);
    if (unit.second >= 0) candidates.push_back(unit.second);
  }
  std::sort(candidates.begin(), candidates.end());
  layout.outlined = CliquesClearOfOthers(layout.positions, request.cliques, candidates);
}

void MeasureExtent(SociogramLayout& layout) {
  layout.extent = layout.rings.empty() ? 0 : layout.rings.back().radius;
  for (const WorldPoint& p : layout.positions) layout.extent = std::max(layout.extent, std::hypot(p.x, p.y));
  layout.extent += kPersonRadius;
}

}  // namespace

std::optional<WorldPoint> WithinReach(const WorldPoint& place) {
  if (std::isnan(place.x) || std::isnan(place.y)) return std::nullopt;
  return WorldPoint{std::clamp(place.x, -kWorldReach, kWorldReach),
                    std::clamp(place.y, -kWorldReach, kWorldReach)};
}

std::optional<SegmentPart> SegmentInBox(const WorldPoint& a, const WorldPoint& b, double left, double top,
                                        double right, double bottom) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const std::array<std::pair<double, double>, 4> edges = {
      {{-dx, a.x - left}, {dx, right - a.x}, {-dy, a.y - top}, {dy, bottom - a.y}}};
  SegmentPart part;
  for (const auto& [direction, room] : edges) {
    if (direction == 0) {
      if (room < 0) return std::nullopt;
      continue;
    }
    const double t = room / direction;
    if (direction < 0) {
      part.enter = std::max(part.enter, t);
    } else {
      part.leave = std::min(part.leave, t);
    }
    if (part.enter > part.leave) return std::nullopt;
  }
  return part;
}

std::string RingLabel(RingScheme scheme, int ring) {
  if (scheme == RingScheme::SociometricGroup)
    return SociometricGroupText(static_cast<SociometricGroup>(ring));
  if (scheme == RingScheme::Significance)
    return Utf8ToCp1251(SignificanceGroupWord(static_cast<SignificanceGroup>(ring)));
  const std::string& text = StatusLabelText(static_cast<Status>(4 - ring));
  return text.substr(text.find_first_not_of(' '));
}

int RingCount(RingScheme scheme) {
  if (scheme == RingScheme::Significance) return kSignificanceGroupCount;
  return scheme == RingScheme::Status ? 5 : kSociometricGroupCount;
}

std::vector<int> RingsOfPersons(const SociogramData& data, RingScheme scheme) {
  std::vector<int> rings(data.PersonCount());
  for (int p = 0; p < data.PersonCount(); ++p) {
    if (scheme == RingScheme::Significance)
      rings[p] = static_cast<int>(data.significanceGroups[p]);
    else
      rings[p] = scheme == RingScheme::Status ? RingIndex(data.figures.persons[p].status)
                                              : static_cast<int>(data.standings[p].group);
  }
  return rings;
}

namespace {

// Moves the members of each clique into one group, as LayoutGroupsOf says.
void KeepCliquesWhole(const std::vector<std::vector<int>>& cliques, std::vector<std::vector<int>>& groups,
                      int personCount) {
  std::vector<int> groupOf(personCount, -1);
  for (size_t g = 0; g < groups.size(); ++g)
    for (int p : groups[g]) groupOf[p] = static_cast<int>(g);
  std::vector<char> kept(personCount, 0);
  bool moved = false;
  for (const std::vector<int>& clique : cliques) {
    if (clique.size() < 3) continue;
    std::vector<int> fixed;
    for (int p : clique)
      if (kept[p]) fixed.push_back(p);
    if (fixed.size() > 1 || std::any_of(clique.begin(), clique.end(), [&](int p) { return groupOf[p] < 0; }))
      continue;
    int target = fixed.empty() ? -1 : groupOf[fixed.front()];
    if (target < 0) {
      std::map<int, int> votes;
      for (int p : clique) ++votes[groupOf[p]];
      int most = 0;
      for (const auto& [g, count] : votes)
        if (count > most) most = count, target = g;
    }
    for (int p : clique) {
      moved = moved || groupOf[p] != target;
      groupOf[p] = target;
      kept[p] = 1;
    }
  }
  if (!moved) return;
  for (auto& group : groups) group.clear();
  for (int p = 0; p < personCount; ++p)
    if (groupOf[p] >= 0) groups[groupOf[p]].push_back(p);
  groups.erase(std::remove_if(groups.begin(), groups.end(), [](const auto& group) { return group.empty(); }),
               groups.end());
  std::stable_sort(groups.begin(), groups.end(),
                   [](const auto& a, const auto& b) { return a.size() > b.size(); });
}

}  // namespace

std::vector<int> LayoutGroupsOf(const SociogramData& data, const std::vector<std::string>& subunits,
                                const std::vector<std::vector<int>>& cliques) {
  const int personCount = data.PersonCount();
  std::vector<std::vector<int>> groups;
  const auto subunitOf = [&](int p) -> const std::string& {
    static const std::string none;
    return p < static_cast<int>(subunits.size()) ? subunits[p] : none;
  };
  bool anySubunit = false;
  for (int p = 0; p < personCount && !anySubunit; ++p) anySubunit = !subunitOf(p).empty();
  std::vector<int> rest;
  if (anySubunit) {
    std::map<std::string, std::vector<int>> bySubunit;
    for (int p = 0; p < personCount; ++p) {
      if (subunitOf(p).empty()) {
        rest.push_back(p);
      } else {
        bySubunit[subunitOf(p)].push_back(p);
      }
    }
    for (auto& [name, members] : bySubunit) groups.push_back(std::move(members));
    std::stable_sort(groups.begin(), groups.end(),
                     [](const auto& a, const auto& b) { return a.size() > b.size(); });
  } else if (personCount <= kCommunityGroupSize) {
    groups = SuggestGroups(data, 1).groups;
    KeepCliquesWhole(cliques, groups, personCount);
    std::vector<char> grouped(personCount, 0);
    for (const auto& group : groups)
      for (int p : group) grouped[p] = 1;
    for (int p = 0; p < personCount; ++p)
      if (!grouped[p]) rest.push_back(p);
  } else {
    for (int p = 0; p < personCount; ++p) rest.push_back(p);
  }
  if (!rest.empty()) groups.push_back(std::move(rest));
  std::vector<int> groupOf(personCount, 0);
  for (size_t g = 0; g < groups.size(); ++g)
    for (int p : groups[g]) groupOf[p] = static_cast<int>(g);
  return groupOf;
}

SociogramLayout TargetLayout(const SociogramData& data, const LayoutRequest& request,
                             const LayoutContinuity& continuity, int sweeps) {
  const int personCount = data.PersonCount();
  const int ringCount = RingCount(request.scheme);
  SociogramLayout layout;
  layout.scheme = request.scheme;
  layout.ringOf = RingsOfPersons(data, request.scheme);
  layout.groupOf = LayoutGroupsOf(data, request.subunits, request.cliques);
  layout.positions.resize(personCount);
  const int groupCount = GroupCountOf(layout.groupOf);
  std::vector<std::vector<int>> members(ringCount);
  for (int p = 0; p < personCount; ++p) members[layout.ringOf[p]].push_back(p);
  layout.rings = RingsFor(request.scheme, members);
  if (personCount == 0) return layout;

  // Each group's sector is as wide as its most crowded ring needs, with a slot between sectors.
  std::vector<std::vector<int>> counts(groupCount, std::vector<int>(ringCount, 0));
  for (int p = 0; p < personCount; ++p) ++counts[layout.groupOf[p]][layout.ringOf[p]];
  const int between = groupCount > 1 ? 1 : 0;
  std::vector<double> need(groupCount, 0);
  double total = 0;
  for (int g = 0; g < groupCount; ++g) {
    for (int r = 0; r < ringCount; ++r) {
      if (counts[g][r] > 0)
        need[g] = std::max(need[g], (counts[g][r] + between) * kPersonSpacing / layout.rings[r].radius);
    }
    total += need[g];
  }
  if (total > kTwoPi) {  // the rings grow until every sector fits
    const double grow = total / kTwoPi;
    for (Ring& ring : layout.rings) ring.radius *= grow;
    for (double& n : need) n /= grow;
    total = kTwoPi;
  }

  const SociogramLayout* previous = continuity.previous;
  const bool warm = previous && !previous->free && previous->scheme == request.scheme &&
                    static_cast<int>(previous->positions.size()) == personCount &&
                    previous->rings.size() == layout.rings.size();
  std::vector<double> angles(personCount, 0);
  if (warm) {
    // Rings keep their size while it still holds their persons and is not far too big.
    for (size_t r = 0; r < layout.rings.size(); ++r) {
      const double before = previous->rings[r].radius, now = layout.rings[r].radius;
      if (before >= now && before <= 1.25 * now) layout.rings[r].radius = before;
      if (r > 0)
        layout.rings[r].radius = std::max(layout.rings[r].radius, layout.rings[r - 1].radius + kRingGap);
    }
    // A person whose group changed goes to the middle of their new group's persons that stay.
    const std::vector<int> groupBefore = GroupsBefore(layout.groupOf, groupCount, previous->groupOf);
    std::vector<double> sx(groupCount, 0), sy(groupCount, 0);
    std::vector<char> moved(personCount, 0);
    for (int p = 0; p < personCount; ++p) {
      angles[p] = AngleOf(previous->positions[p]);
      moved[p] = groupBefore[layout.groupOf[p]] != previous->groupOf[p] ? 1 : 0;
      if (moved[p]) continue;
      sx[layout.groupOf[p]] += std::cos(angles[p]);
      sy[layout.groupOf[p]] += std::sin(angles[p]);
    }
    for (int p = 0; p < personCount; ++p) {
      const int g = layout.groupOf[p];
      if (moved[p] && (sx[g] != 0 || sy[g] != 0)) angles[p] = Wrapped(std::atan2(sy[g], sx[g]));
    }
    for (int r = 0; r < ringCount; ++r) {
      std::vector<int> free;
      for (int p : members[r])
        if (p >= static_cast<int>(request.pinned.size()) || !request.pinned[p]) free.push_back(p);
      MakeRoomOnRing(free, kPersonSpacing / layout.rings[r].radius, angles);
      for (int p : members[r]) layout.positions[p] = PointAt(layout.rings[r].radius, angles[p]);
    }
  } else {
    const Adjacency adjacency = ChoiceAdjacency(personCount, data.ties);
    // Sectors in turn from the top, each taking its share of what room is left over.
    std::vector<double> sectorMiddle(groupCount), sectorWidth(groupCount);
    double start = 0;
    for (int g : GroupOrder(groupCount, layout.groupOf, adjacency)) {
      sectorWidth[g] = need[g] * kTwoPi / total;
      sectorMiddle[g] = start + sectorWidth[g] / 2;
      start += sectorWidth[g];
    }
    std::vector<std::vector<Block>> blocks(ringCount, std::vector<Block>(groupCount));
    for (int r = 0; r < ringCount; ++r)
      for (int p : members[r]) blocks[r][layout.groupOf[p]].persons.push_back(p);
    std::vector<char> inBlock(personCount, 0);
    for (int r = 0; r < ringCount; ++r) {
      for (int g = 0; g < groupCount; ++g) {
        Block& block = blocks[r][g];
        if (block.persons.empty()) continue;
        const double count = static_cast<double>(block.persons.size());
        const double spread = sectorWidth[g] / count;
        // Persons spread over their sector, so that a few groups do not crowd onto a few directions
        // and leave the rest of the picture empty.
        block.step = spread;
        block.middle = groupCount == 1 ? spread * (count - 1) / 2 : sectorMiddle[g];
        OrderByChoicesWithin(block.persons, adjacency, inBlock);
        PlaceBlock(block, layout.rings[r].radius, angles, layout.positions);
      }
    }
    for (int sweep = 0; sweep < sweeps; ++sweep) {
      for (int step = 0; step < ringCount; ++step) {
        const int r = sweep % 2 == 0 ? step : ringCount - 1 - step;
        for (Block& block : blocks[r]) {
          SweepBlock(block, adjacency, angles);
          PlaceBlock(block, layout.rings[r].radius, angles, layout.positions);
        }
      }
    }
    // Cliques next: the rings grow until every sector holds its cliques' cones and the rest.
    const std::vector<CliqueUnit> units = personCount <= kCommunityGroupSize
                                              ? CliqueUnitsToDraw(request.cliques, layout.groupOf)
                                              : std::vector<CliqueUnit>{};
    std::vector<char> laid(ringCount, 0);
    if (!units.empty()) {
      std::vector<int> slotOf(personCount, 0);
      for (const auto& ring : blocks)
        for (const Block& block : ring)
          for (size_t slot = 0; slot < block.persons.size(); ++slot)
            slotOf[block.persons[slot]] = static_cast<int>(slot);
      std::vector<double> sectorStart(groupCount, 0);
      for (int g = 0; g < groupCount && groupCount > 1; ++g)
        sectorStart[g] = sectorMiddle[g] - sectorWidth[g] / 2;
      const std::vector<Ring> unitless = layout.rings;
      const auto placeBlocks = [&] {
        for (int r = 0; r < ringCount; ++r)
          for (const Block& block : blocks[r])
            if (!block.persons.empty()) PlaceBlock(block, layout.rings[r].radius, angles, layout.positions);
      };
      bool fits = false;
      for (int attempt = 0; attempt < 12 && !fits; ++attempt) {
        std::vector<UnitShape> shapes;
        for (const CliqueUnit& unit : units) {
          if (auto shape = ShapeOfUnit(request.cliques, unit, layout.ringOf, slotOf, layout.rings))
            shapes.push_back(std::move(*shape));
        }
        std::fill(laid.begin(), laid.end(), 0);
        fits = PlaceUnitsInSectors(shapes, blocks, layout.rings, layout.ringOf, sectorStart,
                                   groupCount > 1 ? sectorWidth : std::vector<double>{kTwoPi}, angles,
                                   layout.positions, laid);
        if (fits) break;
        for (Ring& ring : layout.rings) ring.radius *= 1.25;
        placeBlocks();
      }
      if (!fits) {
        layout.rings = unitless;
        std::fill(laid.begin(), laid.end(), 0);
        placeBlocks();
      }
    }
    std::vector<double> placed;
    for (int r = 0; r < ringCount; ++r) {
      double slot = kTwoPi;
      for (const Block& block : blocks[r])
        if (block.persons.size() > 1) slot = std::min(slot, block.step);
      // Several groups: a turn keeps within the room between neighbours, inside the sectors.
      if (groupCount > 1) slot = std::min(slot, kPersonSpacing / layout.rings[r].radius);
      std::sort(placed.begin(), placed.end());
      // A ring laid around cliques keeps its places: a turn would carry persons into their cones.
      const double turn = laid[r] ? 0 : RingTurn(members[r], slot, angles, placed);
      for (int p : members[r]) {
        angles[p] = Wrapped(angles[p] + turn);
        layout.positions[p] = PointAt(layout.rings[r].radius, angles[p]);
        placed.push_back(angles[p]);
      }
    }
  }
  ApplyPins(request, layout.positions);
  OutlineCliques(request, layout);
  MeasureExtent(layout);
  return layout;
}
namespace {

struct WorldBox {
  double left, top, right, bottom;

  bool Meets(const WorldBox& other) const {
    return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
  }
};

WorldBox BoxAround(const WorldPoint& centre, const WorldSize& size) {
  return {centre.x - size.width / 2, centre.y - size.height / 2, centre.x + size.width / 2,
          centre.y + size.height / 2};
}

WorldBox Footprint(const WorldPoint& person) {
  return {person.x - std::max(kPersonRadius, kNameHalfWidth), person.y - kPersonRadius,
          person.x + std::max(kPersonRadius, kNameHalfWidth), person.y + kPersonRadius + kNameHeight};
}

// Whether the segment from a to b runs through the box.
bool Crosses(const WorldBox& box, const WorldPoint& a, const WorldPoint& b) {
  return SegmentInBox(a, b, box.left, box.top, box.right, box.bottom).has_value();
}

// What a label's place costs: persons and labels it meets first, then ties it hides a piece of.
struct LabelCost {
  size_t met = 0;
  size_t crossed = 0;

  bool operator<(const LabelCost& other) const {
    return met != other.met ? met < other.met : crossed < other.crossed;
  }
};

// Above this many ties a picture is a mass of lines and the labels' places ignore them.
constexpr size_t kTiesAvoided = 2000;

// Boxes filed by the grid cell of their top left corner, cells as large as the largest box and
// the boxes looked for, so that the boxes a box meets lie in the 3 x 3 cells about it: counting
// them costs what lies near, not every box of a crowded ring for each place tried.
class BoxGrid {
 public:
  BoxGrid(std::vector<WorldBox> boxes, const WorldSize& sought) : m_boxes(std::move(boxes)) {
    m_cellWidth = sought.width;
    m_cellHeight = sought.height;
    for (const WorldBox& box : m_boxes) {
      m_cellWidth = std::max(m_cellWidth, box.right - box.left);
      m_cellHeight = std::max(m_cellHeight, box.bottom - box.top);
    }
    for (size_t i = 0; i < m_boxes.size(); ++i)
      m_cells[Key(Cell(m_boxes[i].left, m_cellWidth), Cell(m_boxes[i].top, m_cellHeight))].push_back(i);
  }

  // How many of the boxes `box` meets; `box` no larger than `sought`.
  size_t CountMeeting(const WorldBox& box) const {
    size_t count = 0;
    for (long long cx = Cell(box.left - m_cellWidth, m_cellWidth); cx <= Cell(box.right, m_cellWidth); ++cx) {
      for (long long cy = Cell(box.top - m_cellHeight, m_cellHeight); cy <= Cell(box.bottom, m_cellHeight);
           ++cy) {
        const auto cell = m_cells.find(Key(cx, cy));
        if (cell == m_cells.end()) continue;
        for (const size_t i : cell->second) count += box.Meets(m_boxes[i]) ? 1 : 0;
      }
    }
    return count;
  }

 private:
  static long long Cell(double value, double size) {
    return static_cast<long long>(std::floor(value / size));
  }
  static long long Key(long long cx, long long cy) { return (cx << 32) ^ (cy & 0xffffffffLL); }

  std::vector<WorldBox> m_boxes;
  double m_cellWidth = 0;
  double m_cellHeight = 0;
  std::unordered_map<long long, std::vector<size_t>> m_cells;
};

}  // namespace

std::vector<WorldPoint> RingLabelPlaces(const SociogramLayout& layout, const std::vector<Tie>& ties,
                                        const std::vector<WorldSize>& sizes) {
  constexpr int kSteps = 72;
  const double step = 2 * std::numbers::pi / kSteps;
  const bool avoidTies = ties.size() <= kTiesAvoided;
  std::vector<WorldBox> labels;
  std::vector<WorldPoint> places;
  for (size_t i = 0; i < layout.rings.size() && i < sizes.size(); ++i) {
    const double radius = layout.rings[i].radius;
    // On the ring first; where its persons crowd it, just inside it, then just outside it, clear
    // of the circles and of the names (below the circles, so inside the ring at its top).
    // A fixed distance in world units: zoomed out, where a label grows in world units, it still
    // sits on its ring.
    const double aside = kPersonRadius + kNameHeight + kRingLabelHalfHeight + 4;
    // Only persons within reach of the ring can meet its label.
    const double reach = std::hypot(sizes[i].width, sizes[i].height) / 2 + aside + kNameHalfWidth;
    std::vector<WorldBox> footprints;
    for (const WorldPoint& person : layout.positions) {
      if (std::abs(std::hypot(person.x, person.y) - radius) < reach) footprints.push_back(Footprint(person));
    }
    const BoxGrid near(std::move(footprints), sizes[i]);
    WorldPoint best{};
    LabelCost lowest{std::numeric_limits<size_t>::max(), 0};
    const auto nothingMet = [&lowest] { return lowest.met == 0 && lowest.crossed == 0; };
    for (const double distance : {radius, radius - aside, radius + aside}) {
      for (int k = 0; k < kSteps && !nothingMet() && distance > 0; ++k) {
        const int turn = (k + 1) / 2 * (k % 2 == 0 ? 1 : -1);
        const double angle = 3 * std::numbers::pi / 4 + turn * step;
        const WorldPoint centre{distance * std::cos(angle), distance * std::sin(angle)};
        const WorldBox box = BoxAround(centre, sizes[i]);
        LabelCost cost;
        cost.met += near.CountMeeting(box);
        for (const WorldBox& other : labels) cost.met += box.Meets(other) ? 1 : 0;
        if (cost.met > lowest.met) continue;
        for (size_t t = 0; avoidTies && t < ties.size() && !(lowest < cost); ++t) {
          const Tie& tie = ties[t];
          cost.crossed += Crosses(box, layout.positions[tie.from], layout.positions[tie.to]) ? 1 : 0;
        }
        if (cost < lowest) {
          lowest = cost;
          best = centre;
        }
      }
    }
    places.push_back(best);
    labels.push_back(BoxAround(best, sizes[i]));
  }
  return places;
}

namespace {

// The length of a vector in the layout's hot loops. std::hypot guards against overflow that
// coordinates within the picture's reach never come near, at several times the cost.
double Length(double x, double y) { return std::sqrt(x * x + y * y); }

// Pushes apart persons closer than `reach`, looking only at the grid cells around each person.
void Repel(const std::vector<WorldPoint>& positions, const std::vector<char>& moves, double ideal,
           double reach, std::vector<WorldPoint>& shift) {
  std::unordered_map<long long, std::vector<int>> cells;
  auto cellOf = [reach](double v) { return static_cast<long long>(std::floor(v / reach)); };
  auto key = [](long long cx, long long cy) { return (cx << 32) ^ (cy & 0xffffffffLL); };
  for (int p = 0; p < static_cast<int>(positions.size()); ++p) {
    cells[key(cellOf(positions[p].x), cellOf(positions[p].y))].push_back(p);
  }
  const double reachSquared = reach * reach, idealSquared = ideal * ideal;
  for (int p = 0; p < static_cast<int>(positions.size()); ++p) {
    if (!moves[p]) continue;  // only the forces on persons who may move are needed
    const long long cx = cellOf(positions[p].x), cy = cellOf(positions[p].y);
    for (long long dx = -1; dx <= 1; ++dx) {
      for (long long dy = -1; dy <= 1; ++dy) {
        auto it = cells.find(key(cx + dx, cy + dy));
        if (it == cells.end()) continue;
        for (int q : it->second) {
          if (q == p) continue;
          double vx = positions[p].x - positions[q].x, vy = positions[p].y - positions[q].y;
          double squared = vx * vx + vy * vy;
          if (squared >= reachSquared) continue;
          if (squared < 1e-12) {  // coincident: part them in a direction fixed by their numbers
            vx = (p < q) ? 1e-6 : -1e-6;
            vy = 0;
            squared = 1e-12;
          }
          // A push of ideal² / distance along the unit vector v / distance: no root needed.
          const double scale = idealSquared / squared;
          shift[p].x += vx * scale;
          shift[p].y += vy * scale;
        }
      }
    }
  }
}

// Up to this many groups their centres push each other apart in the free layout.
constexpr int kRepelledGroups = 300;

// Parts persons closer than `apart`, each by half of what is missing (a person who may not move
// leaves it all to the other), until none is or a bounded number of passes is done.
void Separate(std::vector<WorldPoint>& positions, const std::vector<char>& moves, double apart) {
  const auto cellOf = [apart](double v) { return static_cast<long long>(std::floor(v / apart)); };
  const auto key = [](long long cx, long long cy) { return (cx << 32) ^ (cy & 0xffffffffLL); };
  for (int pass = 0; pass < 50; ++pass) {
    std::unordered_map<long long, std::vector<int>> cells;
    for (int p = 0; p < static_cast<int>(positions.size()); ++p)
      cells[key(cellOf(positions[p].x), cellOf(positions[p].y))].push_back(p);
    bool crowded = false;
    for (int p = 0; p < static_cast<int>(positions.size()); ++p) {
      const long long cx = cellOf(positions[p].x), cy = cellOf(positions[p].y);
      for (long long dx = -1; dx <= 1; ++dx) {
        for (long long dy = -1; dy <= 1; ++dy) {
          const auto it = cells.find(key(cx + dx, cy + dy));
          if (it == cells.end()) continue;
          for (int q : it->second) {
            if (q <= p || (!moves[p] && !moves[q])) continue;
            double vx = positions[q].x - positions[p].x, vy = positions[q].y - positions[p].y;
            double distance = Length(vx, vy);
            if (distance >= apart) continue;
            crowded = true;
            if (distance < 1e-9) vx = 1, vy = 0, distance = 1;
            const double missing = apart - distance;
            const double shareP = moves[q] ? (moves[p] ? 0.5 : 0) : 1;
            positions[p].x -= vx / distance * missing * shareP;
            positions[p].y -= vy / distance * missing * shareP;
            positions[q].x += vx / distance * missing * (1 - shareP);
            positions[q].y += vy / distance * missing * (1 - shareP);
          }
        }
      }
    }
    if (!crowded) return;
  }
}

// The groups side by side on a circle in the order of the target layout's sectors, each group's
// persons in a disc around its centre (a sunflower spiral, in number order).
std::vector<WorldPoint> ClusteredStart(const SociogramData& data, const std::vector<int>& groupOf) {
  const int personCount = data.PersonCount();
  const int groupCount = GroupCountOf(groupOf);
  std::vector<std::vector<int>> groups(groupCount);
  for (int p = 0; p < personCount; ++p) groups[groupOf[p]].push_back(p);
  std::vector<double> discRadius(groupCount);
  double around = 0;
  for (int g = 0; g < groupCount; ++g) {
    discRadius[g] = kPersonSpacing * 0.75 * std::sqrt(static_cast<double>(groups[g].size()));
    around += 2 * discRadius[g] + kPersonSpacing;
  }
  const double circle = groupCount > 1 ? around / kTwoPi : 0;
  std::vector<WorldPoint> positions(personCount);
  double angle = 0;
  const double golden = std::numbers::pi * (3 - std::sqrt(5.0));
  for (int g : GroupOrder(groupCount, groupOf, ChoiceAdjacency(personCount, data.ties))) {
    const double share = circle > 0 ? (2 * discRadius[g] + kPersonSpacing) / circle : 0;
    angle += share / 2;
    const WorldPoint centre = PointAt(circle, angle);
    angle += share / 2;
    const double count = static_cast<double>(groups[g].size());
    for (size_t k = 0; k < groups[g].size(); ++k) {
      const double r = discRadius[g] * std::sqrt((static_cast<double>(k) + 0.5) / count);
      const double turn = static_cast<double>(k) * golden;
      positions[groups[g][k]] = {centre.x + r * std::cos(turn), centre.y + r * std::sin(turn)};
    }
  }
  return positions;
}

}  // namespace

SociogramLayout ForceLayout(const SociogramData& data, const LayoutRequest& request,
                            const LayoutContinuity& continuity) {
  const int personCount = data.PersonCount();
  SociogramLayout layout;
  layout.free = true;
  layout.scheme = request.scheme;
  layout.groupOf = LayoutGroupsOf(data, request.subunits, request.cliques);
  const SociogramLayout* previous = continuity.previous;
  const bool warm = previous && previous->free &&
                    static_cast<int>(previous->positions.size()) == personCount &&
                    continuity.changed.size() == static_cast<size_t>(personCount);
  layout.positions = warm ? previous->positions : ClusteredStart(data, layout.groupOf);
  // The picture before may hold a person dragged anywhere.
  for (WorldPoint& p : layout.positions) p = WithinReach(p).value_or(WorldPoint{});
  // Who may move: everyone in a fresh picture; after a change only the persons whose ties changed.
  std::vector<char> moves(personCount, 1);
  if (warm) moves = continuity.changed;
  const bool anyPinned = ApplyPins(request, layout.positions, &moves);

  const int groupCount = GroupCountOf(layout.groupOf);
  std::vector<int> groupSize(groupCount, 0);
  for (int g : layout.groupOf) ++groupSize[g];
  const double ideal = kPersonSpacing * 1.5;
  const int steps = warm ? 40 : (personCount <= 2000 ? 150 : 40);
  double temperature = warm ? ideal : ideal * 4;
  for (int step = 0; step < steps; ++step) {
    std::vector<WorldPoint> shift(personCount);
    Repel(layout.positions, moves, ideal, 3 * ideal, shift);
    for (const Tie& tie : data.ties) {
      if (!HasChoice(tie.kind)) continue;
      const WorldPoint& a = layout.positions[tie.from];
      const WorldPoint& b = layout.positions[tie.to];
      const double vx = a.x - b.x, vy = a.y - b.y;
      const double distance = std::max(Length(vx, vy), 1e-6);
      // A choice to another group pulls half as hard: groups stay apart, their ties long.
      const double across = layout.groupOf[tie.from] == layout.groupOf[tie.to] ? 1 : 0.5;
      const double force = across * (tie.kind == TieKind::MutualChoice ? 2 : 1) * distance * distance / ideal;
      shift[tie.from].x -= vx / distance * force;
      shift[tie.from].y -= vy / distance * force;
      shift[tie.to].x += vx / distance * force;
      shift[tie.to].y += vy / distance * force;
    }
    // Each group's centre pulls its persons, as a virtual node tied to all of them would.
    std::vector<WorldPoint> centre(groupCount);
    for (int p = 0; p < personCount; ++p) {
      centre[layout.groupOf[p]].x += layout.positions[p].x / groupSize[layout.groupOf[p]];
      centre[layout.groupOf[p]].y += layout.positions[p].y / groupSize[layout.groupOf[p]];
    }
    // Group centres push each other apart as virtual nodes of the weight of their groups would,
    // so that the clusters do not melt into one (only for a number of groups that stays cheap).
    std::vector<WorldPoint> apart(groupCount);
    if (groupCount <= kRepelledGroups) {
      for (int g = 0; g < groupCount; ++g)
        for (int h = 0; h < groupCount; ++h) {
          if (g == h) continue;
          const double vx = centre[g].x - centre[h].x, vy = centre[g].y - centre[h].y;
          const double distance = std::max(Length(vx, vy), 1.0);
          const double force = ideal * ideal * std::sqrt(static_cast<double>(groupSize[h])) / distance;
          apart[g].x += vx / distance * force;
          apart[g].y += vy / distance * force;
        }
    }
    for (int p = 0; p < personCount; ++p) {
      const int g = layout.groupOf[p];
      shift[p].x += apart[g].x;
      shift[p].y += apart[g].y;
      if (groupSize[g] < 2) continue;
      const double vx = centre[g].x - layout.positions[p].x, vy = centre[g].y - layout.positions[p].y;
      const double distance = Length(vx, vy);
      shift[p].x += vx * distance / ideal;
      shift[p].y += vy * distance / ideal;
    }
    for (int p = 0; p < personCount; ++p) {
      if (!moves[p]) continue;
      const double length = std::max(Length(shift[p].x, shift[p].y), 1e-9);
      const double move = std::min(length, temperature);
      layout.positions[p].x += shift[p].x / length * move;
      layout.positions[p].y += shift[p].y / length * move;
    }
    temperature *= warm ? 0.9 : 0.95;
  }
  Separate(layout.positions, moves, 2 * kPersonRadius + 4);
  const std::vector<CliqueUnit> units = personCount <= kCommunityGroupSize
                                            ? CliqueUnitsToDraw(request.cliques, layout.groupOf)
                                            : std::vector<CliqueUnit>{};
  if (!units.empty()) {
    const std::vector<UnitDisc> discs =
        GatherCliquesInFreeLayout(request.cliques, units, moves, layout.positions);
    // The cliques gathered stay; the others make way, and room among themselves.
    std::vector<char> othersMove = moves;
    for (size_t u = 0; u < units.size(); ++u) {
      if (discs[u].radius == 0) continue;
      for (int c : {units[u].first, units[u].second})
        if (c >= 0)
          for (int p : request.cliques[c]) othersMove[p] = 0;
    }
    for (int round = 0; round < 3; ++round) {
      if (!KeepOthersOutOfCliques(request.cliques, units, discs, othersMove, layout.positions)) break;
      Separate(layout.positions, othersMove, 2 * kPersonRadius + 4);
    }
  }
  // A fresh picture without pins is centred; otherwise persons stay where they are seen.
  if (!warm && !anyPinned && personCount > 0) {
    double cx = 0, cy = 0;
    for (const auto& p : layout.positions) cx += p.x, cy += p.y;
    cx /= personCount;
    cy /= personCount;
    for (auto& p : layout.positions) p.x -= cx, p.y -= cy;
  }
  OutlineCliques(request, layout);
  MeasureExtent(layout);
  return layout;
}

std::vector<char> PersonsWithChangedTies(const SociogramData& before, const SociogramData& after) {
  const int personCount = after.PersonCount();
  std::vector<char> changed(personCount, 1);
  if (before.PersonCount() != personCount) return changed;
  std::fill(changed.begin(), changed.end(), 0);
  const auto sorted = [](const std::vector<Tie>& ties) {
    std::vector<std::tuple<int, int, int>> list;
    list.reserve(ties.size());
    for (const Tie& t : ties) list.emplace_back(t.from, t.to, static_cast<int>(t.kind));
    std::sort(list.begin(), list.end());
    return list;
  };
  const auto a = sorted(before.ties), b = sorted(after.ties);
  std::vector<std::tuple<int, int, int>> difference;
  std::set_symmetric_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(difference));
  for (const auto& [from, to, kind] : difference) changed[from] = changed[to] = 1;
  return changed;
}

SociogramScene BuildSociogramScene(const SociogramInput& input, const SceneRequest& request) {
  SociogramScene scene;
  scene.data = BuildSociogramData(input);
  LayoutRequest layout = request.layout;
  if (request.scope) {
    scene.data = RestrictedData(scene.data, *request.scope);
    LayoutRequest part;
    part.scheme = layout.scheme;
    for (int person : *request.scope) {
      part.subunits.push_back(person < static_cast<int>(layout.subunits.size()) ? layout.subunits[person]
                                                                                : "");
      part.pinned.push_back(person < static_cast<int>(layout.pinned.size()) ? layout.pinned[person]
                                                                            : std::nullopt);
    }
    layout = std::move(part);
  }
  scene.subgroups = FindSubgroups(scene.data);
  if (scene.data.PersonCount() <= kCommunityGroupSize)
    for (const Subgroup& clique : scene.subgroups.cliques) layout.cliques.push_back(clique.members);
  LayoutContinuity continuity;
  // Only a picture of the same persons is a place to start from.
  if (request.previous && request.previous->data.numbers == scene.data.numbers) {
    continuity.previous = &request.previous->layout;
    continuity.changed = PersonsWithChangedTies(request.previous->data, scene.data);
  }
  scene.layout = request.freeLayout ? ForceLayout(scene.data, layout, continuity)
                                    : TargetLayout(scene.data, layout, continuity);
  if (request.suggestGroups) scene.suggestion = SuggestGroups(scene.data);
  return scene;
}

SociogramScene BuildSociogramScene(const SociogramInput& input, bool freeLayout, bool suggestGroups) {
  SceneRequest request;
  request.freeLayout = freeLayout;
  request.suggestGroups = suggestGroups;
  return BuildSociogramScene(input, request);
}
