#!/usr/bin/env bash
# A controls table that cannot be read stops the build at the check, naming the file,
# the line and the reason, and no resource table is made from it; the good table
# builds. Each case is a table whose third line is broken, in a copy of the tree
# configured once without the test libraries.
#   broken_controls.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source_dir=${1:?usage: broken_controls.sh SOURCE_DIR WORK_DIR}
work=${2:?usage: broken_controls.sh SOURCE_DIR WORK_DIR}
rm -rf "$work"
mkdir -p "$work/tree"
# The files git tracks or would, as a clone has them.
git -C "$source_dir" ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' name; do
        if [ -f "$source_dir/$name" ]; then
            mkdir -p "$work/tree/$(dirname "$name")"
            cp "$source_dir/$name" "$work/tree/$name"
        fi
    done
tree=$work/tree
table=$tree/assets/controls.txt
build=$work/build

# The third line of each table, and what the build must say of it.
cases=(
    "Tab    | B        |"                        "unknown key 'Tab'"
    "S      | A        |"                        "the pad button A holds the key of line 2 already"
    "Space  | B        |"                        "the key Space is given on line 2 already"
    "P      | Y        | actions PauseTheGameNow" "the name 'PauseTheGameNow' is longer than 12 characters"
    "P      | Y        | corner Pause"           "unknown touch place 'corner': dpad, actions or bar"
    "P      | Joystick |"                        "unknown pad button 'Joystick'"
)

write_table() {
    printf '# a table of the test\nSpace | A | actions Start\n%s\n' "$1" >"$table"
}

cd "$tree"
if ! cmake --preset host -B "$build" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
        -DCMAKE_DISABLE_FIND_PACKAGE_PNG=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
        >"$work/configure.log" 2>&1; then
    cat "$work/configure.log"
    echo "FAILED: the copy does not configure" >&2
    exit 1
fi
resources=$build/assets/embedded_resources.cpp
status=0
for ((i = 0; i < ${#cases[@]}; i += 2)); do
    line=${cases[i]}
    reason=${cases[i + 1]}
    write_table "$line"
    rm -f "$resources"
    if cmake --build "$build" --target brinto_resources_objects >"$work/build.log" 2>&1; then
        echo "FAILED: the table with '$line' builds" >&2
        status=1
    elif ! grep -qF "$table:3: $reason" "$work/build.log"; then
        tail -20 "$work/build.log"
        echo "FAILED: the build of '$line' does not say '$table:3: $reason'" >&2
        status=1
    elif [ -e "$resources" ]; then
        echo "FAILED: the table with '$line' made $resources" >&2
        status=1
    else
        grep -F "$table:3:" "$work/build.log"
    fi
done
write_table "P | Y | actions Pause"
if ! cmake --build "$build" --target brinto_resources_objects >"$work/build.log" 2>&1; then
    tail -20 "$work/build.log"
    echo "FAILED: a good table does not build" >&2
    status=1
fi
[ "$status" = 0 ] && echo "passed: every broken controls table stops the build at its line"
exit $status
