#!/usr/bin/env bash
# Opening and saving the test file beside the anchors they are measured against, in one run on the
# same bytes: simdjson parsing and walking every value of the file (Debian's libsimdjson-dev, which the
# program reads test files with too), and
# a plain write of the bytes with fsync. Prints the medians at 10 000 and 46 341 persons and the
# ratios, then the peak memory of opening a 250 MB test file whose unknown member is an array of
# 131 million zeros, beside the file's size.
#
#   bash bench/test_file_side_by_side.sh [--rounds N] [--no-memory]
#
# Builds test_file_bench into $BUILD_DIR (default: build). Needs what scripts/install-deps installs.
set -euo pipefail

rounds=5
memory=true
while [ $# -gt 0 ]; do
  case "$1" in
    --rounds) rounds="$2"; shift 2 ;;
    --no-memory) memory=false; shift ;;
    *) echo "usage: $0 [--rounds N] [--no-memory]" >&2; exit 2 ;;
  esac
done

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$repo/build}"
cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHURTOHRAF_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j"${JOBS:-4}" --target test_file_bench >/dev/null
program="$build/bench/test_file_bench"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# One core, as the anchors run on one.
taskset_cmd=()
command -v taskset >/dev/null && taskset_cmd=(taskset -c "$(($(nproc) - 1))")
"${taskset_cmd[@]}" "$program" --benchmark_filter='^BM_(SimdjsonWalk|PlainWriteWithSync|SaveTestFile|OpenTestFile)/' \
  --benchmark_repetitions="$rounds" --benchmark_format=json --benchmark_out="$work/results.json" \
  --benchmark_out_format=json >/dev/null

python3 - "$work/results.json" <<'PY'
import json, re, statistics, sys
data = json.load(open(sys.argv[1]))
times = {}
for bench in data["benchmarks"]:
    if bench.get("run_type") != "iteration":
        continue
    name, n = re.match(r"BM_(\w+)/(\d+)", bench["name"]).groups()
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[bench["time_unit"]]
    times.setdefault((name, int(n)), []).append(bench["real_time"] * scale)
med = {key: statistics.median(values) for key, values in times.items()}
print(f"{'persons':>8} {'open':>9} {'simdjson':>9} {'ratio':>6} {'target':>7}   {'save':>9} {'write+fsync':>11} {'ratio':>6} {'target':>7}")
for n in (10000, 46341):
    o, s = med[("OpenTestFile", n)], med[("SimdjsonWalk", n)]
    w, f = med[("SaveTestFile", n)], med[("PlainWriteWithSync", n)]
    print(f"{n:>8} {o:>7.1f}ms {s:>7.1f}ms {o / s:>5.1f}x {'4x':>7}   {w:>7.1f}ms {f:>9.1f}ms {w / f:>5.1f}x {'3x':>7}")
print("Medians of wall time over the rounds, one core; the same bytes for each pair.")
PY

if $memory; then
  file="$work/zeros.hurtohraf"
  # A small test with an unknown member of 131 million zeros: about 250 MB.
  python3 - "$file" <<'PY'
import sys
with open(sys.argv[1], "w") as out:
    out.write('{\n  "format": "hurtohraf-test",\n  "version": "1.0",\n  "groupSizeText": "0",\n'
              '  "roster": {"rows":1,"columns":2,"fixedRows":0,"fixedColumns":0,"cells":[]},\n'
              '  "sociomatrix": {"rows":1,"columns":1,"fixedRows":0,"fixedColumns":0,"cells":[]},\n'
              '  "zeros": [0')
    chunk = ",0" * 1000000
    for _ in range(131):
        out.write(chunk)
    out.write('],\n  "persons": [],\n  "report": ""\n}\n')
PY
  size=$(stat -c %s "$file")
  peak_kb=$(HURTOHRAF_BENCH_TEST_FILE="$file" /usr/bin/time -f %M "$program" \
    --benchmark_filter='^BM_OpenGivenTestFile' 2>&1 >/dev/null | tail -1)
  python3 -c "import sys; size, peak = int(sys.argv[1]), int(sys.argv[2]) * 1024; \
print(f'Opening {size / 1e6:.0f} MB of a test with an unknown array of 131 million zeros: peak memory '
      f'{peak / 1e6:.0f} MB = {peak / size:.2f} x the file (target under 2.5 x)')" "$size" "$peak_kb"
fi
