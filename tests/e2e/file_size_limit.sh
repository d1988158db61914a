#!/usr/bin/env bash
# Under a file size limit (ulimit -f) a save past it must fail with the program's write error, not
# kill the program: the running program ignores SIGXFSZ. Starts the real program offscreen, reads
# its ignored signals from /proc, then ends it.
# Usage: file_size_limit.sh <path of the hurtohraf binary>
set -euo pipefail

program=$(realpath "$1")
home=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$home"' EXIT

ulimit -f 1024
HOME="$home" XDG_RUNTIME_DIR="$home" QT_QPA_PLATFORM=offscreen "$program" >/dev/null 2>&1 &
pid=$!

sigxfsz=25
for _ in $(seq 100); do
  ignored=$(awk '/^SigIgn:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
  if [ -n "$ignored" ] && (( (16#$ignored >> (sigxfsz - 1)) & 1 )); then
    echo "SIGXFSZ is ignored"
    exit 0
  fi
  sleep 0.1
done
echo "FAIL: the program does not ignore SIGXFSZ (ignored signals: ${ignored:-unknown})" >&2
exit 1
