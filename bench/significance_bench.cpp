// Each person's figures beyond chance at n = 150, 10 000 and 46 341, and the group's permutation
// figure for mutual choices at 150: every respondent gives an uneven number of "+" (0..9) and "-"
// (0..4), a few persons drawing more than their share.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <set>

#include "report/Significance.h"

namespace {

// Times PersonSignificances and GroupReciprocity on generated marks. Both benchmarks build the
// marks before the timed loop, so only the calculation is measured. The fixed seed gives the same
// marks for a given n in each run, which keeps timings comparable.
std::vector<GivenMark> RandomMarks(int n) {
  std::mt19937 random(20270103);
  std::vector<GivenMark> marks;
  std::set<int> receivers;
  for (int giver = 1; giver <= n; ++giver) {
    receivers.clear();
    const int choices = static_cast<int>(random() % 10), rejections = static_cast<int>(random() % 5);
    std::vector<GivenMark> own;
    // Up to 9 + 4 = 13 different receivers besides the giver are needed, so with n below 14 this
    // loop might never end.
    while (static_cast<int>(own.size()) < choices + rejections) {
      // At n = 150 a draw hits each of the first 20 persons with chance 1/80 + 1/200 = 0.0175, the
      // others with 0.005.
      const int receiver = random() % 4 == 0 ? 1 + static_cast<int>(random() % std::min(n, 20))
                                             : 1 + static_cast<int>(random() % static_cast<unsigned>(n));
      if (receiver == giver || !receivers.insert(receiver).second) continue;
      // With 3 choices and 2 rejections, sizes 0 to 2 give "+", 3 and 4 give "-".
      own.push_back({giver, receiver, static_cast<int>(own.size()) < choices});
    }
    // Signs follow draw order, so sorting must wait until all are set.
    std::sort(own.begin(), own.end(),
              [](const GivenMark& a, const GivenMark& b) { return a.receiver < b.receiver; });
    marks.insert(marks.end(), own.begin(), own.end());
  }
  return marks;
}

void BM_PersonSignificances(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<GivenMark> marks = RandomMarks(n);
  std::vector<bool> answered(static_cast<std::size_t>(n), true);
  // At n = 150 this clears entries 0, 50 and 100.
  for (std::size_t k = 0; k < answered.size(); k += 50) answered[k] = false;
  for (auto _ : state) benchmark::DoNotOptimize(PersonSignificances(marks, n, answered));
}
BENCHMARK(BM_PersonSignificances)->Arg(150)->Arg(10000)->Arg(46341)->Unit(benchmark::kMillisecond);

void BM_MutualPermutations(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<GivenMark> marks = RandomMarks(n);
  for (auto _ : state) benchmark::DoNotOptimize(GroupReciprocity(marks, n, {}, 0));
}
BENCHMARK(BM_MutualPermutations)->Arg(150)->Arg(10000)->Arg(46341)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
