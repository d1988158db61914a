# The main window's menus, the file dialogs and the roster window, for the end-to-end scripts.
# They need MAIN_X and MAIN_Y (the main window's top-left corner on the screen) and take SCALE
# (default 1), the factor of a high-DPI screen.

# Opens the main window's menu number $1 (from 0, left to right) and clicks item $2 of its $3.
# The first menu is opened with a click, the others by moving right with the arrow key, so that only
# the first title's place matters; the item is clicked inside the opened popup's own geometry.
menu_command() {
  local menu=$1 item=$2 items=$3 before popup i
  before=$(visible_windows)
  click_at $((MAIN_X + ${SCALE:-1} * 12)) $((MAIN_Y + ${SCALE:-1} * 8))
  popup=$(wait_new_window "$before")
  for ((i = 0; i < menu; i++)); do
    xdotool key Right
    wait_window_gone "$popup"
    popup=$(wait_new_window "$before")
  done
  window_geometry "$popup"
  click_at $((X + WIDTH / 2)) $((Y + HEIGHT * (2 * item + 1) / (2 * items)))
  wait_window_gone "$popup"
}

# Where things are, in the windows' logical pixels. Controls of the roster window: centres, from
# its client area's top-left corner (the window's designed layout).
readonly LOAD_BUTTON=(267 422) COUNT_FIELD=(63 421) SMALL_APPLY=(144 422) LARGE_APPLY=(419 406)

# The platoon's sociomatrix after a build: column 0 is 150 wide, row 0 as high as its tallest
# header text (14 lines of 13 px), the other rows and columns 20, grid lines 1. The cell area's
# top-left corner from the main window's top-left corner (menu bar and the grid's border), measured
# once.
readonly GRID_LEFT=1 GRID_TOP=19 HEADER_WIDTH=150 HEADER_HEIGHT=182 CELL=20

# The centre of sociomatrix cell (col, row) on the screen, for col, row >= 1, into CX and CY.
cell_centre() {
  CX=$((MAIN_X + ${SCALE:-1} * (GRID_LEFT + HEADER_WIDTH + 1 + ($1 - 1) * (CELL + 1) + CELL / 2)))
  CY=$((MAIN_Y + ${SCALE:-1} * (GRID_TOP + HEADER_HEIGHT + 1 + ($2 - 1) * (CELL + 1) + CELL / 2)))
}

# Fails when the program shows a window that is not expected now (e.g. an error message).
expect_windows() {
  local expected
  expected=$(printf '%s\n' "$@" | sort)
  sleep 0.3
  [ "$(visible_windows)" = "$expected" ] || {
    local id
    for id in $(comm -13 <(echo "$expected") <(visible_windows)); do
      echo "unexpected window: $(xdotool getwindowname "$id")" >&2
    done
    fail "the program shows other windows than expected"
  }
}

# Loads the roster file $work/platoon.GrpLst in the roster window, sets the group size to 5 and
# builds the sociomatrix; needs $main, the main window's id.
build_platoon_sociomatrix() {
  local roster before
  # "База о\с" -> "Загрузити базу о\с": the roster window.
  menu_command 2 0 4
  roster=$(wait_window 'Створення бази о\с')
  window_geometry "$roster"
  ROSTER_X=$X ROSTER_Y=$Y
  before=$(visible_windows)
  click_at $((ROSTER_X + ${SCALE:-1} * LOAD_BUTTON[0])) $((ROSTER_Y + ${SCALE:-1} * LOAD_BUTTON[1]))
  answer_file_dialog "$before" "$work/platoon.GrpLst"
  expect_windows "$main" "$roster"

  click_at $((ROSTER_X + ${SCALE:-1} * COUNT_FIELD[0])) $((ROSTER_Y + ${SCALE:-1} * COUNT_FIELD[1]))
  focus_window "$roster"
  xdotool key ctrl+a
  type_text 5
  click_at $((ROSTER_X + ${SCALE:-1} * SMALL_APPLY[0])) $((ROSTER_Y + ${SCALE:-1} * SMALL_APPLY[1]))
  expect_windows "$main" "$roster"
  click_at $((ROSTER_X + ${SCALE:-1} * LARGE_APPLY[0])) $((ROSTER_Y + ${SCALE:-1} * LARGE_APPLY[1]))
  wait_window_gone "$roster"
}

# Starts the program $2 on a fresh Xvfb with a private home in $work (made here, removed at exit).
# Sets work, main, MAIN_X and MAIN_Y. On failure the screen is left as $1_failure.png in the current
# folder, the program's output on the error stream.
start_empty_program() {
  local program=$2
  E2E_FAILURE_PICTURE="$PWD/$1_failure.png"
  work=$(mktemp -d)
  trap end_platoon_program EXIT
  mkdir "$work/home" "$work/runtime"
  chmod 700 "$work/runtime"
  start_xvfb "$work" 1280x1024x24
  start_program "$work/program.log" env HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" LC_ALL=uk_UA.UTF-8 "$program"
  main=$(wait_window "Гуртограф")
  window_geometry "$main"
  MAIN_X=$X MAIN_Y=$Y
}

# As start_empty_program, then builds the platoon's sociomatrix from its roster file, copied to
# $work.
start_platoon_program() {
  local data
  data=$(cd "$(dirname "${BASH_SOURCE[0]}")/../data/e2e" && pwd)
  start_empty_program "$@"
  cp "$data/platoon.GrpLst" "$work/platoon.GrpLst"
  build_platoon_sociomatrix
}

# "Файл" -> "Відкрити…" by its shortcut, answered with the path $1.
open_test_file() {
  local before
  focus_window "$main"
  before=$(visible_windows)
  xdotool key ctrl+o
  answer_file_dialog "$before" "$1"
}

end_platoon_program() {
  local status=$?
  if ((status != 0)) && [ -n "${DISPLAY:-}" ]; then
    import -window root "$E2E_FAILURE_PICTURE" 2>/dev/null || true
    cat "$work/program.log" >&2 2>/dev/null || true
  fi
  stop_session
  rm -rf "$work"
}
