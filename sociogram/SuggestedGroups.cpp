#include "sociogram/SuggestedGroups.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <numeric>

#include "platform/core/Convert.h"
#include "platform/core/Text.h"

namespace {

// A symmetric weighted graph in compressed rows: the neighbours of node i are
// neighbour[start[i]..start[i + 1]), with their weights; no node is its own neighbour. A node's
// strength is the weight of its persons' ties, inside it and out, counted from both ends.
struct WeightedGraph {
  std::vector<int> start{0};
  std::vector<int> neighbour;
  std::vector<double> weight;
  std::vector<double> strength;
  double totalStrength = 0;  // 2m
  int Size() const { return static_cast<int>(strength.size()); }
};

// Builds the graph of `nodeCount` nodes from weighted pairs (a, b), a != b, each given once.
WeightedGraph GraphOf(int nodeCount, std::vector<std::tuple<int, int, double>> pairs,
                      std::vector<double> strength) {
  std::vector<std::tuple<int, int, double>> arcs;
  arcs.reserve(pairs.size() * 2);
  for (const auto& [a, b, w] : pairs) {
    arcs.emplace_back(a, b, w);
    arcs.emplace_back(b, a, w);
  }
  std::sort(arcs.begin(), arcs.end());
  WeightedGraph graph;
  graph.start.assign(static_cast<size_t>(nodeCount) + 1, 0);
  for (size_t k = 0; k < arcs.size(); ++k) {
    const auto& [a, b, w] = arcs[k];
    if (k > 0 && std::get<0>(arcs[k - 1]) == a && std::get<1>(arcs[k - 1]) == b) {
      graph.weight.back() += w;
      continue;
    }
    graph.neighbour.push_back(b);
    graph.weight.push_back(w);
    ++graph.start[a + 1];
  }
  std::partial_sum(graph.start.begin(), graph.start.end(), graph.start.begin());
  graph.strength = std::move(strength);
  graph.totalStrength = std::accumulate(graph.strength.begin(), graph.strength.end(), 0.0);
  return graph;
}

// The choices as weights: a pair that chooses each other weighs 2, a "+" one way (answered or not
// by a "-") 1; rejections join nobody.
WeightedGraph ChoiceGraph(const SociogramData& data) {
  std::vector<std::tuple<int, int, double>> pairs;
  std::vector<double> strength(static_cast<size_t>(data.PersonCount()), 0);
  for (const Tie& tie : data.ties) {
    if (!HasChoice(tie.kind) || tie.from == tie.to) continue;
    const double w = tie.kind == TieKind::MutualChoice ? 2 : 1;
    pairs.emplace_back(tie.from, tie.to, w);
    strength[tie.from] += w;
    strength[tie.to] += w;
  }
  return GraphOf(data.PersonCount(), std::move(pairs), std::move(strength));
}

double ChoiceWeight(const SociogramData& data) {
  double weight = 0;
  for (const Tie& tie : data.ties)
    if (HasChoice(tie.kind) && tie.from != tie.to) weight += tie.kind == TieKind::MutualChoice ? 2 : 1;
  return weight;
}

// The weights from node i to each community among its neighbours; `touched` lists the
// communities with a weight, `toCommunity` must be all zero before and is cleared by the caller.
void WeightsToCommunities(const WeightedGraph& graph, int i, const std::vector<int>& community,
                          std::vector<double>& toCommunity, std::vector<int>& touched) {
  touched.clear();
  for (int e = graph.start[i]; e < graph.start[i + 1]; ++e) {
    const int c = community[graph.neighbour[e]];
    if (toCommunity[c] == 0) touched.push_back(c);
    toCommunity[c] += graph.weight[e];
  }
}

// Moves nodes, in a queue that starts in node order, each to the community of the best gain of
// quality (an empty one included), queueing the neighbours a move may help, until none moves.
// Returns whether any moved. A tie in gain keeps the node where it is, else the lower community.
bool MoveNodesFast(const WeightedGraph& graph, double resolution, std::vector<int>& community) {
  const int n = graph.Size();
  std::vector<double> communityStrength(static_cast<size_t>(n), 0);
  std::vector<int> communitySize(static_cast<size_t>(n), 0);
  for (int i = 0; i < n; ++i) {
    communityStrength[community[i]] += graph.strength[i];
    ++communitySize[community[i]];
  }
  std::vector<int> emptyCommunities;
  for (int c = n - 1; c >= 0; --c)
    if (communitySize[c] == 0) emptyCommunities.push_back(c);
  std::deque<int> queue(static_cast<size_t>(n));
  std::iota(queue.begin(), queue.end(), 0);
  std::vector<char> queued(static_cast<size_t>(n), 1);
  std::vector<double> toCommunity(static_cast<size_t>(n), 0);
  std::vector<int> touched;
  const double scale = resolution / graph.totalStrength;
  bool movedAny = false;
  while (!queue.empty()) {
    const int i = queue.front();
    queue.pop_front();
    queued[i] = 0;
    WeightsToCommunities(graph, i, community, toCommunity, touched);
    const int own = community[i];
    communityStrength[own] -= graph.strength[i];
    --communitySize[own];
    int best = own;
    double bestGain = toCommunity[own] - communityStrength[own] * graph.strength[i] * scale;
    for (int c : touched) {
      if (c == own) continue;
      const double gain = toCommunity[c] - communityStrength[c] * graph.strength[i] * scale;
      if (gain > bestGain + 1e-12 || (gain > bestGain - 1e-12 && best != own && c < best)) {
        best = c;
        bestGain = gain;
      }
    }
    for (int c : touched) toCommunity[c] = 0;
    // Alone, where every community costs more than it brings.
    if (bestGain < -1e-12 && communitySize[own] > 0) {
      best = emptyCommunities.back();
      emptyCommunities.pop_back();
    }
    if (best != own && communitySize[own] == 0) emptyCommunities.push_back(own);
    communityStrength[best] += graph.strength[i];
    ++communitySize[best];
    if (best == own) continue;
    community[i] = best;
    movedAny = true;
    for (int e = graph.start[i]; e < graph.start[i + 1]; ++e) {
      const int j = graph.neighbour[e];
      if (!queued[j] && community[j] != best) {
        queued[j] = 1;
        queue.push_back(j);
      }
    }
  }
  return movedAny;
}

// Splits each community into the parts that are well connected within it: every node starts
// alone, and a node still alone and well connected to its community joins the part of the best
// gain among the parts well connected to the community. This keeps every part connected, which
// moving nodes alone does not.
std::vector<int> RefinedCommunities(const WeightedGraph& graph, double resolution,
                                    const std::vector<int>& community) {
  const int n = graph.Size();
  const double scale = resolution / graph.totalStrength;
  std::vector<double> communityStrength(static_cast<size_t>(n), 0);
  for (int i = 0; i < n; ++i) communityStrength[community[i]] += graph.strength[i];
  std::vector<int> part(static_cast<size_t>(n));
  std::iota(part.begin(), part.end(), 0);
  std::vector<double> partStrength = graph.strength;
  std::vector<int> partSize(static_cast<size_t>(n), 1);
  // Weight from each node, and then each part, to the rest of its community.
  std::vector<double> partOutside(static_cast<size_t>(n), 0);
  for (int i = 0; i < n; ++i)
    for (int e = graph.start[i]; e < graph.start[i + 1]; ++e)
      if (community[graph.neighbour[e]] == community[i]) partOutside[i] += graph.weight[e];
  std::vector<double> toPart(static_cast<size_t>(n), 0);
  std::vector<int> touched;
  for (int i = 0; i < n; ++i) {
    if (partSize[part[i]] != 1) continue;
    const double whole = communityStrength[community[i]];
    const double own = graph.strength[i];
    if (partOutside[i] < own * (whole - own) * scale - 1e-12) continue;
    touched.clear();
    for (int e = graph.start[i]; e < graph.start[i + 1]; ++e) {
      const int j = graph.neighbour[e];
      if (community[j] != community[i]) continue;
      if (toPart[part[j]] == 0) touched.push_back(part[j]);
      toPart[part[j]] += graph.weight[e];
    }
    int best = part[i];
    double bestGain = 0;
    for (int p : touched) {
      const bool wellConnected =
          partOutside[p] >= partStrength[p] * (whole - partStrength[p]) * scale - 1e-12;
      if (!wellConnected) continue;
      const double gain = toPart[p] - partStrength[p] * own * scale;
      if (gain > bestGain + 1e-12 || (gain > bestGain - 1e-12 && best != part[i] && p < best)) {
        best = p;
        bestGain = gain;
      }
    }
    const double joined = best == part[i] ? 0 : toPart[best];
    for (int p : touched) toPart[p] = 0;
    if (best == part[i]) continue;
    partOutside[best] += partOutside[i] - 2 * joined;
    partStrength[best] += own;
    ++partSize[best];
    partSize[part[i]] = 0;
    part[i] = best;
  }
  return part;
}

// Renumbers labels from 0 in order of their lowest node; returns how many there are.
int Renumber(std::vector<int>& labels) {
  std::vector<int> number(labels.size(), -1);
  int count = 0;
  for (int& label : labels) {
    if (number[label] < 0) number[label] = count++;
    label = number[label];
  }
  return count;
}

// One node per part, its strength the sum of its nodes'.
WeightedGraph Aggregate(const WeightedGraph& graph, const std::vector<int>& part, int partCount) {
  std::vector<std::tuple<int, int, double>> pairs;
  std::vector<double> strength(static_cast<size_t>(partCount), 0);
  for (int i = 0; i < graph.Size(); ++i) {
    strength[part[i]] += graph.strength[i];
    for (int e = graph.start[i]; e < graph.start[i + 1]; ++e) {
      const int j = graph.neighbour[e];
      if (i < j && part[i] != part[j]) pairs.emplace_back(part[i], part[j], graph.weight[e]);
    }
  }
  return GraphOf(partCount, std::move(pairs), std::move(strength));
}

// The Leiden method for modularity at a resolution, deterministic: persons are visited in number
// order. Returns each person's community.
std::vector<int> LeidenCommunities(const WeightedGraph& original, double resolution) {
  std::vector<int> personNode(static_cast<size_t>(original.Size()));
  std::iota(personNode.begin(), personNode.end(), 0);
  WeightedGraph graph = original;
  std::vector<int> community = personNode;
  for (int level = 0; level < 64; ++level) {
    const bool moved = MoveNodesFast(graph, resolution, community);
    const int communityCount = Renumber(community);
    if (!moved || communityCount == graph.Size()) break;
    std::vector<int> part = RefinedCommunities(graph, resolution, community);
    const int partCount = Renumber(part);
    std::vector<int> partCommunity(static_cast<size_t>(partCount));
    for (int i = 0; i < graph.Size(); ++i) partCommunity[part[i]] = community[i];
    for (int& node : personNode) node = part[node];
    graph = Aggregate(graph, part, partCount);
    community = std::move(partCommunity);
  }
  std::vector<int> personCommunity(personNode.size());
  for (size_t p = 0; p < personNode.size(); ++p) personCommunity[p] = community[personNode[p]];
  Renumber(personCommunity);
  return personCommunity;
}

// Persons of a piece smaller than a group join the group they have the most choices with, if
// any; the rest stay in no group (community -1).
void JoinSmallPieces(const WeightedGraph& graph, std::vector<int>& community) {
  std::vector<int> size(community.size(), 0);
  for (int c : community) ++size[c];
  std::vector<int> joined = community;
  for (int i = 0; i < graph.Size(); ++i) {
    if (size[community[i]] >= kSmallestSuggestedGroup) continue;
    int best = -1;
    double bestWeight = 0;
    for (int e = graph.start[i]; e < graph.start[i + 1]; ++e) {
      const int c = community[graph.neighbour[e]];
      if (size[c] < kSmallestSuggestedGroup) continue;
      double weight = 0;
      for (int f = graph.start[i]; f < graph.start[i + 1]; ++f)
        if (community[graph.neighbour[f]] == c) weight += graph.weight[f];
      if (weight > bestWeight || (weight == bestWeight && c < best)) {
        best = c;
        bestWeight = weight;
      }
    }
    joined[i] = best;
  }
  community = std::move(joined);
}

// Modularity (resolution 1) of a partition; persons in no group count as alone.
double Modularity(const WeightedGraph& graph, const std::vector<int>& community) {
  const double total = graph.totalStrength;
  std::vector<double> inside(community.size(), 0), strength(community.size(), 0);
  double q = 0;
  for (int i = 0; i < graph.Size(); ++i) {
    if (community[i] < 0) {
      q -= (graph.strength[i] / total) * (graph.strength[i] / total);
      continue;
    }
    strength[community[i]] += graph.strength[i];
    for (int e = graph.start[i]; e < graph.start[i + 1]; ++e)
      if (community[graph.neighbour[e]] == community[i]) inside[community[i]] += graph.weight[e];
  }
  for (size_t c = 0; c < strength.size(); ++c)
    q += inside[c] / total - (strength[c] / total) * (strength[c] / total);
  return q;
}

}  // namespace

double SuggestionResolution(double choiceWeight) {
  return std::max(1.0, choiceWeight / kChoiceWeightPerResolution);
}

SuggestedGroups SuggestGroups(const SociogramData& data) {
  return SuggestGroups(data, SuggestionResolution(ChoiceWeight(data)));
}

SuggestedGroups SuggestGroups(const SociogramData& data, double resolution) {
  const WeightedGraph graph = ChoiceGraph(data);
  if (graph.totalStrength == 0) return {};
  std::vector<int> community = LeidenCommunities(graph, resolution);
  JoinSmallPieces(graph, community);
  SuggestedGroups suggestion;
  suggestion.modularity = Modularity(graph, community);
  std::vector<std::vector<int>> members(community.size());
  for (int p = 0; p < graph.Size(); ++p)
    if (community[p] >= 0) members[community[p]].push_back(p);
  for (auto& group : members)
    if (static_cast<int>(group.size()) >= kSmallestSuggestedGroup)
      suggestion.groups.push_back(std::move(group));
  std::stable_sort(suggestion.groups.begin(), suggestion.groups.end(),
                   [](const auto& a, const auto& b) { return a.size() > b.size(); });
  return suggestion;
}

std::vector<std::string> SuggestedGroupLines(const SociogramData& data, const SuggestedGroups& suggestion,
                                             char decimalSeparator) {
  const double roundedQ = std::round(suggestion.modularity * 100) / 100;
  std::vector<std::string> lines = {
      Ansi("Запропоновані групи (лише пропозиція методу Лейдена, модулярність Q = ") +
      FloatToStr(roundedQ, decimalSeparator) +
      "): " + IntToStr(static_cast<long long>(suggestion.groups.size()))};
  for (size_t i = 0; i < suggestion.groups.size(); ++i) {
    lines.push_back("  " + IntToStr(static_cast<long long>(i) + 1) + ". " +
                    JoinedPersonLabels(data, suggestion.groups[i], ", "));
  }
  return lines;
}
