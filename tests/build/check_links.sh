#!/usr/bin/env bash
# Passes when each given Linux program needs only the libraries the game uses: SDL2
# and the C and C++ runtimes, nothing that only tests or benchmarks use.
#   check_links.sh PROGRAM...
set -euo pipefail
allowed='^(libSDL2-2\.0\.so\.0|libstdc\+\+\.so\.6|libm\.so\.6|libgcc_s\.so\.1|libc\.so\.6)$'
status=0
for program in "$@"; do
    needed=$(objdump -p "$program" | sed -n 's/^[[:space:]]*NEEDED[[:space:]]*//p')
    [ -n "$needed" ] || { echo "$program: no libraries found" >&2; status=1; }
    while read -r library; do
        [ -n "$library" ] || continue
        if echo "$library" | grep -Eq "$allowed"; then
            echo "$program: $library"
        else
            echo "$program: needs $library, which the game does not use" >&2
            status=1
        fi
    done <<<"$needed"
done
exit $status
