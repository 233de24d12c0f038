#!/usr/bin/env bash
# Sets up what is missing, builds plod and starts it. Escape ends the game.
set -euo pipefail
cd "$(dirname "$0")"
bash tools/install_packages.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target plod
exec ./build/game/plod
