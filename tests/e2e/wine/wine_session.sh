#!/usr/bin/env bash
# One Wine session for a test run: a private X server and one Wine prefix with a
# 640 x 480 virtual desktop (without it SetDisplayMode fails under Xvfb).
#   wine_session.sh start STATE_DIR [WxH]  start Xvfb (a W x H screen, by default
#                                          1024 x 768), make the prefix
#   wine_session.sh stop STATE_DIR         stop wineserver and Xvfb
#   wine_session.sh prefix STATE_DIR       make the prefix only (idempotent)
# STATE_DIR receives: prefix/, display (":N"), xvfb.pid, logs.
set -euo pipefail

command=${1:?usage: wine_session.sh start|stop|prefix STATE_DIR [WxH]}
state=${2:?usage: wine_session.sh start|stop|prefix STATE_DIR [WxH]}
size=${3:-1024x768}
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$state"
state=$(cd "$state" && pwd)
export WINEPREFIX="$state/prefix"
export WINEDEBUG=-all
# No prompts to install the .NET and HTML runtimes: the game needs neither.
export WINEDLLOVERRIDES="mscoree,mshtml="

make_prefix() {
    # Serialised: test discovery and the session start may both ask for it.
    exec 9>"$state/prefix.lock"
    flock 9
    if [ ! -f "$WINEPREFIX/.brinto-ready" ]; then
        rm -rf "$WINEPREFIX"
        wineboot -i >"$state/wineboot.log" 2>&1
        wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >>"$state/wineboot.log" 2>&1
        wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 640x480 /f \
            >>"$state/wineboot.log" 2>&1
        wineserver -w
        touch "$WINEPREFIX/.brinto-ready"
    fi
    flock -u 9
}

start_xvfb() {
    python3 "$here/../brinto_e2e/xvfb.py" "${size%x*}" "${size#*x}" "$state"
}

stop_session() {
    wineserver -k 2>/dev/null || true
    if [ -f "$state/xvfb.pid" ]; then
        kill "$(cat "$state/xvfb.pid")" 2>/dev/null || true
        rm -f "$state/xvfb.pid"
    fi
    rm -f "$state/display"
}

case "$command" in
start)
    stop_session
    start_xvfb
    make_prefix
    # A persistent server keeps every later wine start short.
    DISPLAY=$(cat "$state/display") setsid wineserver -p </dev/null >/dev/null 2>&1
    # Start the system services now, so that none inherits a test's output.
    DISPLAY=$(cat "$state/display") wine cmd /c exit </dev/null >/dev/null 2>&1
    echo "Wine session on display $(cat "$state/display"), prefix $WINEPREFIX"
    ;;
stop) stop_session ;;
prefix) make_prefix ;;
*)
    echo "unknown command: $command" >&2
    exit 2
    ;;
esac
