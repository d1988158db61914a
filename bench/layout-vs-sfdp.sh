#!/usr/bin/env bash
# The free layout beside Graphviz's sfdp, in one run on the same graphs (see bench/layout_anchor.cpp):
# CPU time and stress at 150, 1 000 and 10 000 persons, the best time of three runs each.
#   bash bench/layout-vs-sfdp.sh [N ...]
# Needs graphviz (installed here if missing) and the build of scripts/build.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v sfdp >/dev/null || { sudo_cmd=(); [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo);
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends graphviz; }
scripts/build layout_anchor >/dev/null
anchor=${BUILD_DIR:-build}/bench/layout_anchor
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(150 1000 10000)
printf '%8s  %12s %10s  %12s %10s\n' persons "ours CPU ms" stress "sfdp CPU ms" stress
for n in "${sizes[@]}"; do
  "$anchor" dot "$n" >"$work/g.dot"
  best_ours=; ours_stress=; best_sfdp=
  for _ in 1 2 3; do
    read -r ms stress < <("$anchor" ours "$n")
    if [ -z "$best_ours" ] || awk "BEGIN{exit !($ms < $best_ours)}"; then best_ours=$ms; fi
    ours_stress=$stress
    /usr/bin/time -f '%U %S' -o "$work/time" sfdp -Tplain "$work/g.dot" -o "$work/g.plain"
    ms=$(awk '{printf "%.1f", ($1 + $2) * 1000}' "$work/time")
    if [ -z "$best_sfdp" ] || awk "BEGIN{exit !($ms < $best_sfdp)}"; then best_sfdp=$ms; fi
  done
  sfdp_stress=$("$anchor" stress "$n" "$work/g.plain")
  printf '%8s  %12.1f %10.4f  %12.1f %10.4f\n' "$n" "$best_ours" "$ours_stress" "$best_sfdp" "$sfdp_stress"
done
