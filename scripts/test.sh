#!/usr/bin/env bash
# Builds everything (Linux, 64-bit ARM Linux, Windows, the page, Linux with sanitizers)
# and runs every test: unit, conformance, end to end on Linux under Xvfb, on Wine and
# in a headless Chromium, the fault soak, the leak checks, the release packages (made
# by CPack and checked, the .deb installed and removed again), the ARM build's tests
# and packages with its programs under qemu-user, and a short run of each fuzzer. The
# two-minute Wine soak is left to `ctest --preset windows -L soak-wine` (or
# scripts/long_checks.sh). First of all the sources are checked to be formatted as
# .clang-format says.
set -euo pipefail
cd "$(dirname "$0")/.."
# As many builds and tests at once as this process has processors to run on (nproc
# counts those it may use: two under `taskset -c 0,1`).
jobs="$(nproc)"
export CMAKE_BUILD_PARALLEL_LEVEL="$jobs" CTEST_PARALLEL_LEVEL="$jobs"
bash scripts/install-deps.sh all

git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror

cmake --preset host
cmake --build --preset host
cmake --preset host-arm64
cmake --build --preset host-arm64
cmake --preset windows
cmake --build --preset windows
cmake --preset web
cmake --build --preset web
cmake --preset host-asan
cmake --build --preset host-asan

ctest --preset host
# The .deb installed with dpkg, played under Xvfb and removed again (as root, in CI).
ctest --preset host-install
# After the host build: the ARM frames are compared with its frame writer's.
ctest --preset host-arm64
ctest --preset windows -LE soak-wine
ctest --preset web
ctest --preset host-asan -LE e2e-sdl
# SDL's system libraries leak a little at exit, out of our reach: the Xvfb runs keep
# AddressSanitizer and UndefinedBehaviorSanitizer but not the leak check.
ASAN_OPTIONS=detect_leaks=0 ctest --preset host-asan -L e2e-sdl
bash fuzz/run.sh 60
