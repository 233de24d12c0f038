#!/usr/bin/env bash
# CPU time of the real game left idle under Xvfb, as a share of one core: RUNS measurements of
# SECONDS each (default 1 of 10 s), each in a fresh game, and their median. Not a test: run by
# hand, and say what else the machine was running (the load is printed).
#   bash bench/idle_cpu.sh PATH/TO/plod [SECONDS] [RUNS]
set -u
PLOD=${1:?usage: bash bench/idle_cpu.sh PATH/TO/plod [SECONDS] [RUNS]}
SECONDS_IDLE=${2:-10}
RUNS=${3:-1}
# shellcheck source=../tests/e2e/lib/x11.bash
source "$(dirname "$0")/../tests/e2e/lib/x11.bash"
x11_need Xvfb xdpyinfo xdotool

echo "load before: $(cat /proc/loadavg)"
x11_start 800x600
hz=$(getconf CLK_TCK)
shares=()
for ((run = 0; run < RUNS; run++)); do
    x11_start_plod "$PLOD"
    x11_find_window "$PLOD_PID"
    sleep 1  # start-up (decoding the artwork, the first presents) is not idling

    before=$(cpu_ticks "$PLOD_PID") || fail "the game ended during start-up"
    start=$(date +%s.%N)
    sleep "$SECONDS_IDLE"
    after=$(cpu_ticks "$PLOD_PID") || fail "the game ended while idle"
    end=$(date +%s.%N)

    share=$(awk -v t=$((after - before)) -v hz="$hz" -v a="$start" -v b="$end" 'BEGIN {
        wall = b - a; cpu = t / hz
        printf "%.1f", 100 * cpu / wall
        printf "plod idle under Xvfb: %.2f s of CPU in %.2f s, %.1f%% of one core\n", cpu, wall, 100 * cpu / wall > "/dev/stderr"
    }')
    shares+=("$share")
    x11_key "$PLOD_WINDOW" Escape
    x11_wait_exit "$PLOD_PID" 1 || fail "still running 1 s after Escape"
done
echo "load after:  $(cat /proc/loadavg)"
if ((RUNS > 1)); then
    printf '%s\n' "${shares[@]}" | sort -n |
        awk '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
              printf "median of %d: %.1f%% of one core\n", NR, m }'
fi
