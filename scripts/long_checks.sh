#!/usr/bin/env bash
# The long reliability checks that the default test run leaves out: each fuzz harness
# for ten million executions (fuzz/run.sh --runs), then the two-minute soak of
# brinto.exe under Wine (the CTest label soak-wine of the windows build). Exits
# non-zero if either fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
status=0
bash fuzz/run.sh --runs 10000000 || status=1
cmake --preset windows >/dev/null
cmake --build --preset windows
ctest --preset windows -L soak-wine || status=1
exit "$status"
