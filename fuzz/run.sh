#!/usr/bin/env bash
# Builds the fuzz harnesses with clang (libFuzzer, ASan, UBSan) into build/fuzz/ and
# runs each from the committed seeds, for SECONDS each (default 60) or, with
# --runs COUNT, for COUNT executions each: the bitmap reader, the bitmaps loaded by
# name (LoadImageA and the bitmap-surface routines), the palette loader's resource
# and file paths, the recording reader and the WAV reader. The build is configured with SDL2 hidden,
# since it needs none. New inputs go to build/fuzz/corpus/<harness>, crashing, leaking
# or hanging ones to build/fuzz/findings/<harness>; a line per harness gives its
# executions, executions a second and findings. Exits 1 when any harness found one, 2
# on a wrong argument.
#   run.sh [SECONDS]
#   run.sh --runs COUNT
set -euo pipefail
usage="usage: fuzz/run.sh [SECONDS] | fuzz/run.sh --runs COUNT"
if [ "${1:-}" = --runs ]; then
    count=${2:-}
    limit=-runs=$count
else
    count=${1:-60}
    limit=-max_total_time=$count
fi
case "$count" in
'' | *[!0-9]* | 0*)
    echo "$usage (a whole number above 0)" >&2
    exit 2
    ;;
esac
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build/fuzz
seeds=$root/fuzz/corpus

# Each harness (a target of fuzz/CMakeLists.txt) with the seed directories it starts
# from; a new harness is one more line.
harnesses=(
    "dib_fuzz $seeds/dib"
    "load_image_fuzz $seeds/dib"
    "palette_resource_fuzz $seeds/palette $seeds/dib"
    "palette_file_fuzz $seeds/palette $seeds/dib"
    "recording_fuzz $seeds/recording"
    "wave_fuzz $seeds/wave"
)
targets=()
for entry in "${harnesses[@]}"; do
    targets+=("${entry%% *}")
done

mkdir -p "$out"
cmake -S "$root/fuzz" -B "$out" -G Ninja -DCMAKE_DISABLE_FIND_PACKAGE_SDL2=ON \
    >"$out/configure.log" 2>&1 || { cat "$out/configure.log"; exit 1; }
cmake --build "$out" --target "${targets[@]}"

failed=0
for entry in "${harnesses[@]}"; do
    read -r harness dirs <<<"$entry"
    findings=$out/findings/$harness
    rm -rf "$findings"
    mkdir -p "$out/corpus/$harness" "$findings"
    status=0
    started=$EPOCHREALTIME
    # A unit that hangs for two minutes is a finding (timeout-*). The harness's own
    # standard error, where the platform writes its trace lines (hundreds of megabytes
    # in a long run), is closed; libFuzzer and the sanitizers report on a copy of it.
    # shellcheck disable=SC2086 # the seed directories are separate arguments
    "$out/$harness" "$limit" -timeout=120 -print_final_stats=1 -close_fd_mask=2 \
        -max_len=8192 -artifact_prefix="$findings/" "$out/corpus/$harness" $dirs \
        >"$out/$harness.log" 2>&1 || status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/$harness.log")
    rate=$(awk -v runs="${runs:-0}" -v from="$started" -v to="$EPOCHREALTIME" \
        'BEGIN { printf "%d", runs / (to - from) }')
    # Slow units are only reported: a stalled machine makes them too.
    found=$(find "$findings" -type f ! -name 'slow-unit-*' | wc -l)
    echo "$harness: ${runs:-0} executions, $rate a second, $found findings" \
        "(log $out/$harness.log)"
    if [ "$status" -ne 0 ] || [ "$found" -ne 0 ]; then
        tail -n 40 "$out/$harness.log"
        failed=1
    fi
done
exit "$failed"
