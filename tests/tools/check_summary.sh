#!/usr/bin/env bash
# check.sh against fake cmake, ctest and compilers: its summary counts what ctest's reports say
# (a skipped test is not a passed one), a failed build or a missing report counts as a failure,
# and each run builds with the compiler asked for, even in folders configured with another one.
# The fakes and the copy of check.sh sit in folders whose paths hold spaces.
#   bash tests/tools/check_summary.sh SOURCE_DIR
set -u
CHECK=${1:?usage: check_summary.sh SOURCE_DIR}/check.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# The fakes. cmake configures a folder as CMake does, keeping the compiler of an earlier
# configure whatever $CXX says, and fails a build named in FAKE_BUILD_FAILS; ctest writes a
# JUnit report like ctest's with the counts "TESTS FAILURES SKIPPED DISABLED STATUS" that
# FAKE_CTEST_<folder> gives ("none STATUS": no report), with a test skipped for a missing command
# where SKIPPED is not 0; the compilers only need to be there.
bin="$work/fake bin"
mkdir -p "$bin"
fake() {
    printf '#!%s\n%s\n' "$BASH" "$2" >"$bin/$1"
    chmod +x "$bin/$1"
}
# shellcheck disable=SC2016 # the fakes expand their variables when they run
fake cmake 'if [ "$1" = --build ]; then
    echo "build $2" >>"$FAKE_LOG"
    [[ " ${FAKE_BUILD_FAILS:-} " != *" $2 "* ]]
    exit
fi
dir=$4 how=kept
if [ ! -f "$dir/CMakeCache.txt" ]; then
    how=new
    compiler=$(command -v "${CXX:-c++}") || { echo "no compiler ${CXX:-c++}" >&2; exit 1; }
    case $compiler in *clang*) id=Clang version=14.0.6 ;; *) id=GNU version=12.2.0 ;; esac
    mkdir -p "$dir/CMakeFiles/3.25.1"
    printf "CMAKE_CXX_COMPILER:FILEPATH=%s\n" "$compiler" >"$dir/CMakeCache.txt"
    cat >"$dir/CMakeFiles/3.25.1/CMakeCXXCompiler.cmake" <<EOF
set(CMAKE_CXX_COMPILER "$compiler")
set(CMAKE_CXX_COMPILER_ID "$id")
set(CMAKE_CXX_COMPILER_VERSION "$version")
EOF
fi
echo "configure $dir $how $(sed -n "s/^CMAKE_CXX_COMPILER:FILEPATH=//p" "$dir/CMakeCache.txt")" >>"$FAKE_LOG"'
# shellcheck disable=SC2016
fake ctest 'while [ $# -gt 0 ]; do
    case $1 in --test-dir) dir=$2; shift ;; --output-junit) report=$2; shift ;; esac
    shift
done
name=FAKE_CTEST_${dir//-/_}
read -r tests failures skipped disabled status <<<"${!name}"
[ "$tests" = none ] && exit "$failures"
cat >"$report" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<testsuite name="(empty)"
	tests="$tests"
	failures="$failures"
	disabled="$disabled"
	skipped="$skipped"
	hostname=""
	>
	<testcase name="t" classname="t" time="0" status="run">
		<system-out>nothing skipped here
</system-out>
	</testcase>
EOF
[ "$skipped" -eq 0 ] || cat >>"$report" <<EOF
	<testcase name="e2e.t" classname="e2e.t" time="0" status="notrun">
		<skipped message="SKIP_RETURN_CODE=77"/>
		<system-out>skipped: convert is missing (Debian package imagemagick) &amp; &lt;more&gt;
</system-out>
	</testcase>
EOF
echo "</testsuite>" >>"$report"
exit "$status"'
fake c++ 'exit 0'
fake clang++ 'exit 0'

# case NAME EARLIER_CXX CXX BUILD SANITIZE BUILD_FAILS  STATUS LAST_LINE LINE_BEFORE LOG REASONS
# EARLIER_CXX, where not "-", is the compiler of a run before in the same clone (all passing);
# "" is no CXX at all. BUILD and SANITIZE are the fake ctest's counts in build/ and
# build-sanitize/. LOG is the configures and builds of the run, joined by "|", with "C" for the
# fake compilers' folder. REASONS, 0 where not given, is the number of stages that tell why their
# skipped test was skipped.
check() {
    local name=$1 earlier=$2 cxx=$3 build=$4 sanitize=$5 build_fails=$6
    local want_status=$7 want_last=$8 want_before=$9 want_log=${10} want_reasons=${11:-0}
    local repo="$work/$name/sp ace/clone" status log reasons ok=1
    mkdir -p "$repo/tools"
    cp "$CHECK" "$repo/check.sh"
    echo 'exit 0' >"$repo/tools/install_packages.sh"
    run() {
        env -u CXX PATH="$bin:$PATH" FAKE_LOG="$work/$name/log" FAKE_BUILD_FAILS="$4" \
            FAKE_CTEST_build="$2" FAKE_CTEST_build_sanitize="$3" ${1:+CXX="$1"} \
            bash "$repo/check.sh" </dev/null >"$work/$name/out" 2>"$work/$name/err"
    }
    if [ "$earlier" != - ]; then
        run "$earlier" "1 0 0 0 0" "1 0 0 0 0" ""
    fi
    : >"$work/$name/log"
    run "$cxx" "$build" "$sanitize" "$build_fails"
    status=$?
    log=$(sed "s|$bin|C|g" "$work/$name/log" | paste -sd'|')
    [ "$status" -eq "$want_status" ] || ok=0
    [ "$(tail -n1 "$work/$name/out")" = "$want_last" ] || ok=0
    [ "$(tail -n2 "$work/$name/out" | head -n1 | sed "s|$bin|C|g")" = "$want_before" ] || ok=0
    [ "$log" = "$want_log" ] || ok=0
    reasons=$(grep -cxF "check: e2e.t skipped: $reason" "$work/$name/out")
    [ "$reasons" -eq "$want_reasons" ] || ok=0
    if ((ok)); then
        echo "ok: $name"
    else
        echo "FAILED: $name: status $status (want $want_status), calls '$log' (want '$want_log')," \
            "$reasons reasons for skips (want $want_reasons)"
        echo "  want the last lines: $want_before / $want_last; stdout:"
        sed 's/^/    /' "$work/$name/out"
        echo "  stderr: $(cat "$work/$name/err")"
        failures=$((failures + 1))
    fi
}

reason="convert is missing (Debian package imagemagick) & <more>"
gcc="check: tested with GNU 12.2.0 (C/c++)"
clang="check: tested with Clang 14.0.6 (C/clang++)"
# The log of a run: HOW the folders were configured (new, kept) and with which COMPILER.
run_log() {
    echo "configure build $1 C/$2|build build|configure build-sanitize $1 C/$2|build build-sanitize"
}
gcc_run=$(run_log new c++)
check all_pass - "" "10 0 0 0 0" "4 0 0 0 0" "" \
    0 "gcc: 14 passed, 0 failed" "$gcc" "$gcc_run"
check skipped_and_disabled_are_not_passed - "" "10 1 2 1 8" "4 0 1 0 0" "" \
    1 "gcc: 9 passed, 1 failed, 4 skipped" "$gcc" "$gcc_run" 2
check a_failed_build_counts_once - "" "10 0 0 0 0" "4 0 0 0 0" build \
    1 "gcc: 4 passed, 1 failed" "$gcc" "$gcc_run"
check no_report_counts_once - "" "none 8" "4 0 0 0 0" "" \
    1 "gcc: 4 passed, 1 failed" "$gcc" "$gcc_run"
check a_status_with_no_failure_counts_once - "" "3 0 0 0 0" "4 0 0 0 8" "" \
    1 "gcc: 7 passed, 1 failed" "$gcc" "$gcc_run"
check clang - clang++ "10 0 0 0 0" "4 0 0 0 0" "" \
    0 "clang: 14 passed, 0 failed" "$clang" "$(run_log new clang++)"
check clang_after_the_default "" clang++ "10 0 0 0 0" "4 0 0 0 0" "" \
    0 "clang: 14 passed, 0 failed" "$clang" "$(run_log new clang++)"
check the_default_after_clang clang++ "" "10 0 0 0 0" "4 0 0 0 0" "" \
    0 "gcc: 14 passed, 0 failed" "$gcc" "$gcc_run"
check the_same_compiler_again "" c++ "10 0 0 0 0" "4 0 0 0 0" "" \
    0 "gcc: 14 passed, 0 failed" "$gcc" "$(run_log kept c++)"
check a_missing_compiler "" no-such-c++ "10 0 0 0 0" "4 0 0 0 0" "" \
    1 "check: 0 passed, 2 failed" "check: no build was configured with no-such-c++" ""

((failures == 0)) || { echo "$failures failed"; exit 1; }
