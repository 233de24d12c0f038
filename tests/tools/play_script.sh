#!/usr/bin/env bash
# play.sh against fake cmake, compilers and game: it builds and starts the game with the
# compiler $CXX names, sets build/ up afresh where it was configured with another one (but not
# where the same one is reached through a link), and where $CXX names no program it stops with
# one line before touching build/.
#   bash tests/tools/play_script.sh SOURCE_DIR
set -u
source_dir=${1:?usage: play_script.sh SOURCE_DIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# The fakes. cmake configures a folder as CMake does, keeping the compiler of an earlier
# configure whatever $CXX says (as found on PATH, links not resolved), and its build makes a
# game that logs that it started; c++ is a link to g++-12, as on Debian.
bin="$work/fake bin"
mkdir -p "$bin"
fake() {
    printf '#!%s\n%s\n' "$BASH" "$2" >"$bin/$1"
    chmod +x "$bin/$1"
}
# shellcheck disable=SC2016 # the fakes expand their variables when they run
fake cmake 'if [ "$1" = --build ]; then
    mkdir -p "$2/game"
    printf "#!%s\necho plod >>\"\$FAKE_LOG\"\n" "$BASH" >"$2/game/plod"
    chmod +x "$2/game/plod"
    echo "build $2" >>"$FAKE_LOG"
    exit
fi
dir=$4 how=kept
if [ ! -f "$dir/CMakeCache.txt" ]; then
    how=new
    compiler=$(command -v "${CXX:-c++}") || { echo "no compiler ${CXX:-c++}" >&2; exit 1; }
    mkdir -p "$dir"
    printf "CMAKE_CXX_COMPILER:FILEPATH=%s\n" "$compiler" >"$dir/CMakeCache.txt"
fi
echo "configure $dir $how $(sed -n "s/^CMAKE_CXX_COMPILER:FILEPATH=//p" "$dir/CMakeCache.txt")" >>"$FAKE_LOG"'
fake g++-12 'exit 0'
ln -s g++-12 "$bin/c++"
fake clang++ 'exit 0'

# case NAME EARLIER_CXX CXX  STATUS LOG ERR
# EARLIER_CXX is the compiler of a run before in the same clone, "" being no CXX at all, and CXX
# that of the run tested. LOG is the fakes' calls in that run joined by "|", "C" standing for
# the fakes' folder; ERR its whole standard error. Every run keeps a file of the user's in
# build/ unless the folder is set up afresh.
check() {
    local name=$1 earlier=$2 cxx=$3 want_status=$4 want_log=$5 want_err=$6
    local repo="$work/$name/sp ace/clone" status log notes ok=1
    mkdir -p "$repo/tools"
    cp "$source_dir/play.sh" "$repo/"
    cp "$source_dir/tools/asked_compiler.sh" "$repo/tools/"
    echo 'exit 0' >"$repo/tools/install_packages.sh"
    run() {
        env -u CXX PATH="$bin:$PATH" FAKE_LOG="$work/$name/log" ${1:+CXX="$1"} \
            bash "$repo/play.sh" </dev/null >"$work/$name/out" 2>"$work/$name/err"
    }
    run "$earlier"
    echo kept >"$repo/build/notes"
    : >"$work/$name/log"
    run "$cxx"
    status=$?
    log=$(sed "s|$bin|C|g" "$work/$name/log" | paste -sd'|')
    notes=$(cat "$repo/build/notes" 2>/dev/null)
    [ "$status" -eq "$want_status" ] || ok=0
    [ "$log" = "$want_log" ] || ok=0
    [ "$(sed "s|$bin|C|g" "$work/$name/err")" = "$want_err" ] || ok=0
    # The user's file goes only with a folder that is set up afresh.
    [[ $want_log == "configure build new"* ]] || [ "$notes" = kept ] || ok=0
    if ((ok)); then
        echo "ok: $name"
    else
        echo "FAILED: $name: status $status (want $want_status), calls '$log' (want '$want_log')," \
            "build/notes '$notes'"
        echo "  stdout: $(cat "$work/$name/out")"
        echo "  stderr: $(cat "$work/$name/err") (want '$want_err')"
        failures=$((failures + 1))
    fi
}

started="build build|plod"
check the_default_again "" "" \
    0 "configure build kept C/c++|$started" ""
check another_compiler "" clang++ \
    0 "configure build new C/clang++|$started" ""
check the_same_compiler_through_a_link "" c++ \
    0 "configure build kept C/c++|$started" ""
check the_same_compiler_by_the_name_of_its_file "" g++-12 \
    0 "configure build kept C/c++|$started" ""
check a_compiler_with_flags "" "g++-12 -g" \
    0 "configure build kept C/c++|$started" ""
check a_missing_compiler "" g++-99 \
    1 "" "play: CXX=g++-99: no such program on PATH"
check a_missing_compiler_with_flags clang++ "g++-99 -g" \
    1 "" "play: CXX=g++-99 -g: no such program on PATH"

((failures == 0)) || { echo "$failures failed"; exit 1; }
