#!/usr/bin/env bash
# Installs the Debian packages that plod needs, where they are missing.
#   bash tools/install_packages.sh play    building and playing: compiler, CMake, make,
#                                          pkg-config, SDL2, libpng, zlib
#   bash tools/install_packages.sh test    all of that, and the test tools (GoogleTest, the
#                                          benchmark library, Xvfb, xdotool, x11-apps, x11-utils,
#                                          ImageMagick, binutils)
# Uses apt-get directly as root and through sudo otherwise. Where packages are missing and it
# cannot install them (no root, no sudo that works, apt-get fails), it stops with status 1, why,
# and the command that installs them: the build would only fail later without naming them.
# Without apt-get (not Debian) it cannot tell what is missing, so it names every package it needs
# and goes on.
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

# What it runs, and prints for the user to run where it cannot.
options=(-y --no-install-recommends)
install="apt-get update && apt-get install ${options[*]} ${missing[*]}"
sudo_install="sudo apt-get update && sudo apt-get install ${options[*]} ${missing[*]}"

# Stops with why and the command that installs what is missing, on standard error.
stop() {
    {
        echo "plod needs these packages, missing here: ${missing[*]}"
        echo "$1"
    } >&2
    exit 1
}

if [ "$(id -u)" -eq 0 ]; then
    as_root=()
    command_to_run="Install them as root: $install"
elif ! command -v sudo >/dev/null; then
    stop "Neither root nor sudo here to install them. Install them as root:
  $install"
else
    as_root=(sudo)
    command_to_run="Install them with: $sudo_install"
    # sudo's own refusal (not in the sudoers file, a wrong password) must not pass for apt-get's.
    # Its message is read in English, to tell a password it needs from a refusal.
    if ! refusal=$(LC_ALL=C sudo -n true 2>&1); then
        if [[ $refusal != *"password is required"* ]]; then
            stop "sudo refused: ${refusal:-it gave no reason}
Install them as root instead:
  $install"
        elif [ ! -t 0 ]; then
            stop "sudo needs a password and there is no terminal to ask it on. Install them with:
  $sudo_install"
        fi
        sudo true || stop "sudo refused (above). Install them as root instead:
  $install"
    fi
fi

echo "Installing: ${missing[*]}"
# `env` keeps the setting across sudo, which would otherwise reset the environment.
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq ||
    stop "apt-get update failed (above). $command_to_run"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install "${options[@]}" -qq "${missing[@]}" ||
    stop "apt-get install failed (above). $command_to_run"
