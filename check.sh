#!/usr/bin/env bash
# Sets up what is missing, builds plod and runs every test: the normal build with the
# end-to-end runs under Xvfb, then the game's own tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
bash tools/install_packages.sh test
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

# The SDL and X libraries keep allocations of their own until exit; the sanitizer run covers
# the game, the canvas, the pictures and the replay tool.
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DPLOD_SANITIZE=ON -DBUILD_TESTING=ON
cmake --build build-sanitize -j"$jobs"
ctest --test-dir build-sanitize --output-on-failure -j"$jobs" -L game
