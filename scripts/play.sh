#!/usr/bin/env bash
# Builds the Linux game and starts it: Esc or F12 ends it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh play
cmake --preset host >/dev/null
cmake --build --preset host --target brinto
exec build/host/bin/brinto
