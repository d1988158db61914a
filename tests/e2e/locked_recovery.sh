#!/usr/bin/env bash
# A test locked with a password and its crash copy, in the real program on Xvfb: the platoon's
# sociomatrix is saved with "Файл" -> "Зберегти з паролем…" (the password typed twice), gets a mark
# and the program is killed with SIGKILL. The crash copy it left is locked, and no roster name, rank
# or plain test file text is found in its bytes. Started again, the program offers the copy, asks
# for the password, and brings the mark back as an unsaved change of the locked test; the copy it
# keeps from then on is locked too.
# Usage: locked_recovery.sh <path of the hurtohraf binary>
set -euo pipefail

program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
roster=$(cd "$here/../data/e2e" && pwd)/platoon.GrpLst
# shellcheck source=x11_session.bash
source "$here/x11_session.bash"
# shellcheck source=main_window.bash
source "$here/main_window.bash"

password="Пароль взводу 7"
start_platoon_program locked_recovery "$program"
copies="$work/home/.local/share/hurtohraf"

copy_of() { compgen -G "$copies/recovery-$1-*.hurtohraf" | head -n 1; }
is_locked() { [ "$(head -c 8 "$1")" = HURTLOCK ]; }
locked_copy_written() {
  local copy
  copy=$(copy_of "$1") && test -s "$copy" && is_locked "$copy"
}

main_title_is() { [ "$(xdotool getwindowname "$main")" = "$1" ]; }

# Fails when the file $1 holds a name or rank of the roster, in UTF-8 or in the roster's own
# encoding, or the plain test file's format name.
holds_no_roster_text() {
  local text
  while IFS=$'\t' read -r rank name _; do
    for text in "$rank" "$name"; do
      [ -n "$text" ] || continue
      ! grep -qaF -- "$text" "$1" || fail "$(basename "$1") holds \"$text\""
      ! grep -qaF -- "$(iconv -f UTF-8 -t WINDOWS-1251 <<<"$text")" "$1" ||
        fail "$(basename "$1") holds \"$text\" in the roster's encoding"
    done
  done < <(iconv -f WINDOWS-1251 -t UTF-8 "$roster" | tr -d '\r' | tail -n +3)
  ! grep -qaF hurtohraf-test "$1" || fail "$(basename "$1") holds a plain test file"
}

# Answers the password dialog that has opened since the windows $1 were listed: the password, and
# its repeat when $2 is "twice", then Return.
answer_password() {
  local dialog
  dialog=$(wait_new_window "$1")
  type_into_dialog "$dialog" "$password" "${2:-}"
  wait_window_gone "$dialog"
}

# "Файл" -> "Зберегти з паролем…".
before=$(visible_windows)
menu_command 0 4 20
answer_file_dialog "$before" "$work/взвод.hurtohraf"
answer_password "$before" twice
wait_for "the locked test file" is_locked "$work/взвод.hurtohraf"
holds_no_roster_text "$work/взвод.hurtohraf"
wait_for "the lock in the title" main_title_is "🔒 взвод.hurtohraf — Гуртограф"

# Person 2 chooses person 1: a click makes the cell current, "+" marks it.
cell_centre 1 2
click_at "$CX" "$CY"
xdotool key plus
wait_for "the unsaved mark in the title" main_title_is "🔒 взвод.hurtohraf* — Гуртограф"
wait_for "the locked crash copy" locked_copy_written "$PROGRAM_PID"
copy=$(copy_of "$PROGRAM_PID")
kill -KILL "$PROGRAM_PID"
wait "$PROGRAM_PID" 2>/dev/null || true
[ "$(compgen -G "$copies/recovery-*.hurtohraf")" = "$copy" ] || fail "other copies are left: $(ls "$copies")"
is_locked "$copy" || fail "the crash copy is not locked"
holds_no_roster_text "$copy"

# Started again: the offer, answered with Enter ("Відновити"), then the password.
start_program "$work/program.log" env HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" LC_ALL=uk_UA.UTF-8 "$program"
wait_for "the program's windows" xdotool search --onlyvisible --pid "$PROGRAM_PID"
before=$(visible_windows)
offer=$(wait_window "Гуртограф")
focus_window "$offer"
sleep 0.5
xdotool key Return
answer_password "$before"
wait_for "the restored locked test with its unsaved mark" \
  xdotool search --onlyvisible --pid "$PROGRAM_PID" --name '^🔒 .*\* — Гуртограф$|^🔒 Гуртограф\*$'
own=$(copy_of "$PROGRAM_PID") || fail "the restored copy is not the new program's"
is_locked "$own" || fail "the restored program's copy is not locked"
holds_no_roster_text "$own"
echo "PASS: the crash copy of a locked test is locked, holds no roster text and restores with the password"
