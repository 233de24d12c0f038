#!/usr/bin/env bash
# tools/install_packages.sh against fake dpkg-query, apt-get, sudo and id: what it installs, and
# that it stops with why and the command to run where it cannot install what is missing (no
# root, a sudo that needs a password or refuses, apt-get failing), that command being the one it
# runs.
#   bash tests/tools/install_packages.sh SOURCE_DIR
set -u
SCRIPT=${1:?usage: install_packages.sh SOURCE_DIR}/tools/install_packages.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A directory of commands that is the whole PATH: the real grep, env and true, and fakes that log
# their calls. FAKE_MISSING names the packages dpkg-query reports as not installed; apt-get
# fails the commands (update, install) named in FAKE_APT_FAILS; sudo runs what it is given
# (FAKE_SUDO ok), needs a password and takes it (password) or not (wrong_password), or refuses
# as for a user not in the sudoers file (refuses).
make_bin() {
    local bin=$1
    shift
    mkdir -p "$bin"
    ln -s "$(command -v grep)" "$bin/grep"
    ln -s "$(command -v env)" "$bin/env"
    ln -s "$(type -P true)" "$bin/true"
    for fake in "$@"; do
        # shellcheck disable=SC2016 # the fakes expand their variables when they run
        case $fake in
        dpkg-query) body='for p in $FAKE_MISSING; do [ "$p" = "${!#}" ] && exit 1; done
printf "install ok installed"' ;;
        apt-get) body='echo "apt-get $*" >> "$FAKE_LOG"
[[ " $FAKE_APT_FAILS " != *" $1 "* ]] || { echo "E: $1 failed" >&2; exit 100; }' ;;
        sudo) body='case $FAKE_SUDO in
refuses) echo "alice is not in the sudoers file." >&2; exit 1 ;;
password | wrong_password)
    [ "$1" != -n ] || { echo "sudo: a password is required" >&2; exit 1; }
    [ "$FAKE_SUDO" = password ] || { echo "sudo: 3 incorrect password attempts" >&2; exit 1; } ;;
esac
[ "$1" != -n ] || shift
echo "sudo $1" >> "$FAKE_LOG"; exec "$@"' ;;
        id) body='echo "$FAKE_UID"' ;;
        esac
        printf '#!%s\n%s\n' "$BASH" "$body" > "$bin/$fake"
        chmod +x "$bin/$fake"
    done
}

# case NAME FAKES ARG UID SUDO APT_FAILS MISSING  EXPECTED_STATUS EXPECTED_LOG EXPECTED_STDERR
#      [terminal]
# The log is the fakes' calls joined by "|"; EXPECTED_STDERR is the whole of the errors, lines
# joined by "|" and leading spaces taken off ("" for no errors at all). With "terminal" the
# script's input is a terminal (script(1) gives it one), where sudo may ask for a password.
check() {
    local name=$1 fakes=$2 arg=$3 uid=$4 sudo=$5 apt_fails=$6 missing=$7
    local want_status=$8 want_log=$9 want_err=${10}
    local dir="$work/$name"
    # shellcheck disable=SC2086 # a list of fakes, and no argument or one
    make_bin "$dir/bin" $fakes
    : > "$dir/log"
    # shellcheck disable=SC2206 # no argument or one
    local run=(env -i PATH="$dir/bin" FAKE_LOG="$dir/log" FAKE_UID="$uid" FAKE_SUDO="$sudo"
        FAKE_APT_FAILS="$apt_fails" FAKE_MISSING="$missing" "$BASH" "$SCRIPT" $arg)
    if [ "${11:-}" = terminal ]; then
        script -qec "$(printf '%q ' "${run[@]}") > $(printf %q "$dir/out") 2> $(printf %q "$dir/err")" \
            /dev/null < /dev/null > /dev/null
    else
        "${run[@]}" < /dev/null > "$dir/out" 2> "$dir/err"
    fi
    local status=$?
    local log err
    log=$(paste -sd'|' "$dir/log")
    err=$(sed 's/^ *//' "$dir/err" | paste -sd'|')
    local ok=1
    [ "$status" -eq "$want_status" ] || ok=0
    [ "$log" = "$want_log" ] || ok=0
    [ "$err" = "$want_err" ] || ok=0
    if ((ok)); then
        echo "ok: $name"
    else
        echo "FAILED: $name: status $status (want $want_status), calls '$log' (want '$want_log')"
        echo "  stdout: $(cat "$dir/out")"
        echo "  stderr: '$err'"
        echo "    want: '$want_err'"
        failures=$((failures + 1))
    fi
}

debian="dpkg-query apt-get id"
update="apt-get update -qq"
install="apt-get install -y --no-install-recommends -qq"
# What it prints for the user to run: the commands above, but for their quiet option.
as_root="apt-get update && apt-get install -y --no-install-recommends"
with_sudo="sudo apt-get update && sudo apt-get install -y --no-install-recommends"
needs="plod needs these packages, missing here:"
check nothing_missing "$debian sudo" test 1000 refuses "" "" \
    0 "" ""
check root_installs_only_the_missing "$debian" test 0 ok "" "xdotool x11-utils" \
    0 "$update|$install xdotool x11-utils" ""
check play_ignores_test_tools "$debian" play 0 ok "" "xdotool" \
    0 "" ""
check sudo_without_password "$debian sudo" play 1000 ok "" "make" \
    0 "sudo true|sudo env|$update|sudo env|$install make" ""
check sudo_needs_a_password "$debian sudo" play 1000 password "" "make pkg-config" \
    1 "" "$needs make pkg-config|sudo needs a password and there is no terminal to ask it on. Install them with:|$with_sudo make pkg-config"
check sudo_asks_for_the_password "$debian sudo" play 1000 password "" "make" \
    0 "sudo true|sudo env|$update|sudo env|$install make" "" terminal
check sudo_refuses_the_password "$debian sudo" play 1000 wrong_password "" "make" \
    1 "" "sudo: 3 incorrect password attempts|$needs make|sudo refused (above). Install them as root instead:|$as_root make" terminal
check sudo_refuses "$debian sudo" play 1000 refuses "" "make" \
    1 "" "$needs make|sudo refused: alice is not in the sudoers file.|Install them as root instead:|$as_root make"
check no_root_no_sudo "$debian" test 1000 ok "" "x11-apps" \
    1 "" "$needs x11-apps|Neither root nor sudo here to install them. Install them as root:|$as_root x11-apps"
check update_fails "$debian" play 0 ok update "cmake" \
    1 "$update" "E: update failed|$needs cmake|apt-get update failed (above). Install them as root: $as_root cmake"
check install_fails "$debian" play 0 ok install "cmake make" \
    1 "$update|$install cmake make" "E: install failed|$needs cmake make|apt-get install failed (above). Install them as root: $as_root cmake make"
check install_through_sudo_fails "$debian sudo" play 1000 ok install "cmake" \
    1 "sudo true|sudo env|$update|sudo env|$install cmake" "E: install failed|$needs cmake|apt-get install failed (above). Install them with: $with_sudo cmake"
check no_apt_get "id" play 1000 ok "" "" \
    0 "" ""
check bad_argument "$debian" all 0 ok "" "" \
    2 "" "usage: bash tools/install_packages.sh play|test"

if ! grep -qF "cmake g++ make pkg-config libsdl2-dev libpng-dev zlib1g-dev" "$work/no_apt_get/out"; then
    echo "FAILED: without apt-get the packages are not named: $(cat "$work/no_apt_get/out")"
    failures=$((failures + 1))
fi
((failures == 0)) || { echo "$failures failed"; exit 1; }
