#!/usr/bin/env bash
# Runs a Windows program in the test run's Wine session (see wine_session.sh):
#   wine_run.sh STATE_DIR PROGRAM.exe [ARGS...]
# Used as the cross-compiling emulator of the windows build's tests. Without a
# started session (test discovery) the program runs with no display. The
# program's output is passed on when it has ended.
set -euo pipefail
state=${1:?usage: wine_run.sh STATE_DIR PROGRAM [ARGS...]}
shift
here=$(cd "$(dirname "$0")" && pwd)
bash "$here/wine_session.sh" prefix "$state"
state=$(cd "$state" && pwd)
export WINEPREFIX="$state/prefix"
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml="
if [ -f "$state/display" ]; then
    DISPLAY=$(cat "$state/display")
    export DISPLAY
else
    unset DISPLAY
fi
# Wine's helper processes inherit the program's output files and may outlive it;
# files keep them from holding the caller's pipes open.
output=$(mktemp)
errors=$(mktemp)
trap 'rm -f "$output" "$errors"' EXIT
status=0
wine "$@" </dev/null >"$output" 2>"$errors" || status=$?
cat "$errors" >&2
cat "$output"
exit $status
