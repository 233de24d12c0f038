#!/usr/bin/env bash
# A packager's flags must not change a pixel or a number. Builds plod_replay again with
# CMAKE_CXX_FLAGS="-march=haswell -ffp-contract=fast" (an instruction set with fused multiply-add,
# and contraction asked for), checks that no object of it holds a fused multiply-add, and that
# its state lines and pictures of a long random game equal those of this build byte for byte.
# Then checks that the arithmetic header refuses -ffast-math and x87 arithmetic.
#
#     bash march_haswell.sh SOURCE_DIR PLOD_REPLAY WORK_DIR CXX
#
# Ends with 77 (skipped) where the CPU cannot run haswell code or objdump is missing. The build
# uses $PLOD_FLAGS_JOBS jobs, nproc by default.
set -euo pipefail

source_dir=$1
replay=$2
work=$3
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
mkdir -p "$work"

# The probe shows that this compiler fuses where allowed and that the grep sees it, so a clean
# result below means something.
printf 'double f(double a, double b, double c) { return a * b + c; }\n' >"$work/probe.cpp"
"$cxx" -O2 -march=haswell -ffp-contract=fast -c "$work/probe.cpp" -o "$work/probe.o"
objdump -d "$work/probe.o" | grep -qE "$fma" || fail "the probe holds no fused multiply-add"

build=$work/build
cmake -S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DCMAKE_CXX_COMPILER="$cxx" \
    "-DCMAKE_CXX_FLAGS=-march=haswell -ffp-contract=fast" >/dev/null
cmake --build "$build" --target plod_replay -j"$jobs" >/dev/null

haswell_replay=$build/tools/plod_replay
objects=$(find "$build" -name '*.o')
[[ -n $objects ]] || fail "no objects in $build"
fused=0
for object in $objects "$haswell_replay"; do
    count=$(objdump -d "$object" | grep -cE "$fma" || true)
    if ((count > 0)); then
        echo "$count fused multiply-adds in $object" >&2
        fused=$((fused + count))
    fi
done
((fused == 0)) || fail "$fused fused multiply-adds in the haswell build"
# On every command line the build's -ffp-contract=off follows the packager's, and so wins.
commands=$(grep '"command"' "$build/compile_commands.json")
[[ -n $commands ]] || fail "no compile commands in $build"
if grep -v -- '-ffp-contract=fast.*-ffp-contract=off' <<<"$commands"; then
    fail "-ffp-contract=off does not follow the packager's flags in the commands above"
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

for side in default haswell; do
    rm -rf "${work:?}/$side" && mkdir -p "$work/$side"
done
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

# The arithmetic header refuses flags that no later option can undo. A flag the compiler does
# not accept at all (-mfpmath=387 off x86) is left out.
includes=(-I"$source_dir/game" -I"$source_dir/drawing" -I"$source_dir/platform")
read -ra png_flags <<<"$(pkg-config --cflags libpng 2>/dev/null || true)"
printf '#include "arithmetic.h"\nint main() { return 0; }\n' >"$work/uses_arithmetic.cpp"
compiles() {
    "$cxx" -std=c++20 -fsyntax-only "${includes[@]}" "${png_flags[@]}" "$@" 2>"$work/compile.log"
}
for source in "$work/uses_arithmetic.cpp" "$source_dir/drawing/canvas.cpp" \
    "$source_dir/drawing/image.cpp"; do
    compiles "$source" || fail "$source does not compile with plain flags: $(cat "$work/compile.log")"
    for flags in -ffast-math -mfpmath=387 -ffinite-math-only \
        "-fassociative-math -fno-signed-zeros -fno-trapping-math"; do
        # shellcheck disable=SC2086  # the flags are words
        if ! "$cxx" $flags -fsyntax-only -x c++ /dev/null 2>/dev/null; then
            echo "$cxx does not accept $flags: not tried"
            continue
        fi
        # shellcheck disable=SC2086
        if compiles $flags "$source"; then fail "$source compiles with $flags"; fi
        grep -q "plod's numbers need" "$work/compile.log" ||
            fail "$source fails with $flags for another reason: $(cat "$work/compile.log")"
    done
done

echo "no fused multiply-add; $(wc -l <"$work/default.states") state lines and $pictures pictures" \
    "equal; the header refuses -ffast-math and x87 arithmetic"
