#!/usr/bin/env bash
# Holding the right arrow and tapping F and D in turn, sent through the X server, walks the
# animal to the right, and the screen then shows, pixel for pixel, the last canvas that
# plod_replay draws for the same taps.
#   bash walk_right.sh PLOD PLOD_REPLAY SOURCE_DIR
set -u
# shellcheck source=lib/x11.bash
source "$(dirname "$0")/lib/x11.bash"
x11_need Xvfb xdpyinfo xdotool xwd convert compare identify
x11_walk_test "$1" "$2" Right "f d f d f d f d"
