#!/usr/bin/env bash
# Builds the Linux game alone and starts it: Esc or F12 ends it. Installs only what
# the game needs (compiler, CMake, Ninja, SDL2); BRINTO_SKIP_INSTALL=1 skips that.
# The build's output goes to build/host/play-build.log and is shown only on failure.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh play
log=build/host/play-build.log
mkdir -p build/host
echo "Building the game (log: $log)"
if ! { cmake --preset host && cmake --build --preset host --target brinto; } >"$log" 2>&1; then
    cat "$log" >&2
    echo "The build failed: the log above is also in $log" >&2
    exit 1
fi
# The program is named for the game (the top CMakeLists.txt).
source build/host/game_file.env
exec "build/host/bin/$BRINTO_GAME_FILE"
