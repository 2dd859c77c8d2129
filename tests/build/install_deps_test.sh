#!/usr/bin/env bash
# install-deps.sh on systems made up from a PATH of stand-in commands: without
# apt-get it names the packages for the package manager it finds (or for all of them)
# and the skip switch, and stops; BRINTO_SKIP_INSTALL=1 installs nothing; with apt-get,
# `play` asks for the missing game packages and never for a test library, and `all`
# makes arm64 known to dpkg before apt's lists are fetched for the arm64 packages.
#   install_deps_test.sh path/to/install-deps.sh
set -euo pipefail
script=${1:?usage: install_deps_test.sh INSTALL_DEPS_SCRIPT}
bash=$(command -v bash)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

# A fresh bin folder with grep and id, plus the stand-ins named.
system() {
    rm -rf "$work/bin" "$work/calls"
    mkdir -p "$work/bin"
    ln -s "$(command -v grep)" "$work/bin/grep"
    ln -s "$(command -v id)" "$work/bin/id"
    local name
    for name in "$@"; do
        printf '#!%s\necho "%s $*" >>"%s/calls"\n' "$bash" "$name" "$work" >"$work/bin/$name"
        chmod +x "$work/bin/$name"
    done
}

# run MODE [VAR=VALUE...]: runs the script, its status in $status, output in $output.
run() {
    local mode=$1
    shift
    status=0
    output=$(env -i PATH="$work/bin" "$@" "$bash" "$script" "$mode" 2>&1) || status=$?
}

expect() {
    local what=$1 text=$2
    grep -qF -- "$text" <<<"$output" || fail "$what: no '$text' in: $output"
}

refuse() {
    local what=$1 text=$2
    if grep -qF -- "$text" <<<"$output"; then fail "$what: '$text' in: $output"; fi
}

# No package manager known: every manager's line, the switch, status 1.
system
run play
[ "$status" = 1 ] || fail "no apt-get: status $status, expected 1"
for line in "dnf install gcc-c++ cmake ninja-build SDL2-devel" "pacman -S --needed" \
    "zypper install" "apk add" "brew install cmake ninja sdl2" "BRINTO_SKIP_INSTALL=1"; do
    expect "no package manager" "$line"
done
refuse "play without apt-get" "libgtest-dev"

# dnf alone: its line only.
system dnf
run play
[ "$status" = 1 ] || fail "dnf: status $status, expected 1"
expect "dnf" "sudo dnf install gcc-c++ cmake ninja-build SDL2-devel"
refuse "dnf" "pacman"

# Everything, on pacman: the test libraries by Debian's names and the test command.
system pacman
run all
expect "all on pacman" "sudo pacman -S --needed base-devel cmake ninja sdl2"
expect "all on pacman" "libgtest-dev"
expect "all on pacman" "BRINTO_SKIP_INSTALL=1 bash scripts/test.sh"

# The switch: nothing asked, nothing installed, status 0, with or without apt-get.
for manager in "" "apt-get dpkg-query"; do
    # shellcheck disable=SC2086
    system $manager
    run play BRINTO_SKIP_INSTALL=1
    [ "$status" = 0 ] || fail "BRINTO_SKIP_INSTALL=1 (${manager:-no apt-get}): status $status"
    [ ! -e "$work/calls" ] || fail "BRINTO_SKIP_INSTALL=1 called: $(cat "$work/calls")"
done

# apt-get with nothing installed: play asks for the game's packages and no test library.
system apt-get dpkg-query sudo
printf '#!%s\nexit 1\n' "$bash" >"$work/bin/dpkg-query"
printf '#!%s\necho "sudo $*" >>"%s/calls"\n"$@"\n' "$bash" "$work" >"$work/bin/sudo"
run play
[ "$status" = 0 ] || fail "apt-get play: status $status: $output"
install=$(grep "^apt-get install" "$work/calls" || true)
for package in build-essential cmake ninja-build libsdl2-dev zlib1g-dev; do
    grep -qw -- "$package" <<<"$install" || fail "play did not install $package: $install"
done
for package in libgtest-dev libgmock-dev libbenchmark-dev libpng-dev googletest; do
    if grep -qw -- "$package" <<<"$install"; then fail "play installs $package: $install"; fi
done

# apt-get, nothing installed and no foreign architecture: all adds arm64, then updates.
system apt-get dpkg-query sudo dpkg npm
ln -s "$(command -v dirname)" "$work/bin/dirname"
printf '#!%s\nexit 1\n' "$bash" >"$work/bin/dpkg-query"
printf '#!%s\necho "sudo $*" >>"%s/calls"\n"$@"\n' "$bash" "$work" >"$work/bin/sudo"
run all
[ "$status" = 0 ] || fail "apt-get all: status $status: $output"
added=$(grep -n "^dpkg --add-architecture arm64$" "$work/calls" | cut -d: -f1 || true)
updated=$(grep -n "^apt-get update" "$work/calls" | cut -d: -f1 || true)
if [ -z "$added" ] || [ -z "$updated" ] || [ "$added" -gt "$updated" ]; then
    fail "all: no dpkg --add-architecture arm64 before apt-get update: $(cat "$work/calls")"
fi
install=$(grep "^apt-get install" "$work/calls" || true)
for package in g++-aarch64-linux-gnu qemu-user libsdl2-dev:arm64 zlib1g-dev:arm64 \
    libgtest-dev:arm64 libpng-dev:arm64; do
    grep -qw -- "$package" <<<"$install" || fail "all did not install $package: $install"
done

[ "$failures" = 0 ] || exit 1
echo "passed: install-deps.sh"
