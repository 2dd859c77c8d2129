#!/usr/bin/env bash
# Installs the Debian or Ubuntu packages Brinto needs, only those that are missing.
#   scripts/install-deps.sh play   what building and playing the Linux game needs
#   scripts/install-deps.sh web    what building and serving the page needs
#   scripts/install-deps.sh all    everything: every build, Wine, Xvfb, PulseAudio (the
#                                  sound tests' own server), fuzzing, leak checks, the packages and their checks, Chromium and
#                                  the browser tests' npm packages, and the 64-bit ARM
#                                  build (the cross compiler, the arm64 libraries through
#                                  Debian's multiarch, qemu-user to run its programs)
# BRINTO_SKIP_INSTALL=1 skips installing altogether (the packages are already there,
# or installed by other means). Without apt-get the script names the packages for the
# system's own package manager and stops.
set -euo pipefail

play=(build-essential cmake ninja-build libsdl2-dev zlib1g-dev)
# The host-arm64 build: its libraries are Debian's arm64 packages, beside the amd64 ones.
arm64=(g++-aarch64-linux-gnu qemu-user libsdl2-dev:arm64 zlib1g-dev:arm64 libstdc++6:arm64
       libgtest-dev:arm64 libpng-dev:arm64)
all=("${play[@]}" pkg-config libpng-dev libgtest-dev libgmock-dev libbenchmark-dev googletest
     g++-mingw-w64-x86-64 wine wine64 xvfb xdotool imagemagick clang clang-format libclang-rt-14-dev
     valgrind python3 lintian openbox x11-utils libxdamage1 libxtst6 xserver-xorg-video-dummy
     pulseaudio pulseaudio-utils emscripten nodejs chromium "${arm64[@]}")
web=(cmake ninja-build emscripten nodejs python3)

case "${1:-}" in
play) wanted=("${play[@]}") ;;
web) wanted=("${web[@]}") ;;
all) wanted=("${all[@]}") ;;
*) echo "usage: $0 play|web|all" >&2; exit 2 ;;
esac

[ "${BRINTO_SKIP_INSTALL:-0}" = 1 ] && exit 0

if ! command -v apt-get >/dev/null || ! command -v dpkg-query >/dev/null; then
    # What the game needs (a C++20 compiler, CMake, Ninja, SDL2), by package manager.
    names=(
        "dnf|sudo dnf install gcc-c++ cmake ninja-build SDL2-devel"
        "pacman|sudo pacman -S --needed base-devel cmake ninja sdl2"
        "zypper|sudo zypper install gcc-c++ cmake ninja libSDL2-devel"
        "apk|sudo apk add build-base cmake samurai sdl2-dev"
        "brew|brew install cmake ninja sdl2"
    )
    {
        echo "This system has no apt-get, so nothing was installed."
        echo "Building and playing the game needs a C++20 compiler, CMake, Ninja and SDL2 2.0:"
        found=""
        for entry in "${names[@]}"; do
            if command -v "${entry%%|*}" >/dev/null; then
                echo "  ${entry#*|}"
                found=yes
            fi
        done
        if [ -z "$found" ]; then
            for entry in "${names[@]}"; do
                printf '  %-7s %s\n' "${entry%%|*}:" "${entry#*|}"
            done
        fi
        if [ "$1" = all ]; then
            echo "The whole test suite also needs GoogleTest, Google Benchmark, libpng, the"
            echo "MinGW-w64 cross compiler, Wine, Xvfb, xdotool, ImageMagick, clang,"
            echo "clang-format, valgrind, Python 3, lintian, libXdamage, libXtst, Xorg's dummy driver, PulseAudio,"
            echo "emscripten, Node.js, Chromium, the aarch64 cross compiler with arm64 SDL2,"
            echo "GoogleTest and libpng, and qemu-user;"
            echo "it is made for Debian and Ubuntu. Debian's names:"
            echo "  ${all[*]:${#play[@]}}"
        fi
        script=play
        [ "$1" = all ] && script=test
        [ "$1" = web ] && script=play-web
        echo "Once they are installed, skip this step with BRINTO_SKIP_INSTALL=1:"
        echo "  BRINTO_SKIP_INSTALL=1 bash scripts/$script.sh"
    } >&2
    exit 1
fi

missing=()
for package in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
        missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    echo "Installing: ${missing[*]}"
    # Packages of another architecture come once dpkg knows it, and apt has its lists.
    if [[ " ${missing[*]}" == *:arm64* ]] && ! dpkg --print-foreign-architectures | grep -qx arm64; then
        $sudo dpkg --add-architecture arm64
    fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

# The browser tests' npm packages, exactly as the lock file pins them (puppeteer-core
# drives the system's chromium and downloads no browser).
if [ "$1" = all ]; then
    tests_web="$(dirname "$0")/../tests/e2e/web"
    if [ ! -f "$tests_web/node_modules/.package-lock.json" ] ||
        [ "$tests_web/package-lock.json" -nt "$tests_web/node_modules/.package-lock.json" ]; then
        echo "Installing the browser tests' npm packages"
        npm ci --prefix "$tests_web" --no-audit --no-fund --loglevel=error
    fi
fi
