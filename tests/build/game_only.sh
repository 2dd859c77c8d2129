#!/usr/bin/env bash
# Configures and builds a preset with the test libraries out of sight, as on a machine
# that has only what the game needs: the configure says the tests are left out, the
# whole default build succeeds, no test is registered, and the program links only
# what the game uses.
#   game_only.sh SOURCE_DIR WORK_DIR host|host-arm64|windows GAME_FILE
# (GAME_FILE: the program's file name, brinto for brinto and brinto.exe)
set -euo pipefail
usage="usage: game_only.sh SOURCE_DIR WORK_DIR host|host-arm64|windows GAME_FILE"
source_dir=${1:?$usage}
work=${2:?$usage}
preset=${3:?$usage}
game=${4:?$usage}
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work"
mkdir -p "$work"

case "$preset" in
host | host-arm64)
    hide=(-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_PNG=ON
          -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON)
    program=$work/bin/$game ;;
windows)
    hide=(-DBRINTO_GOOGLETEST_SOURCE="$work/no-googletest")
    program=$work/bin/$game.exe ;;
*) echo "unknown preset: $preset" >&2; exit 2 ;;
esac

cd "$source_dir"
if ! cmake --preset "$preset" -B "$work" "${hide[@]}" >"$work/configure.log" 2>&1; then
    cat "$work/configure.log"
    echo "FAILED: the $preset preset does not configure without the test libraries" >&2
    exit 1
fi
grep -q "Building without the tests" "$work/configure.log" || {
    cat "$work/configure.log"
    echo "FAILED: the configure did not say that the tests are left out" >&2
    exit 1
}
if ! cmake --build "$work" >"$work/build.log" 2>&1; then
    tail -40 "$work/build.log"
    echo "FAILED: the $preset game-only build does not build" >&2
    exit 1
fi
[ -x "$program" ] || { echo "FAILED: no $program" >&2; exit 1; }
tests=$(ctest --test-dir "$work" -N | sed -n 's/^Total Tests: //p')
[ "$tests" = 0 ] || { echo "FAILED: the game-only build registers $tests tests" >&2; exit 1; }

if [ "$preset" != windows ]; then
    bash "$here/check_links.sh" "$program"
else
    bash "$source_dir/tests/e2e/wine/check_imports.sh" "$program"
fi
echo "passed: the $preset preset builds the game alone"
