#!/usr/bin/env bash
# Keys sent through the X server make the animal over-stretch its right leg, fall, and get up
# again by pulling in first the right leg, then the left; at each resting moment on the way the
# screen shows, pixel for pixel, the canvas that plod_replay draws for the same keys.
#   bash fall_and_get_up.sh PLOD PLOD_REPLAY SOURCE_DIR
set -u
PLOD=$1
PLOD_REPLAY=$2
# shellcheck source=lib/x11.bash
source "$(dirname "$0")/lib/x11.bash"
x11_need Xvfb xdpyinfo xdotool xwd convert compare

# The replay script, built line by line; frames counts the frames so far. Only every tenth frame
# is drawn, and a resting line is stretched to end on one of them.
script="$X11_WORK/fall.script"
: >"$script"
frames=0
every=10
replay_line() {
    echo "$*" >>"$script"
    frames=$((frames + $1))
}
replay_rest() {
    local keys=$1 count=$2
    while (((frames + count - 1) % every != 0)); do count=$((count + 1)); done
    replay_line "$count" "$keys"
}
# Two fully held outward steps of the right leg: each lift ends after 31 frames with F held, and
# the step is planted at frame 64, before the next press. The second leaves overreach 17.
for _ in 1 2; do
    replay_line 1 RF F
    replay_line 71 RF
    replay_rest R 36
done
standing=$((frames - 1))
# A third step: its lift reaches height 39 with overreach 17, which is a fall within the lift's
# first ten frames whatever F does; the fall's catch-up, splay and sinking take 17 frames.
replay_line 1 RF F
replay_line 17 RF
replay_rest - 90
fallen=$((frames - 1))
# The right leg's full pull takes 3 frames per pixel, about 90; held well past it, it does not
# slip back.
replay_line 1 F F
replay_line 149 F
replay_rest - 18
pulled=$((frames - 1))
# The left leg's pull ends when the animal stands up, before the pull's own end.
replay_line 1 D D
replay_line 149 D
replay_rest - 60

x11_replay_frames "$PLOD_REPLAY" "$script" "$X11_WORK/replay" --every $every
echo "1 -" >"$X11_WORK/rest.script"
x11_replay_frames "$PLOD_REPLAY" "$X11_WORK/rest.script" "$X11_WORK/rest"
states="$X11_WORK/replay/states.txt"
# Fields of a state line: 2 posture, 9 and 20 the left and right leg's overreach.
state() { awk -v n="$1" -v f="$2" '$1 == n { print $f }' "$states"; }
path=$(awk 'NR == 1 || $2 != last { printf "%s%s", sep, $2; sep = " "; last = $2 }' "$states")
[[ $path == "0 1 0" ]] ||
    fail "the replay's posture went $path (want 0 1 0: upright, fallen, upright)"
[[ $(state $standing 2) == 0 && $(state $standing 20) == 17 &&
    $(state $fallen 2) == 1 && $(state $pulled 2) == 1 ]] ||
    fail "the replay's posture and right overreach at frame $standing: $(state $standing 2)" \
        "$(state $standing 20) (want 0 17); its posture at $fallen and $pulled:" \
        "$(state $fallen 2) $(state $pulled 2) (want 1 1)"
last=$(tail -n1 "$states" | cut -d' ' -f1)
[[ $(state "$last" 9) == 0 && $(state "$last" 20) == 0 ]] ||
    fail "the replay's last frame still has overreach (want 0 and 0): $(tail -n1 "$states")"

x11_start 800x600
x11_start_plod "$PLOD"
x11_find_window "$PLOD_PID"
# No key before the game shows its first frame: the focus that its new window gets lets go of
# every key held until then.
x11_wait_for_picture "$X11_WORK/start.png" "$(x11_replay_frame "$X11_WORK/rest" 0)" \
    "the game at rest before any key" 30
w=$PLOD_WINDOW

# The same keys, with time to spare at 60 frames a second: F held 1.2 s, well past the lift's
# 31 frames, and pressed again 1.8 s later, well after the step's 65.
x11_keydown "$w" Right
for _ in 1 2; do
    x11_keydown "$w" f
    sleep 1.2
    x11_keyup "$w" f
    sleep 0.6
done
x11_wait_for_picture "$X11_WORK/standing.png" "$(x11_replay_frame "$X11_WORK/replay" $standing)" \
    "standing over-stretched after two held steps" 30

# The fall comes within ten frames of the press; the fallen animal is still after 17 more.
x11_keydown "$w" f
sleep 0.3
x11_keyup "$w" f
x11_keyup "$w" Right
sleep 1.5
x11_wait_for_picture "$X11_WORK/fallen.png" "$(x11_replay_frame "$X11_WORK/replay" $fallen)" \
    "fallen after the third step" 30
x11_same_picture "$X11_WORK/fallen.png" "$X11_WORK/standing.png" >/dev/null &&
    { X11_KEEP=1; fail "the fallen picture is the standing one (want them to differ)"; }

# Each pull is held 3 s, twice what it takes; the arrows and the other leg key are up.
x11_keydown "$w" f
sleep 3
x11_keyup "$w" f
sleep 0.3
x11_wait_for_picture "$X11_WORK/pulled.png" "$(x11_replay_frame "$X11_WORK/replay" $pulled)" \
    "the right leg pulled in" 30

x11_keydown "$w" d
sleep 3
x11_keyup "$w" d
x11_wait_for_picture "$X11_WORK/up.png" "$(x11_replay_last_frame "$X11_WORK/replay")" \
    "standing up again" 30

x11_escape_ends "$PLOD_PID" "$w"
echo "PASS: fell at the third step and stood up again, as in the replay"
