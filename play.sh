#!/usr/bin/env bash
# Sets up what building and playing need, builds plod (without the tests) and starts it.
# Escape ends the game.
set -euo pipefail
cd "$(dirname "$0")"
bash tools/install_packages.sh play
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
cmake --build build -j"$(nproc)" --target plod
exec ./build/game/plod
