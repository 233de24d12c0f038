#!/usr/bin/env bash
# Replay throughput in frames per second: a long script of random keys without pictures, and a
# short one with every frame written as a PNG. Not a test: run by hand.
#   bash bench/replay_bench.sh PATH/TO/plod_replay [FRAMES [PNG_FRAMES]]
# (defaults 300000 and 3000). The scripts come from a fixed seed, so two runs, or two builds of
# the tool, replay the same keys.
set -euo pipefail
REPLAY=${1:?usage: bash bench/replay_bench.sh PATH/TO/plod_replay [FRAMES [PNG_FRAMES]]}
FRAMES=${2:-300000}
PNG_FRAMES=${3:-3000}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Instructions of 1 to 40 frames, each holding a random set of F, D and the arrows and pressing
# F or D now and then: the animal walks, stretches, falls and gets up. No Escape, so every
# frame runs.
make_script() {
    awk -v frames="$1" -v seed="$2" 'BEGIN {
        srand(seed)
        split("F D L R", keys, " ")
        left = frames
        while (left > 0) {
            count = 1 + int(rand() * 40)
            if (count > left) count = left
            held = ""
            for (k = 1; k <= 4; ++k) if (rand() < 0.35) held = held keys[k]
            if (held == "") held = "-"
            r = rand()
            presses = r < 0.3 ? "F" : r < 0.6 ? "D" : r < 0.65 ? "FD" : ""
            print count, held, presses
            left -= count
        }
    }'
}

# Seconds of wall time for one run of the tool with the given arguments on the given script.
time_run() {
    local script=$1
    shift
    local start end
    start=$(date +%s.%N)
    "$REPLAY" "$@" < "$script" > "$work/out"
    end=$(date +%s.%N)
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }'
}

make_script "$FRAMES" 1 > "$work/long.script"
make_script "$PNG_FRAMES" 2 > "$work/short.script"
mkdir "$work/png"

report() {
    awk -v what="$1" -v n="$2" -v s="$3" \
        'BEGIN { printf "%-34s %8d frames in %8.3f s: %10.0f frames/s\n", what, n, s, n / s }'
}

seconds=$(time_run "$work/long.script")
report "state lines only" "$FRAMES" "$seconds"
seconds=$(time_run "$work/short.script" --png "$work/png")
report "state lines and every frame's PNG" "$PNG_FRAMES" "$seconds"
