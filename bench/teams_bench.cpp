// Splitting a group into teams at the sizes the issue names: 18 persons into 3 groups of 6 and 30
// into 5 of 6 (the proof of the optimum), 150 into 15 groups of 10 (the local search, and how far its split
// is from that of a run 100 times longer) and 1 000 into 100 groups of 10. Random groups in which each person
// gives five "+" and three "-", mostly to near neighbours, as a company's platoons choose among themselves.
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <random>

#include "BenchSupport.h"
#include "teams/TeamSplit.h"

namespace {

TeamProblem ProblemOf(int n, int groups) {
  TeamProblem problem;
  std::mt19937 random(static_cast<unsigned>(n));
  CellTable marks;
  for (int giver = 1; giver <= n; ++giver) {
    problem.participants.push_back(giver - 1);
    for (int mark = 0; mark < 8; ++mark) {
      const int reach = std::min(n - 1, 40);
      const int receiver = (giver - 1 + 1 + static_cast<int>(random() % reach)) % n + 1;
      if (receiver != giver) marks.SetCells(receiver, giver, mark < 5 ? "+" : "-");
    }
  }
  problem.ties = TiesFromMarks(marks, n);
  problem.constraints.groupCount = groups;
  problem.constraints.minSize = n / groups;
  problem.constraints.maxSize = n / groups;
  return problem;
}

void SetScoreCounters(benchmark::State& state, const TeamSplit& split) {
  state.counters["mutual_minus"] = static_cast<double>(split.score.mutualRejections);
  state.counters["minus_inside"] = static_cast<double>(split.score.rejections);
  state.counters["plus_inside"] = static_cast<double>(split.score.choices);
  state.counters["proven"] = split.proven ? 1 : 0;
}

// What the program does (the local search, then the proof from its split), and the proof alone.
void BM_Split18Into3Of6(benchmark::State& state, bool proofAlone) {
  const TeamProblem problem = ProblemOf(18, 3);
  TeamSplit split;
  for (auto _ : state) split = proofAlone ? SplitExactly(problem) : SplitIntoTeams(problem);
  SetScoreCounters(state, split);
}
BENCHMARK_CAPTURE(BM_Split18Into3Of6, search_then_proof, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Split18Into3Of6, proof_alone, true)->Unit(benchmark::kMillisecond);

// 30 persons into five groups of six: the proof within the default budget of 30 s.
void BM_Split30Into5Of6(benchmark::State& state) {
  const TeamProblem problem = ProblemOf(30, 5);
  TeamSplit split;
  for (auto _ : state) split = SplitIntoTeams(problem);
  SetScoreCounters(state, split);
}
BENCHMARK(BM_Split30Into5Of6)->Unit(benchmark::kMillisecond)->Iterations(1);

// The reference for the gap: the same search with 100 times the work, about a minute.
const TeamSplit& LongRunOf(const TeamProblem& problem, int effort) {
  static std::map<int, TeamSplit> runs;
  auto found = runs.find(effort);
  if (found == runs.end()) {
    TeamSearchOptions options;
    options.effort = effort;
    options.seed = 99;
    options.proofBudget = std::chrono::milliseconds(0);
    found = runs.emplace(effort, SplitIntoTeams(problem, options)).first;
  }
  return found->second;
}

// The local search alone at 150 and 1 000: a proof there spends its whole budget and ends
// unproven.
TeamSearchOptions LocalSearchAlone() {
  TeamSearchOptions options;
  options.proofBudget = std::chrono::milliseconds(0);
  return options;
}

void BM_Split150Into15(benchmark::State& state) {
  const TeamProblem problem = ProblemOf(150, 15);
  TeamSplit split;
  for (auto _ : state) split = SplitIntoTeams(problem, LocalSearchAlone());
  SetScoreCounters(state, split);
  const int longEffort = static_cast<int>(state.range(0));
  if (longEffort > 0) {
    const TeamSplit& reference = LongRunOf(problem, longEffort);
    state.counters["long_minus_inside"] = static_cast<double>(reference.score.rejections);
    state.counters["long_plus_inside"] = static_cast<double>(reference.score.choices);
    // How much worse, in per cent of the long run's figure, the first figure that differs is.
    const double gap = reference.score.rejections != split.score.rejections
                           ? 100.0 *
                                 static_cast<double>(split.score.rejections - reference.score.rejections) /
                                 static_cast<double>(std::max<long long>(reference.score.rejections, 1))
                           : 100.0 * static_cast<double>(reference.score.choices - split.score.choices) /
                                 static_cast<double>(std::max<long long>(reference.score.choices, 1));
    state.counters["gap_percent"] = gap;
  }
}
BENCHMARK(BM_Split150Into15)->Arg(0)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Split1000Into100(benchmark::State& state) {
  const TeamProblem problem = ProblemOf(1000, 100);
  TeamSplit split;
  for (auto _ : state) split = SplitIntoTeams(problem, LocalSearchAlone());
  SetScoreCounters(state, split);
}
BENCHMARK(BM_Split1000Into100)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
