#!/usr/bin/env bash
# The real game under Xvfb: it starts full screen, ignores Alt+F4 and a window manager's close
# request, and ends on Escape with status 0; without a display it ends promptly with status 1
# and one line on standard error.
#   bash start_and_escape.sh PLOD PLOD_REPLAY SOURCE_DIR CLOSE_REQUEST
set -u
PLOD=$1
PLOD_REPLAY=$2
CLOSE_REQUEST=${4:-}
# shellcheck source=lib/x11.bash
source "$(dirname "$0")/lib/x11.bash"
x11_need Xvfb xdpyinfo xdotool xwd convert compare
[[ -x $CLOSE_REQUEST ]] || {
    echo "skipped: no close-request client was built (Debian package libx11-dev)" >&2
    exit 77
}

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
    [[ $status == 1 ]] || fail "$what: status $status (want 1)"
    ((seconds < 5)) || fail "$what: took $seconds s to give up (want under 5)"
    [[ $(wc -l <"$X11_WORK/nodisplay.err") == 1 ]] ||
        fail "$what: $(wc -l <"$X11_WORK/nodisplay.err") lines on standard error (want 1):" \
            "$(cat "$X11_WORK/nodisplay.err")"
    grep -q '^plod: cannot open the display: .' "$X11_WORK/nodisplay.err" ||
        fail "$what: the message $(cat "$X11_WORK/nodisplay.err")" \
            "(want plod: cannot open the display: ...)"
    [[ ! -s $X11_WORK/nodisplay.out ]] ||
        fail "$what: output on standard output (want none): $(cat "$X11_WORK/nodisplay.out")"
done

x11_start 800x600
x11_start_plod "$PLOD"
x11_find_window "$PLOD_PID"
read -r x y width height <<<"$(x11_window_geometry "$PLOD_WINDOW")"
[[ "$x $y $width $height" == "0 0 800 600" ]] ||
    fail "window at $x,$y size ${width}x$height (want 0,0 size 800x600, covering the screen)"
caption=$(xdotool getwindowname "$PLOD_WINDOW")
[[ -z $caption ]] || fail "the window's caption is '$caption' (want none)"

# Alt+F4 is only a key here, with no window manager to turn it into a close request: it does
# nothing.
echo "1 -" >"$X11_WORK/rest.script"
x11_replay_frames "$PLOD_REPLAY" "$X11_WORK/rest.script" "$X11_WORK/rest"
x11_wait_for_picture "$X11_WORK/start.png" "$(x11_replay_frame "$X11_WORK/rest" 0)" \
    "the game at rest before any key" 30
x11_key "$PLOD_WINDOW" alt+F4
# The close request a window manager sends, WM_DELETE_WINDOW, does nothing either. The game takes
# its events in order: once a step started by keys sent after the request shows, the request has
# been taken in, and the game must still be running.
"$CLOSE_REQUEST" "$PLOD_WINDOW" 2>"$X11_WORK/close.err" ||
    fail "the close request was not sent: $(cat "$X11_WORK/close.err")"
x11_keydown "$PLOD_WINDOW" Right
x11_key "$PLOD_WINDOW" f
x11_wait_for_change "$X11_WORK/start.png" "$X11_WORK/step.png" 20 ||
    fail "the screen still showed the first frame 20 s after the close request and a step's" \
        "keys (want a step)"
x11_keyup "$PLOD_WINDOW" Right
if ! kill -0 "$PLOD_PID" 2>/dev/null; then
    wait "$PLOD_PID"
    fail "the close request ended the game with status $? (want: still running)"
fi

x11_escape_ends "$PLOD_PID" "$PLOD_WINDOW"
echo "PASS"
