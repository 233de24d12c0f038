#!/usr/bin/env bash
# The intervals between the real game's presents while the animal walks under Xvfb: holding Right
# and tapping F and D in turn, 0.4 s apart, for SECONDS (default 10). Not a test: run by hand,
# more than once, and compare with another build measured the same way at about the same time.
#   bash bench/present_times.sh PATH/TO/plod [SECONDS]
# An LD_PRELOAD shim (present_log.cpp, built here) logs the time of each SDL_RenderPresent. A
# clock-paced game leaves an unchanged frame unsent, so a gap within 2 ms of two or more whole
# slots is most likely a frame that did not change; those gaps are counted apart from the late ones.
set -u
PLOD=${1:?usage: bash bench/present_times.sh PATH/TO/plod [SECONDS]}
SECONDS_WALK=${2:-10}
BENCH_DIR=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../tests/e2e/lib/x11.bash
source "$BENCH_DIR/../tests/e2e/lib/x11.bash"
x11_need Xvfb xdpyinfo xdotool

shim="$X11_WORK/present_log.so"
# The loader splits LD_PRELOAD at spaces and colons, and no quoting helps.
[[ $shim != *[[:space:]:]* ]] ||
    fail "LD_PRELOAD cannot name $shim: set TMPDIR to a folder whose path has no space"
"${CXX:-c++}" -O2 -shared -fPIC -o "$shim" "$BENCH_DIR/present_log.cpp" -ldl ||
    fail "cannot build the present shim"
log="$X11_WORK/presents.txt"

echo "load before: $(cat /proc/loadavg)"
x11_start 800x600
x11_start_plod env LD_PRELOAD="$shim" PLOD_PRESENT_LOG="$log" "$PLOD"
x11_find_window "$PLOD_PID"
sleep 1
start=$(date +%s%N)
x11_keydown "$PLOD_WINDOW" Right
taps=$(awk -v s="$SECONDS_WALK" 'BEGIN { print int(s / 0.4) }')
for ((i = 0; i < taps; i++)); do
    if ((i % 2 == 0)); then x11_key "$PLOD_WINDOW" f; else x11_key "$PLOD_WINDOW" d; fi
    sleep 0.4
done
x11_keyup "$PLOD_WINDOW" Right
end=$(date +%s%N)
x11_key "$PLOD_WINDOW" Escape
x11_wait_exit "$PLOD_PID" 1 || fail "still running 1 s after Escape"
echo "load after:  $(cat /proc/loadavg)"

# The presents made while walking: from the first tap to the last. Each interval is also taken
# as a whole number of slots (at least one) and its distance from that.
awk -v a="$start" -v b="$end" -v slot=16666666.667 '
    $1 >= a && $1 <= b { t[n++] = $1 }
    END {
        if (n < 2) { print "fewer than two presents while walking"; exit 1 }
        for (i = 1; i < n; i++) {
            d = t[i] - t[i - 1]; sum += d; if (d > max) max = d
            k = int(d / slot + 0.5); if (k < 1) k = 1; slots += k
            off = d - k * slot; if (off < 0) off = -off
            if (off > worst) worst = off
            if (d > 25e6) { if (k >= 2 && off <= 2e6) skipped++; else late++; list = list sprintf(" %.1f", d / 1e6) }
        }
        printf "%d presents in %.2f s: mean interval %.3f ms, max %.3f ms, %.3f ms a slot\n", n, (t[n - 1] - t[0]) / 1e9, sum / (n - 1) / 1e6, max / 1e6, (t[n - 1] - t[0]) / slots / 1e6
        printf "intervals over 25 ms: %d late, %d within 2 ms of whole slots (unchanged frames not sent);" \
            " worst distance from whole slots %.3f ms\n", late, skipped, worst / 1e6
        if (list != "") printf "over 25 ms (ms):%s\n", list
    }' "$log"
