#!/usr/bin/env python3
"""The guide docs/your-own-game.md followed on a copy of the tree: first that the guide
shows each of its diffs as the file holds it and every command its script runs; then
the script (docs/your-own-game/steps.sh: the guide's commands and diffs, which builds
and tests the host preset and replays the guide's recorded session) run in a copy of
the tree made a git repository; then the
game it made played under Xvfb: its window has the guide's caption, the imported title
shows (not the skeleton's), Space starts play, P pauses (PAUSED over the play field,
the frames stop changing, the character stays put) and P again goes on (the character
moves); the pad's button the guide's controls line gives P pauses and goes on,
through the pause scene's own test in the copy run alone; the renamed tree names every
file a player gets by the game's new name: the host build's programs, the packages made
by `cpack --preset host` (their names, fields and files), the menu entry and the page
the web preset builds (its files, title, manifest and script) hold no file or name of
the skeleton's program, `brinto`, only the skeleton's own tools (brinto-assets,
brinto_replay and the other brinto_ programs) keep theirs; the page's package made by
`cpack --preset web` is star-pause-<version>-web.zip with index.html at its top, and
plays from a subfolder in a host's frame and offline (tests/e2e/web/published.mjs),
where on a phone the touch button Pause pauses the game and goes on; and the pause's
sound is heard: the game plays to a private PulseAudio server through SDL's pulseaudio driver,
the server's null sink is recorded while P is pressed, and the WAV file's samples are
found in the recording within SOUND_BOUND seconds of the key; then the same for the
game's .exe, built from the game with the windows preset and run under Wine (Wine's
DirectSound to the same kind of server, in a prefix made for it). A diff that no
longer applies fails the script, and this check.

    check_guide.py SOURCE_DIR WORK_DIR"""

import json
import os
import re
import shutil
import subprocess
import sys
import tarfile
import time
import zipfile
from pathlib import Path

GUIDE = Path("docs/your-own-game.md")
STEPS = Path("docs/your-own-game/steps.sh")
CAPTION = "Star Pause"  # the name the guide gives the game, and its caption
GAME_FILE = "star-pause"  # the file name the build makes of it
SKELETON = "brinto"  # the skeleton's program, whose name no file of the game keeps
KEPT_TOOLS = {"brinto-assets"}  # the skeleton's tools: these and brinto_<name>
PAUSE_LABEL = "PAUSED"
CONTROLS = Path("assets/controls.txt")
PAD_PAUSE_TEST = "PauseTest.ThePadsYButtonPausesAndGoesOn"
TOUCH_PAUSE = "Pause"  # the touch button the guide's controls line gives P
WEB_CHECKS = Path("tests/e2e/web")
PAUSE_SOUND = Path("assets/PAUSE.wav")
# From the key to the sound's first sample at the server, at most: a frame's poll, the
# mix and SDL's device buffer, and the server's own, with room for a loaded machine.
SOUND_BOUND = 0.5
# How alike the recording and the sound must be (normalised correlation, 1 the same).
SOUND_LIKENESS = 0.95
# The script's own lines, which are no step of the guide.
PROLOGUE = {"set -euo pipefail", 'cd "$(dirname "$0")/../.."'}


class Failure(Exception):
    pass


def shown_blocks(guide, language):
    """The text of every fenced block of `language` in the guide."""
    return re.findall(rf"^```{language}\n(.*?)^```$", guide, flags=re.M | re.S)


def check_guide_text(source):
    """Each diff file of the guide stands in it whole, and each command of the script
    in one of its shell blocks."""
    guide = (source / GUIDE).read_text()
    diffs = shown_blocks(guide, "diff")
    for path in sorted((source / "docs/your-own-game").glob("*.diff")):
        if path.read_text() not in diffs:
            raise Failure(f"{GUIDE} does not show {path.name} as the file holds it")
    commands = {line.strip() for block in shown_blocks(guide, "sh") for line in block.splitlines()}
    for line in (source / STEPS).read_text().splitlines():
        line = line.strip()
        if line and not line.startswith("#") and line not in PROLOGUE and line not in commands:
            raise Failure(f"{STEPS} runs {line!r}, which {GUIDE} does not show")


def copy_tree(source, tree):
    """The files of the source tree that git tracks or would (not those it ignores),
    as a fresh git repository, as a clone would have them."""
    listed = subprocess.run(["git", "-C", str(source), "ls-files", "-z", "--cached", "--others",
                             "--exclude-standard"], capture_output=True, check=True).stdout
    for name in listed.decode().split("\0"):
        if name and (source / name).is_file():
            (tree / name).parent.mkdir(parents=True, exist_ok=True)
            shutil.copy2(source / name, tree / name)
    identity = ["-c", "user.name=guide", "-c", "user.email=guide@example.invalid"]
    for command in (["init", "-q"], ["add", "-A"], [*identity, "commit", "-q", "-m", "skeleton"]):
        subprocess.run(["git", *command], cwd=tree, check=True, capture_output=True)


def run_steps(tree, log_path):
    env = dict(os.environ)
    env.setdefault("CMAKE_BUILD_PARALLEL_LEVEL", "6")
    with open(log_path, "wb") as log:
        done = subprocess.run(["bash", str(STEPS)], cwd=tree, env=env, stdout=log,
                              stderr=subprocess.STDOUT)
    if done.returncode != 0:
        tail = log_path.read_text(errors="replace").splitlines()[-40:]
        raise Failure(f"the guide's steps failed (exit code {done.returncode}); the end of "
                      f"{log_path}:\n" + "\n".join(tail))


def skeleton_names(names):
    """The names among `names` (file names or paths) that are the skeleton's program's:
    brinto, or brinto and a dot or a hyphen after it (brinto.exe, brinto-1.0.0-...,
    brinto_1.0.0_amd64.deb), but not the skeleton's tools."""
    def named(part):
        return re.fullmatch(rf"{SKELETON}([._-].*)?", part) and part not in KEPT_TOOLS and \
            not re.fullmatch(rf"{SKELETON}_[a-z_]+(\.exe)?", part)
    return sorted(name for name in names if any(named(part) for part in Path(name).parts))


def check_names(tree, log_path):
    """Every program, package, page and menu file of the renamed game is named for it."""
    with open(log_path, "ab") as log:
        for command in (["cpack", "--preset", "host"], ["cmake", "--preset", "web"],
                        ["cmake", "--build", "--preset", "web", "--target", "brinto"]):
            done = subprocess.run(command, cwd=tree, stdout=log, stderr=subprocess.STDOUT)
            if done.returncode != 0:
                raise Failure(f"{' '.join(command)} failed in the renamed tree: see {log_path}")
    host, packages, page = tree / "build/host/bin", tree / "build/host/packages", \
        tree / "build/web/page"
    debs = sorted(packages.glob("*.deb"))
    tgzs = sorted(packages.glob("*.tar.gz"))
    if len(debs) != 1 or not re.fullmatch(rf"{GAME_FILE}_[\d.]+_\w+\.deb", debs[0].name) or \
            len(tgzs) != 1 or not re.fullmatch(rf"{GAME_FILE}-[\d.]+-Linux\.tar\.gz", tgzs[0].name):
        raise Failure(f"the packages are {sorted(p.name for p in packages.iterdir())}, not "
                      f"one .deb and one .tar.gz of {GAME_FILE}")
    deb = debs[0]
    listing = subprocess.run(["dpkg-deb", "--contents", str(deb)], capture_output=True,
                             text=True, check=True).stdout
    deb_files = [line.split()[-1] for line in listing.splitlines()]
    with tarfile.open(tgzs[0]) as tar:
        tgz_files = tar.getnames()
    package = subprocess.run(["dpkg-deb", "--field", str(deb), "Package"], capture_output=True,
                             text=True, check=True).stdout.strip()
    listed = {
        "the host build's programs": [p.name for p in host.iterdir()],
        "the packages": [p.name for p in packages.iterdir() if p.is_file()],
        f"{deb.name}": deb_files,
        f"{tgzs[0].name}": tgz_files,
        "the page": [p.name for p in page.iterdir()],
    }
    for where, names in listed.items():
        print(f"{where}: {' '.join(sorted(names))}")
        found = skeleton_names(names)
        if found:
            raise Failure(f"{where} still hold the skeleton's names: {found}")
    wanted = {
        "the program": (host / GAME_FILE).is_file(),
        "the package's name": package == GAME_FILE,
        "the installed program": f"./usr/games/{GAME_FILE}" in deb_files,
        "the page's program": (page / f"{GAME_FILE}.wasm").is_file(),
    }
    # The menu entry as the .deb holds it, and the page's own names.
    entry_path = f"./usr/share/applications/{GAME_FILE}.desktop"
    if entry_path in deb_files:
        shown = subprocess.run(f"dpkg-deb --fsys-tarfile {deb} | tar -xOf - {entry_path}",
                               shell=True, capture_output=True, text=True, check=True).stdout
        entry = dict(line.split("=", 1) for line in shown.splitlines() if "=" in line)
        wanted["the menu entry"] = (entry.get("Name"), entry.get("Exec"), entry.get("Icon")) == \
            (CAPTION, GAME_FILE, GAME_FILE)
    else:
        wanted["the menu entry"] = False
    html = (page / "index.html").read_text()
    wanted["the page's title and script"] = f"<title>{CAPTION}</title>" in html and \
        f'<script src="{GAME_FILE}.js"></script>' in html and SKELETON not in html.lower()
    manifest = json.loads((page / "manifest.webmanifest").read_text())
    wanted["the page's manifest"] = (manifest.get("name"), manifest.get("short_name")) == \
        (CAPTION, CAPTION)
    missing = [what for what, right in wanted.items() if not right]
    if missing:
        raise Failure(f"not named {CAPTION!r} / {GAME_FILE}: {', '.join(missing)}")


def check_published(source, tree, work, log_path):
    """`cpack --preset web` makes star-pause-<version>-web.zip, its files at its top with
    index.html among them and none named for the skeleton's program; the published
    page's check (tests/e2e/web/published.mjs, the copy's, with the browser checks'
    packages of the source tree) plays it from a subfolder in a host's frame and offline,
    and on a phone the touch button Pause pauses the game and goes on."""
    with open(log_path, "ab") as log:
        if subprocess.run(["cpack", "--preset", "web"], cwd=tree, stdout=log,
                          stderr=subprocess.STDOUT).returncode != 0:
            raise Failure(f"cpack --preset web failed in the renamed tree: see {log_path}")
    zips = sorted((tree / "build/web/packages").glob("*.zip"))
    if len(zips) != 1 or not re.fullmatch(rf"{GAME_FILE}-[\d.]+-web\.zip", zips[0].name):
        raise Failure(f"cpack --preset web made {[p.name for p in zips]}, not one "
                      f"{GAME_FILE}-<version>-web.zip")
    with zipfile.ZipFile(zips[0]) as package:
        names = package.namelist()
    print(f"{zips[0].name}: {' '.join(sorted(names))}")
    if "index.html" not in names or any("/" in name for name in names) or skeleton_names(names):
        raise Failure(f"{zips[0].name} holds {sorted(names)}: not the page's files at its top "
                      f"with index.html, none named {SKELETON}")
    packages = source / WEB_CHECKS / "node_modules"
    if not packages.is_dir():
        raise Failure(f"no {packages}: the browser checks' packages (npm ci --prefix {WEB_CHECKS})")
    (tree / WEB_CHECKS / "node_modules").symlink_to(packages)
    expected = work / "expected_frames.json"
    subprocess.run([sys.executable, tree / WEB_CHECKS / "expected_frames.py", tree / "assets",
                    expected], check=True, capture_output=True)
    for check in ("frame", "fullscreen", "offline", "pause"):
        done = subprocess.run(["node", tree / WEB_CHECKS / "published.mjs",
                               "--page", tree / "build/web/page", "--zip", zips[0],
                               "--game", GAME_FILE, "--expected", expected,
                               "--python", sys.executable, "--assets", tree / "assets",
                               "--pause-button", TOUCH_PAUSE, check],
                              capture_output=True, text=True, timeout=300)
        print(done.stdout, end="")
        if done.returncode != 0:
            raise Failure(f"the published page's {check} check failed on {zips[0].name}:\n"
                          f"{done.stdout[-2000:]}{done.stderr[-2000:]}")


def check_pad_pauses(tree):
    """The copy's controls table gives P a pad button and the touch button Pause, and
    the pause test that presses that button on a pad runs there and passes."""
    table = (tree / CONTROLS).read_text()
    if not re.search(rf"^P\s*\|\s*Y\s*\|\s*actions\s+{TOUCH_PAUSE}\s*$", table, flags=re.M):
        raise Failure(f"the copy's {CONTROLS} has no line giving P the pad's Y and Pause")
    done = subprocess.run([tree / "build/host/bin/game_test",
                           f"--gtest_filter={PAD_PAUSE_TEST}"], capture_output=True, text=True)
    if done.returncode != 0 or f"[       OK ] {PAD_PAUSE_TEST}" not in done.stdout:
        raise Failure(f"{PAD_PAUSE_TEST} did not pass in the copy:\n{done.stdout[-2000:]}")


def play(source, tree, work):
    """The game the steps made, played under Xvfb with the copy's own e2e package (so
    that its layout is the copy's)."""
    sys.dont_write_bytecode = True
    sys.path.insert(0, str(tree / "tests/e2e"))
    from brinto_e2e import Failure as E2eFailure, assets, frames, layout, pulse, xscreen
    from brinto_e2e.program import built_program

    made = frames.Frames(assets.Assets(tree / "assets"))
    skeleton = frames.Frames(assets.Assets(source / "assets"))
    logo = layout.TITLE_LOGO_RECT
    band = slice(layout.TITLE_LOGO_Y * frames.WIDTH * 3,
                 (layout.TITLE_LOGO_Y + logo.bottom - logo.top) * frames.WIDTH * 3)
    if made.title[band] == skeleton.title[band]:
        raise Failure("the title's logo band after the steps is the skeleton's")
    label = layout.Rect(layout.PAUSE_LABEL_X, layout.PAUSE_LABEL_Y,
                        layout.PAUSE_LABEL_X + layout.GLYPH_WIDTH * len(PAUSE_LABEL),
                        layout.PAUSE_LABEL_Y + layout.GLYPH_BOTTOM - layout.GLYPH_TOP)

    def paused(x, y):
        frame = bytearray(made.play_at(x, y))
        for i, character in enumerate(PAUSE_LABEL):
            frames.draw(frame, made.glyph(character), label.left + layout.GLYPH_WIDTH * i,
                        label.top)
        return bytes(frame)

    def without_label(shot):
        """The shot with the label's place as the background has it."""
        picture = bytearray(shot)
        for y in range(label.top, label.bottom):
            at = (y * frames.WIDTH + label.left) * 3
            picture[at:at + (label.right - label.left) * 3] = \
                made.background[at:at + (label.right - label.left) * 3]
        return bytes(picture)

    album = frames.Album(work / "pictures")
    screen = xscreen.start(frames.WIDTH, frames.HEIGHT, work / "xvfb.log")
    game = server = None
    try:
        server = pulse.Server(work / "pulse")
        (work / "cwd").mkdir(exist_ok=True)
        with open(work / "game.stderr", "wb") as errors:
            game = subprocess.Popen([built_program(tree, "host")], cwd=work / "cwd",
                                    env=dict(screen.env, SDL_VIDEODRIVER="x11",
                                             SDL_AUDIODRIVER="pulseaudio",
                                             PULSE_SERVER=server.env["PULSE_SERVER"]),
                                    stdout=subprocess.DEVNULL, stderr=errors)
        screen.find(CAPTION, gone=lambda: game.poll() is not None and
                    f"the game ended with {game.returncode}: see {work / 'game.stderr'}")
        take = screen.screenshot
        xscreen.wait_until_shown(take, made.title, "the imported title", album)
        screen.key("space")
        xscreen.wait_until_shown(take, made.play, "the first play frame", album)
        screen.hold("Right", 0.3)
        check_heard(pulse.heard_after(server, lambda: screen.key("p"),
                                      pulse.wav_samples(tree / PAUSE_SOUND),
                                      work / "pause.raw", listen=0.6), "P")
        # Paused: three pictures apart show the label over the same place.
        seen = []
        for _ in range(3):
            shot = take()
            where = shot and made.chara_position(without_label(shot))
            if where is None:
                raise Failure(f"paused, no character is found: {album.save('paused', shot)}")
            xscreen.wait_until_shown(take, paused(*where), "the paused frame", album, timeout=1)
            seen.append(where)
            time.sleep(0.4)
        if len(set(seen)) != 1 or seen[0] == (layout.CHARA_START_X, layout.CHARA_START_Y):
            raise Failure(f"paused after gliding right, the character is at {seen}")
        screen.key("p")
        deadline = time.monotonic() + 10
        while True:
            shot = take()
            where = shot and made.chara_position(shot)
            if where is not None and where != seen[0]:
                break
            if time.monotonic() > deadline:
                raise Failure(f"after P again the character stays at {where}: "
                              f"{album.save('after-p', shot) if shot else 'no picture'}")
            time.sleep(0.2)
        screen.key("Escape")
        if game.wait(10) != 0:
            raise Failure(f"Esc: exit code {game.returncode}")
    except E2eFailure as failure:
        raise Failure(str(failure))
    finally:
        end(game)
        if server:
            server.close()
        screen.close()


def end(game):
    """The game's process ended, if it was started and still runs."""
    if game and game.poll() is None:
        game.kill()
        game.wait()


def check_heard(found, key):
    """The sound heard after the key, alike, within SOUND_BOUND seconds of it."""
    if found is None:
        raise Failure(f"after {key} nothing is heard at the server")
    delay, likeness = found
    if likeness < SOUND_LIKENESS:
        raise Failure(f"after {key} the server plays something else (likeness {likeness:.3f})")
    if not 0 <= delay <= SOUND_BOUND:
        raise Failure(f"the sound starts {delay:.3f} s after {key}, past {SOUND_BOUND} s")


def hear_windows(tree, work):
    """The .exe of the game the steps made (named for it, and no program of the windows
    build named for the skeleton's), under Wine in a 640 x 480 virtual desktop of a
    fresh prefix whose sound goes to a private PulseAudio server: Space starts play, and
    P is heard."""
    from brinto_e2e import Failure as E2eFailure, assets, frames, pulse, wine, xscreen
    from brinto_e2e.program import built_program

    env = dict(os.environ)
    env.setdefault("CMAKE_BUILD_PARALLEL_LEVEL", "6")
    with open(work / "windows.log", "wb") as log:
        for command in (["cmake", "--preset", "windows"],
                        ["cmake", "--build", "--preset", "windows", "--target", "brinto"]):
            if subprocess.run(command, cwd=tree, env=env, stdout=log,
                              stderr=subprocess.STDOUT).returncode != 0:
                raise Failure(f"{' '.join(command)} failed: see {work / 'windows.log'}")
    exe = Path(built_program(tree, "windows", ".exe"))
    programs = [p.name for p in exe.parent.iterdir()]
    print(f"the windows build's programs: {' '.join(sorted(programs))}")
    if exe.name != f"{GAME_FILE}.exe" or not exe.is_file() or skeleton_names(programs):
        raise Failure(f"the windows build made {sorted(programs)}, not {GAME_FILE}.exe alone "
                      f"of the game's programs")
    made = frames.Frames(assets.Assets(tree / "assets"))
    album = frames.Album(work / "wine-pictures")
    state = work / "wine"
    script = tree / "tests/e2e/wine/wine_session.sh"
    server = game = None
    try:
        server = pulse.Server(work / "wine-pulse")
        # The prefix is made with the server in reach, so that Wine takes it for its sound.
        subprocess.run(["bash", script, "start", state, "640x480"], env=server.env, check=True,
                       stdout=subprocess.DEVNULL)
        session = wine.Session(state)
        with open(work / "wine.stderr", "wb") as errors:
            game = subprocess.Popen(["wine", exe], cwd=exe.parent,
                                    env=dict(session.env, WINEDEBUG="-all",
                                             PULSE_SERVER=server.env["PULSE_SERVER"]),
                                    stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                    stderr=errors)
        take = session.screenshot
        xscreen.wait_until_shown(take, made.title, "the title under Wine", album, timeout=60)
        session.screen.key("space")
        xscreen.wait_until_shown(take, made.play, "the first play frame under Wine", album)
        check_heard(pulse.heard_after(server, lambda: session.screen.key("p"),
                                      pulse.wav_samples(tree / PAUSE_SOUND),
                                      work / "wine-pause.raw"), "P under Wine")
        session.screen.key("Escape")
        game.wait(20)
    except E2eFailure as failure:
        raise Failure(str(failure))
    finally:
        end(game)
        subprocess.run(["bash", script, "stop", state], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        if server:
            server.close()


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: check_guide.py SOURCE_DIR WORK_DIR")
    source, work = Path(sys.argv[1]).resolve(), Path(sys.argv[2]).resolve()
    shutil.rmtree(work, ignore_errors=True)
    tree = work / "tree"
    tree.mkdir(parents=True)
    try:
        check_guide_text(source)
        copy_tree(source, tree)
        run_steps(tree, work / "steps.log")
        check_pad_pauses(tree)
        check_names(tree, work / "steps.log")
        check_published(source, tree, work, work / "steps.log")
        play(source, tree, work)
        hear_windows(tree, work)
    except (Failure, subprocess.CalledProcessError, subprocess.TimeoutExpired) as failure:
        print(f"FAILED: {failure} (files in {work})", file=sys.stderr)
        return 1
    shutil.rmtree(work)
    print("passed: the guide's steps make a game named for itself whose title and pause "
          "scene show, paused by P, by the pad's button for it and by the page's touch "
          "button, whose page is published from its zip, and whose pause is heard from the "
          "Linux program and from its .exe under Wine")
    return 0


if __name__ == "__main__":
    sys.exit(main())
