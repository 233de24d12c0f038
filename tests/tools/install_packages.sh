#!/usr/bin/env bash
# tools/install_packages.sh against fake dpkg-query, apt-get, sudo and id: what it installs, and
# that it stops with the command to run where it cannot install what is missing.
#   bash tests/tools/install_packages.sh SOURCE_DIR
set -u
SCRIPT=${1:?usage: install_packages.sh SOURCE_DIR}/tools/install_packages.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A directory of commands that is the whole PATH: the real grep and env, and fakes that log
# their calls. FAKE_MISSING names the packages dpkg-query reports as not installed.
make_bin() {
    local bin=$1
    shift
    mkdir -p "$bin"
    ln -s "$(command -v grep)" "$bin/grep"
    ln -s "$(command -v env)" "$bin/env"
    for fake in "$@"; do
        # shellcheck disable=SC2016 # the fakes expand their variables when they run
        case $fake in
        dpkg-query) body='for p in $FAKE_MISSING; do [ "$p" = "${!#}" ] && exit 1; done
printf "install ok installed"' ;;
        apt-get) body='echo "apt-get $*" >> "$FAKE_LOG"; exit "${FAKE_APT_STATUS:-0}"' ;;
        sudo) body='[ "$1" = -n ] && exit "${FAKE_SUDO_N:-0}"; echo "sudo" >> "$FAKE_LOG"; exec "$@"' ;;
        id) body='echo "$FAKE_UID"' ;;
        esac
        printf '#!%s\n%s\n' "$BASH" "$body" > "$bin/$fake"
        chmod +x "$bin/$fake"
    done
}

# case NAME FAKES ARG UID SUDO_N APT_STATUS MISSING  EXPECTED_STATUS EXPECTED_LOG EXPECTED_STDERR
# The log is the fakes' calls joined by "|"; EXPECTED_STDERR is a whole line the errors must
# hold, leading spaces aside ("" for no errors at all).
check() {
    local name=$1 fakes=$2 arg=$3 uid=$4 sudo_n=$5 apt_status=$6 missing=$7
    local want_status=$8 want_log=$9 want_err=${10}
    local dir="$work/$name"
    # shellcheck disable=SC2086 # a list of fakes, and no argument or one
    make_bin "$dir/bin" $fakes
    : > "$dir/log"
    # shellcheck disable=SC2086
    env -i PATH="$dir/bin" FAKE_LOG="$dir/log" FAKE_UID="$uid" FAKE_SUDO_N="$sudo_n" \
        FAKE_APT_STATUS="$apt_status" FAKE_MISSING="$missing" \
        "$BASH" "$SCRIPT" $arg < /dev/null > "$dir/out" 2> "$dir/err"
    local status=$?
    local log
    log=$(paste -sd'|' "$dir/log")
    local ok=1
    [ "$status" -eq "$want_status" ] || ok=0
    [ "$log" = "$want_log" ] || ok=0
    if [ -z "$want_err" ]; then
        [ ! -s "$dir/err" ] || ok=0
    else
        sed 's/^ *//' "$dir/err" | grep -qxF -- "$want_err" || ok=0
    fi
    if ((ok)); then
        echo "ok: $name"
    else
        echo "FAILED: $name: status $status (want $want_status), calls '$log' (want '$want_log')"
        echo "  stdout: $(cat "$dir/out")"
        echo "  stderr: $(cat "$dir/err")"
        failures=$((failures + 1))
    fi
}

debian="dpkg-query apt-get id"
update="apt-get update -qq"
install="apt-get install -y -qq --no-install-recommends"
check nothing_missing "$debian sudo" test 1000 1 0 "" \
    0 "" ""
check root_installs_only_the_missing "$debian" test 0 0 0 "xdotool x11-utils" \
    0 "$update|$install xdotool x11-utils" ""
check play_ignores_test_tools "$debian" play 0 0 0 "xdotool" \
    0 "" ""
check sudo_without_password "$debian sudo" play 1000 0 0 "make" \
    0 "sudo|$update|sudo|$install make" ""
check sudo_needs_a_password "$debian sudo" play 1000 1 0 "make pkg-config" \
    1 "" "sudo apt-get update && sudo apt-get install make pkg-config"
check no_root_no_sudo "$debian" test 1000 0 0 "x11-apps" \
    1 "" "apt-get update && apt-get install x11-apps"
check install_fails "$debian" play 0 0 100 "cmake" \
    1 "$update" "apt-get update failed (above). Install them as root: apt-get update && apt-get install cmake"
check no_apt_get "id" play 1000 0 0 "" \
    0 "" ""
check bad_argument "$debian" all 0 0 0 "" \
    2 "" "usage: bash tools/install_packages.sh play|test"

if ! grep -qF "cmake g++ make pkg-config libsdl2-dev libpng-dev zlib1g-dev" "$work/no_apt_get/out"; then
    echo "FAILED: without apt-get the packages are not named: $(cat "$work/no_apt_get/out")"
    failures=$((failures + 1))
fi
((failures == 0)) || { echo "$failures failed"; exit 1; }
