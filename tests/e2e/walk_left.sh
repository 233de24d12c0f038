#!/usr/bin/env bash
# Holding the left arrow and tapping D and F in turn, sent through the X server, walks the
# animal to the left, and the screen then shows, pixel for pixel, the last canvas that
# plod_replay draws for the same taps.
#   bash walk_left.sh PLOD PLOD_REPLAY SOURCE_DIR
set -u
PLOD=$1
PLOD_REPLAY=$2
# shellcheck source=lib/x11.bash
source "$(dirname "$0")/lib/x11.bash"

# One tap every 0.45 s, 27 frames.
keys="d f d f d f d f"
x11_tap_walk_script Left "$keys" 27 >"$X11_WORK/walk.script"
x11_replay_frames "$PLOD_REPLAY" "$X11_WORK/walk.script" "$X11_WORK/replay"
expected=$(x11_replay_last_frame "$X11_WORK/replay")

x11_start 800x600
x11_start_plod "$PLOD"
x11_find_window "$PLOD_PID"
x11_settled_screenshot "$X11_WORK/before.png"
# A row through the body: its left edge is where the animal is.
row=480
before=$(x11_first_dark_x "$X11_WORK/before.png" $row)
[[ -n $before ]] || { X11_KEEP=1; fail "no animal in row $row"; }

x11_tap_walk "$PLOD_WINDOW" Left "$keys" 0.45
# The last step goes on for 31 frames after its tap.
sleep 0.3
x11_settled_screenshot "$X11_WORK/after.png"
after=$(x11_first_dark_x "$X11_WORK/after.png" $row)
if [[ -z $after ]] || ((after > before - 20)); then
    X11_KEEP=1
    fail "the body's left edge went from x $before to x ${after:-none}, not 20 px left"
fi
x11_require_same_picture "$X11_WORK/after.png" "$expected" "after the walk"

x11_key "$PLOD_WINDOW" Escape
x11_wait_exit "$PLOD_PID" 1 || fail "still running 1 s after Escape"
[[ $EXIT_STATUS == 0 ]] || fail "Escape ended the game with status $EXIT_STATUS"
echo "PASS: the body moved from x $before to x $after, as in the replay"
