#!/usr/bin/env bash
# Times the tallies, the text export, the report, opening a test and the PDF in this tree and in an
# earlier commit (fd49055 by default, before undo, progress and the safe writer), in one run on one
# machine, and prints both side by side with their ratio.
#
#   bash bench/side_by_side.sh [--rounds N] [--base COMMIT]
#
# The earlier commit is checked out in a temporary git worktree with a build folder of its own;
# only the benchmark programs used below are built there. bench/commands_bench.cpp, which times
# the window commands and uses only what every version of the windows offers, is copied into it so
# both trees run the same source. This tree builds into $BUILD_DIR (default: build). Each
# benchmark runs N rounds (default 3), the earlier tree and this one in turn, and the median is
# shown: the machine may be busy. Needs what scripts/install-deps installs, no network.
set -euo pipefail

rounds=3
base=fd49055
while [ $# -gt 0 ]; do
  case "$1" in
    --rounds) rounds="$2"; shift 2 ;;
    --base) base="$2"; shift 2 ;;
    *) echo "usage: $0 [--rounds N] [--base COMMIT]" >&2; exit 2 ;;
  esac
done

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$repo/build}"
# The earlier tree goes inside the build folder: with ccache and CCACHE_BASEDIR set above it, a
# later run compiles nothing again.
mkdir -p "$build"
work="$(mktemp -d -p "$build" side-by-side.XXXXXX)"
base_tree="$work/base"
results="$work/results"
mkdir -p "$results"

cleanup() {
  git -C "$repo" worktree remove --force "$base_tree" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

# Benchmark programs each tree needs.
current_targets=(commands_bench sociomatrix_bench text_export_bench report_bench test_file_bench documents_bench)
base_wanted=(commands_bench sociomatrix_bench text_export_bench report_bench test_file_bench documents_bench)

echo "== Checking out $base into $base_tree"
git -C "$repo" worktree add --detach --quiet "$base_tree" "$base"
cp "$repo/bench/commands_bench.cpp" "$base_tree/bench/"
# The earlier tree builds one program per bench/*.cpp, or those its list names.
if ! grep -q 'file(GLOB' "$base_tree/bench/CMakeLists.txt"; then
  sed -i 's/^set(BENCHMARKS$/set(BENCHMARKS\n  commands_bench/' "$base_tree/bench/CMakeLists.txt"
fi
base_targets=()
for target in "${base_wanted[@]}"; do
  [ -f "$base_tree/bench/$target.cpp" ] && base_targets+=("$target")
done

# The earlier tree builds without its tests; this tree's build folder keeps the options it has.
echo "== Building $base's benchmarks: ${base_targets[*]}"
cmake -S "$base_tree" -B "$base_tree/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DHURTOHRAF_BUILD_TESTS=OFF -DHURTOHRAF_BUILD_BENCH=ON >/dev/null
cmake --build "$base_tree/build" -j"$(nproc)" --target "${base_targets[@]}" >/dev/null
echo "== Building this tree's benchmarks in $build: ${current_targets[*]}"
cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHURTOHRAF_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${current_targets[@]}" >/dev/null

export QT_QPA_PLATFORM=offscreen

# One row of the table: label, program, benchmark filter; the earlier tree's run is skipped where
# the program does not exist there.
rows=(
  "Розрахувати тест, window command, n=10000|commands_bench|^BM_CountCommand/"
  "ComputeTallies alone, n=10000|sociomatrix_bench|^BM_Tallies/10000$"
  "Зберегти тест в тхт файл, window command, n=10000|commands_bench|^BM_TextExportCommand/"
  "WriteTextExport alone, n=10000|text_export_bench|^BM_TextExport/10000/"
  "Plain write + fsync of the same bytes|commands_bench|^BM_PlainWriteWithSync/"
  "Report text, n=10000|report_bench|^BM_ReportText$"
  "Report window activation, n=10000|report_bench|^BM_ReportWindowActivation$"
  "Opening a text export, n=10000|text_export_bench|^BM_OpenTest/10000/"
  "Opening a test file, n=10000|test_file_bench|^BM_OpenTestFile/10000/"
  "Report PDF, n=1000|documents_bench|^BM_ReportPdf/1000/0$"
)

run() {  # tree name, build folder, row index, round, program, filter
  local program="$2/bench/$5"
  [ -x "$program" ] || return 0
  # The commands need the plain write to follow the export, whose size it takes.
  local filter="$6"
  [ "$filter" = '^BM_PlainWriteWithSync/' ] && filter='^BM_(TextExportCommand|PlainWriteWithSync)/'
  "$program" --benchmark_filter="$filter" --benchmark_format=json \
    --benchmark_out="$results/$1-$3-$4.json" --benchmark_out_format=json >/dev/null 2>&1 ||
    echo "   ($1: $5 $6 failed)" >&2
}

for round in $(seq 1 "$rounds"); do
  echo "== Round $round of $rounds"
  for i in "${!rows[@]}"; do
    IFS='|' read -r label program filter <<<"${rows[$i]}"
    run base "$base_tree/build" "$i" "$round" "$program" "$filter"
    run current "$build" "$i" "$round" "$program" "$filter"
  done
done

printf '%s\n' "${rows[@]}" >"$results/rows"
python3 - "$results" "$base" <<'EOF'
import json, pathlib, re, statistics, sys

results, base = pathlib.Path(sys.argv[1]), sys.argv[2]
rows = [line.split("|") for line in (results / "rows").read_text().splitlines()]

def median_ms(tree, index, pattern, field):
    times = []
    for path in results.glob(f"{tree}-{index}-*.json"):
        try:
            data = json.loads(path.read_text())
        except ValueError:
            continue
        for bench in data.get("benchmarks", []):
            if bench.get("run_type", "iteration") != "iteration" or not re.search(pattern, bench["name"]):
                continue
            scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[bench.get("time_unit", "ns")]
            times.append(bench[field] * scale)
    return statistics.median(times) if times else None

def shown(value, missing):
    return f"{value:9.1f}" if value is not None else f"{missing:>9}"

print()
print(f"{'':50} {base + ' wall':>12} {'now wall':>10} {'ratio':>6}   {base + ' cpu':>11} {'now cpu':>9} {'ratio':>6}")
missing = []
for index, (label, program, pattern) in enumerate(rows):
    line = f"{label:50}"
    for field in ("real_time", "cpu_time"):
        before = median_ms("base", index, pattern, field)
        now = median_ms("current", index, pattern, field)
        ratio = f"{now / before:5.2f}x" if before and now else ""
        line += f" {shown(before, 'no bench'):>12} {shown(now, 'failed'):>10} {ratio:>6}  "
    print(line)
    if median_ms("base", index, pattern, "real_time") is None:
        missing.append(label)
if missing:
    print(f"\nNo benchmark at {base} for: " + "; ".join(missing) +
          " (that version has no such command or no benchmark of it).")
print("Times in ms: medians over the rounds of wall time and of the main thread's CPU time; on a busy "
      "machine the wall time carries the other load, the CPU time less so.")
EOF
