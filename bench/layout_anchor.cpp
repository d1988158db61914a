// The free layout beside Graphviz's sfdp on the same graphs (bench/layout-vs-sfdp.sh runs both):
//   layout_anchor dot N              the group's choice graph in DOT, for sfdp
//   layout_anchor ours N             the CPU time of our free layout and its stress
//   layout_anchor stress N PLAIN     the stress of a layout in sfdp's -Tplain output
// The graph is bench/RandomTest.h's group of N in which marks go mostly to near neighbours; its
// edges are the ties with a "+", as the layout's springs are. Stress is Kamada and Kawai's, with
// the layout scaled as best fits the graph distances and weights 1 / d², divided by the number of
// pairs: from every person up to 2 000 persons, from 400 evenly spread persons beyond.
#include <cmath>
#include <ctime>
#include <fstream>
#include <iostream>
#include <map>
#include <queue>
#include <sstream>
#include <string>
#include <vector>

#include "RandomTest.h"
#include "sociogram/SociogramLayout.h"

namespace {

std::vector<std::vector<int>> ChoiceNeighbours(const SociogramData& data) {
  std::vector<std::vector<int>> neighbours(static_cast<size_t>(data.PersonCount()));
  for (const Tie& tie : data.ties) {
    if (!HasChoice(tie.kind)) continue;
    neighbours[tie.from].push_back(tie.to);
    neighbours[tie.to].push_back(tie.from);
  }
  return neighbours;
}

double Stress(const SociogramData& data, const std::vector<WorldPoint>& positions) {
  const auto neighbours = ChoiceNeighbours(data);
  const int n = data.PersonCount();
  const int sources = std::min(n, n <= 2000 ? n : 400);
  double sumWeightedDistanceLength = 0, sumWeightedLengthSquared = 0;
  std::vector<std::tuple<double, double>> pairs;  // (graph distance, drawn length)
  for (int s = 0; s < sources; ++s) {
    const int source = static_cast<int>(static_cast<long long>(s) * n / sources);
    std::vector<int> distance(static_cast<size_t>(n), -1);
    std::queue<int> queue;
    distance[source] = 0;
    queue.push(source);
    while (!queue.empty()) {
      const int p = queue.front();
      queue.pop();
      for (int q : neighbours[p])
        if (distance[q] < 0) distance[q] = distance[p] + 1, queue.push(q);
    }
    for (int q = 0; q < n; ++q) {
      if (q == source || distance[q] <= 0) continue;
      const double d = distance[q];
      const double length =
          std::hypot(positions[source].x - positions[q].x, positions[source].y - positions[q].y);
      sumWeightedDistanceLength += length / d;
      sumWeightedLengthSquared += length * length / (d * d);
      pairs.emplace_back(d, length);
    }
  }
  const double scale = sumWeightedDistanceLength / sumWeightedLengthSquared;
  double stress = 0;
  for (const auto& [d, length] : pairs) stress += (scale * length - d) * (scale * length - d) / (d * d);
  return stress / static_cast<double>(pairs.size());
}

SociogramData DataOf(int n) {
  const NeighbourhoodGroup group = MakeNeighbourhoodGroup(n);
  return BuildSociogramData(group.marks, group.roster, n);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: layout_anchor dot|ours|stress N [PLAIN]\n";
    return 2;
  }
  const std::string mode = argv[1];
  const int n = std::stoi(argv[2]);
  const SociogramData data = DataOf(n);
  if (mode == "dot") {
    std::cout << "graph G {\n";
    for (int p = 0; p < n; ++p) std::cout << "  n" << p << ";\n";
    for (const Tie& tie : data.ties)
      if (HasChoice(tie.kind)) std::cout << "  n" << tie.from << " -- n" << tie.to << ";\n";
    std::cout << "}\n";
    return 0;
  }
  if (mode == "ours") {
    const std::clock_t start = std::clock();
    const SociogramLayout layout = ForceLayout(data);
    const double cpuMs = 1000.0 * static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    std::cout << cpuMs << " " << Stress(data, layout.positions) << "\n";
    return 0;
  }
  if (mode == "stress" && argc == 4) {
    std::vector<WorldPoint> positions(static_cast<size_t>(n));
    std::ifstream plain(argv[3]);
    for (std::string line; std::getline(plain, line);) {
      std::istringstream words(line);
      std::string kind, name;
      double x = 0, y = 0;
      if (words >> kind >> name >> x >> y && kind == "node") positions[std::stoi(name.substr(1))] = {x, y};
    }
    std::cout << Stress(data, positions) << "\n";
    return 0;
  }
  std::cerr << "usage: layout_anchor dot|ours|stress N [PLAIN]\n";
  return 2;
}
