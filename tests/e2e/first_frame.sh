#!/usr/bin/env bash
# What the running game shows with no key pressed is, pixel for pixel, the canvas that
# plod_replay draws for frame 0 of an empty script.
#   bash first_frame.sh PLOD PLOD_REPLAY SOURCE_DIR
set -u
PLOD=$1
PLOD_REPLAY=$2
# shellcheck source=lib/x11.bash
source "$(dirname "$0")/lib/x11.bash"
x11_need Xvfb xdpyinfo xdotool xwd convert compare

mkdir -p "$X11_WORK/replay"
echo "1 -" | "$PLOD_REPLAY" --png "$X11_WORK/replay" >/dev/null ||
    fail "plod_replay --png failed"
expected="$X11_WORK/replay/frame-000000.png"
[[ -f $expected ]] || fail "plod_replay wrote no $expected"

x11_start 800x600
x11_start_plod "$PLOD"
x11_find_window "$PLOD_PID"
x11_settled_screenshot "$X11_WORK/screen.png"
if ! differing=$(x11_same_picture "$X11_WORK/screen.png" "$expected"); then
    X11_KEEP=1
    compare "$X11_WORK/screen.png" "$expected" "$X11_WORK/difference.png" 2>/dev/null
    fail "$differing pixels differ from plod_replay's frame 0 (screen.png, replay/, difference.png)"
fi

x11_key "$PLOD_WINDOW" Escape
x11_wait_exit "$PLOD_PID" 1 || fail "still running 1 s after Escape"
[[ $EXIT_STATUS == 0 ]] || fail "Escape ended the game with status $EXIT_STATUS"
echo "PASS"
