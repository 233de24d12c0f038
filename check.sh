#!/usr/bin/env bash
# Sets up what is missing, builds plod and runs every test: the normal build with the
# end-to-end runs under Xvfb, then the game's own tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer. The second stage runs whatever the first gave. The last line sums
# up both: "check: N passed, N failed" (", N skipped" where some did not run), a build that fails
# counting as one failed test; the status is 1 if anything failed.
set -uo pipefail
cd "$(dirname "$0")" || exit 1
bash tools/install_packages.sh test || exit 1
jobs=$(nproc)
passed=0
failed=0
skipped=0

# The first value of a count attribute of ctest's JUnit report (the whole run's).
count() { grep -o "[[:space:]]$1=\"[0-9]*\"" "$2" | head -1 | grep -o '[0-9][0-9]*'; }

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
# the game, the drawing and the replay tool.
stage build-sanitize -L game -- -DCMAKE_BUILD_TYPE=Debug -DPLOD_SANITIZE=ON -DBUILD_TESTING=ON

summary="check: $passed passed, $failed failed"
((skipped == 0)) || summary+=", $skipped skipped"
echo "$summary"
((failed == 0))
