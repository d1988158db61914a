#!/usr/bin/env bash
# Two programs on one account, each with an unsaved mark, keep a crash copy each. The second,
# started while the first runs, offers nothing. The first is killed with SIGKILL; a third, started
# then, offers the killed one's copy alone, and its "Видалити" removes that copy only: the live
# program's copy and lock stay as they were, and so they do after the third ends cleanly.
# Usage: recovery_two_programs.sh <path of the hurtohraf binary>
set -euo pipefail

program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${HURTOHRAF_E2E_DISPLAY_READY:-}" ]; then
  exec env HURTOHRAF_E2E_DISPLAY_READY=1 xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$program"
fi

# shellcheck source=x11_session.bash
source "$here/x11_session.bash"
work=$(mktemp -d)
trap 'stop_session; rm -rf "$work"' EXIT
mkdir "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
data="$work/home/.local/share/hurtohraf"

start() {
  start_program "$work/program$1.log" env HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" "$program"
}

copy_of() { compgen -G "$data/recovery-$1-*.hurtohraf" | head -n 1; }
copy_written() { test -s "$(copy_of "$1")"; }

# The size of a window, as "WIDTHxHEIGHT".
size_of() {
  window_geometry "$1"
  echo "${WIDTH}x$HEIGHT"
}

# Starts a program that is to offer nothing: its first window is the main window, alone. Sets
# its PID and the main window's id into the variables named $1 and $2.
start_without_offer() {
  start "$1"
  local window
  window=$(wait_window "Гуртограф")
  sleep 0.5
  [ "$(visible_windows)" = "$window" ] || fail "program $1 shows more than its main window"
  if [ -n "${MAIN_SIZE:-}" ]; then
    [ "$(size_of "$window")" = "$MAIN_SIZE" ] || fail "program $1 offers a copy: $(xdotool getwindowname "$window")"
  fi
  printf -v "$2" '%s' "$window"
  printf -v "$3" '%s' "$PROGRAM_PID"
}

# A "+" in the first cell of the main window $1: an unsaved change, whose crash copy appears.
mark_and_wait_for_copy() {
  focus_window "$1"
  xdotool key plus
  wait_for "the crash copy of program $2" copy_written "$2"
}

start_without_offer 1 first_main first_pid
MAIN_SIZE=$(size_of "$first_main")
mark_and_wait_for_copy "$first_main" "$first_pid"
first_copy=$(copy_of "$first_pid")

# The second program, while the first runs: the first one's live work is not offered.
start_without_offer 2 second_main second_pid
mark_and_wait_for_copy "$second_main" "$second_pid"
second_copy=$(copy_of "$second_pid")
[ "$first_copy" != "$second_copy" ] || fail "both programs keep one copy"
cp "$second_copy" "$work/second.before"
[ -s "$first_copy" ] || fail "the second program touched the first one's copy"

kill -KILL "$first_pid"
wait "$first_pid" 2>/dev/null || true
[ -s "$first_copy" ] || fail "the killed program's copy is gone"

# The third: the killed program's copy, alone, is offered; "Видалити" removes it.
start 3
offer=$(wait_window "Гуртограф")
[ "$(size_of "$offer")" != "$MAIN_SIZE" ] || fail "the third program offers nothing"
focus_window "$offer"
sleep 0.5
xdotool key Tab Return
wait_for "the killed program's copy to be removed" test ! -e "$first_copy"
third_main=$(wait_window "Гуртограф")
sleep 0.5
[ "$(size_of "$third_main")" = "$MAIN_SIZE" ] || fail "the third program offers a second copy"
[ "$(visible_windows)" = "$third_main" ] || fail "the third program shows more than its main window"
cmp -s "$second_copy" "$work/second.before" || fail "the live program's copy changed"
[ -e "$second_copy.lock" ] || fail "the live program's lock is gone"

# A clean exit of the third removes nothing of the live program's.
close_window "$third_main"
wait_program_end
((PROGRAM_STATUS == 0)) || fail "the third program ended with status $PROGRAM_STATUS"
cmp -s "$second_copy" "$work/second.before" || fail "the third program's exit changed the live copy"
[ -e "$second_copy.lock" ] || fail "the third program's exit removed the live program's lock"
kill -0 "$second_pid" || fail "the second program has ended"
echo "PASS"
