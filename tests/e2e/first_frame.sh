#!/usr/bin/env bash
# What the running game shows with no key pressed is, pixel for pixel, the canvas that
# plod_replay draws for frame 0 of the script `1 -`: one frame with no key.
#   bash first_frame.sh PLOD PLOD_REPLAY SOURCE_DIR
set -u
PLOD=$1
PLOD_REPLAY=$2
# shellcheck source=lib/x11.bash
source "$(dirname "$0")/lib/x11.bash"
x11_need Xvfb xdpyinfo xdotool xwd convert compare

mkdir -p "$X11_WORK/replay"
echo "1 -" >"$X11_WORK/rest.script"
x11_replay_frames "$PLOD_REPLAY" "$X11_WORK/rest.script" "$X11_WORK/replay"
expected=$(x11_replay_frame "$X11_WORK/replay" 0)

x11_start 800x600
x11_start_plod "$PLOD"
x11_find_window "$PLOD_PID"
x11_wait_for_picture "$X11_WORK/screen.png" "$expected" "the game's first frame" 30

x11_escape_ends "$PLOD_PID" "$PLOD_WINDOW"
echo "PASS"
