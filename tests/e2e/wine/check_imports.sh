#!/usr/bin/env bash
# Passes when each given Windows program imports only system DLLs, so that it
# runs standalone (no compiler runtime DLLs beside it).
#   check_imports.sh PROGRAM.exe...
set -euo pipefail
allowed='^(kernel32|user32|gdi32|ddraw|msvcrt|advapi32|ntdll)\.dll$'
status=0
for program in "$@"; do
    dlls=$(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p')
    [ -n "$dlls" ] || { echo "$program: no imports found" >&2; status=1; }
    while read -r dll; do
        [ -n "$dll" ] || continue
        if echo "$dll" | tr '[:upper:]' '[:lower:]' | grep -Eq "$allowed"; then
            echo "$program: $dll"
        else
            echo "$program: imports $dll, which is not a system DLL" >&2
            status=1
        fi
    done <<<"$dlls"
done
exit $status
