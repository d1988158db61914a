/*
 * SuggestGroups turns the choices into a weighted graph, then repeats two steps: MoveNodes shifts
 * nodes between communities, and Aggregate makes each community one node of a smaller graph. It
 * stops when no node moves, having carried each person's community through every renumbering, and
 * scores the result on the original graph. Every edge is stored in both directions, so the sum of
 * all degrees is twice the edge weight; the gain and the score both rely on that.
 */
#include "sociogram/SuggestedGroups.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/core/Convert.h"
#include "platform/core/Text.h"

namespace {

// A symmetric weighted graph; a node's self weight is the weight inside it, counted both ways.
struct WeightedGraph {
  // weights[i][j] must equal weights[j][i]. The ordered map keeps the visiting order, and so the
  // result, repeatable.
  std::vector<std::map<int, double>> weights;
  int Size() const { return static_cast<int>(weights.size()); }
};

// A mutual choice between 0 and 1 and a one-way choice between 1 and 2 give degrees 2, 3 and 1, in
// total 6. Persons without choices remain as nodes of degree 0.
WeightedGraph ChoiceGraph(const SociogramData& data) {
  WeightedGraph graph;
  graph.weights.resize(data.PersonCount());
  for (const Tie& tie : data.ties) {
    if (!HasChoice(tie.kind)) continue;
    const double weight = tie.kind == TieKind::MutualChoice ? 2 : 1;
    graph.weights[tie.from][tie.to] += weight;
    graph.weights[tie.to][tie.from] += weight;
  }
  return graph;
}

std::vector<double> Degrees(const WeightedGraph& graph) {
  std::vector<double> degrees(graph.Size(), 0);
  for (int i = 0; i < graph.Size(); ++i)
    for (const auto& [j, w] : graph.weights[i]) degrees[i] += w;
  return degrees;
}

// Moves nodes to the neighbouring community of best modularity gain until none moves; returns
// whether any moved. community[i] is a node's community, numbered by nodes.
bool MoveNodes(const WeightedGraph& graph, std::vector<int>& community) {
  const std::vector<double> degree = Degrees(graph);
  // Used as a divisor below, so the graph must have some weight; SuggestGroups returns early when
  // it has none, and Aggregate keeps the total.
  double total = 0;
  for (double d : degree) total += d;
  std::vector<double> communityDegree(graph.Size(), 0);
  for (int i = 0; i < graph.Size(); ++i) communityDegree[community[i]] += degree[i];
  bool movedAny = false;
  for (bool moved = true; moved;) {
    moved = false;
    for (int i = 0; i < graph.Size(); ++i) {
      std::map<int, double> toCommunity;  // weight from i to each neighbouring community
      for (const auto& [j, w] : graph.weights[i]) {
        if (j != i) toCommunity[community[j]] += w;
      }
      const int own = community[i];
      // The node leaves its community before the gains are compared, so staying is measured by the
      // same formula as joining another.
      communityDegree[own] -= degree[i];
      int best = own;
      double bestGain = toCommunity[own] - communityDegree[own] * degree[i] / total;
      for (const auto& [c, w] : toCommunity) {
        // With degrees 2, 3 and 1 as in the ChoiceGraph example, node 0 alone has gain 0; joining
        // node 1 gives 2 - 3 * 2 / 6 = 1, so it moves.
        const double gain = w - communityDegree[c] * degree[i] / total;
        // Gains within 1e-12 count as equal and go to the lower number, even away from the node's
        // own community, so a tie cannot send a node back and forth.
        if (gain > bestGain + 1e-12 || (std::abs(gain - bestGain) <= 1e-12 && c < best)) {
          best = c;
          bestGain = gain;
        }
      }
      communityDegree[best] += degree[i];
      if (best != own) {
        community[i] = best;
        moved = movedAny = true;
      }
    }
  }
  return movedAny;
}

// One node per community, communities renumbered from 0 in order of their lowest node.
WeightedGraph Aggregate(const WeightedGraph& graph, std::vector<int>& community) {
  std::map<int, int> renumbered;
  // Rewrites community in place, which SuggestGroups needs afterwards: {4, 4, 2} becomes {0, 0,
  // 1}. A number already seen keeps its first replacement.
  for (int& c : community) c = renumbered.try_emplace(c, static_cast<int>(renumbered.size())).first->second;
  WeightedGraph aggregated;
  aggregated.weights.resize(renumbered.size());
  for (int i = 0; i < graph.Size(); ++i)
    for (const auto& [j, w] : graph.weights[i]) aggregated.weights[community[i]][community[j]] += w;
  return aggregated;
}

// Two separate mutual pairs have total 8, and each holds 4 inside with degree 4: 4/8 - (4/8)^2 =
// 0.25 each, so Q = 0.5.
double Modularity(const WeightedGraph& graph, const std::vector<int>& community) {
  const std::vector<double> degree = Degrees(graph);
  double total = 0;
  for (double d : degree) total += d;
  if (total == 0) return 0;
  std::map<int, double> inside, communityDegree;
  for (int i = 0; i < graph.Size(); ++i) {
    communityDegree[community[i]] += degree[i];
    for (const auto& [j, w] : graph.weights[i]) {
      if (community[i] == community[j]) inside[community[i]] += w;
    }
  }
  double q = 0;
  for (const auto& [c, d] : communityDegree) q += inside[c] / total - (d / total) * (d / total);
  return q;
}

}  // namespace

SuggestedGroups SuggestGroups(const SociogramData& data) {
  const WeightedGraph original = ChoiceGraph(data);
  std::vector<int> personCommunity(original.Size());
  for (int p = 0; p < original.Size(); ++p) personCommunity[p] = p;
  if (Degrees(original) == std::vector<double>(original.Size(), 0)) return {};

  WeightedGraph graph = original;
  for (;;) {
    std::vector<int> community(graph.Size());
    for (int i = 0; i < graph.Size(); ++i) community[i] = i;
    if (!MoveNodes(graph, community)) break;
    graph = Aggregate(graph, community);
    // A person's entry is a node of the graph just aggregated; the rewritten community turns it
    // into a node of the new one.
    for (int& c : personCommunity) c = community[c];
  }
  SuggestedGroups suggestion;
  suggestion.modularity = Modularity(original, personCommunity);
  std::map<int, std::vector<int>> members;
  for (int p = 0; p < original.Size(); ++p) members[personCommunity[p]].push_back(p);
  for (auto& [c, group] : members) {
    // Persons left alone are not listed, though they did count in the modularity above.
    if (group.size() >= 2) suggestion.groups.push_back(std::move(group));
  }
  // Groups come in the order of their lowest person, and the stable sort keeps that order among
  // equal sizes.
  std::stable_sort(suggestion.groups.begin(), suggestion.groups.end(),
                   [](const auto& a, const auto& b) { return a.size() > b.size(); });
  return suggestion;
}

std::vector<std::string> SuggestedGroupLines(const SociogramData& data, const SuggestedGroups& suggestion,
                                             char decimalSeparator) {
  const double roundedQ = std::round(suggestion.modularity * 100) / 100;
  std::vector<std::string> lines = {
      Ansi("Запропоновані групи (лише пропозиція методу Лувена, модулярність Q = ") +
      FloatToStr(roundedQ, decimalSeparator) +
      "): " + IntToStr(static_cast<long long>(suggestion.groups.size()))};
  for (size_t i = 0; i < suggestion.groups.size(); ++i) {
    lines.push_back("  " + IntToStr(static_cast<long long>(i) + 1) + ". " +
                    JoinedPersonLabels(data, suggestion.groups[i], ", "));
  }
  return lines;
}
