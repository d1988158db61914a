#!/usr/bin/env bash
# The crash copy: the real program on a virtual X display gets a mark, keeps a copy of the unsaved
# test in its data folder (readable by the user alone) and is killed with SIGKILL; started again,
# it offers the copy, and "Відновити" (the default button, Enter) brings the mark back as an unsaved
# change. Then "Видалити" on a second offer removes the copy.
# Usage: recovery.sh <path of the hurtohraf binary>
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

# The crash copy of the program started last: its own name holds its process id.
copy_of() { compgen -G "$data/recovery-$1-*.hurtohraf" | head -n 1; }
no_copies() { ! compgen -G "$data/recovery-*.hurtohraf" >/dev/null; }

start() {
  start_program "$work/program.log" env HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" "$program"
}

start
main=$(wait_window "Гуртограф")
focus_window "$main"
# The first cell takes a "+": the test now has an unsaved change.
xdotool key plus
wait_for "the crash copy" eval 'copy=$(copy_of "$PROGRAM_PID") && test -s "$copy"'
copy=$(copy_of "$PROGRAM_PID")
[ "$(stat -c %a "$copy")" = 600 ] || fail "the crash copy has mode $(stat -c %a "$copy"), not 600"
[ "$(stat -c %a "$(dirname "$copy")")" = 700 ] || fail "the crash copy's folder is open to others"
grep -q '"chooses":\[1\]' "$copy" || fail "the crash copy lacks the mark: $(cat "$copy")"
kill -KILL "$PROGRAM_PID"
wait "$PROGRAM_PID" 2>/dev/null || true
E2E_PIDS=()
[ -s "$copy" ] || fail "the crash copy is gone after the kill"
[ -e "$copy.lock" ] || fail "the killed program's lock is gone"

# Started again: the offer, answered with Enter ("Відновити").
start
wait_for "the program's windows" xdotool search --onlyvisible --pid "$PROGRAM_PID"
offer=$(wait_window "Гуртограф")
focus_window "$offer"
# The box takes the keys once it has laid out its buttons, a moment after it maps.
sleep 0.5
xdotool key Return
wait_for "the restored test's unsaved mark in the title" xdotool search --onlyvisible --name '^Гуртограф\*$'
# The restored copy is the new program's own now.
[ ! -e "$copy" ] || fail "the restored copy kept the killed program's name"
copy=$(copy_of "$PROGRAM_PID") || fail "the restored copy is not the new program's"
kill -KILL "$PROGRAM_PID"
wait "$PROGRAM_PID" 2>/dev/null || true
E2E_PIDS=()

# And again: "Видалити" removes the copy, and the test starts empty.
start
wait_for "the program's windows" xdotool search --onlyvisible --pid "$PROGRAM_PID"
offer=$(wait_window "Гуртограф")
focus_window "$offer"
sleep 0.5
xdotool key Tab Return
wait_for "the crash copy to be removed" test ! -e "$copy"
no_copies || fail "copies are left: $(ls "$data")"
main=$(wait_window "Гуртограф")
close_window "$main"
wait_program_end
((PROGRAM_STATUS == 0)) || fail "the program ended with status $PROGRAM_STATUS"
echo "PASS"
