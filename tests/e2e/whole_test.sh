#!/usr/bin/env bash
# A whole sociometric test as a user runs it, in the real program on Xvfb with real mouse and
# keyboard input: load a roster of five, set the group size, build the sociomatrix, set marks by
# double-clicks (one on the blacked-out diagonal, which changes nothing, one cell stepped round to
# empty again), count, show the report, try to close with the marks unsaved and cancel at the
# question, export, close with no question. The export must equal the expected file byte for byte,
# and the program must have written nothing else: its home folder stays empty and nothing is left
# beside the chosen files. Then the exported file is opened again (Ctrl+O), one mark changed with
# the keyboard, counted and exported again: that file must equal a second expected file byte for
# byte. The report is also saved as PDF and the workbook for spreadsheets, both
# read back with independent readers. Screenshots of the main window, of the sociogram window and of
# the report window are left in the current folder.
# Usage: whole_test.sh <path of the hurtohraf binary>
# With E2E_SCALE=2 the program runs with QT_SCALE_FACTOR=2 (a high-DPI screen): every place below
# is in the windows' own (logical) pixels and is scaled here.
set -euo pipefail

program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
data=$(cd "$here/../data/e2e" && pwd)
artefacts=$PWD
# shellcheck source=x11_session.bash
source "$here/x11_session.bash"
# shellcheck source=main_window.bash
source "$here/main_window.bash"

work=$(mktemp -d)
on_exit() {
  local status=$?
  if ((status != 0)) && [ -n "${DISPLAY:-}" ]; then
    import -window root "${shots:-$artefacts/whole_test}_failure.png" 2>/dev/null || true
    echo "program output:" >&2
    cat "$work/program.log" >&2 2>/dev/null || true
  fi
  stop_session
  rm -rf "$work"
}
trap on_exit EXIT

readonly SCALE=${E2E_SCALE:-1}
shots=$artefacts/whole_test$( ((SCALE == 1)) || echo "_x$SCALE")

# Whether the centre of sociomatrix cell (col, row) is black on the screen now.
cell_is_black() {
  cell_centre "$1" "$2"
  screenshot "$main" "$work/now.png"
  [ "$(pixel_rgb "$work/now.png" $((CX - MAIN_X)) $((CY - MAIN_Y)))" = "0,0,0" ]
}

mkdir "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
cp "$data/platoon.GrpLst" "$work/platoon.GrpLst"

start_xvfb "$work" "$((1280 * SCALE))x$((1024 * SCALE))x24"
start_program "$work/program.log" env HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" LC_ALL=uk_UA.UTF-8 \
  QT_SCALE_FACTOR="$SCALE" "$program"
main=$(wait_window "Гуртограф")
window_geometry "$main"
MAIN_X=$X MAIN_Y=$Y

build_platoon_sociomatrix
# Row 0 grows to its tallest header text while the new table is painted; the last diagonal cell
# black at its place shows that the clicks below land where we aim them.
wait_for "the built sociomatrix" cell_is_black 5 5

# Marks: (column, row, double-clicks); person r gives person c what cell (c, r) holds. One
# double-click gives "+", two "-", three bring the cell back to empty. The double-click on the
# diagonal cell (4, 4) changes nothing: the expected export has no mark there.
marks=(
  2 1 1  3 1 1  5 1 2
  1 2 1  3 2 1  4 2 2
  1 3 1  2 3 1  5 3 2
  2 4 1  4 4 1  5 4 2
  4 5 2  3 5 1  1 5 3
)
for ((i = 0; i < ${#marks[@]}; i += 3)); do
  cell_centre "${marks[i]}" "${marks[i + 1]}"
  for ((k = 0; k < marks[i + 2]; k++)); do
    double_click_at "$CX" "$CY"
  done
done

# "Звіт" -> "Розрахувати тест".
menu_command 3 0 8
expect_windows "$main"
screenshot "$main" "${shots}_main.png"

# "Звіт" -> "Соціограма": the sociogram window, not modal, beside the main window; its picture is
# kept as a screenshot.
menu_command 3 2 8
sociogram=$(wait_window "Соціограма")
expect_windows "$main" "$sociogram"
sleep 0.5
screenshot "$sociogram" "${shots}_sociogram.png"
close_window "$sociogram"
wait_window_gone "$sociogram"

# The diagonal of five persons is blacked out, also under a mark, and nothing beyond it.
for d in 1 4 5; do
  cell_is_black "$d" "$d" || fail "diagonal cell ($d, $d) is not black"
done
! cell_is_black 6 6 || fail "cell (6, 6), a tally cell, is black"

# "Звіт" -> "Створити звіт": the report window, shown modally; closed with its close box.
menu_command 3 1 8
report=$(wait_window "Звіт")
expect_windows "$main" "$report"
screenshot "$report" "${shots}_report.png"
close_window "$report"
wait_window_gone "$report"

# Closing with the marks unsaved asks first; Esc answers "Скасувати" and the program stays.
before=$(visible_windows)
close_window "$main"
question=$(wait_new_window "$before")
[ "$(xdotool getwindowname "$question")" = "Гуртограф" ] || fail "no question before closing unsaved marks"
screenshot "$question" "${shots}_question.png"
focus_window "$question"
xdotool key Escape
wait_window_gone "$question"
expect_windows "$main"

# "Файл" -> "Зберегти тест в тхт файл", answered with the full path $work/$1; the file must equal
# the expected file $data/$2 byte for byte.
export_and_compare() {
  local before
  before=$(visible_windows)
  menu_command 0 10 20
  answer_file_dialog "$before" "$work/$1"
  wait_for "the export file $1" test -s "$work/$1"
  expect_windows "$main"
  cmp "$data/$2" "$work/$1" || {
    diff <(iconv -f WINDOWS-1251 -t UTF-8 "$data/$2") <(iconv -f WINDOWS-1251 -t UTF-8 "$work/$1") >&2 || true
    fail "the export $1 differs from the expected file $2"
  }
}

export_and_compare export.txt expected_export.txt

# "Файл" -> "Відкрити…" by its shortcut: the exported file comes back as it was saved.
focus_window "$main"
before=$(visible_windows)
xdotool key ctrl+o
answer_file_dialog "$before" "$work/export.txt"
expect_windows "$main"
wait_for "the opened sociomatrix" cell_is_black 5 5

# Person 5 now chooses person 1: a click makes the cell current, "+" marks it; then count and
# export again.
cell_centre 1 5
click_at "$CX" "$CY"
xdotool key plus
menu_command 3 0 8
export_and_compare export2.txt expected_reexport.txt

# "Файл" -> "Зберегти звіт у PDF…": the document holds the report text as it stands, the title
# block with the roster file's name, and the group's indices.
before=$(visible_windows)
menu_command 0 13 20
answer_file_dialog "$before" "$work/report.pdf"
wait_for "the PDF" test -s "$work/report.pdf"
expect_windows "$main"
pdf_text=$(pdftotext -layout "$work/report.pdf" - | tr -s ' ')
for line in "Соціометричний звіт" "Опитано: 5 в/с." "Підрозділ: platoon" "$(date +%d.%m.%Y)" "Індекси групи"; do
  grep -qF -- "$line" <<<"$pdf_text" || fail "the PDF lacks \"$line\""
done
while IFS= read -r line; do
  [ -z "$line" ] || grep -qF -- "$(tr -s ' ' <<<"$line")" <<<"$pdf_text" || fail "the PDF lacks the report line \"$line\""
done < <(iconv -f WINDOWS-1251 -t UTF-8 "$data/expected_export.txt" | tr -d '\r' | sed -n '/^Опитано:/,$p')

# "Файл" -> "Зберегти для електронних таблиць…": the workbook's sheets, and on "Особи" every status
# index equal to what the tallies on "Матриця" give.
before=$(visible_windows)
menu_command 0 11 20
answer_file_dialog "$before" "$work/platoon.xlsx"
wait_for "the workbook" test -s "$work/platoon.xlsx"
expect_windows "$main"
/usr/bin/python3 - "$work/platoon.xlsx" <<'EOF' || fail "the workbook does not read back as expected"
import sys

import openpyxl

book = openpyxl.load_workbook(sys.argv[1])
assert book.sheetnames == ["Матриця", "Особи", "Група", "Увага", "Соціограма"], book.sheetnames
matrix, persons, group = book["Матриця"], book["Особи"], book["Група"]
headers = [persons.cell(1, col).value for col in range(16, 22)]
assert headers == ['Очікувано "+"', 'p "+"', 'Очікувано "-"', 'p "-"', 'p вплив', 'Значущість'], headers
attention = [book["Увага"].cell(1, col).value for col in range(1, 5)]
assert attention == ["№", "Особа", "Підрозділ", "Причини"], attention
labels = [group.cell(row, 1).value for row in range(1, group.max_row + 1)]
assert {"Відповіли", "Очікувано взаємних виборів", "p взаємних", "Індекс взаємності Каца–Пауелла"} <= set(labels), labels
n = int(group["B4"].value)
assert n == 5 and persons.max_row == n + 1, (n, persons.max_row)
for k in range(1, n + 1):
    balance = matrix.cell(n + 2, k + 2).value - matrix.cell(n + 3, k + 2).value
    assert persons.cell(k + 1, 10).value == balance / (n - 1), k
    assert persons.cell(k + 1, 3).value == matrix.cell(k + 1, 2).value, k
EOF

# Saved: closing the main window ends the program at once, with no question.
close_window "$main"
wait_program_end
((PROGRAM_STATUS == 0)) || fail "the program ended with status $PROGRAM_STATUS"

# No settings, caches or temporary files: only the chosen files. The crash copy's folder may stay,
# empty: a clean exit removes the copy.
written=$(find "$work/home" "$work/runtime" -mindepth 1 ! -type d)
[ -z "$written" ] || fail "the program wrote into its home or runtime folder: $written"
beside=$(find "$work" -maxdepth 1 -type f ! -name program.log ! -name display ! -name xvfb.log ! -name now.png \
  ! -name platoon.GrpLst ! -name export.txt ! -name export2.txt \
  ! -name report.pdf ! -name platoon.xlsx)
[ -z "$beside" ] || fail "files left beside the export: $beside"
echo "PASS: whole test, exports identical to $data/expected_export.txt and expected_reexport.txt, PDF and workbook read back"
