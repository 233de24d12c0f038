#!/usr/bin/env bash
# The private X server of these tests does not reset itself when its last client leaves: a reset
# clears what clients left on the root window, and cuts off a client that is connecting just
# then, which fails to open the display (the game among them, under load).
#   bash server_keeps_state.sh PLOD PLOD_REPLAY SOURCE_DIR
set -u
# shellcheck source=lib/x11.bash
source "$(dirname "$0")/lib/x11.bash"
x11_need Xvfb xdpyinfo xprop

x11_start 800x600
# Each xprop is the only client while it runs.
xprop -root -f PLOD_MARK 8s -set PLOD_MARK kept || fail "cannot set a root window property"
for run in 1 2 3; do
    mark=$(xprop -root PLOD_MARK) || fail "cannot open the display after a client left"
    [[ $mark == 'PLOD_MARK(STRING) = "kept"' ]] ||
        fail "the server reset itself when its last client left ($mark)"
done
echo "PASS"
