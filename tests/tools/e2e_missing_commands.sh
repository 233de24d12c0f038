#!/usr/bin/env bash
# The end-to-end scripts on a machine that lacks a command they need: each ends with 77, which
# ctest counts as skipped, and names the command and the Debian package that gives it. The
# machine is faked by a PATH of links to every command here but those hidden. And each script
# names every X tool it runs, so that it skips for each of them.
#   bash tests/tools/e2e_missing_commands.sh SOURCE_DIR
set -u
E2E=${1:?usage: e2e_missing_commands.sh SOURCE_DIR}/tests/e2e
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# The X tools that the scripts use: hidden all at once, or one by one.
x_tools="Xvfb xdpyinfo xdotool xprop xwd convert compare identify"

# A directory of links to every other command on PATH, the first of each name.
base="$work/sp ace/bin"
mkdir -p "$base"
declare -A seen=()
IFS=: read -ra dirs <<<"$PATH"
for dir in "${dirs[@]}"; do
    links=()
    for file in "$dir"/*; do
        name=${file##*/}
        [[ -x $file && -z ${seen[$name]:-} && " $x_tools " != *" $name "* ]] || continue
        seen[$name]=1
        links+=("$file")
    done
    ((${#links[@]} == 0)) || ln -s -t "$base" "${links[@]}"
done

# Prints a PATH of the other commands and the X tools but the HIDDEN ones.
path_without() {
    local extra tool
    extra="$work/with all but $(tr ' ' '-' <<<"$1")"
    mkdir -p "$extra"
    for tool in $x_tools; do
        [[ " $1 " == *" $tool "* ]] || ! command -v "$tool" >/dev/null ||
            ln -sf "$(command -v "$tool")" "$extra/$tool"
    done
    echo "$base:$extra"
}

# case SCRIPT HIDDEN EXPECTED_LINE: the script, run with the HIDDEN commands gone, ends with 77
# and prints EXPECTED_LINE on standard error.
check() {
    local script=$1 hidden=$2 want=$3 path status
    path=$(path_without "$hidden")
    # The game's paths hold a space, as in a clone under such a folder.
    env PATH="$path" bash "$E2E/$script" "$work/sp ace/plod" "$work/sp ace/plod_replay" "$E2E/.." \
        </dev/null >"$work/out" 2>"$work/err"
    status=$?
    if [[ $status == 77 ]] && grep -qxF -- "$want" "$work/err"; then
        echo "ok: $script without $hidden"
    else
        echo "FAILED: $script without $hidden: status $status (want 77), stderr (want '$want'):"
        cat "$work/err"
        failures=$((failures + 1))
    fi
}

# No X server at all, as on a packager's machine: every script skips.
for script in "$E2E"/*.sh; do
    check "${script##*/}" "$x_tools" "skipped: Xvfb is missing (Debian package xvfb)"
done
# One tool gone: the scripts that use it say which.
check first_frame.sh convert "skipped: convert is missing (Debian package imagemagick)"
check desktop_fallback.sh compare "skipped: compare is missing (Debian package imagemagick)"
check walk_right.sh identify "skipped: identify is missing (Debian package imagemagick)"
check fall_and_get_up.sh xwd "skipped: xwd is missing (Debian package x11-apps)"
check start_and_escape.sh xdotool "skipped: xdotool is missing (Debian package xdotool)"
check stop_signals.sh xdpyinfo "skipped: xdpyinfo is missing (Debian package x11-utils)"
check server_dies_at_start.sh xdpyinfo "skipped: xdpyinfo is missing (Debian package x11-utils)"

# Each script names in its x11_need every X tool it runs, itself or through the library's
# functions, however deep: a tool it leaves out would fail it later, with no word of a package,
# on a machine without that tool. Read from the text, comments left out; the tools are those
# above and those that x11_need knows a package for.
lib="$E2E/lib/x11.bash"
without_comments() { sed -e 's/^[[:space:]]*#.*//' -e 's/[[:space:]]#.*//' "$@"; }
known_tools=$(sed -n 's/^[[:space:]]*\([A-Za-z0-9 |]*\)) package=.*/\1/p' "$lib" | tr -d '|')
tools=$(printf '%s\n' $x_tools $known_tools | sort -u)
# x11_need names the tools; it runs none.
functions=$(sed -n 's/^\([a-z0-9_]*\)() {.*/\1/p' "$lib" | grep -vx x11_need)
# Prints the words of TEXT that are in the list WORDS.
words_in() { grep -owFf <(printf '%s\n' $2) <<<"$1" | sort -u; }
declare -A body=() uses=()
for function in $functions; do
    body[$function]=$(without_comments "$lib" | sed -n "/^$function() {/,/^}/p")
done
# The tools each function runs, through the functions it calls too: grown until nothing changes.
for function in $functions; do uses[$function]=$(words_in "${body[$function]}" "$tools"); done
changed=1
while ((changed)); do
    changed=0
    for function in $functions; do
        all=${uses[$function]}
        for called in $(words_in "${body[$function]}" "$functions"); do all+=" ${uses[$called]}"; done
        all=$(printf '%s\n' $all | sort -u)
        [[ $all == "${uses[$function]}" ]] || { uses[$function]=$all; changed=1; }
    done
done
for script in "$E2E"/*.sh; do
    text=$(without_comments "$script")
    named=$(sed -n 's/^x11_need //p' <<<"$text")
    used=$(words_in "$text" "$tools")
    for called in $(words_in "$text" "$functions"); do used+=" ${uses[$called]}"; done
    unnamed=""
    for tool in $(printf '%s\n' $used | sort -u); do
        [[ " $named " == *" $tool "* ]] || unnamed+=" $tool"
    done
    if [[ -z $unnamed ]]; then
        echo "ok: ${script##*/} names all it runs"
    else
        echo "FAILED: ${script##*/} runs$unnamed but its x11_need names only: $named"
        failures=$((failures + 1))
    fi
done

((failures == 0)) || { echo "$failures failed"; exit 1; }
