#!/usr/bin/env bash
# The real game under Xvfb: it starts full screen, ignores Alt+F4 and ends on Escape with status
# 0; without a display it ends with status 1 and one line on standard error.
#   bash start_and_escape.sh PLOD PLOD_REPLAY SOURCE_DIR
set -u
PLOD=$1
# shellcheck source=lib/x11.bash
source "$(dirname "$0")/lib/x11.bash"

# No display at all: no X server named, and SDL left to its own choice of driver.
env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER \
    timeout 10 "$PLOD" >"$X11_WORK/nodisplay.out" 2>"$X11_WORK/nodisplay.err"
status=$?
[[ $status == 1 ]] || fail "without a display: status $status, not 1"
[[ $(wc -l <"$X11_WORK/nodisplay.err") == 1 ]] ||
    fail "without a display: not one line on stderr: $(cat "$X11_WORK/nodisplay.err")"
grep -q '^plod: cannot open the display: .' "$X11_WORK/nodisplay.err" ||
    fail "without a display: unexpected message: $(cat "$X11_WORK/nodisplay.err")"
[[ ! -s $X11_WORK/nodisplay.out ]] || fail "without a display: output on stdout"

x11_start 800x600
x11_start_plod "$PLOD"
x11_find_window "$PLOD_PID"
read -r x y width height <<<"$(x11_window_geometry "$PLOD_WINDOW")"
[[ "$x $y $width $height" == "0 0 800 600" ]] ||
    fail "window at $x,$y size ${width}x$height, not covering the 800x600 screen"
[[ -z $(xdotool getwindowname "$PLOD_WINDOW") ]] || fail "the window has a caption"

# A close request by key does nothing.
sleep 0.3
x11_key "$PLOD_WINDOW" alt+F4
sleep 0.3
kill -0 "$PLOD_PID" 2>/dev/null || fail "Alt+F4 ended the game"

x11_key "$PLOD_WINDOW" Escape
x11_wait_exit "$PLOD_PID" 1 || fail "still running 1 s after Escape"
[[ $EXIT_STATUS == 0 ]] || fail "Escape ended the game with status $EXIT_STATUS"
[[ ! -s $X11_WORK/plod.err ]] || fail "the game wrote to stderr: $(cat "$X11_WORK/plod.err")"
echo "PASS"
