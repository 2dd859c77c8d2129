#!/usr/bin/env bash
# Builds the page (the web preset) and serves it on 127.0.0.1: open the address it
# prints in a browser; Ctrl+C stops the server.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh web
cmake --preset web >/dev/null
cmake --build --preset web --target brinto
exec node scripts/web_server.mjs build/web/page 8080
