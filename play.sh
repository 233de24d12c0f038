#!/usr/bin/env bash
# Sets up what building and playing need, builds plod (without the tests) in build/, with $CXX
# where it is set, and starts it. Escape ends the game.
set -euo pipefail
cd "$(dirname "$0")"
bash tools/install_packages.sh play
# A $CXX that names no program stops here, before build/ is touched; one that names another
# compiler than build/ was configured with sets the folder up afresh.
if [ -n "${CXX:-}" ]; then
    # shellcheck source=tools/asked_compiler.sh
    source tools/asked_compiler.sh
    asked_compiler play || exit 1
    keep_if_asked_compiler play build
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
cmake --build build -j"$(nproc)" --target plod
exec ./build/game/plod
