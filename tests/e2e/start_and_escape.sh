#!/usr/bin/env bash
# The real game under Xvfb: it starts full screen, ignores Alt+F4 and ends on Escape with status
# 0; without a display it ends promptly with status 1 and one line on standard error.
#   bash start_and_escape.sh PLOD PLOD_REPLAY SOURCE_DIR
set -u
PLOD=$1
# shellcheck source=lib/x11.bash
source "$(dirname "$0")/lib/x11.bash"
x11_need Xvfb xdpyinfo xdotool

# No display at all: no X server named, and SDL left to its own choice of driver, whether
# SDL_VIDEODRIVER is unset or set but empty. It says so at once rather than run on a driver that
# shows nothing.
for driver in unset empty; do
    if [[ $driver == unset ]]; then setting=(-u SDL_VIDEODRIVER); else setting=(SDL_VIDEODRIVER=); fi
    start=$(date +%s%N)
    env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR "${setting[@]}" \
        timeout 10 "$PLOD" >"$X11_WORK/nodisplay.out" 2>"$X11_WORK/nodisplay.err"
    status=$?
    seconds=$((($(date +%s%N) - start) / 1000000000))
    what="without a display, SDL_VIDEODRIVER $driver"
    [[ $status == 1 ]] || fail "$what: status $status, not 1"
    ((seconds < 5)) || fail "$what: took $seconds s to give up"
    [[ $(wc -l <"$X11_WORK/nodisplay.err") == 1 ]] ||
        fail "$what: not one line on stderr: $(cat "$X11_WORK/nodisplay.err")"
    grep -q '^plod: cannot open the display: .' "$X11_WORK/nodisplay.err" ||
        fail "$what: unexpected message: $(cat "$X11_WORK/nodisplay.err")"
    [[ ! -s $X11_WORK/nodisplay.out ]] || fail "$what: output on stdout"
done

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
