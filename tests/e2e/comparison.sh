#!/usr/bin/env bash
# Two saved tests of the whole-test fixture compared through the real menus of the real program on
# Xvfb: the later test is opened with Ctrl+O, then "Звіт" -> "Порівняти з тестом…" (Ctrl+Shift+C)
# is given the earlier one. The window "Порівняння тестів" must show and its two sociograms are
# left as a screenshot (comparison_sociograms.png) in the current folder, with the window's first
# tab (comparison_persons.png).
# Usage: comparison.sh <path of the hurtohraf binary>
set -euo pipefail

program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
data=$(cd "$here/../data/e2e" && pwd)
artefacts=$PWD
# shellcheck source=x11_session.bash
source "$here/x11_session.bash"

work=$(mktemp -d)
on_exit() {
  local status=$?
  if ((status != 0)) && [ -n "${DISPLAY:-}" ]; then
    import -window root "$artefacts/comparison_failure.png" 2>/dev/null || true
    cat "$work/program.log" >&2 2>/dev/null || true
  fi
  stop_session
  rm -rf "$work"
}
trap on_exit EXIT

# The tab "Соціограми" in the comparison window, from its top-left corner: the fourth tab, below
# the tool bar and the two lines naming the tests (measured once).
readonly SOCIOGRAM_TAB=(215 75)

mkdir "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
cp "$data/expected_export.txt" "$work/before.txt"
cp "$data/expected_reexport.txt" "$work/after.txt"

start_xvfb "$work" "1280x1024x24"
start_program "$work/program.log" env HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" LC_ALL=uk_UA.UTF-8 "$program"
main=$(wait_window "Гуртограф")

focus_window "$main"
before=$(visible_windows)
xdotool key ctrl+o
answer_file_dialog "$before" "$work/after.txt"
sleep 0.5

focus_window "$main"
before=$(visible_windows)
xdotool key ctrl+shift+c
answer_file_dialog "$before" "$work/before.txt"
comparison=$(wait_window "Порівняння тестів")
sleep 0.5
screenshot "$comparison" "$artefacts/comparison_persons.png"

window_geometry "$comparison"
click_at $((X + SOCIOGRAM_TAB[0])) $((Y + SOCIOGRAM_TAB[1]))
sleep 0.5
screenshot "$comparison" "$artefacts/comparison_sociograms.png"
echo "screenshots: $artefacts/comparison_persons.png $artefacts/comparison_sociograms.png"

close_window "$comparison"
wait_window_gone "$comparison"
program_running || fail "the program ended when the comparison window was closed"
echo "PASS"
