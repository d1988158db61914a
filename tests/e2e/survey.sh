#!/usr/bin/env bash
# The survey as a locked session, in the real program on Xvfb with real keyboard input: with the
# main window and "Анкети" open, "Опитування" asks for a PIN twice; while the
# survey runs every other window of the program is unmapped (no switcher can show it); closing the
# survey window and a wrong PIN leave it running; the right PIN brings the windows back where they
# were.
# Usage: survey.sh <path of the hurtohraf binary>
set -euo pipefail

program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=x11_session.bash
source "$here/x11_session.bash"
# shellcheck source=main_window.bash
source "$here/main_window.bash"

start_platoon_program survey "$program"
focus_window "$main"
xdotool key ctrl+e
answers=$(wait_window "Анкети")
expect_windows "$main" "$answers"

map_state() { xwininfo -id "$1" | sed -n 's/^ *Map State: //p'; }
geometries() {
  local id
  for id in "$main" "$answers"; do xdotool getwindowgeometry "$id"; done
}
before=$(geometries)

# Types a PIN into the PIN dialog that shows now (twice when $2 is "twice") and presses Return.
enter_pin() {
  local dialog
  dialog=$(wait_window "PIN психолога")
  type_into_dialog "$dialog" "$1" "${2:-}"
  PIN_DIALOG=$dialog
}

# "База о\с" -> "Опитування", started with the PIN.
menu_command 2 2 4
enter_pin 2580 twice
wait_window_gone "$PIN_DIALOG"
survey=$(wait_window "Опитування")
expect_windows "$survey"
for id in "$main" "$answers"; do
  [ "$(map_state "$id")" = IsUnMapped ] || fail "window $(xdotool getwindowname "$id") is still mapped during the survey"
done

# Closed as a window manager closes it: it stays.
close_window "$survey"
sleep 0.5
expect_windows "$survey"

# Ctrl+Shift+Q with a wrong PIN: the dialog says so and stays; Escape: the survey goes on.
focus_window "$survey"
xdotool key ctrl+shift+q
enter_pin 1111
sleep 0.5
expect_windows "$survey" "$PIN_DIALOG"
xdotool key Escape
wait_window_gone "$PIN_DIALOG"
expect_windows "$survey"

# The right PIN ends it: the windows come back as they were.
focus_window "$survey"
xdotool key ctrl+shift+q
enter_pin 2580
wait_window_gone "$survey"
expect_windows "$main" "$answers"
[ "$(geometries)" = "$before" ] || {
  diff <(echo "$before") <(geometries) >&2 || true
  fail "the windows came back elsewhere"
}
echo "PASS: the survey hides every other window and ends only with its PIN"
