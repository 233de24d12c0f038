# shellcheck shell=bash
# shellcheck disable=SC2034  # X11_KEEP, EXIT_STATUS, PLOD_WINDOW are for the scripts
# Shared functions for the end-to-end scripts: a private X server, the real game in it, keys,
# screenshots. Source it; every process started here is ended by the EXIT trap it installs.
#
#     source "$(dirname "$0")/lib/x11.bash"
#     x11_need Xvfb xdpyinfo xdotool
#     x11_start 800x600
#     x11_start_plod "$PLOD"; x11_find_window "$PLOD_PID"
#     x11_escape_ends "$PLOD_PID" "$PLOD_WINDOW"
#
# Every failure says what it saw against what it wanted, and what the machine was doing then, so
# that a rare failure under load can be told from the log alone. The waits are for what the
# screen or the game must come to, with deadlines that a loaded machine does not reach.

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
    x11_context >&2
    exit 1
}

# What a failure's reader needs beside its own message: the machine's load, whether the game
# still runs, what it wrote on standard error, and where the pictures were kept.
x11_context() {
    local load
    read -r load _ </proc/loadavg 2>/dev/null
    echo "  load average ${load:-unknown} on $(nproc) cores"
    if [[ -n ${PLOD_PID:-} ]]; then
        if kill -0 "$PLOD_PID" 2>/dev/null; then
            echo "  the game (process $PLOD_PID) is running"
        else
            echo "  the game (process $PLOD_PID) has ended"
        fi
    fi
    [[ -s $X11_WORK/plod.err ]] && sed 's/^/  the game said: /' "$X11_WORK/plod.err" | head -n 20
    [[ $X11_KEEP == 1 ]] && echo "  pictures kept in $X11_WORK"
    return 0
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
# that it leaves behind while the lock still names it: another server may have taken the number.
x11_kill_server() {
    local number=${DISPLAY#:} lock owner=""
    lock="/tmp/.X$number-lock"
    kill -KILL "$X11_SERVER_PID" 2>/dev/null
    wait "$X11_SERVER_PID" 2>/dev/null
    { read -r owner <"$lock"; } 2>/dev/null
    [[ $owner == "$X11_SERVER_PID" ]] && rm -f "$lock" "/tmp/.X11-unix/X$number"
    return 0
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
    { xwd -root -silent | convert xwd:- png:"$1"; } 2>"$X11_WORK/screenshot.err" ||
        fail "a screenshot of $DISPLAY failed: $(cat "$X11_WORK/screenshot.err")"
}

# Writes the X screen to FILE once it has stopped changing: shots 0.2 s apart until two agree,
# for at most 30 s. The game shows the same picture in every frame while it is idle.
x11_settled_screenshot() {
    local previous="$X11_WORK/settle.png" differing=""
    x11_screenshot "$previous"
    for _ in $(seq 150); do
        sleep 0.2
        x11_screenshot "$1"
        differing=$(x11_same_picture "$previous" "$1") && return 0
        cp "$1" "$previous"
    done
    X11_KEEP=1
    fail "the screen did not settle within 30 s: the last two shots 0.2 s apart differ in" \
        "$differing pixels (want 0), $(x11_difference_box "$previous" "$1")"
}

# Writes the X screen to SCREEN until it shows the picture EXPECTED, every 0.1 s for up to
# SECONDS; fails (status 1) if it never does, the last shot in SCREEN.
x11_shoot_until_same() {
    local screen=$1 expected=$2 seconds=$3 deadline
    deadline=$(($(date +%s) + seconds))
    while :; do
        x11_screenshot "$screen"
        x11_same_picture "$screen" "$expected" >/dev/null && return 0
        (($(date +%s) < deadline)) || return 1
        sleep 0.1
    done
}

# Writes the X screen to SCREEN once it shows the picture EXPECTED, within SECONDS; fails as
# x11_require_same_picture does with the last shot. The game's frames come to a still picture,
# so waiting for it holds however slowly the loaded machine runs them.
x11_wait_for_picture() {
    local screen=$1 expected=$2 what=$3 seconds=$4
    [[ -f $expected ]] || fail "$what: no replay picture $expected"
    x11_shoot_until_same "$screen" "$expected" "$seconds" ||
        x11_require_same_picture "$screen" "$expected" "$what, after $seconds s"
}

# Writes the X screen to SHOT once it differs from the picture BEFORE, looking every 0.1 s for up
# to SECONDS; fails (status 1) if it never does.
x11_wait_for_change() {
    local before=$1 shot=$2 seconds=$3 deadline
    deadline=$(($(date +%s) + seconds))
    while :; do
        x11_screenshot "$shot"
        x11_same_picture "$before" "$shot" >/dev/null || return 0
        (($(date +%s) < deadline)) || return 1
        sleep 0.1
    done
}

# Prints where two pictures of one size differ, as "differing in the box WxH+X+Y".
x11_difference_box() {
    local box
    box=$(convert "$1" "$2" -compose difference -composite -threshold 0 -format %@ info: 2>&1)
    echo "differing in the box $box"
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

# Presses Escape in WINDOW: the game, process PID, must end within 10 s with status 0 and
# nothing on standard error.
x11_escape_ends() {
    local pid=$1 window=$2
    x11_key "$window" Escape
    x11_wait_exit "$pid" 10 || fail "still running 10 s after Escape (want: ended with status 0)"
    [[ $EXIT_STATUS == 0 ]] || fail "Escape ended the game with status $EXIT_STATUS (want 0)"
    [[ ! -s $X11_WORK/plod.err ]] ||
        fail "the game wrote to standard error (want nothing): $(cat "$X11_WORK/plod.err")"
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
    "$replay" --png "$dir" "$@" <"$script" >"$dir/states.txt" 2>"$dir/replay.err" ||
        fail "plod_replay --png failed on $script: $(cat "$dir/replay.err")"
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
        fail "$what: the screen $screen differs from the replay's $expected in $differing" \
            "pixels (want 0), $(x11_difference_box "$screen" "$expected")"
    fi
}

# A walk by taps, as keys for the game and as the replay script with the same steps. Each tap of
# F or D is released at once (within the step's first ten frames would do), so its step always
# lifts for the ten frames it gets without the key; with the taps of different legs at least 24
# frames apart and a leg tapped again only once its 31-frame step has ended, the final stance,
# and so the final picture, depends only on the sequence of steps, not on the time between them.
# ARROW is Left or Right (held throughout), KEYS the leg keys in order, e.g. "f d f d".

# Sends the walk to WINDOW, SECONDS between taps; X11_TAP_TIMES holds when each tap was sent, in
# seconds from the first, for a failure's message.
x11_tap_walk() {
    local window=$1 arrow=$2 keys=$3 seconds=$4 key start
    X11_TAP_TIMES=""
    x11_keydown "$window" "$arrow"
    start=$(date +%s%N)
    for key in $keys; do
        xdotool key --delay 0 --window "$window" "$key"
        X11_TAP_TIMES+=" $(awk -v n="$(($(date +%s%N) - start))" 'BEGIN { printf "%.2f", n / 1e9 }')"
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
# "f d f d") walks the animal at least 20 px that way, and the screen then comes to the last
# canvas plod_replay draws for the same taps, pixel for pixel. The taps go 0.75 s apart, 45
# frames, so that a game starved of the processor for a third of a second between two taps
# still sees them more than 24 frames apart; the replay has them 27 frames apart.
x11_walk_test() {
    local plod=$1 replay=$2 arrow=$3 keys=$4 sign expected before after replayed row=480
    if [[ $arrow == Right ]]; then sign=1; else sign=-1; fi
    x11_tap_walk_script "$arrow" "$keys" 27 >"$X11_WORK/walk.script"
    x11_replay_frames "$replay" "$X11_WORK/walk.script" "$X11_WORK/replay"
    expected=$(x11_replay_last_frame "$X11_WORK/replay")
    # The game at rest before any key: one frame with no key.
    echo "1 -" >"$X11_WORK/rest.script"
    x11_replay_frames "$replay" "$X11_WORK/rest.script" "$X11_WORK/rest"

    x11_start 800x600
    x11_start_plod "$plod"
    x11_find_window "$PLOD_PID"
    # No key before the first frame shows: the focus that the new window gets lets go of every
    # key held until then.
    x11_wait_for_picture "$X11_WORK/before.png" "$(x11_replay_frame "$X11_WORK/rest" 0)" \
        "the game at rest before the walk" 30
    # A row through the body: its left edge is where the animal is.
    before=$(x11_first_dark_x "$X11_WORK/before.png" $row)
    [[ -n $before ]] || { X11_KEEP=1; fail "no animal in row $row of the first frame"; }

    x11_tap_walk "$PLOD_WINDOW" "$arrow" "$keys" 0.75
    # Where the walk went wrong the picture never comes, and the position says how.
    x11_shoot_until_same "$X11_WORK/after.png" "$expected" 30
    after=$(x11_first_dark_x "$X11_WORK/after.png" $row)
    replayed=$(x11_first_dark_x "$expected" $row)
    if [[ -z $after ]] || (((after - before) * sign < 20)); then
        X11_KEEP=1
        fail "the body's left edge went from x $before to x ${after:-none} (the replay: x" \
            "$replayed), not at least 20 px ${arrow,,}; taps sent at$X11_TAP_TIMES s"
    fi
    x11_require_same_picture "$X11_WORK/after.png" "$expected" \
        "after the walk (taps sent at$X11_TAP_TIMES s)"

    x11_escape_ends "$PLOD_PID" "$PLOD_WINDOW"
    echo "PASS: the body moved from x $before to x $after, as in the replay"
}
