#!/usr/bin/env bash
# Builds the bitmap reader's fuzzer with clang (libFuzzer, ASan, UBSan) into build/fuzz/
# and runs it for SECONDS (default 60) from the committed seeds. New inputs go to
# build/fuzz/corpus, crashing ones to build/fuzz/findings; exits 1 when there are any.
set -euo pipefail
seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build/fuzz
rm -rf "$out/findings"
mkdir -p "$out/corpus" "$out/findings"
clang++-14 -std=c++20 -g -O1 -Wall -Wextra -Werror \
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
    -I"$root/platform" "$root/fuzz/dib_fuzz.cpp" "$root/platform/src/dib.cpp" \
    -o "$out/dib_fuzz"
status=0
"$out/dib_fuzz" -max_total_time="$seconds" -print_final_stats=1 -max_len=8192 \
    -artifact_prefix="$out/findings/" "$out/corpus" "$root/fuzz/corpus/dib" \
    >"$out/dib_fuzz.log" 2>&1 || status=$?
grep -E '^(Done|stat::number_of_executed_units|stat::new_units_added)' "$out/dib_fuzz.log" || true
findings=$(find "$out/findings" -type f | wc -l)
echo "findings: $findings (in $out/findings, log $out/dib_fuzz.log)"
if [ "$status" -ne 0 ] || [ "$findings" -ne 0 ]; then
    tail -n 40 "$out/dib_fuzz.log"
    exit 1
fi
