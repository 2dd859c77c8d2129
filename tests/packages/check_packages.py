#!/usr/bin/env python3
"""Checks of the release packages that CPack made, one check per CTest test.

    check_packages.py deb PACKAGE_DIR VERSION [EMULATOR...]
        the .deb: files, fields (the architecture its program's), the man page against
        the program's --help (run by EMULATOR where this processor cannot), lintian
    check_packages.py tgz PACKAGE_DIR VERSION         the .tar.gz: the same files
    check_packages.py install PACKAGE_DIR VERSION ASSETS_DIR
        dpkg -i the .deb, play the installed /usr/games/brinto under Xvfb to its title
        frame and F12, dpkg -r it again; only as root with BRINTO_INSTALL_PACKAGE=1
    check_packages.py zip PACKAGE_DIR VERSION         the zip: brinto.exe and README.txt
    check_packages.py resources EXE VERSION           brinto.exe's resources
    check_packages.py icon EXE ICO_FILE PROBE...       the icon the shell finds in EXE
        (PROBE: the command that runs icon_probe.exe) is the 32-pixel one of ICO_FILE
    check_packages.py zip-wine PACKAGE_DIR VERSION E2E_ARGS...
        the zip unpacked into a fresh folder, its brinto.exe under Wine to the title

The game's names come from the build, in the environment: BRINTO_GAME_FILE (the file
name of the program and the packages, brinto here), BRINTO_GAME_NAME (the menu entry's
name) and BRINTO_GAME_CAPTION (the caption, of the version resource and the read-me).
"""

import gzip
import os
import re
import shutil
import subprocess
import sys
import tarfile
import tempfile
import zipfile
from pathlib import Path

SKIPPED = 77  # the tests' SKIP_RETURN_CODE
HERE = Path(__file__).resolve().parent
E2E = HERE.parent / "e2e"

GAME = os.environ["BRINTO_GAME_FILE"]
NAME = os.environ["BRINTO_GAME_NAME"]
CAPTION = os.environ["BRINTO_GAME_CAPTION"]
# The files a Linux package installs, under its prefix.
LINUX_FILES = {
    f"games/{GAME}",
    f"share/applications/{GAME}.desktop",
    f"share/icons/hicolor/48x48/apps/{GAME}.png",
    f"share/man/man6/{GAME}.6.gz",
    f"share/doc/{GAME}/copyright",
    f"share/doc/{GAME}/changelog.gz",
}
# Libraries the program must depend on, and those only tests and benchmarks use.
DEPENDS = ["libc6", "libsdl2-2.0-0", "libstdc++6"]
TEST_ONLY = ["libpng", "libgtest", "libgmock", "libbenchmark"]
KEYS = ["Space", "Arrow keys", "S ", "Esc or F12"]
# Debian's name of each processor a program is built for, by its ELF machine number.
ARCHITECTURES = {62: "amd64", 183: "arm64"}


class Failure(Exception):
    pass


def run(*command, **options):
    return subprocess.run(command, capture_output=True, text=True, **options)


def only(directory, pattern):
    found = sorted(Path(directory).glob(pattern))
    if len(found) != 1:
        raise Failure(f"{len(found)} files {pattern} in {directory}: {found}")
    return found[0]


def deb_file(packages, version):
    return only(packages, f"{GAME}_{version}_*.deb")


def check_deb(packages, version, *emulator):
    deb = deb_file(packages, version)
    listing = run("dpkg-deb", "--contents", str(deb), check=True).stdout
    files = {line.split()[-1].removeprefix("./usr/") for line in listing.splitlines()
             if not line.startswith("d")}
    if files != LINUX_FILES:
        raise Failure(f"{deb.name} holds {sorted(files)}, expected {sorted(LINUX_FILES)}")
    mode = re.search(rf"^(\S+) .*\./usr/games/{re.escape(GAME)}$", listing, re.M).group(1)
    if mode != "-rwxr-xr-x":
        raise Failure(f"/usr/games/{GAME} has mode {mode}")
    fields = {name: run("dpkg-deb", "--field", str(deb), name, check=True).stdout.strip()
              for name in ("Package", "Version", "Architecture", "Section", "Depends")}
    print(fields)
    if fields["Package"] != GAME or fields["Version"] != version:
        raise Failure(f"package {fields['Package']} {fields['Version']}")
    if deb.name != f"{GAME}_{version}_{fields['Architecture']}.deb":
        raise Failure(f"{deb.name} is not named for its architecture {fields['Architecture']}")
    if fields["Section"] != "games":
        raise Failure(f"section {fields['Section']}")
    depends = [entry.split()[0] for entry in fields["Depends"].split(", ")]
    for library in DEPENDS:
        if library not in depends:
            raise Failure(f"no dependency on {library}: {fields['Depends']}")
    for library in TEST_ONLY:
        if any(entry.startswith(library) for entry in depends):
            raise Failure(f"a dependency on {library}, which only tests use")
    with tempfile.TemporaryDirectory() as tree:
        run("dpkg-deb", "--extract", str(deb), tree, check=True)
        with open(Path(tree) / "usr/games" / GAME, "rb") as program:
            header = program.read(20)
        machine = int.from_bytes(header[18:20], "little") if header[:4] == b"\x7fELF" else None
        if ARCHITECTURES.get(machine) != fields["Architecture"]:
            raise Failure(f"the package is for {fields['Architecture']}, its program for ELF "
                          f"machine {machine}")
        check_desktop_entry(Path(tree) / f"usr/share/applications/{GAME}.desktop")
        with gzip.open(Path(tree) / f"usr/share/man/man6/{GAME}.6.gz", "rt") as page:
            man = page.read()
        # The page's title and NAME line, and the picture files F10 writes.
        for named in (f'.TH {GAME.upper()} 6 "" "{GAME} {version}"', f"\n{GAME} \\- ",
                      f".BI {GAME}\\- YYYYMMDD"):
            if named not in man:
                raise Failure(f"the man page lacks {named!r}")
        for key in ["Space", "arrow keys", "Esc", "F12", "Alt+Enter", "F10", "XDG_PICTURES_DIR"]:
            if key not in man:
                raise Failure(f"the man page does not name {key}")
        check_man_options([*emulator, str(Path(tree) / "usr/games" / GAME)], man)
    lint = run("lintian", "--fail-on", "error", "--no-tag-display-limit", str(deb))
    print("lintian:", lint.stdout.strip() or "nothing to report")
    errors = [line for line in lint.stdout.splitlines() if line.startswith("E:")]
    if errors or lint.returncode != 0:
        raise Failure(f"lintian reports errors (exit {lint.returncode}): {errors} "
                      f"{lint.stderr.strip()}")


def check_man_options(program, man):
    """Every option that the program's --help lists has a paragraph of the man page.
    `program`: the program and what runs it."""
    done = run(*program, "--help")
    options = [line.split()[0] for line in done.stdout.splitlines() if line.startswith("  --")]
    if done.returncode != 0 or not options:
        raise Failure(f"{program[-1]} --help: exit code {done.returncode}, no options in "
                      f"{done.stdout!r}")
    # A paragraph's tag: `.B \-\-window` or `.BI \-\-scale " N"`.
    tags = re.findall(r"^\.BI? (\S+)", man, re.MULTILINE)
    missing = [option for option in options if option.replace("-", "\\-") not in tags]
    if missing:
        raise Failure(f"the man page has no paragraph for {missing}")


def check_desktop_entry(path):
    entry = dict(line.split("=", 1) for line in path.read_text().splitlines() if "=" in line)
    expected = {"Type": "Application", "Name": NAME, "Exec": GAME, "Icon": GAME,
                "Terminal": "false"}
    for key, value in expected.items():
        if entry.get(key) != value:
            raise Failure(f"the menu entry has {key}={entry.get(key)}, expected {value}")
    if "Game" not in entry.get("Categories", "").split(";"):
        raise Failure(f"the menu entry is not in the Game category: {entry.get('Categories')}")


def check_tgz(packages, version):
    # brinto-VERSION-Linux.tar.gz, or -Linux-arm64 for the arm64 build.
    archive = only(packages, f"{GAME}-{version}-Linux*.tar.gz")
    top = archive.name.removesuffix(".tar.gz") + "/"
    with tarfile.open(archive) as tar:
        members = {m.name.removeprefix(top): m for m in tar.getmembers() if not m.isdir()}
    if set(members) != LINUX_FILES:
        raise Failure(f"{archive.name} holds {sorted(members)}, expected {sorted(LINUX_FILES)}")
    if not members[f"games/{GAME}"].mode & 0o111:
        raise Failure(f"games/{GAME} is not executable")


def dpkg_installed(package):
    status = run("dpkg-query", "-W", "-f=${Status}", package).stdout
    return "install ok installed" in status


def check_install(packages, version, assets):
    if os.environ.get("BRINTO_INSTALL_PACKAGE") != "1":
        print("skipped: installing the .deb changes the system; run it with "
              "ctest --preset host-install (sets BRINTO_INSTALL_PACKAGE=1)")
        return SKIPPED
    if os.geteuid() != 0:
        print("skipped: installing the .deb needs root")
        return SKIPPED
    if dpkg_installed(GAME):
        print(f"skipped: a {GAME} package is installed already; it is left alone")
        return SKIPPED
    deb = deb_file(packages, version)
    installed = run("dpkg", "-i", str(deb))
    try:
        if installed.returncode != 0:
            raise Failure(f"dpkg -i failed: {installed.stdout}{installed.stderr}")
        program = f"/usr/games/{GAME}"
        if not os.access(program, os.X_OK):
            raise Failure(f"no {program} after dpkg -i")
        with tempfile.TemporaryDirectory(prefix="brinto-installed-") as work:
            played = subprocess.run(
                [sys.executable, str(E2E / "sdl/play_under_xvfb.py"), program,
                 assets, work, "f12"])
            if played.returncode != 0:
                raise Failure(f"the installed {program} did not play to its title "
                              "frame and F12")
    finally:
        removed = run("dpkg", "-r", GAME)
        print(removed.stdout.strip())
    if removed.returncode != 0 or dpkg_installed(GAME):
        raise Failure(f"dpkg -r failed: {removed.stdout}{removed.stderr}")
    if os.path.exists(f"/usr/games/{GAME}"):
        raise Failure(f"/usr/games/{GAME} is still there after dpkg -r")


def zip_file(packages, version):
    return only(packages, f"{GAME}-{version}-win64.zip")


def check_zip(packages, version):
    archive = zip_file(packages, version)
    with zipfile.ZipFile(archive) as z:
        names = sorted(z.namelist())
        if names != sorted(["README.txt", f"{GAME}.exe"]):
            raise Failure(f"{archive.name} holds {names}, expected README.txt and {GAME}.exe")
        readme = z.read("README.txt").decode("ascii")
    if not readme.startswith(f"{CAPTION} {version}\r\n") or f"Start {GAME}.exe." not in readme:
        raise Failure(f"README.txt does not start with {CAPTION!r} and name {GAME}.exe")
    for key in KEYS:
        if key not in readme:
            raise Failure(f"README.txt does not name {key!r}")
    if version not in readme or "\r\n" not in readme or re.search(r"[^\r]\n", readme):
        raise Failure("README.txt lacks the version or Windows line ends")


def check_resources(exe, version):
    """The decompiled resources: the four bitmaps by name in Japanese (Japan), one
    icon group of 16, 32 and 48 pixels, the version resource with the product name
    and the project's version."""
    listing = run("x86_64-w64-mingw32-windres", "--input-format=coff", "-i", exe, "-O", "rc",
                  check=True).stdout
    language = None
    resources = []
    for line in listing.splitlines():
        found = re.match(r"LANGUAGE (\d+), (\d+)", line)
        if found:
            language = (int(found.group(1)), int(found.group(2)))
            continue
        found = re.match(r'^("?\w+"?) (\d+|VERSIONINFO)\b', line)
        if found:
            resources.append((found.group(1).strip('"'), found.group(2), language))
    print(resources)
    bitmaps = {name: lang for name, kind, lang in resources if kind == "2"}
    expected = {name: (0x11, 1) for name in ("BACKIMG", "STRINGS", "TITLE", "CHARA")}
    if bitmaps != expected:
        raise Failure(f"bitmap resources {bitmaps}, expected {expected}")
    groups = [name for name, kind, _ in resources if kind == "14"]
    if groups != ["1"]:
        raise Failure(f"icon groups {groups}, expected one, named 1")
    sizes = re.findall(r'"\\0(\d\d)\\0\d\d\\000\\000", 1, 32', listing)
    if sizes != ["20", "40", "60"]:  # octal 16, 32, 48
        raise Failure(f"icon sizes (octal) {sizes}, expected 16, 32 and 48 in 32 bits")
    for name, value in (("ProductName", CAPTION), ("FileDescription", CAPTION),
                        ("InternalName", GAME), ("OriginalFilename", f"{GAME}.exe"),
                        ("ProductVersion", version), ("FileVersion", version)):
        if f'VALUE "{name}", "{value}"' not in listing:
            raise Failure(f"no {name} {value!r} in the version resource")
    numbers = ", ".join((version.split(".") + ["0"] * 4)[:4])
    if f"FILEVERSION {numbers}" not in listing:
        raise Failure(f"no FILEVERSION {numbers}")


def ico_image(path, size):
    """The size x size image of an icon file as BGRA rows from the top."""
    data = Path(path).read_bytes()
    count = int.from_bytes(data[4:6], "little")
    for entry in range(count):
        at = 6 + 16 * entry
        if data[at] == size and data[at + 1] == size:
            offset = int.from_bytes(data[at + 12:at + 16], "little")
            header = int.from_bytes(data[offset:offset + 4], "little")
            bits = offset + header
            rows = [data[bits + y * size * 4:bits + (y + 1) * size * 4] for y in range(size)]
            return [row.hex() for row in reversed(rows)]
    raise Failure(f"no {size} x {size} image in {path}")


def check_icon(exe, ico, *probe):
    windows_path = "Z:" + str(Path(exe).resolve()).replace("/", "\\")
    shown = run(*probe, windows_path)
    lines = shown.stdout.split()
    if shown.returncode != 0 or len(lines) < 5:
        raise Failure(f"the shell gave no icon (exit {shown.returncode}): "
                      f"{shown.stdout[:200]} {shown.stderr[-400:]}")
    print(" ".join(lines[:5]))
    if lines[:5] != ["icons", "1", "size", "32", "32"]:
        raise Failure(f"the shell found {' '.join(lines[:5])}, expected one icon of 32 x 32")
    expected = ico_image(ico, 32)
    seen = lines[5:]
    if len(seen) != 32:
        raise Failure(f"{len(seen)} rows of pixels, expected 32")
    # Compared where the icon is opaque: what the shell keeps under a transparent
    # pixel is its own affair.
    for y, (got, want) in enumerate(zip(seen, expected)):
        for x in range(32):
            if want[8 * x + 6:8 * x + 8] == "ff" and got[8 * x:8 * x + 6] != want[8 * x:8 * x + 6]:
                raise Failure(f"the shell's icon differs from {ico} at ({x}, {y}): "
                              f"{got[8 * x:8 * x + 8]} instead of {want[8 * x:8 * x + 8]}")


def check_zip_wine(packages, version, *e2e_arguments):
    """Unpacks the zip into a fresh folder and runs that brinto.exe to its title, which
    Esc then ends with exit code 0 (the e2e check `escape`)."""
    with tempfile.TemporaryDirectory(prefix="brinto-zip-") as folder:
        with zipfile.ZipFile(zip_file(packages, version)) as z:
            z.extractall(folder)
        exe = os.path.join(folder, f"{GAME}.exe")
        return subprocess.run([sys.executable, str(E2E / "wine/e2e.py"), *e2e_arguments,
                               "--exe", exe, "escape"]).returncode


def main():
    checks = {"deb": check_deb, "tgz": check_tgz, "install": check_install, "zip": check_zip,
              "resources": check_resources, "icon": check_icon, "zip-wine": check_zip_wine}
    check, *arguments = sys.argv[1:]
    try:
        status = checks[check](*arguments) or 0
    except (Failure, subprocess.CalledProcessError) as failure:
        print(f"FAILED {check}: {failure}", file=sys.stderr)
        return 1
    if status == 0:
        print(f"passed {check}")
    return status


if __name__ == "__main__":
    sys.exit(main())
