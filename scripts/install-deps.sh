#!/usr/bin/env bash
# Installs the Debian or Ubuntu packages Brinto needs, only those that are missing.
#   scripts/install-deps.sh play   what building and playing the Linux game needs
#   scripts/install-deps.sh all    everything: both builds, Wine, Xvfb, fuzzing, leak checks
set -euo pipefail

play=(build-essential cmake ninja-build pkg-config libsdl2-dev libpng-dev
      libgtest-dev libgmock-dev libbenchmark-dev)
all=("${play[@]}" googletest g++-mingw-w64-x86-64 wine wine64 xvfb xdotool imagemagick
     clang libclang-rt-14-dev valgrind python3)

case "${1:-}" in
play) wanted=("${play[@]}") ;;
all) wanted=("${all[@]}") ;;
*) echo "usage: $0 play|all" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
        missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
