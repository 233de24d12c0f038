#!/usr/bin/env bash
# Sets up what is missing, builds plod and runs every test: the normal build with the
# end-to-end runs under Xvfb, then the game's own tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer. The second stage runs whatever the first gave. Both build with the
# compiler asked for, $CXX or else CMake's own choice (c++); where there is no such program, the
# script stops with status 1 before touching any folder. The line before the last names the
# compiler tested; the last sums up both, the compiler's kind as its first word: "gcc: N passed,
# N failed" (", N skipped" where some did not run, each with a line that says why), a build that
# fails counting as one failed test; the status is 1 if anything failed.
set -uo pipefail
cd "$(dirname "$0")" || exit 1
bash tools/install_packages.sh test || exit 1
jobs=$(nproc)
passed=0
failed=0
skipped=0

# The compiler asked for: where there is no such program, stop before any folder is touched.
# shellcheck source=tools/asked_compiler.sh
source tools/asked_compiler.sh
asked_compiler check || exit 1

# Prints what CMake found in build folder DIR: the value of the CMAKE_CXX_COMPILER variable NAME
# (ID, VERSION, or "" for the path).
compiler_fact() {
    local file newest=""
    # One folder a version of CMake: the newest is this configure's.
    for file in "$1"/CMakeFiles/*/CMakeCXXCompiler.cmake; do
        [ -f "$file" ] && { [ -z "$newest" ] || [ "$file" -nt "$newest" ]; } && newest=$file
    done
    [ -n "$newest" ] || return 0
    sed -n "s/^set(CMAKE_CXX_COMPILER${2:+_$2} \"\(.*\)\")\$/\1/p" "$newest"
}

# The first value of a count attribute of ctest's JUnit report (the whole run's).
count() { grep -o "[[:space:]]$1=\"[0-9]*\"" "$2" | head -1 | grep -o '[0-9][0-9]*'; }

# Prints why the tests of ctest's JUnit report that did not run were skipped: the lines of their
# output that say so, such as "skipped: convert is missing (Debian package imagemagick)".
skip_reasons() {
    awk '/<testcase name="/ {
             name = $0; sub(/^[^"]*"/, "", name); sub(/".*/, "", name)
             notrun = /status="notrun"/
         }
         notrun && /skipped/ && !/<skipped / {
             sub(/^[[:space:]]*<system-out>/, ""); sub(/<\/system-out>$/, "")
             gsub(/&lt;/, "<"); gsub(/&gt;/, ">"); gsub(/&quot;/, "\""); gsub(/&apos;/, "'\''")
             gsub(/&amp;/, "\\&")
             print "check: " name " " $0
         }' "$1"
}

# stage DIR CTEST_ARGS... -- CMAKE_ARGS...: builds in DIR and runs its tests, adding to the counts.
stage() {
    local dir=$1 ctest_args=() cmake_args=()
    shift
    while [ "$1" != -- ]; do
        ctest_args+=("$1")
        shift
    done
    shift
    cmake_args=("$@")
    keep_if_asked_compiler check "$dir"
    if ! { cmake -S . -B "$dir" "${cmake_args[@]}" && cmake --build "$dir" -j"$jobs"; }; then
        echo "check: the build in $dir failed"
        failed=$((failed + 1))
        return
    fi
    local report="$PWD/$dir/ctest-report.xml"
    rm -f "$report"
    ctest --test-dir "$dir" --output-on-failure --no-tests=error -j"$jobs" \
        --output-junit "$report" "${ctest_args[@]}"
    local status=$? tests failures skip disabled
    if ! { tests=$(count tests "$report") && failures=$(count failures "$report") &&
        skip=$(count skipped "$report") && disabled=$(count disabled "$report"); }; then
        echo "check: ctest in $dir gave no report (status $status)"
        failed=$((failed + 1))
        return
    fi
    skip_reasons "$report"
    passed=$((passed + tests - failures - skip - disabled))
    failed=$((failed + failures))
    skipped=$((skipped + skip + disabled))
    if [ "$status" -ne 0 ] && [ "$failures" -eq 0 ]; then
        echo "check: ctest in $dir failed (status $status) with no test failed"
        failed=$((failed + 1))
    fi
}

stage build -- -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON
# The SDL and X libraries keep allocations of their own until exit; the sanitizer run covers
# the game, the drawing and the replay tool (the label sanitize). PLOD_EXPECT_SANITIZERS makes
# the sanitizers' own test fail where this build is not in fact sanitized.
PLOD_EXPECT_SANITIZERS=1 stage build-sanitize -L sanitize -- \
    -DCMAKE_BUILD_TYPE=Debug -DPLOD_SANITIZE=ON -DBUILD_TESTING=ON

# The compiler tested, from the first folder that was configured. Its kind is a single word, so
# that the summary stays a line that CI reads: gcc, clang, or CMake's name for another.
word=check
for dir in build build-sanitize; do
    id=$(compiler_fact "$dir" ID)
    [ -n "$id" ] || continue
    echo "check: tested with $id $(compiler_fact "$dir" VERSION) ($(compiler_fact "$dir"))"
    case $id in
    GNU) word=gcc ;;
    *) word=$(tr -cd '[:alnum:]' <<<"$id" | tr '[:upper:]' '[:lower:]') ;;
    esac
    break
done
[ "$word" != check ] || echo "check: no build was configured with ${CXX:-c++}"
summary="$word: $passed passed, $failed failed"
((skipped == 0)) || summary+=", $skipped skipped"
echo "$summary"
((failed == 0))
