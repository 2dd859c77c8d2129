#!/usr/bin/env bash
# Builds everything (Linux and Windows) and runs every test: unit, conformance,
# end to end on Linux under Xvfb and on Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh all

cmake --preset host
cmake --build --preset host
cmake --preset windows
cmake --build --preset windows

ctest --preset host
ctest --preset windows
