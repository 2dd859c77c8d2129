#!/usr/bin/env bash
# The README's pictures of the game, drawn from the committed run
# (tests/replay/player.brec) by brinto_replay: a title frame and a play frame, as
# title.png and play.png in OUT_DIR. After the host build, from the top of the tree:
#     bash scripts/make_pictures.sh
# writes them into docs/pictures. REPLAY is brinto_replay (the host build's by
# default); EMULATOR, given last, is what runs it where this processor cannot
# (qemu-aarch64 for an arm64 build). A replay that fails ends the script with its own
# exit code and its messages on standard error.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
out="$(mkdir -p "${1:-$top/docs/pictures}" && cd "${1:-$top/docs/pictures}" && pwd)"
replay="$(realpath "${2:-$top/build/host/bin/brinto_replay}")"
emulator=("${@:3}")

# Frame 90: the title, its frame-rate line counted; frame 300: play, the character
# steered into the field.
title_frame=90
play_frame=300

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
status=0
(cd "$work" && "${emulator[@]}" "$replay" "$top/tests/replay/player.brec" \
    --png "$title_frame" "$play_frame" --until "$play_frame" >replay.out 2>replay.err) ||
    status=$?
if [ "$status" -ne 0 ]; then
    cat "$work/replay.err" >&2
    exit "$status"
fi
mv "$work/frame-$title_frame.png" "$out/title.png"
mv "$work/frame-$play_frame.png" "$out/play.png"
echo "wrote $out/title.png and $out/play.png"
