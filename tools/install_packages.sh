#!/usr/bin/env bash
# Installs the Debian packages that plod needs, where they are missing.
#   bash tools/install_packages.sh play    building and playing: compiler, CMake, SDL2, libpng, zlib
#   bash tools/install_packages.sh test    all of that, and the test tools (GoogleTest, the
#                                          benchmark library, Xvfb, xdotool, ImageMagick)
# Uses apt-get directly as root and through sudo otherwise. Where it cannot install (no apt-get,
# no root and no sudo) it names the packages and goes on: the build then finds them or says
# what is missing.
set -euo pipefail

play=(cmake g++ make pkg-config libsdl2-dev libpng-dev zlib1g-dev)
test=(googletest libgtest-dev libbenchmark-dev xvfb xdotool x11-apps x11-utils imagemagick binutils)

case "${1:-}" in
play) packages=("${play[@]}") ;;
test) packages=("${play[@]}" "${test[@]}") ;;
*)
    echo "usage: bash tools/install_packages.sh play|test" >&2
    exit 2
    ;;
esac

if ! command -v dpkg-query >/dev/null || ! command -v apt-get >/dev/null; then
    echo "No apt-get here: make sure these Debian packages (or their equivalents) are installed:"
    echo "  ${packages[*]}"
    exit 0
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    as_root=()
elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
    as_root=(sudo)
elif command -v sudo >/dev/null && [ -t 0 ]; then
    as_root=(sudo)  # it asks for the password
else
    echo "Missing packages, and neither root nor sudo to install them: ${missing[*]}"
    echo "Install them as root (apt-get install ${missing[*]}), then run this again."
    exit 0
fi

echo "Installing: ${missing[*]}"
# `env` keeps the setting across sudo, which would otherwise reset the environment.
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
