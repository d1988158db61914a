#!/usr/bin/env bash
# A five-person test entered questionnaire by questionnaire, in the real program on Xvfb with real
# keyboard input: load the roster, build the sociomatrix, open "Анкети…" with Ctrl+E and type each
# respondent's answers as roster numbers and surname starts (Enter after each, Tab to the
# rejections, Ctrl+Enter to the next respondent), then count, show the report and export. The
# export must equal, byte for byte, the one the whole test gets by double-clicking the same marks.
# A screenshot of the answers window is left in the current folder.
# Usage: answers_window.sh <path of the hurtohraf binary>
set -euo pipefail

program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
data=$(cd "$here/../data/e2e" && pwd)
# shellcheck source=x11_session.bash
source "$here/x11_session.bash"
# shellcheck source=main_window.bash
source "$here/main_window.bash"

start_platoon_program answers_window "$program"

# "Анкети…" by its shortcut; the focus starts in "Обирає" of respondent 1.
focus_window "$main"
xdotool key ctrl+e
answers=$(wait_window "Анкети")
focus_window "$answers"
sleep 0.3

# Per respondent: whom they choose, then whom they reject, as typed; the same marks the whole test
# double-clicks. Surname starts are taken from the roster file's names.
surname_start() {
  python3 -c 'import sys; print(open(sys.argv[1], encoding="cp1251").read().splitlines()[int(sys.argv[2]) + 1].split("\t")[1][:3])' \
    "$work/platoon.GrpLst" "$1"
}
# Each step pauses as a typist would, so the screenshot and a watching developer see every step.
enter() {
  type_text "$1"
  sleep 0.3
  xdotool key Return
  sleep 0.3
}
respondent() {
  local chosen=$1 rejected=$2 person
  for person in $chosen; do enter "$person"; done
  xdotool key Tab
  sleep 0.3
  for person in $rejected; do enter "$person"; done
  xdotool key ctrl+Return
  sleep 0.5
}
respondent "2 $(surname_start 3)" "5"
respondent "1 3" "$(surname_start 4)"
respondent "$(surname_start 1) 2" "5"
respondent "2" "5"
respondent "3" "4"
# Back at respondent 1 to show their answers; the window is kept as a screenshot.
xdotool key Prior Prior Prior Prior
sleep 0.3
screenshot "$answers" "$PWD/answers_window.png"
close_window "$answers"
wait_window_gone "$answers"

# "Звіт" -> "Розрахувати тест", then "Створити звіт", closed again.
menu_command 3 0 8
menu_command 3 1 8
report=$(wait_window "Звіт")
close_window "$report"
wait_window_gone "$report"

before=$(visible_windows)
menu_command 0 10 20
answer_file_dialog "$before" "$work/export.txt"
wait_for "the export file" test -s "$work/export.txt"
cmp "$data/expected_export.txt" "$work/export.txt" || {
  diff <(iconv -f WINDOWS-1251 -t UTF-8 "$data/expected_export.txt") <(iconv -f WINDOWS-1251 -t UTF-8 "$work/export.txt") >&2 || true
  fail "the export of the answers typed differs from the expected file"
}
echo "PASS: five questionnaires typed in \"Анкети…\" export as the marks double-clicked"
