#!/usr/bin/env bash
# Keys reach the game through the X server: holding the right arrow and pressing F and D in turn
# walks the animal to the right.
#   bash walk_right.sh PLOD PLOD_REPLAY SOURCE_DIR
set -u
PLOD=$1
# shellcheck source=lib/x11.bash
source "$(dirname "$0")/lib/x11.bash"

x11_start 800x600
x11_start_plod "$PLOD"
x11_find_window "$PLOD_PID"
x11_settled_screenshot "$X11_WORK/before.png"
# A row through the body: its left edge is where the animal is.
row=480
before=$(x11_first_dark_x "$X11_WORK/before.png" $row)
[[ -n $before ]] || { X11_KEEP=1; fail "no animal in row $row"; }

x11_keydown "$PLOD_WINDOW" Right
for _ in 1 2 3 4; do
    x11_key "$PLOD_WINDOW" f
    sleep 0.4
    x11_key "$PLOD_WINDOW" d
    sleep 0.4
done
x11_keyup "$PLOD_WINDOW" Right
x11_settled_screenshot "$X11_WORK/after.png"
after=$(x11_first_dark_x "$X11_WORK/after.png" $row)
((after >= before + 20)) ||
    { X11_KEEP=1; fail "the body's left edge went from x $before to x ${after:-none}, not 20 px right"; }

x11_key "$PLOD_WINDOW" Escape
x11_wait_exit "$PLOD_PID" 1 || fail "still running 1 s after Escape"
[[ $EXIT_STATUS == 0 ]] || fail "Escape ended the game with status $EXIT_STATUS"
echo "PASS: the body moved from x $before to x $after"
