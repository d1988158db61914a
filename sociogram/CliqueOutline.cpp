/*
 * Chooses which cliques of a sociogram are drawn as compact shapes, arranges their members and
 * checks the finished picture. CliqueUnitsToDraw turns the clique list into units that share no
 * person; GatherCliquesInFreeLayout rewrites the positions so that a unit's members stand on
 * regular polygons, and returns one disc per unit; KeepOthersOutOfCliques uses those discs to push
 * the remaining movable persons away. Discs belong to units by index, and radius 0 marks a unit
 * left where it stood, so both calls need the same unit list. CliquesClearOfOthers judges
 * positions alone.
 */
#include "sociogram/CliqueOutline.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <unordered_map>

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// Positive when the turn o, a, b goes from the x axis towards the y axis, zero on one line: (0,0),
// (1,0), (0,1) gives 1. The hull's order and the inside test both rest on this sign.
double Cross(const WorldPoint& o, const WorldPoint& a, const WorldPoint& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

double DistanceToSegment(const WorldPoint& a, const WorldPoint& b, const WorldPoint& p) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double squared = dx * dx + dy * dy;
  // Clamping t to 0..1 makes a point beyond an end measure to that end; a segment of zero length
  // takes t = 0 and avoids the division.
  const double t = squared > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / squared, 0.0, 1.0) : 0;
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// The persons of a unit: the first clique's, then the second's but the shared person.
std::vector<int> UnitMembers(const std::vector<std::vector<int>>& cliques, const CliqueUnit& unit) {
  std::vector<int> members = cliques[unit.first];
  if (unit.second >= 0)
    for (int p : cliques[unit.second])
      if (p != unit.shared) members.push_back(p);
  return members;
}

WorldPoint MeanOf(const std::vector<WorldPoint>& positions, const std::vector<int>& persons) {
  WorldPoint mean;
  for (int p : persons) {
    mean.x += positions[p].x / static_cast<double>(persons.size());
    mean.y += positions[p].y / static_cast<double>(persons.size());
  }
  return mean;
}

// The radius of a regular polygon of `corners` with sides of `side`, no smaller than keeps each
// diagonal clear of the circles of the corners it passes by.
double PolygonRadius(int corners, double side) {
  const double byside = side / (2 * std::sin(std::numbers::pi / corners));
  if (corners <= 3) return byside;
  // The diagonal that skips one corner runs at R * cos(2 * pi / n) from the centre, so that corner
  // stands R * (1 - cos(2 * pi / n)) off it. With six corners this is half of R, so R must be at
  // least twice the clearance.
  return std::max(byside, (kPersonRadius + 4) / (1 - std::cos(kTwoPi / corners)));
}

// Puts `persons` on the polygon around `centre`, the first at angle `start` when `firstFixed`,
// the rest in the order of their directions from the centre as they stood.
void PlaceOnPolygon(std::vector<int> persons, const WorldPoint& centre, double radius, double start,
                    bool firstFixed, std::vector<WorldPoint>& positions) {
  const auto angleOf = [&](int p) {
    // fmod keeps the sign of its dividend, so a negative remainder gets a full turn added: -pi / 2
    // becomes 3 * pi / 2, and the angles sort in one round from `start`.
    const double turned =
        std::fmod(std::atan2(positions[p].y - centre.y, positions[p].x - centre.x) - start, kTwoPi);
    return turned < 0 ? turned + kTwoPi : turned;
  };
  const auto from = persons.begin() + (firstFixed ? 1 : 0);
  std::vector<std::pair<double, int>> keyed;
  // The angles are read before the last loop writes positions, because angleOf looks into the same
  // array that loop overwrites.
  for (auto it = from; it != persons.end(); ++it) keyed.emplace_back(angleOf(*it), *it);
  std::stable_sort(keyed.begin(), keyed.end());
  if (!firstFixed && !keyed.empty()) start += keyed.front().first;
  std::vector<int> order;
  if (firstFixed) order.push_back(persons.front());
  for (const auto& [angle, p] : keyed) order.push_back(p);
  const double step = kTwoPi / static_cast<double>(order.size());
  for (size_t i = 0; i < order.size(); ++i) {
    const double angle = start + static_cast<double>(i) * step;
    positions[order[i]] = {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)};
  }
}

// The units' discs filed by grid cells as wide as the widest disc's diameter, so that the discs a
// point or disc can meet are found in the 3 x 3 cells around it.
class DiscGrid {
 public:
  explicit DiscGrid(const std::vector<UnitDisc>& discs) : m_discs(discs) {
    // Discs that meet have centres closer than one cell, and so have a disc and a person's circle
    // touching it; neither pair can be more than one cell apart on an axis. Units of radius 0 are
    // not filed below.
    for (const UnitDisc& disc : discs) m_cell = std::max(m_cell, 2 * disc.radius + 2 * kPersonRadius + 2);
    for (size_t u = 0; u < discs.size(); ++u)
      if (discs[u].radius > 0) m_cells[Key(Cell(discs[u].centre.x), Cell(discs[u].centre.y))].push_back(u);
  }
  template <typename Visit>
  void ForEachNear(const WorldPoint& point, Visit&& visit) const {
    const long long cx = Cell(point.x), cy = Cell(point.y);
    for (long long dx = -1; dx <= 1; ++dx)
      for (long long dy = -1; dy <= 1; ++dy) {
        const auto cell = m_cells.find(Key(cx + dx, cy + dy));
        if (cell == m_cells.end()) continue;
        for (size_t u : cell->second) visit(u);
      }
  }

 private:
  long long Cell(double v) const { return static_cast<long long>(std::floor(v / m_cell)); }
  // Column in the upper 32 bits, row in the lower; the mask stops a negative row's sign bits from
  // flipping the column.
  static long long Key(long long cx, long long cy) { return (cx << 32) ^ (cy & 0xffffffffLL); }
  const std::vector<UnitDisc>& m_discs;
  double m_cell = 1;
  std::unordered_map<long long, std::vector<size_t>> m_cells;
};

}  // namespace

// Takes the cliques greedily in list order, so the list has to come largest first. With all
// persons in one group, {0,1,2,3}, {3,4,5}, {5,6,7} give one unit: the second clique joins the
// first at person 3, the third meets person 5 in a unit already holding two and is left out.
std::vector<CliqueUnit> CliqueUnitsToDraw(const std::vector<std::vector<int>>& cliques,
                                          const std::vector<int>& groupOf) {
  std::vector<CliqueUnit> units;
  std::unordered_map<int, int> unitOf;  // person: the unit holding them
  for (int c = 0; c < static_cast<int>(cliques.size()); ++c) {
    const std::vector<int>& members = cliques[c];
    if (members.size() < 3) continue;
    const int group = groupOf[members.front()];
    if (std::any_of(members.begin(), members.end(), [&](int p) { return groupOf[p] != group; })) continue;
    std::vector<int> taken;
    for (int p : members)
      if (unitOf.count(p)) taken.push_back(p);
    if (taken.empty()) {
      for (int p : members) unitOf[p] = static_cast<int>(units.size());
      units.push_back(CliqueUnit{c, -1, -1, group});
    } else if (taken.size() == 1 && units[unitOf[taken.front()]].second < 0) {
      const int u = unitOf[taken.front()];
      units[u].second = c;
      units[u].shared = taken.front();
      for (int p : members) unitOf[p] = u;
    }
  }
  return units;
}

std::vector<WorldPoint> ConvexHull(std::vector<WorldPoint> points) {
  std::sort(points.begin(), points.end(),
            [](const WorldPoint& a, const WorldPoint& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
  points.erase(std::unique(points.begin(), points.end(),
                           [](const WorldPoint& a, const WorldPoint& b) { return a.x == b.x && a.y == b.y; }),
               points.end());
  if (points.size() < 3) return points;
  std::vector<WorldPoint> hull(2 * points.size());
  size_t k = 0;
  for (const WorldPoint& p : points) {
    while (k >= 2 && Cross(hull[k - 2], hull[k - 1], p) <= 0) --k;
    hull[k++] = p;
  }
  // The second chain runs back from the last point but one; `lower` keeps it from dropping the
  // first chain's end. Three points on one line come out as their two ends.
  for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
    while (k >= lower && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
    hull[k++] = points[i];
  }
  hull.resize(k - 1);
  return hull;
}

double DistanceToConvexPolygon(const std::vector<WorldPoint>& polygon, const WorldPoint& point) {
  if (polygon.empty()) return std::numeric_limits<double>::infinity();
  if (polygon.size() == 1) return std::hypot(point.x - polygon[0].x, point.y - polygon[0].y);
  bool inside = polygon.size() >= 3;
  double nearest = std::numeric_limits<double>::infinity();
  for (size_t i = 0; i < polygon.size(); ++i) {
    const WorldPoint& a = polygon[i];
    const WorldPoint& b = polygon[(i + 1) % polygon.size()];
    // Relies on ConvexHull's order: a point to the right of one side is outside, while a point on
    // a side stays inside and gives 0.
    if (Cross(a, b, point) < 0) inside = false;
    nearest = std::min(nearest, DistanceToSegment(a, b, point));
  }
  return inside ? 0 : nearest;
}

std::vector<WorldPoint> CliqueHull(const std::vector<WorldPoint>& positions,
                                   const std::vector<int>& members) {
  std::vector<WorldPoint> points;
  points.reserve(members.size());
  for (int p : members) points.push_back(positions[p]);
  return ConvexHull(std::move(points));
}

std::vector<int> CliquesClearOfOthers(const std::vector<WorldPoint>& positions,
                                      const std::vector<std::vector<int>>& cliques,
                                      const std::vector<int>& candidates) {
  constexpr double kCell = 200;
  // A hull widened by the padding meets a person's circle when the centre is nearer than both
  // lengths together.
  const double reach = kCliqueHullPadding + kPersonRadius;
  const auto cellOf = [](double v) { return static_cast<long long>(std::floor(v / kCell)); };
  const auto key = [](long long cx, long long cy) { return (cx << 32) ^ (cy & 0xffffffffLL); };
  std::unordered_map<long long, std::vector<int>> cells;
  for (int p = 0; p < static_cast<int>(positions.size()); ++p)
    cells[key(cellOf(positions[p].x), cellOf(positions[p].y))].push_back(p);
  std::vector<int> clear;
  for (int c : candidates) {
    const std::vector<int>& members = cliques[c];
    const std::vector<WorldPoint> hull = CliqueHull(positions, members);
    double left = hull.front().x, right = left, top = hull.front().y, bottom = top;
    for (const WorldPoint& corner : hull) {
      left = std::min(left, corner.x), right = std::max(right, corner.x);
      top = std::min(top, corner.y), bottom = std::max(bottom, corner.y);
    }
    bool met = false;
    for (long long cx = cellOf(left - reach); cx <= cellOf(right + reach) && !met; ++cx) {
      for (long long cy = cellOf(top - reach); cy <= cellOf(bottom + reach) && !met; ++cy) {
        const auto cell = cells.find(key(cx, cy));
        if (cell == cells.end()) continue;
        for (int p : cell->second) {
          // Needs the clique's members in ascending order; a member missed by the search would
          // count as an outsider.
          if (std::binary_search(members.begin(), members.end(), p)) continue;
          if (DistanceToConvexPolygon(hull, positions[p]) < reach) met = true;
        }
      }
    }
    if (!met) clear.push_back(c);
  }
  return clear;
}

std::vector<UnitDisc> GatherCliquesInFreeLayout(const std::vector<std::vector<int>>& cliques,
                                                const std::vector<CliqueUnit>& units,
                                                const std::vector<char>& moves,
                                                std::vector<WorldPoint>& positions) {
  std::vector<UnitDisc> discs(units.size());
  std::vector<std::vector<int>> members(units.size());
  for (size_t u = 0; u < units.size(); ++u) {
    const CliqueUnit& unit = units[u];
    members[u] = UnitMembers(cliques, unit);
    // One person who may not move keeps the whole unit in place, with its disc left at radius 0.
    if (std::any_of(members[u].begin(), members[u].end(), [&](int p) { return !moves[p]; })) continue;
    const WorldPoint centre = MeanOf(positions, members[u]);
    if (unit.second < 0) {
      const int corners = static_cast<int>(members[u].size());
      const double radius = PolygonRadius(corners, kPersonSpacing);
      PlaceOnPolygon(members[u], centre, radius, 0, false, positions);
      discs[u] = {centre, radius + kCliqueHullPadding};
      continue;
    }
    // Two polygons meeting at the shared person, on opposite sides of them, each towards where its
    // own members stood; the sides at the joint long enough that neither clique's members come
    // within reach of the other's hull.
    std::vector<int> first = cliques[unit.first], second = cliques[unit.second];
    // Taken out so that the two means below show only where each clique's own people stood; put
    // back at the front later, since PlaceOnPolygon pins the first entry.
    for (auto* clique : {&first, &second}) {
      clique->erase(std::find(clique->begin(), clique->end(), unit.shared));
    }
    const WorldPoint towardsFirst = MeanOf(positions, first), towardsSecond = MeanOf(positions, second);
    double ux = towardsFirst.x - towardsSecond.x, uy = towardsFirst.y - towardsSecond.y;
    const double length = std::hypot(ux, uy);
    if (length < 1e-9) {
      ux = 1, uy = 0;
    } else {
      ux /= length, uy /= length;
    }
    const int firstCorners = static_cast<int>(first.size()) + 1;
    const int secondCorners = static_cast<int>(second.size()) + 1;
    // The angle at the joint between a side of one polygon and the nearest side of the other: half
    // a corner is pi / 2 - pi / n, and two halves taken from pi leave this sum. Two squares give
    // pi / 2. A neighbour of the joint then stands side * sin(apart) off the other side's line.
    const double apart = std::numbers::pi / firstCorners + std::numbers::pi / secondCorners;
    const double side = std::max(kPersonSpacing, (kCliqueHullPadding + kPersonRadius + 4) / std::sin(apart));
    const double firstRadius = PolygonRadius(firstCorners, side);
    const double secondRadius = PolygonRadius(secondCorners, side);
    positions[unit.shared] = centre;
    first.insert(first.begin(), unit.shared);
    second.insert(second.begin(), unit.shared);
    // The centre lies one radius from the joint along u and the start angle points back along it,
    // so the pinned first corner falls on the shared person. The second polygon mirrors this.
    PlaceOnPolygon(first, {centre.x + firstRadius * ux, centre.y + firstRadius * uy}, firstRadius,
                   std::atan2(-uy, -ux), true, positions);
    PlaceOnPolygon(second, {centre.x - secondRadius * ux, centre.y - secondRadius * uy}, secondRadius,
                   std::atan2(uy, ux), true, positions);
    // The unit reaches 2 * firstRadius one way from the joint and 2 * secondRadius the other.
    // Radii 100 and 60 span 200 to -120: midpoint 40, half length 160.
    const double shift = firstRadius - secondRadius;
    discs[u] = {{centre.x + shift * ux, centre.y + shift * uy},
                firstRadius + secondRadius + kCliqueHullPadding};
  }
  // Units too near each other are parted, each moving half of what is missing.
  for (int pass = 0; pass < 50; ++pass) {
    bool crowded = false;
    std::vector<std::pair<size_t, size_t>> near;
    // Built anew in each pass because the centres have moved; pairs are collected first so that no
    // disc moves while the grid is in use.
    const DiscGrid grid(discs);
    for (size_t a = 0; a < units.size(); ++a) {
      if (discs[a].radius == 0) continue;
      grid.ForEachNear(discs[a].centre, [&](size_t b) {
        if (b > a) near.emplace_back(a, b);
      });
    }
    for (const auto& [a, b] : near) {
      double vx = discs[b].centre.x - discs[a].centre.x, vy = discs[b].centre.y - discs[a].centre.y;
      double distance = std::hypot(vx, vy);
      const double wanted = discs[a].radius + discs[b].radius + 1;
      if (distance >= wanted) continue;
      crowded = true;
      if (distance < 1e-9) vx = 1, vy = 0, distance = 1;
      const double half = (wanted - distance) / 2;
      for (const auto& [u, sign] : {std::pair{a, -1.0}, std::pair{b, 1.0}}) {
        const double dx = sign * vx / distance * half, dy = sign * vy / distance * half;
        discs[u].centre.x += dx, discs[u].centre.y += dy;
        // Members shift with their disc, so the polygon keeps its shape; units share no person, so
        // no other unit is disturbed.
        for (int p : members[u]) positions[p].x += dx, positions[p].y += dy;
      }
    }
    if (!crowded) break;
  }
  return discs;
}

bool KeepOthersOutOfCliques(const std::vector<std::vector<int>>& cliques,
                            const std::vector<CliqueUnit>& units, const std::vector<UnitDisc>& discs,
                            const std::vector<char>& moves, std::vector<WorldPoint>& positions) {
  std::vector<char> gathered(positions.size(), 0);
  for (size_t u = 0; u < units.size(); ++u) {
    // Members of a unit left in place are not marked, so those who may move are pushed out of
    // other units' discs like anyone else.
    if (discs[u].radius == 0) continue;
    for (int p : UnitMembers(cliques, units[u])) gathered[p] = 1;
  }
  bool moved = false;
  const DiscGrid grid(discs);
  for (size_t p = 0; p < positions.size(); ++p) {
    if (gathered[p] || !moves[p]) continue;
    std::vector<size_t> near;
    grid.ForEachNear(positions[p], [&near](size_t u) { near.push_back(u); });
    for (const size_t u : near) {
      const UnitDisc& disc = discs[u];
      const double wanted = disc.radius + kPersonRadius + 1;
      double vx = positions[p].x - disc.centre.x, vy = positions[p].y - disc.centre.y;
      double distance = std::hypot(vx, vy);
      if (distance >= wanted) continue;
      if (distance < 1e-9) vx = 1, vy = 0, distance = 1;
      // One step beyond the limit, so that rounding does not leave the person inside this disc:
      // with `wanted` 100, a person 30 right of the centre goes to 101 right.
      positions[p] = {disc.centre.x + vx / distance * (wanted + 1),
                      disc.centre.y + vy / distance * (wanted + 1)};
      moved = true;
    }
  }
  return moved;
}
