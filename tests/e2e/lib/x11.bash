# shellcheck shell=bash
# shellcheck disable=SC2034  # X11_KEEP, EXIT_STATUS, PLOD_WINDOW are for the scripts
# Shared functions for the end-to-end scripts: a private X server, the real game in it, keys,
# screenshots. Source it; every process started here is ended by the EXIT trap it installs.
#
#     source "$(dirname "$0")/lib/x11.bash"
#     x11_need Xvfb xdpyinfo xdotool
#     x11_start 800x600
#     x11_start_plod "$PLOD"; x11_find_window "$PLOD_PID"
#     x11_key "$PLOD_WINDOW" Escape; x11_wait_exit "$PLOD_PID" 1

X11_PIDS=()       # processes to end on exit, newest last
X11_WORK=$(mktemp -d "${TMPDIR:-/tmp}/plod-e2e.XXXXXX")
X11_KEEP=0        # set to 1 to keep X11_WORK, e.g. for pictures of a failure

# In a sanitizer build the system's D-Bus library, which SDL loads, leaves memory behind at exit;
# that is not the game's leak, and it would turn the exit status into 1. (The quotes keep a space
# in the path from ending the option.)
printf 'leak:libdbus-1.so\n' >"$X11_WORK/lsan.supp"
export LSAN_OPTIONS="suppressions='$X11_WORK/lsan.supp':print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

x11_cleanup() {
    local i pid
    for ((i = ${#X11_PIDS[@]} - 1; i >= 0; i--)); do
        pid=${X11_PIDS[i]}
        kill -0 "$pid" 2>/dev/null || continue
        kill -TERM "$pid" 2>/dev/null
        for _ in 1 2 3 4 5 6 7 8 9 10; do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    if [[ $X11_KEEP == 1 ]]; then
        echo "kept: $X11_WORK" >&2
    else
        rm -rf "$X11_WORK"
    fi
}
trap x11_cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Ends the script with 77, which the test runner counts as skipped, when any COMMAND is missing,
# naming each with the Debian package that gives it: a machine without an X server (a packager's
# build, say) cannot run these tests, and a screenshot taken without ImageMagick would only fail
# later with no word of a package. tools/install_packages.sh test installs them all.
x11_need() {
    local command package missing=0
    for command in "$@"; do
        command -v "$command" >/dev/null 2>&1 && continue
        case $command in
        Xvfb) package=xvfb ;;
        xdotool) package=xdotool ;;
        xdpyinfo | xprop) package=x11-utils ;;
        xwd) package=x11-apps ;;
        convert | compare | identify) package=imagemagick ;;
        *) package="" ;;
        esac
        echo "skipped: $command is missing${package:+ (Debian package $package)}" >&2
        missing=1
    done
    ((missing == 0)) || exit 77
}

# Starts Xvfb with one screen of GEOMETRY (WIDTHxHEIGHT, 24-bit) on a display number it picks
# itself among the free ones, and exports DISPLAY once clients can talk to it. -noreset: by
# default the server resets itself whenever its last running client leaves (the readiness probe
# below, the game between two runs, each xdotool) and cuts off a client whose connection it has
# taken but not yet set up, which then cannot open the display.
x11_start() {
    local geometry=$1 number_file="$X11_WORK/display" pid
    : >"$number_file"
    Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 "${geometry}x24" 3>"$number_file" \
        >"$X11_WORK/xvfb.log" 2>&1 &
    pid=$!
    X11_PIDS+=("$pid")
    X11_SERVER_PID=$pid
    for _ in $(seq 100); do
        [[ -s $number_file ]] && break
        kill -0 "$pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$X11_WORK/xvfb.log")"
        sleep 0.1
    done
    [[ -s $number_file ]] || fail "Xvfb gave no display number within 10 s"
    DISPLAY=":$(head -n1 "$number_file")"
    export DISPLAY
    for _ in $(seq 100); do
        xdpyinfo >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    fail "cannot talk to Xvfb on $DISPLAY"
}

# Kills the X server x11_start started last, at once (SIGKILL), and removes the lock and socket
# that it leaves behind.
x11_kill_server() {
    local number=${DISPLAY#:}
    kill -KILL "$X11_SERVER_PID" 2>/dev/null
    wait "$X11_SERVER_PID" 2>/dev/null
    rm -f "/tmp/.X$number-lock" "/tmp/.X11-unix/X$number"
}

# Starts the game in the background: PLOD_PID, its output in $X11_WORK/plod.out and .err.
x11_start_plod() {
    "$@" >"$X11_WORK/plod.out" 2>"$X11_WORK/plod.err" &
    PLOD_PID=$!
    X11_PIDS+=("$PLOD_PID")
}

# Sets PLOD_WINDOW to the window of process PID, waiting up to 10 s for it to be mapped.
x11_find_window() {
    local pid=$1
    for _ in $(seq 100); do
        PLOD_WINDOW=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n1)
        [[ -n $PLOD_WINDOW ]] && return 0
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid"
            fail "process $pid ended with status $? before it showed a window:" \
                "$(cat "$X11_WORK/plod.err" 2>/dev/null)"
        fi
        sleep 0.1
    done
    fail "no window of process $pid within 10 s"
}

# Prints the window's X Y WIDTH HEIGHT.
x11_window_geometry() {
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$1")"
    echo "$X $Y $WIDTH $HEIGHT"
}

# Sends key strokes (xdotool names: Escape, Right, f, alt+F4) to a window.
x11_key() {
    local window=$1
    shift
    xdotool key --window "$window" "$@"
}
x11_keydown() { xdotool keydown --window "$1" "$2"; }
x11_keyup() { xdotool keyup --window "$1" "$2"; }

# Writes the whole X screen to FILE as PNG.
x11_screenshot() {
    xwd -root -silent | convert xwd:- png:"$1" || fail "screenshot failed"
}

# Writes the X screen to FILE once it has stopped changing: shots 0.2 s apart until two agree,
# for at most 10 s. The game shows the same picture in every frame while it is idle.
x11_settled_screenshot() {
    local previous="$X11_WORK/settle.png"
    x11_screenshot "$previous"
    for _ in $(seq 50); do
        sleep 0.2
        x11_screenshot "$1"
        x11_same_picture "$previous" "$1" >/dev/null && return 0
        cp "$1" "$previous"
    done
    fail "the screen did not settle within 10 s"
}

# Prints the colour of pixel (X, Y) of a picture as RRGGBB.
x11_pixel() {
    convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- | sed -n 's/.*#\([0-9A-Fa-f]\{6\}\).*/\1/p' | head -n1
}

# Succeeds when two pictures have the same size and the same colour in every pixel; prints the
# number of differing pixels otherwise.
x11_same_picture() {
    local count
    count=$(compare -metric AE "$1" "$2" null: 2>&1)
    [[ $count == 0 ]] && return 0
    echo "$count"
    return 1
}

# Waits up to SECONDS for process PID to end: sets EXIT_STATUS and succeeds, or fails if it is
# still running then.
x11_wait_exit() {
    local pid=$1 seconds=$2 tries
    tries=$(awk -v s="$seconds" 'BEGIN { print int(s * 50) }')
    for ((i = 0; i < tries; i++)); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.02
    done
    kill -0 "$pid" 2>/dev/null && return 1
    wait "$pid"
    EXIT_STATUS=$?
    return 0
}

# utime + stime of process PID in clock ticks (fields 14 and 15 of /proc/PID/stat, counted after
# the command name, which may hold spaces).
cpu_ticks() {
    local stat
    stat=$(<"/proc/$1/stat") || return 1
    stat=${stat##*) }
    awk '{ print $12 + $13 }' <<<"$stat"
}

# Prints the x of the first pixel in row Y of a picture that is not white, or nothing.
x11_first_dark_x() {
    convert "$1" -crop "$(identify -format %w "$1")x1+0+$2" -depth 8 txt:- |
        awk -F'[ ,:]+' 'NR > 1 && $0 !~ /#FFFFFF/ { print $1; exit }'
}

# Runs PLOD_REPLAY on the key script in file SCRIPT and keeps what it drew: every frame as
# DIR/frame-NNNNNN.png (or those that the further ARGS, such as --every 10, select) and all the
# state lines in DIR/states.txt.
x11_replay_frames() {
    local replay=$1 script=$2 dir=$3
    shift 3
    mkdir -p "$dir"
    "$replay" --png "$dir" "$@" <"$script" >"$dir/states.txt" ||
        fail "plod_replay --png failed on $script"
}

# Prints the file name of frame NUMBER of a replay kept by x11_replay_frames in DIR.
x11_replay_frame() {
    printf '%s/frame-%06d.png\n' "$1" "$2"
}

# Prints the file name of the last frame of a replay kept by x11_replay_frames in DIR (with
# --every, a picture only if its number is a multiple).
x11_replay_last_frame() {
    local last
    last=$(tail -n1 "$1/states.txt" | cut -d' ' -f1)
    [[ -n $last ]] || fail "plod_replay ran no frame ($1/states.txt is empty)"
    x11_replay_frame "$1" "$last"
}

# Fails, keeping the pictures and a difference picture next to SCREEN, unless SCREEN and EXPECTED
# are the same picture; WHAT names the moment in the message.
x11_require_same_picture() {
    local screen=$1 expected=$2 what=$3 differing
    [[ -f $expected ]] || fail "no replay picture $expected"
    if ! differing=$(x11_same_picture "$screen" "$expected"); then
        X11_KEEP=1
        compare "$screen" "$expected" "${screen%.png}-difference.png" 2>/dev/null
        fail "$what: $differing pixels of $screen differ from $expected"
    fi
}

# A walk by taps, as keys for the game and as the replay script with the same steps. Each tap of
# F or D is released within a frame or two, so its step always lifts for the ten frames it gets
# without the key; with the taps of different legs at least 24 frames apart and a leg tapped again
# only once its 31-frame step has ended, the final stance depends only on the sequence of steps.
# ARROW is Left or Right (held throughout), KEYS the leg keys in order, e.g. "f d f d".

# Sends the walk to WINDOW, SECONDS between taps.
x11_tap_walk() {
    local window=$1 arrow=$2 keys=$3 seconds=$4 key
    x11_keydown "$window" "$arrow"
    for key in $keys; do
        x11_key "$window" "$key"
        sleep "$seconds"
    done
    x11_keyup "$window" "$arrow"
}

# Prints the replay script of the walk, FRAMES frames between taps, then enough frames with no
# key for the last step to end and the picture to stay still.
x11_tap_walk_script() {
    local arrow=$1 keys=$2 frames=$3 key held
    held=${arrow:0:1}
    for key in $keys; do
        printf '1 %s %s\n%d %s\n' "$held" "${key^^}" $((frames - 1)) "$held"
    done
    printf '60 -\n'
}

# The walking test for one direction: holding ARROW (Right or Left) and tapping KEYS (such as
# "f d f d") 0.45 s apart walks the animal at least 20 px that way, and the settled screen then
# equals, pixel for pixel, the last canvas plod_replay draws for the same taps 27 frames apart.
x11_walk_test() {
    local plod=$1 replay=$2 arrow=$3 keys=$4 sign expected before after row=480
    if [[ $arrow == Right ]]; then sign=1; else sign=-1; fi
    x11_tap_walk_script "$arrow" "$keys" 27 >"$X11_WORK/walk.script"
    x11_replay_frames "$replay" "$X11_WORK/walk.script" "$X11_WORK/replay"
    expected=$(x11_replay_last_frame "$X11_WORK/replay")

    x11_start 800x600
    x11_start_plod "$plod"
    x11_find_window "$PLOD_PID"
    x11_settled_screenshot "$X11_WORK/before.png"
    # A row through the body: its left edge is where the animal is.
    before=$(x11_first_dark_x "$X11_WORK/before.png" $row)
    [[ -n $before ]] || { X11_KEEP=1; fail "no animal in row $row"; }

    x11_tap_walk "$PLOD_WINDOW" "$arrow" "$keys" 0.45
    # The last step goes on for 31 frames after its tap.
    sleep 0.3
    x11_settled_screenshot "$X11_WORK/after.png"
    after=$(x11_first_dark_x "$X11_WORK/after.png" $row)
    if [[ -z $after ]] || (((after - before) * sign < 20)); then
        X11_KEEP=1
        fail "the body's left edge went from x $before to x ${after:-none}, not 20 px ${arrow,,}"
    fi
    x11_require_same_picture "$X11_WORK/after.png" "$expected" "after the walk"

    x11_key "$PLOD_WINDOW" Escape
    x11_wait_exit "$PLOD_PID" 1 || fail "still running 1 s after Escape"
    [[ $EXIT_STATUS == 0 ]] || fail "Escape ended the game with status $EXIT_STATUS"
    echo "PASS: the body moved from x $before to x $after, as in the replay"
}
