#!/usr/bin/env bash
# Sets up what building and playing need, builds plod (without the tests) in build/, with $CXX
# where it is set, and starts it. Escape ends the game.
set -euo pipefail
cd "$(dirname "$0")"
bash tools/install_packages.sh play
# CMake keeps the compiler that build/ was first configured with: a $CXX that names another one
# sets the folder up afresh.
if [ -n "${CXX:-}" ] && [ -f build/CMakeCache.txt ]; then
    cached=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' build/CMakeCache.txt)
    [ "$(readlink -f "$cached")" = "$(readlink -f "$(command -v "${CXX%% *}")")" ] || rm -rf build
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
cmake --build build -j"$(nproc)" --target plod
exec ./build/game/plod
