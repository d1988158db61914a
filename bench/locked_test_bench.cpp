// Opening a test of n = 10 000 (8 marks a person) from its file, plain and locked with a password,
// and the key derivation alone (Argon2id with the program's parameters), which opening a locked
// file adds once. Files go to $TMPDIR (or /tmp) and are deleted after each run.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "RandomTest.h"
#include "testdocument/LockedTestFile.h"
#include "testdocument/TestDocumentFile.h"

namespace fs = std::filesystem;

namespace {

const Secret& Password() {
  static const Secret password("пароль для вимірювання");
  return password;
}

void BM_KeyDerivation(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(TestFileKey::FromPassword(Password()));
}
BENCHMARK(BM_KeyDerivation)->Unit(benchmark::kMillisecond);

// Opens the test from a file, locked (state.range(1) = 1) or plain.
void BM_OpenTest(benchmark::State& state) {
  TestDocument::Contents test = RandomTestContents(static_cast<int>(state.range(0)));
  const bool locked = state.range(1) != 0;
  if (locked) test.lock = TestFileKey::FromPassword(Password());
  const fs::path path = fs::temp_directory_path() / "hurtohraf-locked-bench.hurtohraf";
  SaveTestDocumentFile(path.string(), test);
  for (auto _ : state)
    benchmark::DoNotOptimize(LoadAnyTest(path.string(), {}, nullptr, locked ? &Password() : nullptr));
  state.counters["MB"] = static_cast<double>(fs::file_size(path)) / 1e6;
  fs::remove(path);
}
BENCHMARK(BM_OpenTest)
    ->ArgsProduct({{10'000}, {0, 1}})
    ->ArgNames({"n", "locked"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
