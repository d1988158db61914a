# Helpers for driving the real program on a private Xvfb display with real X input (xdotool).
# Sourced by the end-to-end scripts; there is no window manager, so a window's X geometry is its
# client area and windows are closed by sending them WM_DELETE_WINDOW ourselves.

E2E_TIMEOUT=${E2E_TIMEOUT:-30}
declare -a E2E_PIDS=()

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Starts Xvfb on a free display and exports DISPLAY. Stopped by stop_session.
start_xvfb() {
  local display_file=$1/display
  Xvfb -displayfd 3 -screen 0 "${2:-1280x1024x24}" -nolisten tcp -noreset 3>"$display_file" 2>"$1/xvfb.log" &
  E2E_PIDS+=($!)
  wait_for "Xvfb to start" test -s "$display_file"
  export DISPLAY=":$(cat "$display_file")"
  wait_for "the display $DISPLAY" xdpyinfo
  # Ukrainian letters as a second layout: xdotool then types them from the keymap. Without it, it
  # maps each letter to a spare key for a moment, and a program slow to read the key (the sanitizer
  # build on a busy machine) finds the key mapped back and gets another letter or none.
  setxkbmap -layout us,ua
}

# Stops what start_xvfb and start_program started, newest first.
stop_session() {
  local i
  for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
    kill "${E2E_PIDS[i]}" 2>/dev/null || true
    wait "${E2E_PIDS[i]}" 2>/dev/null || true
  done
  E2E_PIDS=()
}

# Polls a command until it succeeds, for at most E2E_TIMEOUT seconds.
wait_for() {
  local what=$1
  shift
  local deadline=$((SECONDS + E2E_TIMEOUT))
  until "$@" >/dev/null 2>&1; do
    ((SECONDS < deadline)) || fail "timed out waiting for $what"
    sleep 0.1
  done
}

# Starts the program in the background; its PID is in PROGRAM_PID.
start_program() {
  local log=$1
  shift
  "$@" >"$log" 2>&1 &
  PROGRAM_PID=$!
  E2E_PIDS+=("$PROGRAM_PID")
}

program_running() { kill -0 "$PROGRAM_PID" 2>/dev/null; }

# Waits for the program to end; its exit status is then in PROGRAM_STATUS.
wait_program_end() {
  wait_for "the program to end" eval '! program_running'
  PROGRAM_STATUS=0
  wait "$PROGRAM_PID" || PROGRAM_STATUS=$?
}

# The id of the program's visible window whose whole title is the given text.
visible_window() {
  local title=$1 id
  for id in $(xdotool search --onlyvisible --pid "$PROGRAM_PID" 2>/dev/null); do
    [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$title" ] && { echo "$id"; return 0; }
  done
  return 1
}

# Waits for a visible window titled so and prints its id.
wait_window() {
  local what="the window \"$1\"" deadline=$((SECONDS + E2E_TIMEOUT)) id
  until id=$(visible_window "$1"); do
    program_running || fail "the program ended while waiting for $what"
    ((SECONDS < deadline)) || fail "timed out waiting for $what"
    sleep 0.1
  done
  echo "$id"
}

window_gone() { ! xdotool search --onlyvisible --pid "$PROGRAM_PID" 2>/dev/null | grep -qx "$1"; }

wait_window_gone() { wait_for "window $1 to close" window_gone "$1"; }

# The visible windows of the program, one id a line, sorted.
visible_windows() { xdotool search --onlyvisible --pid "$PROGRAM_PID" 2>/dev/null | sort; }

# Waits for a visible window of the program that is not among the ids given (one a line) and prints
# its id: popup menus and file dialogs, whose titles we do not control.
wait_new_window() {
  local known=$1 deadline=$((SECONDS + E2E_TIMEOUT)) id
  while :; do
    id=$(comm -13 <(echo "$known") <(visible_windows) | head -n 1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    program_running || fail "the program ended while waiting for a new window"
    ((SECONDS < deadline)) || fail "timed out waiting for a new window"
    sleep 0.1
  done
}

# Sets X, Y, WIDTH, HEIGHT to a window's position and size on the screen.
window_geometry() {
  local WINDOW SCREEN
  eval "$(xdotool getwindowgeometry --shell "$1")"
  : "$WINDOW" "$SCREEN"
}

click_at() {
  xdotool mousemove "$1" "$2" click 1
}

double_click_at() {
  xdotool mousemove "$1" "$2" click --repeat 2 --delay 60 1
  # A third click soon after would count as the first of another double-click.
  sleep 0.5
}

# Gives a window the keyboard focus (there is no window manager to do it).
focus_window() {
  xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
}

type_text() {
  xdotool type --delay 15 -- "$1"
}

# Asks a window to close as a window manager's close box does: the WM_DELETE_WINDOW message.
close_window() {
  python3 - "$1" <<'EOF'
import ctypes, sys

xlib = ctypes.cdll.LoadLibrary("libX11.so.6")
xlib.XOpenDisplay.restype = ctypes.c_void_p
xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
xlib.XInternAtom.restype = ctypes.c_ulong
xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
xlib.XFlush.argtypes = [ctypes.c_void_p]
xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]


display = xlib.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the display")
window = int(sys.argv[1])
event = ClientMessage(type=33, window=window, format=32,
                      message_type=xlib.XInternAtom(display, b"WM_PROTOCOLS", 0))
event.data[0] = xlib.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
xlib.XSendEvent(display, window, 0, 0, ctypes.byref(event))
xlib.XFlush(display)
xlib.XCloseDisplay(display)
EOF
}

# Types $2 into the first field of the dialog $1 (and into its second too when $3 is "twice": a new
# password or PIN) and presses Return.
type_into_dialog() {
  focus_window "$1"
  sleep 0.3
  type_text "$2"
  if [ "${3:-}" = twice ]; then
    xdotool key Tab
    type_text "$2"
  fi
  xdotool key Return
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

# Saves a screenshot of one window as PNG.
screenshot() {
  import -window "$1" "$2"
}

# The colour of one pixel of a picture, as "r,g,b" (0-255).
pixel_rgb() {
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:
}
