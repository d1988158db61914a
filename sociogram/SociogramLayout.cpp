#include "sociogram/SociogramLayout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <unordered_map>

namespace {

constexpr int kRingCount = 5;

// Ties as adjacency lists in one array (compressed rows): neighbours of p are
// targets[offsets[p] .. offsets[p + 1]).
struct Adjacency {
  std::vector<int> offsets;
  std::vector<int> targets;
};

Adjacency AdjacencyOf(int personCount, const std::vector<Tie>& ties) {
  Adjacency adjacency;
  adjacency.offsets.assign(static_cast<size_t>(personCount) + 1, 0);
  for (const Tie& tie : ties) {
    ++adjacency.offsets[tie.from + 1];
    ++adjacency.offsets[tie.to + 1];
  }
  for (int p = 0; p < personCount; ++p) adjacency.offsets[p + 1] += adjacency.offsets[p];
  adjacency.targets.resize(adjacency.offsets.back());
  std::vector<int> fill(adjacency.offsets.begin(), adjacency.offsets.end() - 1);
  for (const Tie& tie : ties) {
    adjacency.targets[fill[tie.from]++] = tie.to;
    adjacency.targets[fill[tie.to]++] = tie.from;
  }
  return adjacency;
}

std::vector<Ring> RingsFor(const std::vector<std::vector<int>>& members) {
  std::vector<Ring> rings(kRingCount);
  double radius = 0;
  for (int i = 0; i < kRingCount; ++i) {
    const int count = static_cast<int>(members[i].size());
    const double needed = count * kPersonSpacing / (2 * std::numbers::pi);
    radius = std::max(radius + kRingGap, needed);
    rings[i] = Ring{static_cast<Status>(4 - i), radius, count};
  }
  return rings;
}

// Spreads a ring's persons evenly in their order, from the top turned by `phase` (radians).
void PlaceRing(const std::vector<int>& order, double radius, double phase, std::vector<double>& angles,
               std::vector<WorldPoint>& positions) {
  const double step = 2 * std::numbers::pi / static_cast<double>(std::max<size_t>(order.size(), 1));
  for (size_t slot = 0; slot < order.size(); ++slot) {
    const double angle = -std::numbers::pi / 2 + phase + static_cast<double>(slot) * step;
    angles[order[slot]] = angle;
    positions[order[slot]] = {radius * std::cos(angle), radius * std::sin(angle)};
  }
}

// The turn of a ring of `count` persons that keeps its persons farthest in direction from the
// persons of the rings placed before (`placed`): the middle of the widest gap those directions
// leave within one slot. Persons of different rings on one line from the centre would hide the
// ties that run along it behind each other.
double RingPhase(size_t count, const std::vector<double>& placed) {
  if (count == 0 || placed.empty()) return 0;
  const double step = 2 * std::numbers::pi / static_cast<double>(count);
  std::vector<double> within;
  within.reserve(placed.size());
  for (double angle : placed) {
    const double turned = std::fmod(angle + std::numbers::pi / 2, step);
    within.push_back(turned < 0 ? turned + step : turned);
  }
  std::sort(within.begin(), within.end());
  double widest = within.front() + step - within.back(), phase = within.back() + widest / 2;
  for (size_t i = 1; i < within.size(); ++i) {
    if (within[i] - within[i - 1] > widest) {
      widest = within[i] - within[i - 1];
      phase = within[i - 1] + widest / 2;
    }
  }
  return std::fmod(phase, step);
}

// Orders a ring by the mean direction of each person's neighbours; a person without ties keeps
// its direction. Equal keys keep their order, so the result is deterministic.
void SweepRing(std::vector<int>& order, const Adjacency& adjacency, const std::vector<double>& angles) {
  std::vector<std::pair<double, int>> keyed;
  keyed.reserve(order.size());
  for (int person : order) {
    double sx = 0, sy = 0;
    for (int i = adjacency.offsets[person]; i < adjacency.offsets[person + 1]; ++i) {
      sx += std::cos(angles[adjacency.targets[i]]);
      sy += std::sin(angles[adjacency.targets[i]]);
    }
    double key = (sx == 0 && sy == 0) ? angles[person] : std::atan2(sy, sx);
    // Directions from the top, clockwise, as the slots are numbered.
    key = std::fmod(key + std::numbers::pi / 2 + 4 * std::numbers::pi, 2 * std::numbers::pi);
    keyed.emplace_back(key, person);
  }
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < order.size(); ++i) order[i] = keyed[i].second;
}

// A ring's persons in breadth-first order of their ties within the ring, from the lowest number
// on: persons tied to each other start side by side, which sweeps alone cannot reach when two
// partners sit opposite each other.
void OrderByTiesWithinRing(std::vector<int>& members, const Adjacency& adjacency,
                           const std::vector<int>& ringOf, int ring) {
  std::vector<int> order;
  order.reserve(members.size());
  std::vector<char> placed(ringOf.size(), 0);
  for (int start : members) {
    if (placed[start]) continue;
    placed[start] = 1;
    order.push_back(start);
    for (size_t next = order.size() - 1; next < order.size(); ++next) {
      const int person = order[next];
      for (int i = adjacency.offsets[person]; i < adjacency.offsets[person + 1]; ++i) {
        const int other = adjacency.targets[i];
        if (ringOf[other] != ring || placed[other]) continue;
        placed[other] = 1;
        order.push_back(other);
      }
    }
  }
  members = std::move(order);
}

}  // namespace

SociogramLayout TargetLayout(const SociogramData& data, int sweeps) {
  const int personCount = data.PersonCount();
  std::vector<std::vector<int>> members(kRingCount);
  for (int p = 0; p < personCount; ++p) members[RingIndex(data.figures.persons[p].status)].push_back(p);

  const Adjacency adjacency = AdjacencyOf(personCount, data.ties);
  std::vector<int> ringOf(personCount);
  for (int i = 0; i < kRingCount; ++i)
    for (int p : members[i]) ringOf[p] = i;
  SociogramLayout layout;
  layout.rings = RingsFor(members);
  layout.positions.resize(personCount);
  std::vector<double> angles(personCount, 0);
  for (int i = 0; i < kRingCount; ++i) {
    OrderByTiesWithinRing(members[i], adjacency, ringOf, i);
    PlaceRing(members[i], layout.rings[i].radius, 0, angles, layout.positions);
  }

  for (int sweep = 0; sweep < sweeps; ++sweep) {
    for (int step = 0; step < kRingCount; ++step) {
      const int ring = sweep % 2 == 0 ? step : kRingCount - 1 - step;
      SweepRing(members[ring], adjacency, angles);
      PlaceRing(members[ring], layout.rings[ring].radius, 0, angles, layout.positions);
    }
  }
  std::vector<double> placed;
  for (int i = 0; i < kRingCount; ++i) {
    PlaceRing(members[i], layout.rings[i].radius, RingPhase(members[i].size(), placed), angles,
              layout.positions);
    for (int p : members[i]) placed.push_back(angles[p]);
  }
  layout.extent = layout.rings.back().radius + kPersonRadius;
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

// Whether the segment from a to b runs through the box (Liang-Barsky clipping).
bool Crosses(const WorldBox& box, const WorldPoint& a, const WorldPoint& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const std::array<std::pair<double, double>, 4> edges = {
      {{-dx, a.x - box.left}, {dx, box.right - a.x}, {-dy, a.y - box.top}, {dy, box.bottom - a.y}}};
  double enter = 0, leave = 1;
  for (const auto& [direction, room] : edges) {
    if (direction == 0) {
      if (room < 0) return false;
      continue;
    }
    const double t = room / direction;
    if (direction < 0) {
      enter = std::max(enter, t);
    } else {
      leave = std::min(leave, t);
    }
    if (enter > leave) return false;
  }
  return true;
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
    const double aside = kPersonRadius + kNameHeight + sizes[i].height / 2 + 4;
    // Only persons within reach of the ring can meet its label.
    const double reach = std::hypot(sizes[i].width, sizes[i].height) / 2 + aside + kNameHalfWidth;
    std::vector<WorldBox> near;
    for (const WorldPoint& person : layout.positions) {
      if (std::abs(std::hypot(person.x, person.y) - radius) < reach) near.push_back(Footprint(person));
    }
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
        for (const WorldBox& other : near) cost.met += box.Meets(other) ? 1 : 0;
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

// Pushes apart persons closer than `reach`, looking only at the grid cells around each person.
void Repel(const std::vector<WorldPoint>& positions, double ideal, double reach,
           std::vector<WorldPoint>& shift) {
  std::unordered_map<long long, std::vector<int>> cells;
  auto cellOf = [reach](double v) { return static_cast<long long>(std::floor(v / reach)); };
  auto key = [](long long cx, long long cy) { return (cx << 32) ^ (cy & 0xffffffffLL); };
  for (int p = 0; p < static_cast<int>(positions.size()); ++p) {
    cells[key(cellOf(positions[p].x), cellOf(positions[p].y))].push_back(p);
  }
  for (int p = 0; p < static_cast<int>(positions.size()); ++p) {
    const long long cx = cellOf(positions[p].x), cy = cellOf(positions[p].y);
    for (long long dx = -1; dx <= 1; ++dx) {
      for (long long dy = -1; dy <= 1; ++dy) {
        auto it = cells.find(key(cx + dx, cy + dy));
        if (it == cells.end()) continue;
        for (int q : it->second) {
          if (q == p) continue;
          double vx = positions[p].x - positions[q].x, vy = positions[p].y - positions[q].y;
          double distance = std::hypot(vx, vy);
          if (distance >= reach) continue;
          if (distance < 1e-6) {  // coincident: part them in a direction fixed by their numbers
            vx = (p < q) ? 1 : -1;
            vy = 0;
            distance = 1e-6;
          }
          const double force = ideal * ideal / distance;
          shift[p].x += vx / distance * force;
          shift[p].y += vy / distance * force;
        }
      }
    }
  }
}

}  // namespace

SociogramLayout ForceLayout(const SociogramData& data, const SociogramLayout& start) {
  SociogramLayout layout;
  layout.positions = start.positions;
  const int personCount = data.PersonCount();
  const double ideal = kPersonSpacing * 1.5;
  const int steps = personCount <= 2000 ? 120 : 40;
  double temperature = std::max(start.extent / 8, ideal);
  for (int step = 0; step < steps; ++step) {
    std::vector<WorldPoint> shift(personCount);
    Repel(layout.positions, ideal, 3 * ideal, shift);
    for (const Tie& tie : data.ties) {
      const WorldPoint& a = layout.positions[tie.from];
      const WorldPoint& b = layout.positions[tie.to];
      const double vx = a.x - b.x, vy = a.y - b.y;
      const double distance = std::max(std::hypot(vx, vy), 1e-6);
      const double force = distance * distance / ideal;
      shift[tie.from].x -= vx / distance * force;
      shift[tie.from].y -= vy / distance * force;
      shift[tie.to].x += vx / distance * force;
      shift[tie.to].y += vy / distance * force;
    }
    for (int p = 0; p < personCount; ++p) {
      const double length = std::max(std::hypot(shift[p].x, shift[p].y), 1e-9);
      const double move = std::min(length, temperature);
      layout.positions[p].x += shift[p].x / length * move;
      layout.positions[p].y += shift[p].y / length * move;
    }
    temperature *= 0.95;
  }
  // Centre the picture and measure it.
  double cx = 0, cy = 0;
  for (const auto& p : layout.positions) cx += p.x, cy += p.y;
  cx /= std::max(personCount, 1);
  cy /= std::max(personCount, 1);
  for (auto& p : layout.positions) {
    p.x -= cx;
    p.y -= cy;
    layout.extent = std::max(layout.extent, std::hypot(p.x, p.y));
  }
  layout.extent += kPersonRadius;
  return layout;
}

SociogramScene BuildSociogramScene(const SociogramInput& input, bool freeLayout, bool suggestGroups) {
  SociogramScene scene;
  scene.data = BuildSociogramData(input);
  scene.subgroups = FindSubgroups(scene.data);
  scene.layout = TargetLayout(scene.data);
  if (freeLayout) scene.layout = ForceLayout(scene.data, scene.layout);
  if (suggestGroups) scene.suggestion = SuggestGroups(scene.data);
  return scene;
}
