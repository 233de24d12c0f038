#!/usr/bin/env bash
# SIGINT (Ctrl-C in the terminal that started the game), SIGTERM and SIGHUP (the terminal closed)
# end the real game under Xvfb promptly (within 10 s on a loaded machine), the display closed on the way out, and it dies of
# the signal: status 130, 143 and 129 as a shell reports them. Xvfb has no second mode to switch
# to, so that the mode is put back on a real screen is not seen here; that the window is closed
# before the signal's death is what the backend's own test checks (SdlBackendSignals).
#   bash stop_signals.sh PLOD PLOD_REPLAY SOURCE_DIR
set -u
PLOD=$1
# shellcheck source=lib/x11.bash
source "$(dirname "$0")/lib/x11.bash"
x11_need Xvfb xdpyinfo xdotool

x11_start 800x600
for signal in INT TERM HUP; do
    # A script's background job starts with SIGINT ignored, a nohup one with SIGHUP ignored, and
    # the game leaves an ignored signal so; a game started from a terminal has the default
    # action, as here.
    x11_start_plod env --default-signal=INT,HUP "$PLOD"
    x11_find_window "$PLOD_PID"
    sleep 0.5
    kill -s "$signal" "$PLOD_PID"
    x11_wait_exit "$PLOD_PID" 10 || fail "still running 10 s after SIG$signal (want: ended)"
    expected=$((128 + $(kill -l "$signal")))
    [[ $EXIT_STATUS == "$expected" ]] ||
        fail "SIG$signal ended the game with status $EXIT_STATUS (want $expected)"
    [[ ! -s $X11_WORK/plod.err ]] ||
        fail "the game wrote to standard error (want nothing): $(cat "$X11_WORK/plod.err")"
done
echo "PASS"
