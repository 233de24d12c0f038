#!/usr/bin/env bash
# An X server killed while the game starts ends it as a display that cannot be opened does:
# status 1 and one line on standard error, never a crash. The kill comes at moments spread over
# the start-up, and soon after the game has loaded the GL library to make its renderer, where the
# GL driver used to crash on the replies that never came (in most such runs). A server killed
# once the game runs is left to Xlib: status 1 and Xlib's own one line.
#   bash server_dies_at_start.sh PLOD PLOD_REPLAY SOURCE_DIR
set -u
PLOD=$1
# shellcheck source=lib/x11.bash
source "$(dirname "$0")/lib/x11.bash"
x11_need Xvfb xdpyinfo

# Moments in ms after the game's start, then gl+N: N ms after the GL library is loaded.
moments=(0 100 200 300 400 500 700 1000)
for ms in 0 10 20 30 40 50 60 70 80 100 120 150; do moments+=("gl+$ms"); done

declare -A tally=()
failures=()
for moment in "${moments[@]}"; do
    x11_start 800x600
    x11_start_plod "$PLOD"
    if [[ $moment == gl+* ]]; then
        # Mapped by SDL as it makes the renderer; not within 20 s, the kill comes then.
        for _ in $(seq 4000); do
            grep -q libGLX "/proc/$PLOD_PID/maps" 2>/dev/null && break
            kill -0 "$PLOD_PID" 2>/dev/null || break
            sleep 0.005
        done
    fi
    sleep "$(awk -v ms="${moment#gl+}" 'BEGIN { print ms / 1000 }')"
    x11_kill_server
    x11_wait_exit "$PLOD_PID" 20 || fail "at $moment: the game still runs 20 s after its X server died"
    lines=$(wc -l <"$X11_WORK/plod.err")
    line=$(head -n1 "$X11_WORK/plod.err")
    if [[ $EXIT_STATUS == 1 && $lines == 1 &&
        ($line == "plod: cannot open the display: "?* || $line == "X connection to "*" broken"*) ]]; then
        outcome="status 1, one line: ${line%%:*}: ${line#*: }"
    else
        outcome="status $EXIT_STATUS, $lines lines"
        failures+=("at $moment: status $EXIT_STATUS (want 1) and $lines lines (want 1): $(tr '\n' '|' <"$X11_WORK/plod.err")")
    fi
    tally[$outcome]=$((${tally[$outcome]:-0} + 1))
done

for outcome in "${!tally[@]}"; do echo "${tally[$outcome]} of ${#moments[@]}: $outcome"; done
((${#failures[@]} == 0)) || fail "${#failures[@]} of ${#moments[@]} runs did not end in one line:" \
    "$(printf '\n  %s' "${failures[@]}")"
echo "PASS"
