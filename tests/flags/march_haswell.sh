#!/usr/bin/env bash
# A packager's flags must not change a pixel or a number. Builds plod_replay again with
# CMAKE_CXX_FLAGS="-march=haswell -ffp-contract=fast" (an instruction set with fused multiply-add,
# and contraction asked for) and every part of fast math this compiler accepts. Checks that the
# build's own options follow them and win, as the compiler itself reports its settings; that no
# object holds a fused multiply-add and the start-up code of fast math is not linked; and that
# its state lines and pictures of a long random game equal those of this build byte for byte.
# Then checks that -Ofast is refused, and that float_rules.h refuses exactly the flags (fast
# math and its parts, x87 arithmetic) that this compiler's preprocessor reveals.
#
#     bash march_haswell.sh SOURCE_DIR PLOD_REPLAY WORK_PARENT CXX
#
# Works in a folder of its own run, made in WORK_PARENT with a space in its name (as a clone's
# path may have) and removed at the end, so that two runs of one build at once do not meet.
# Ends with 77 (skipped) where the CPU cannot run haswell code or objdump is missing. The build
# uses $PLOD_FLAGS_JOBS jobs, nproc by default.
set -euo pipefail

source_dir=$1
replay=$2
cxx=$4
fma='vfmadd|vfmsub|vfnmadd|vfnmsub'

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

if ! command -v objdump >/dev/null; then
    echo "objdump is missing: skipped"
    exit 77
fi
for feature in fma avx2 bmi1 bmi2; do
    if ! grep -qw "$feature" /proc/cpuinfo; then
        echo "this CPU has no $feature, so haswell code cannot run here: skipped"
        exit 77
    fi
done

jobs=${PLOD_FLAGS_JOBS:-$(nproc)}
mkdir -p "$3"
work=$(mktemp -d "$3/march_haswell work.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The probe shows that this compiler fuses where allowed and that the grep sees it, so a clean
# result below means something.
printf 'double f(double a, double b, double c) { return a * b + c; }\n' >"$work/probe.cpp"
"$cxx" -O2 -march=haswell -ffp-contract=fast -c "$work/probe.cpp" -o "$work/probe.o"
objdump -d "$work/probe.o" | grep -qE "$fma" || fail "the probe holds no fused multiply-add"

accepts() {
    # shellcheck disable=SC2086  # the flags are words
    "$cxx" $1 -fsyntax-only -x c++ /dev/null 2>/dev/null
}
clang=false
# (No grep -q at the end of a pipe: it may stop reading early, and pipefail then fails the pipe.)
if grep -qi clang <<<"$("$cxx" --version)"; then clang=true; fi

# The packager's flags: contraction, and fast math as a whole and part by part.
packager="-march=haswell -ffp-contract=fast"
for flag in -ffast-math -funsafe-math-optimizations -fassociative-math -freciprocal-math \
    -fno-signed-zeros -fno-trapping-math -ffinite-math-only -fno-math-errno -fcx-limited-range \
    -fapprox-func -fdenormal-fp-math=preserve-sign; do
    if accepts "$flag"; then packager="$packager $flag"; fi
done

build=$work/build
cmake -S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DCMAKE_CXX_COMPILER="$cxx" \
    "-DCMAKE_CXX_FLAGS=$packager" >/dev/null
cmake --build "$build" --target plod_replay -j"$jobs" >/dev/null ||
    fail "plod_replay does not build with CMAKE_CXX_FLAGS=$packager"

haswell_replay=$build/replay/plod_replay
mapfile -d '' objects < <(find "$build" -name '*.o' -print0)
((${#objects[@]} > 0)) || fail "no objects in $build"
fused=0
for object in "${objects[@]}" "$haswell_replay"; do
    # An object that objdump cannot read would hide its instructions.
    code=$(objdump -d "$object") || fail "objdump cannot read $object"
    count=$(grep -cE "$fma" <<<"$code" || true)
    if ((count > 0)); then
        echo "$count fused multiply-adds in $object" >&2
        fused=$((fused + count))
    fi
done
((fused == 0)) || fail "$fused fused multiply-adds in the haswell build"
# On every command line the build's options follow the packager's, and so win.
commands=$(grep '"command"' "$build/compile_commands.json")
[[ -n $commands ]] || fail "no compile commands in $build"
if grep -- -ffast-math <<<"$commands" | grep -v -- '-ffast-math.*-fno-fast-math'; then
    fail "the build's options do not follow the packager's flags in the commands above"
fi
if grep -v -- '-ffp-contract=fast.*-ffp-contract=off' <<<"$commands"; then
    fail "-ffp-contract=off does not follow the packager's flags in the commands above"
fi
# What the compiler makes of one of those command lines: GCC prints its settings, Clang the
# options it hands to its compiler proper. None of fast math's parts may be left. The command is
# JSON text, and in it a path that holds a space is in double quotes, which xargs takes off.
mapfile -t command < <(grep '"command": ".*/payback\.cpp\\\?"' "$build/compile_commands.json" |
    sed -e 's/^[[:space:]]*"command": "//' -e 's/ -o .*//' -e 's/\\\(["\\]\)/\1/g' |
    xargs printf '%s\n')
((${#command[@]} > 1)) || fail "no compile command for payback.cpp"
flags=("${command[@]:1}")
if $clang; then
    settings=$("$cxx" "${flags[@]}" -### -c -x c++ /dev/null 2>&1 | tail -1)
    for option in -ffast-math -menable-unsafe-fp-math -mreassociate -freciprocal-math \
        -fno-signed-zeros -menable-no-infs -menable-no-nans -ffinite-math-only -fapprox-func \
        -fdenormal-fp-math=preserve-sign -ffp-contract=fast -ffp-contract=on; do
        if grep -qF -- "\"$option" <<<"$settings"; then fail "clang runs with $option"; fi
    done
    grep -qF -- '"-ffp-contract=off"' <<<"$settings" || fail "clang runs without -ffp-contract=off"
else
    settings=$("$cxx" "${flags[@]}" -Q --help=optimizers 2>/dev/null)
    expect() {
        grep -qE -- "^[[:space:]]*$1[[:space:]]+$2\$" <<<"$settings" ||
            fail "gcc runs with $1 other than $2"
    }
    for option in -fassociative-math -freciprocal-math -ffinite-math-only -fcx-limited-range \
        -funsafe-math-optimizations; do
        expect "$option" '\[disabled\]'
    done
    for option in -fsigned-zeros -ftrapping-math -fmath-errno; do
        expect "$option" '\[enabled\]'
    done
    expect '-ffp-contract=.off.on.fast.' off
fi
# Fast math's start-up code (crtfastmath.o) would flush subnormal numbers to zero.
if command -v nm >/dev/null && grep -qw set_fast_math <<<"$(nm "$haswell_replay")"; then
    fail "the haswell build links fast math's start-up code"
fi

# A long game of random keys: mostly one arrow held and the leg keys pressed and held in turn,
# so that the animal walks, over-stretches, falls and is pulled up again.
awk -v seed=7 -v total=30000 'BEGIN {
    srand(seed)
    frames = 0
    while (frames < total) {
        count = 1 + int(rand() * 25)
        r = rand()
        held = r < 0.45 ? "R" : r < 0.85 ? "L" : r < 0.93 ? "LR" : ""
        if (rand() < 0.35) held = held "F"
        if (rand() < 0.35) held = held "D"
        if (held == "") held = "-"
        presses = ""
        if (rand() < 0.4) presses = presses "F"
        if (rand() < 0.4) presses = presses "D"
        print count, held, presses
        frames += count
    }
}' >"$work/random.script"

mkdir "$work/default" "$work/haswell"
"$replay" --png "$work/default" --every 1000 <"$work/random.script" >"$work/default.states" &
default_pid=$!
"$haswell_replay" --png "$work/haswell" --every 1000 <"$work/random.script" >"$work/haswell.states"
wait "$default_pid"

[[ $(wc -l <"$work/default.states") -ge 30000 ]] || fail "the game ran fewer than 30000 frames"
# Both postures are reached, so the fallen logic is compared too.
awk '{ seen[$2] = 1 } END { exit !(0 in seen && 1 in seen) }' "$work/default.states" ||
    fail "the random game never fell"
cmp "$work/default.states" "$work/haswell.states" || fail "the state lines differ"
pictures=0
for picture in "$work/default"/*.png; do
    cmp "$picture" "$work/haswell/${picture##*/}" || fail "${picture##*/} differs"
    pictures=$((pictures + 1))
done
((pictures >= 30)) || fail "only $pictures pictures were compared"

# -Ofast links fast math's start-up code whatever follows it: the build refuses it.
if cmake -S "$source_dir" -B "$work/ofast" -DBUILD_TESTING=OFF -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_CXX_FLAGS=-Ofast >"$work/ofast.log" 2>&1; then
    fail "the build accepts CMAKE_CXX_FLAGS=-Ofast"
fi
grep -q -- "-Ofast" "$work/ofast.log" ||
    fail "-Ofast is refused for another reason: $(cat "$work/ofast.log")"

# float_rules.h refuses the flags that its compiler's preprocessor reveals, and only those,
# wherever it is included (here through game/arithmetic.h, and in the drawing's canvas and
# image): a build outside this project's options gets no further. What it cannot see (Clang
# defines nothing for -fassociative-math) the build's own options undo, as checked above. A flag
# the compiler does not accept at all (-mfpmath=387 off x86) is left out.
revealed='__FAST_MATH__|__ASSOCIATIVE_MATH__|__RECIPROCAL_MATH__|__NO_SIGNED_ZEROS__'
revealed="$revealed|__FINITE_MATH_ONLY__ 1|__FLT_EVAL_METHOD__ [^0]"
includes=(-I"$source_dir/game" -I"$source_dir/float_rules" -I"$source_dir/drawing"
          -I"$source_dir/platform")
read -ra png_flags <<<"$(pkg-config --cflags libpng 2>/dev/null || true)"
printf '#include "arithmetic.h"\nint main() { return 0; }\n' >"$work/uses_arithmetic.cpp"
refused="" unseen=""
compiles() {
    "$cxx" -std=c++20 -fsyntax-only "${includes[@]}" "${png_flags[@]}" "$@" 2>"$work/compile.log"
}
for source in "$work/uses_arithmetic.cpp" "$source_dir/drawing/canvas.cpp" \
    "$source_dir/drawing/image.cpp"; do
    compiles "$source" || fail "$source does not compile with plain flags: $(cat "$work/compile.log")"
    for flags in -ffast-math -mfpmath=387 -ffinite-math-only -freciprocal-math \
        "-fassociative-math -fno-signed-zeros -fno-trapping-math"; do
        if ! accepts "$flags"; then
            echo "$cxx does not accept $flags: not tried"
            continue
        fi
        # shellcheck disable=SC2086  # the flags are words
        if grep -qE "#define ($revealed)" <<<"$("$cxx" $flags -dM -E -x c++ /dev/null)"; then
            # shellcheck disable=SC2086
            if compiles $flags "$source"; then fail "$source compiles with $flags"; fi
            grep -q "plod's numbers need" "$work/compile.log" ||
                fail "$source fails with $flags for another reason: $(cat "$work/compile.log")"
            [[ $source != "$work/uses_arithmetic.cpp" ]] || refused="$refused${refused:+, }$flags"
        else
            # shellcheck disable=SC2086
            compiles $flags "$source" ||
                fail "$source does not compile with $flags: $(cat "$work/compile.log")"
            [[ $source != "$work/uses_arithmetic.cpp" ]] || unseen="$unseen${unseen:+, }$flags"
        fi
    done
done

echo "no fused multiply-add and no fast math with CMAKE_CXX_FLAGS=$packager;" \
    "$(wc -l <"$work/default.states") state lines and $pictures pictures equal;" \
    "-Ofast refused; float_rules.h refuses what the preprocessor shows ($refused)" \
    "and lets through what it cannot see (${unseen:-nothing})"
