#!/usr/bin/env bash
# The replay tool's memory for a long script, in bytes a script line: the peak resident size of
# a run over LINES lines (default 10000000) less that of a one-line run, divided by LINES. The
# script's first line presses Escape, so the tool reads and holds every line but runs one frame.
# Not a test: run by hand. Needs GNU time (/usr/bin/time, the Debian package "time").
#   bash bench/replay_memory.sh PATH/TO/plod_replay [LINES]
set -euo pipefail
REPLAY=${1:?usage: bash bench/replay_memory.sh PATH/TO/plod_replay [LINES]}
LINES=${2:-10000000}
[[ -x /usr/bin/time ]] || { echo "replay_memory.sh needs GNU time at /usr/bin/time" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
{
    echo "1 - E"
    awk -v lines="$LINES" 'BEGIN { split("- F FD LR DLR", keys, " ")
        for (i = 0; i < lines; ++i) print 1 + i % 40, keys[1 + i % 5], (i % 3 == 0 ? "F" : "") }'
} > "$work/long.script"
echo "1 - E" > "$work/short.script"

# Peak resident size in KiB of one run on the given script.
peak_kib() { /usr/bin/time -f %M "$REPLAY" < "$1" 2>&1 >/dev/null | tail -n 1; }

long=$(peak_kib "$work/long.script")
short=$(peak_kib "$work/short.script")
awk -v long="$long" -v short="$short" -v lines="$LINES" -v bytes="$(wc -c < "$work/long.script")" \
    'BEGIN { printf "%d lines (%.1f bytes of text a line): peak %d KiB, %.1f bytes a line held\n",
             lines, bytes / lines, long, (long - short) * 1024 / lines }'
