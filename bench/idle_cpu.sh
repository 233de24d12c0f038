#!/usr/bin/env bash
# CPU time of the real game left idle under Xvfb, as a share of one core. Not a test: run by hand.
#   bash bench/idle_cpu.sh PATH/TO/plod [SECONDS]    (default 10 s)
set -u
PLOD=${1:?usage: bash bench/idle_cpu.sh PATH/TO/plod [SECONDS]}
SECONDS_IDLE=${2:-10}
# shellcheck source=../tests/e2e/lib/x11.bash
source "$(dirname "$0")/../tests/e2e/lib/x11.bash"

x11_start 800x600
x11_start_plod "$PLOD"
x11_find_window "$PLOD_PID"
sleep 1  # start-up (decoding the pictures, the first presents) is not idling

hz=$(getconf CLK_TCK)
before=$(cpu_ticks "$PLOD_PID") || fail "the game ended during start-up"
start=$(date +%s.%N)
sleep "$SECONDS_IDLE"
after=$(cpu_ticks "$PLOD_PID") || fail "the game ended while idle"
end=$(date +%s.%N)

awk -v t=$((after - before)) -v hz="$hz" -v a="$start" -v b="$end" 'BEGIN {
    wall = b - a; cpu = t / hz
    printf "plod idle under Xvfb: %.2f s of CPU in %.2f s, %.1f%% of one core\n", cpu, wall, 100 * cpu / wall
}'
x11_key "$PLOD_WINDOW" Escape
x11_wait_exit "$PLOD_PID" 1 || fail "still running 1 s after Escape"
