#!/usr/bin/env bash
# A test of three criteria in the real program on Xvfb with real keyboard input: build the
# platoon's sociomatrix, add two criteria with "Додати критерій…" (question and kind), step back to
# the second with Ctrl+PgUp, type its questionnaires in "Анкети…" with their order and whom each
# respondent expects to choose them, step on to the third with Ctrl+PgDown and answer a little
# there too. The second criterion's export must equal, byte for byte, the one of a one-criterion
# test with the same marks. The test is saved, the program ends and starts again, the file is
# opened with Ctrl+O and read back with Python's json: its version, the second and third criteria
# in moreCriteria with their questions, kinds, marks, orders and expected answers. After opening
# the second criterion still exports the same bytes. Screenshots of the main window with its
# criterion combo (before the export rewrites the header row, and
# after opening) and of the answers window are left in the current folder.
# Usage: criteria.sh <path of the hurtohraf binary>
set -euo pipefail

program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
data=$(cd "$here/../data/e2e" && pwd)
# shellcheck source=x11_session.bash
source "$here/x11_session.bash"
# shellcheck source=main_window.bash
source "$here/main_window.bash"

start_platoon_program criteria "$program"

# "Файл" -> "Додати критерій…": the question typed, the kind chosen $2 places down the list, "Гаразд".
add_criterion() {
  local dialog i
  menu_command 0 7 20
  dialog=$(wait_window "Додати критерій")
  focus_window "$dialog"
  sleep 0.3
  type_text "$1"
  xdotool key Tab
  for ((i = 0; i < $2; i++)); do xdotool key Down; done
  xdotool key Return
  wait_window_gone "$dialog"
  expect_windows "$main"
}
add_criterion "З ким би ви провели відпустку?" 1
add_criterion "Кого б ви обрали командиром?" 2

focus_window "$main"
xdotool key ctrl+Prior
sleep 0.3

surname_start() {
  python3 -c 'import sys; print(open(sys.argv[1], encoding="cp1251").read().splitlines()[int(sys.argv[2]) + 1].split("\t")[1][:3])' \
    "$work/platoon.GrpLst" "$1"
}
enter() {
  type_text "$1"
  sleep 0.2
  xdotool key Return
  sleep 0.2
}
# One questionnaire: whom the respondent chooses, rejects and expects to choose them, in order.
respondent() {
  local chosen=$1 rejected=$2 expected=${3:-} person
  for person in $chosen; do enter "$person"; done
  xdotool key Tab
  for person in $rejected; do enter "$person"; done
  xdotool key Tab
  for person in $expected; do enter "$person"; done
  xdotool key ctrl+Return
  sleep 0.4
}
open_answers() {
  focus_window "$main"
  xdotool key ctrl+e
  answers=$(wait_window "Анкети")
  focus_window "$answers"
  sleep 0.3
}
close_answers() {
  close_window "$answers"
  wait_window_gone "$answers"
}

# The second criterion: the marks of the one-criterion test that expected_export.txt holds,
# respondent 3 naming person 2 first.
open_answers
respondent "2 $(surname_start 3)" "5" "3 2"
respondent "1 3" "$(surname_start 4)" "1"
respondent "2 $(surname_start 1)" "5"
respondent "2" "5" "2 3"
respondent "3" "4"
xdotool key Prior Prior Prior Prior
sleep 0.3
screenshot "$answers" "$PWD/criteria_answers.png"
close_answers

# The third criterion, one step on.
focus_window "$main"
xdotool key ctrl+Next
sleep 0.3
open_answers
respondent "4" "" "2"
close_answers

focus_window "$main"
xdotool key ctrl+Prior
sleep 0.3
screenshot "$main" "$PWD/criteria_main.png"

# "Звіт" -> "Розрахувати тест", "Створити звіт"; then "Файл" -> "Зберегти тест в тхт файл".
export_current() {
  local report before
  menu_command 3 0 8
  menu_command 3 1 8
  report=$(wait_window "Звіт")
  close_window "$report"
  wait_window_gone "$report"
  before=$(visible_windows)
  menu_command 0 10 20
  answer_file_dialog "$before" "$work/$1"
  wait_for "the export file $1" test -s "$work/$1"
  expect_windows "$main"
  cmp "$data/expected_export.txt" "$work/$1" || {
    diff <(iconv -f WINDOWS-1251 -t UTF-8 "$data/expected_export.txt") <(iconv -f WINDOWS-1251 -t UTF-8 "$work/$1") >&2 || true
    fail "the export $1 of the second criterion differs from the one-criterion test's"
  }
}
export_current export.txt

# "Зберегти" (Ctrl+S) asks for the new test's file; the program then ends with no question.
focus_window "$main"
before=$(visible_windows)
xdotool key ctrl+s
answer_file_dialog "$before" "$work/criteria.hurtohraf"
wait_for "the test file" test -s "$work/criteria.hurtohraf"
expect_windows "$main"
close_window "$main"
wait_program_end
((PROGRAM_STATUS == 0)) || fail "the program ended with status $PROGRAM_STATUS"

python3 - "$work/criteria.hurtohraf" <<'PYTHON' || fail "the test file does not hold the criteria as entered"
import json, sys

test = json.load(open(sys.argv[1], encoding="utf-8"))
assert test["version"] == "1.1", test["version"]
assert all(not person["chooses"] for person in test["persons"]), "the first criterion got marks"
second, third = test["moreCriteria"]
assert second["question"] == "З ким би ви провели відпустку?", second["question"]
assert second["kind"] == "особиста", second["kind"]
assert third["question"] == "Кого б ви обрали командиром?", third["question"]
assert third["kind"] == "лідерство", third["kind"]

def persons(criterion):
    return {person["number"]: person for person in criterion["persons"]}

marks = {number: (person["chooses"], person["rejects"]) for number, person in persons(second).items()}
assert marks == {1: ([2, 3], [5]), 2: ([1, 3], [4]), 3: ([1, 2], [5]), 4: ([2], [5]), 5: ([3], [4])}, marks
orders = {number: person.get("choiceOrder") for number, person in persons(second).items()}
assert orders == {1: [2, 3], 2: [1, 3], 3: [2, 1], 4: [2], 5: [3]}, orders
expected = {number: person["expectedChoosers"] for number, person in persons(second).items()
            if "expectedChoosers" in person}
assert expected == {1: [3, 2], 2: [1], 4: [2, 3]}, expected
leader = persons(third)[1]
assert (leader["chooses"], leader.get("choiceOrder"), leader["expectedChoosers"]) == ([4], [4], [2]), leader
assert all(not person["chooses"] for number, person in persons(third).items() if number != 1)
PYTHON

# Started again: "Відкрити…" (Ctrl+O) brings the three criteria back, the first one shown.
start_program "$work/program.log" env HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" LC_ALL=uk_UA.UTF-8 "$program"
main=$(wait_window "Гуртограф")
open_test_file "$work/criteria.hurtohraf"
expect_windows "$main"
focus_window "$main"
xdotool key ctrl+Next
sleep 0.3
screenshot "$main" "$PWD/criteria_main_reopened.png"
export_current reopened_export.txt
echo "PASS: three criteria entered, saved and opened again; the second exports as a one-criterion test"
