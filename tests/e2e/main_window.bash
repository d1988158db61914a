# The main window's menus and the file dialogs, for the end-to-end scripts. They need MAIN_X and
# MAIN_Y (the main window's top-left corner on the screen) and take SCALE (default 1), the factor of
# a high-DPI screen.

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

# Answers the file dialog that has opened since the windows $1 were listed: types the full path $2
# into its file name field and presses Return.
answer_file_dialog() {
  local dialog
  dialog=$(wait_new_window "$1")
  focus_window "$dialog"
  xdotool key ctrl+a
  type_text "$2"
  xdotool key Return
  wait_window_gone "$dialog"
}
