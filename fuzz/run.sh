#!/usr/bin/env bash
# Builds the fuzz harnesses with clang (libFuzzer, ASan, UBSan) into build/fuzz/ and
# runs each for SECONDS (default 60) from the committed seeds: the bitmap reader, the
# bitmaps loaded by name (LoadImageA and the bitmap-surface routines), and the palette
# loader's resource and file paths. New inputs go to build/fuzz/corpus/<harness>,
# crashing, leaking or hanging ones to build/fuzz/findings/<harness>; exits 1 when
# any harness found one.
set -euo pipefail
seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build/fuzz
seeds=$root/fuzz/corpus

mkdir -p "$out"
cmake -S "$root/fuzz" -B "$out" -G Ninja >"$out/configure.log" 2>&1 ||
    { cat "$out/configure.log"; exit 1; }
cmake --build "$out" --target dib_fuzz load_image_fuzz palette_resource_fuzz palette_file_fuzz

# Each harness with the seed directories it starts from.
harnesses=(
    "dib_fuzz $seeds/dib"
    "load_image_fuzz $seeds/dib"
    "palette_resource_fuzz $seeds/palette $seeds/dib"
    "palette_file_fuzz $seeds/palette $seeds/dib"
)
failed=0
for entry in "${harnesses[@]}"; do
    read -r harness dirs <<<"$entry"
    findings=$out/findings/$harness
    rm -rf "$findings"
    mkdir -p "$out/corpus/$harness" "$findings"
    status=0
    # A unit that hangs for two minutes is a finding (timeout-*).
    # shellcheck disable=SC2086 # the seed directories are separate arguments
    "$out/$harness" -max_total_time="$seconds" -timeout=120 -print_final_stats=1 \
        -max_len=8192 -artifact_prefix="$findings/" "$out/corpus/$harness" $dirs \
        >"$out/$harness.log" 2>&1 || status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/$harness.log")
    # Slow units are only reported: a stalled machine makes them too.
    found=$(find "$findings" -type f ! -name 'slow-unit-*' | wc -l)
    echo "$harness: ${runs:-0} executions, $found findings (log $out/$harness.log)"
    if [ "$status" -ne 0 ] || [ "$found" -ne 0 ]; then
        tail -n 40 "$out/$harness.log"
        failed=1
    fi
done
exit "$failed"
