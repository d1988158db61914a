// Saving and opening the test file, and putting an opened test in place (TestDocument::Replace, one
// undo step): n = 10 000 with 80 000 marks and n = 46 341 with 370 728 marks, every person named and
// ranked. The counter "longest_report_gap_ms" is the longest stretch between two progress reports,
// what the progress dialog needs to keep the window alive.
//
// Beside them, on the very bytes the save writes, the anchors a file format is measured against:
// simdjson parsing and walking every value (BM_SimdjsonWalk) and a plain write of the bytes with fsync
// (BM_PlainWriteWithSync). bench/test_file_side_by_side.sh runs them together. BM_OpenGivenTestFile opens the
// file that HURTOHRAF_BENCH_TEST_FILE names, when it is set, for measuring the memory of one opening with
// /usr/bin/time.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <simdjson.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "BenchSupport.h"
#include "RandomTest.h"
#include "platform/core/Convert.h"
#include "platform/core/Text.h"
#include "roster/Roster.h"
#include "sociomatrix/Sociomatrix.h"
#include "testdocument/TestDocument.h"
#include "testdocument/TestDocumentFile.h"

namespace {

// Measures the longest time between two progress reports of one run.
class GapMeter {
 public:
  ProgressCallback Callback() {
    m_last = Clock::now();
    return [this](long long, long long) { Note(); };
  }
  void Note() {
    const auto now = Clock::now();
    m_longest = std::max(m_longest, std::chrono::duration<double, std::milli>(now - m_last).count());
    m_last = now;
  }
  double Longest() const { return m_longest; }

 private:
  using Clock = std::chrono::steady_clock;
  Clock::time_point m_last;
  double m_longest = 0;
};

std::string FilePath() { return (std::filesystem::temp_directory_path() / "bench.hurtohraf").string(); }

void BM_SaveTestFile(benchmark::State& state) {
  const TestDocument::Contents test = RandomTestContents(static_cast<int>(state.range(0)));
  const std::string path = FilePath();
  GapMeter gaps;
  for (auto _ : state) {
    SaveTestDocumentFile(path, test, gaps.Callback());
    gaps.Note();
  }
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
  state.counters["longest_report_gap_ms"] = gaps.Longest();
  std::filesystem::remove(path);
}

void BM_OpenTestFile(benchmark::State& state) {
  const std::string path = FilePath();
  SaveTestDocumentFile(path, RandomTestContents(static_cast<int>(state.range(0))));
  GapMeter gaps;
  for (auto _ : state) {
    benchmark::DoNotOptimize(LoadAnyTest(path, gaps.Callback()));
    gaps.Note();
  }
  state.counters["longest_report_gap_ms"] = gaps.Longest();
  std::filesystem::remove(path);
}

// Two different tests in turn, so that every replacement changes the whole test.
void BM_PutOpenedTestInPlace(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const TestDocument::Contents tests[] = {RandomTestContents(n), RandomTestContents(n - 1)};
  TestDocument document;
  int next = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TestDocument::Contents copy = tests[next];
    next = 1 - next;
    state.ResumeTiming();
    document.Replace(std::move(copy), "відкриття тесту");
  }
}

void BM_PlainWriteWithSync(benchmark::State& state) {
  const std::string bytes = TestFileBytes(RandomTestContents(static_cast<int>(state.range(0))));
  const std::string path = FilePath();
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    std::size_t done = 0;
    while (fd >= 0 && done < bytes.size()) {
      const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (wrote <= 0) break;
      done += static_cast<std::size_t>(wrote);
    }
    if (fd < 0 || done != bytes.size() || ::fsync(fd) != 0) state.SkipWithError("the write failed");
    if (fd >= 0) ::close(fd);
  }
  state.counters["file_MB"] = static_cast<double>(bytes.size()) / 1e6;
  std::filesystem::remove(path);
}

// Touches every value as a reader must: each key, string and number.
std::size_t Walk(simdjson::ondemand::value value) {
  std::size_t seen = 1;
  switch (value.type()) {
    case simdjson::ondemand::json_type::object:
      for (auto field : value.get_object())
        seen += field.unescaped_key().value().size() + Walk(field.value());
      break;
    case simdjson::ondemand::json_type::array:
      for (auto element : value.get_array()) seen += Walk(element.value());
      break;
    case simdjson::ondemand::json_type::string:
      seen += value.get_string().value().size();
      break;
    case simdjson::ondemand::json_type::number:
      seen += static_cast<std::size_t>(value.get_double().value());
      break;
    case simdjson::ondemand::json_type::boolean:
      seen += value.get_bool().value() ? 1 : 0;
      break;
    case simdjson::ondemand::json_type::null:
      break;
  }
  return seen;
}

void BM_SimdjsonWalk(benchmark::State& state) {
  const simdjson::padded_string bytes(TestFileBytes(RandomTestContents(static_cast<int>(state.range(0)))));
  simdjson::ondemand::parser parser;
  for (auto _ : state) {
    simdjson::ondemand::document document = parser.iterate(bytes);
    benchmark::DoNotOptimize(Walk(document.get_value().value()));
  }
}
BENCHMARK(BM_SimdjsonWalk)->Arg(10000)->Arg(46341)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_OpenGivenTestFile(benchmark::State& state, const std::string& path) {
  for (auto _ : state) benchmark::DoNotOptimize(LoadAnyTest(path));
}

}  // namespace

BENCHMARK(BM_PlainWriteWithSync)
    ->Arg(10000)
    ->Arg(46341)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK(BM_SaveTestFile)->Arg(10000)->Arg(46341)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_OpenTestFile)->Arg(10000)->Arg(46341)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_PutOpenedTestInPlace)
    ->Arg(10000)
    ->Arg(46341)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

int main(int argc, char** argv) {
  if (const char* path = std::getenv("HURTOHRAF_BENCH_TEST_FILE"))
    benchmark::RegisterBenchmark("BM_OpenGivenTestFile", BM_OpenGivenTestFile, std::string(path))
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  return RunBenchmarks(argc, argv);
}
