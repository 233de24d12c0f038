#!/usr/bin/env bash
# check.sh against fake cmake, ctest and compilers: its summary counts what ctest's reports say
# (a skipped test is not a passed one), a failed build or a missing report counts as a failure,
# the second stage is configured with the sanitizers and runs their tests, and each run builds
# with the compiler asked for: in folders configured with another one, but not rebuilding those
# made with the same one reached through a link; a compiler that is not there stops it before it
# touches any folder. The fakes and the copy of check.sh sit in folders whose paths hold spaces.
#   bash tests/tools/check_summary.sh SOURCE_DIR
set -u
CHECK=${1:?usage: check_summary.sh SOURCE_DIR}/check.sh
TOOLS=$1/tools
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# The fakes. cmake configures a folder as CMake does, keeping the compiler of an earlier
# configure whatever $CXX says (as CMake found it, not resolving links), logs the build type and
# the options of each configure, and fails a build named in FAKE_BUILD_FAILS; ctest logs the
# labels it runs and whether the sanitizers are expected, and writes a
# JUnit report like ctest's with the counts "TESTS FAILURES SKIPPED DISABLED STATUS" that
# FAKE_CTEST_<folder> gives ("none STATUS": no report), with a test skipped for a missing command
# where SKIPPED is not 0; the compilers only need to be there, c++ being a link to g++-12 as on
# Debian.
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
type=none sanitize=OFF testing=OFF
for arg in "${@:5}"; do
    case $arg in
    -DCMAKE_BUILD_TYPE=*) type=${arg#*=} ;;
    -DPLOD_SANITIZE=*) sanitize=${arg#*=} ;;
    -DBUILD_TESTING=*) testing=${arg#*=} ;;
    esac
done
echo "configure $dir $how $(sed -n "s/^CMAKE_CXX_COMPILER:FILEPATH=//p" "$dir/CMakeCache.txt")" \
    "$type sanitize=$sanitize testing=$testing" >>"$FAKE_LOG"'
# shellcheck disable=SC2016
fake ctest 'labels=""
while [ $# -gt 0 ]; do
    case $1 in
    --test-dir) dir=$2; shift ;;
    --output-junit) report=$2; shift ;;
    -L | --label-regex) labels+=" -L $2"; shift ;;
    esac
    shift
done
echo "test $dir$labels${PLOD_EXPECT_SANITIZERS:+ expecting sanitizers}" >>"$FAKE_LOG"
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
fake g++-12 'exit 0'
ln -s g++-12 "$bin/c++"
fake clang++ 'exit 0'

# run NAME CXX BUILD SANITIZE BUILD_FAILS: runs the copy of check.sh in NAME's clone with the
# fakes, "" being no CXX at all, its output in NAME/out and NAME/err.
run() {
    env -u CXX PATH="$bin:$PATH" FAKE_LOG="$work/$1/log" FAKE_BUILD_FAILS="$5" \
        FAKE_CTEST_build="$3" FAKE_CTEST_build_sanitize="$4" ${2:+CXX="$2"} \
        bash "$work/$1/sp ace/clone/check.sh" </dev/null >"$work/$1/out" 2>"$work/$1/err"
}

# A clone of check.sh for case NAME, with the tools it takes and an install script that has
# nothing to do.
clone() {
    local repo="$work/$1/sp ace/clone"
    mkdir -p "$repo/tools"
    cp "$CHECK" "$repo/check.sh"
    cp "$TOOLS/asked_compiler.sh" "$repo/tools/"
    echo 'exit 0' >"$repo/tools/install_packages.sh"
}

# case NAME EARLIER_CXX CXX BUILD SANITIZE BUILD_FAILS  STATUS LAST_LINE LINE_BEFORE LOG REASONS
# EARLIER_CXX, where not "-", is the compiler of a run before in the same clone (all passing);
# "" is no CXX at all. BUILD and SANITIZE are the fake ctest's counts in build/ and
# build-sanitize/. LOG is the configures, builds and test runs of the run, joined by "|", with
# "C" for the fake compilers' folder. REASONS, 0 where not given, is the number of stages that
# tell why their skipped test was skipped.
check() {
    local name=$1 earlier=$2 cxx=$3 build=$4 sanitize=$5 build_fails=$6
    local want_status=$7 want_last=$8 want_before=$9 want_log=${10} want_reasons=${11:-0}
    local status log reasons ok=1
    clone "$name"
    if [ "$earlier" != - ]; then
        run "$name" "$earlier" "1 0 0 0 0" "1 0 0 0 0" ""
    fi
    : >"$work/$name/log"
    run "$name" "$cxx" "$build" "$sanitize" "$build_fails"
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
# The log of each stage: HOW its folder was configured (new, kept), with which COMPILER, and
# then its build and, unless the third argument is "untested", its test run. The second stage
# is a sanitized debug build that runs the tests labelled for it and expects the sanitizers on.
first_stage() {
    echo -n "configure build $1 C/$2 RelWithDebInfo sanitize=OFF testing=ON|build build"
    [ "${3:-}" = untested ] || echo -n "|test build"
}
second_stage() {
    echo -n "configure build-sanitize $1 C/$2 Debug sanitize=ON testing=ON|build build-sanitize"
    echo -n "|test build-sanitize -L sanitize expecting sanitizers"
}
run_log() { echo "$(first_stage "$1" "$2")|$(second_stage "$1" "$2")"; }
gcc_run=$(run_log new c++)
check all_pass - "" "10 0 0 0 0" "4 0 0 0 0" "" \
    0 "gcc: 14 passed, 0 failed" "$gcc" "$gcc_run"
check skipped_and_disabled_are_not_passed - "" "10 1 2 1 8" "4 0 1 0 0" "" \
    1 "gcc: 9 passed, 1 failed, 4 skipped" "$gcc" "$gcc_run" 2
check a_failed_build_counts_once - "" "10 0 0 0 0" "4 0 0 0 0" build \
    1 "gcc: 4 passed, 1 failed" "$gcc" "$(first_stage new c++ untested)|$(second_stage new c++)"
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
# c++ is a link to g++-12, and the cache holds the link: the same compiler whatever the name.
check the_same_compiler_again "" c++ "10 0 0 0 0" "4 0 0 0 0" "" \
    0 "gcc: 14 passed, 0 failed" "$gcc" "$(run_log kept c++)"
check the_same_compiler_by_the_name_of_its_file "" g++-12 "10 0 0 0 0" "4 0 0 0 0" "" \
    0 "gcc: 14 passed, 0 failed" "$gcc" "$(run_log kept c++)"

# A compiler that is not there, after a run that made both folders: one line on standard error
# naming CXX, status 1, and nothing configured, built or removed, what the user kept in build/
# included.
name=a_missing_compiler
clone "$name"
run "$name" "" "1 0 0 0 0" "1 0 0 0 0" ""
echo kept >"$work/$name/sp ace/clone/build/notes"
: >"$work/$name/log"
run "$name" g++-99 "1 0 0 0 0" "1 0 0 0 0" ""
status=$?
if [ "$status" -eq 1 ] && [ ! -s "$work/$name/out" ] && [ ! -s "$work/$name/log" ] &&
    [ "$(cat "$work/$name/err")" = "check: CXX=g++-99: no such program on PATH" ] &&
    [ "$(cat "$work/$name/sp ace/clone/build/notes")" = kept ] &&
    [ -f "$work/$name/sp ace/clone/build-sanitize/CMakeCache.txt" ]; then
    echo "ok: $name"
else
    echo "FAILED: $name: status $status (want 1), calls '$(paste -sd'|' "$work/$name/log")'"
    echo "  stdout: $(cat "$work/$name/out")"
    echo "  stderr: $(cat "$work/$name/err")"
    ls -R "$work/$name/sp ace/clone"
    failures=$((failures + 1))
fi

((failures == 0)) || { echo "$failures failed"; exit 1; }
