# shellcheck shell=bash
# Sourced by check.sh and play.sh. CMake keeps the compiler that a build folder was first
# configured with, whatever $CXX says later: both scripts set up afresh a folder made with
# another one, and stop before touching any folder where $CXX names no program.

# asked_compiler SCRIPT: sets `asked` to the file that the compiler asked for is in the end
# ($CXX, or else CMake's first choice, c++), links resolved; or prints one line saying there is
# no such program, prefixed "SCRIPT: ", and returns 1. CMake takes the program from the start
# of $CXX (the rest are its flags) and looks it up on PATH.
asked_compiler() {
    local program=${CXX:-c++} found
    type -P "$program" >/dev/null || program=${program%% *}
    if ! found=$(type -P "$program"); then
        if [ -n "${CXX:-}" ]; then
            echo "$1: CXX=$CXX: no such program on PATH" >&2
        else
            echo "$1: CXX is not set and there is no c++ on PATH: set CXX to a C++ compiler" >&2
        fi
        return 1
    fi
    asked=$(readlink -f "$found")
}

# keep_if_asked_compiler SCRIPT DIR: removes build folder DIR, saying so, where it was configured
# with another compiler than `asked`. The cache holds the compiler as CMake found it, often a
# link (/usr/bin/c++), so both sides are compared as the files they point to.
keep_if_asked_compiler() {
    local dir=$2 cached
    [ -f "$dir/CMakeCache.txt" ] || return 0
    cached=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$dir/CMakeCache.txt")
    if [ -z "$cached" ] || [ "$(readlink -f "$cached")" != "$asked" ]; then
        echo "$1: $dir was configured with ${cached:-no compiler}, not ${CXX:-c++}:" \
            "configuring it afresh"
        rm -rf "$dir"
    fi
}
