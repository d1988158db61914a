#!/usr/bin/env bash
# Starts the real program on a virtual X display (xvfb-run): its main window must show with the
# title "Гуртограф" at its designed place and size; a screenshot of it is left in the current
# folder as startup.png. Then the window's close box must end the program at once, with status 0.
# Usage: startup.sh <path of the hurtohraf binary>
set -euo pipefail

program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${HURTOHRAF_E2E_DISPLAY_READY:-}" ]; then
  exec env HURTOHRAF_E2E_DISPLAY_READY=1 xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$program"
fi

# shellcheck source=x11_session.bash
source "$here/x11_session.bash"
log=$(mktemp)
trap 'stop_session; rm -f "$log"' EXIT

start_program "$log" "$program"
wait_for "the main window" xdotool search --onlyvisible --name '^Гуртограф$'
main=$(wait_window "Гуртограф")

window_geometry "$main"
[ "$X,$Y,$WIDTH,$HEIGHT" = "459,187,539,419" ] ||
  fail "the main window is at $X,$Y and $WIDTH x $HEIGHT, not at 459,187 and 539 x 419"

# The first paint may follow the mapping by a moment.
sleep 0.5
screenshot "$main" "$PWD/startup.png"
echo "screenshot: $PWD/startup.png"

close_window "$main"
wait_for "the program to end after its window was closed" bash -c "! kill -0 $PROGRAM_PID"
status=0
wait "$PROGRAM_PID" || status=$?
((status == 0)) || fail "the program ended with status $status"
E2E_PIDS=()
echo "PASS"
