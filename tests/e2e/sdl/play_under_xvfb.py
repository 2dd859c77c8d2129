"""Plays the Linux game `brinto` as a person would, on a private Xvfb screen with
SDL's X11 driver: keys through xdotool, screenshots through ImageMagick's import, each
compared pixel for pixel (outside the frame-rate line) with a frame composed from the
asset files as the platform shows them (the brinto_e2e package one folder up).

    play_under_xvfb.py BRINTO ASSETS_DIR WORK_DIR SCENARIO [EMULATOR...]

EMULATOR: the command that runs BRINTO where this processor cannot (qemu-aarch64 for
an arm64 build).

play (640 x 480): title, Space, the first play frame, a minimise and restore (the
frames are whole again), Right (the character moves), S (the title again), Esc (exit
code 0).
f12 (640 x 480): the start-up trace lines and the present path, title, F12 (exit 0).
stdin-closed, stdout-closed, stderr-closed: started with that descriptor closed;
stderr-reader-gone: standard output and error into a pipe whose reader is gone at
once (as `brinto 2>&1 | head -1`); stderr-full: standard error on a full disk
(/dev/full); each: title, Esc (exit code 0).
window (1920 x 1080 with a window manager, `--scaling whole`): the title full screen at
twice its size
between bars, Alt+Enter (a 1280 x 960 window, the title in it), Space and Right, another
program taking the focus (the window stays, the character glides on, the frames whole),
a minimise and restore of the window (whole again), Alt+Enter (full screen again), S,
Esc (exit code 0).
flips (640 x 480): in play with the character moving, 60 flips a second, a refresh
apart at the median, as the X server's damage reports count them.
nodisplay: no DISPLAY, WAYLAND_DISPLAY or SDL_VIDEODRIVER: the program says what it
looked for and what to set, shows the failure and ends with exit code 0.
window-scale-2 (2560 x 1440 with a window manager, where 3 would fit): `--window
--scale 2` opens a 1280 x 960 window, not full screen, with the title in it twice as
large; Esc.
scale-1 (1920 x 1080): `--scale 1` shows the title full screen at its own size,
centred between black bars; Esc.
sharp-1280x800 (the handhelds' panel), sharp-1366x768 (the laptops'): without options
the title full screen by the sharp scaling, as large as the screen allows between
black bars, against the composed title scaled by the rule there (sharp.py): exact
inside game pixels, within a level at edges on the window surface and within 8 on the
texture path; Space, the first play frame the same way; Esc (exit code 0).
display-missing (640 x 480, one screen): `--display 1` says that there is no display 1
and shows the title on display 0; Esc.
picture (640 x 480): the title, F10 (one brinto-YYYYMMDD-HHMMSS.png in the pictures
folder, its path said, a 640 x 480 palette PNG showing the title), Esc.
command-lines (no display): wrong command lines each end with exit code 2 and say only
the line naming what is wrong and the usage, before any window is looked for; --help
prints the usage and the options, --version the project's version (BRINTO_VERSION in
the environment), each with exit code 0."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

# The shared package sits one folder up: leave no byte code in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
from brinto_e2e import (Failure, assets, frames, layout, sharp, waits, x_damage,  # noqa: E402
                        xscreen)
from brinto_e2e.program import CAPTION, STARTUP_LINES  # noqa: E402

# The program's file name, which starts its messages and its pictures' names: that of
# the program on the command line (set by main).
GAME = ""


class Game:
    def __init__(self, command, screen, work, closed=None, reader_gone=False, full=False,
                 arguments=()):
        """`command`: the program and what runs it; `closed`: the standard descriptor the
        program starts without; `reader_gone`: standard output and error into a pipe
        that no one reads any more; `full`: standard error on a device that is always
        full; `arguments`: the program's command line."""
        self.screen = screen
        self.work = work
        self.album = frames.Album(work)
        # Pictures of the screen (F10) go into the run's own folder, never the user's.
        self.pictures = work / "pictures"
        self.pictures.mkdir()
        self.env = dict(screen.env, SDL_VIDEODRIVER="x11", XDG_PICTURES_DIR=str(self.pictures))
        self.stderr = open(work / "brinto.stderr", "wb")
        output, errors = subprocess.DEVNULL, self.stderr
        if full:
            errors = open("/dev/full", "wb")
        if reader_gone:
            reader, output = os.pipe()
            errors = output
            os.close(reader)
        # An empty current directory: no bitmap file there can stand in for a resource.
        self.process = subprocess.Popen(
            [*command, *arguments], cwd=work / "cwd", env=self.env, stdout=output,
            stderr=errors, preexec_fn=None if closed is None else lambda: os.close(closed))
        if reader_gone:
            os.close(output)
        if full:
            errors.close()
        self.window()

    def window(self):
        """The game's window as it is now (SDL may replace its first window while
        choosing a renderer)."""
        return self.screen.find(CAPTION, gone=self._gone)

    def _gone(self):
        if self.process.poll() is not None:
            return (f"{GAME} ended with {self.process.returncode} before its window "
                    f"appeared: see brinto.stderr")
        return None

    def wait_for(self, name, expected, take=None):
        """Pictures (by default the whole 640 x 480 screen; `take` gives the 640 x 480
        picture as shown otherwise) until one equals `expected`."""
        return xscreen.wait_until_shown(take or self.screen.screenshot, expected, name,
                                        self.album)

    def wait_exit(self, timeout=waits.EXIT):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure(waits.ran_out(f"{GAME} to end after the closing key", timeout))

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.stderr.close()


def play(game, composed):
    screen = game.screen
    game.wait_for("title", composed.title)
    screen.key("space")
    game.wait_for("first play frame", composed.play)

    # Minimised, the game loses its screen and every surface; restored, the recovery
    # reloads the bitmaps and the frames are whole again. Xvfb has no window manager:
    # unmapping and mapping the window is what one does for a minimise and a restore.
    screen.xdotool("windowunmap", "--sync", game.window())
    time.sleep(0.5)
    window = game.window()
    screen.xdotool("windowmap", "--sync", window)
    screen.xdotool("windowfocus", "--sync", window)
    game.wait_for("play frame after a restore", composed.play)

    screen.hold("Right", 0.3)
    # The velocity stays: the character glides on along its row, wrapping at the edge.
    last = {}

    def moved_on():
        last["shot"] = shot = screen.screenshot()
        last["where"] = where = shot and composed.chara_position(shot)
        return where is not None and where[0] != layout.CHARA_START_X and \
            where[1] == layout.CHARA_START_Y

    def still():
        path = last["shot"] and game.album.save("after-right", last["shot"])
        return (f"after Right it is at {last['where']}, not elsewhere on its row; the "
                f"screen is in {path}")

    waits.until(moved_on, "the character to move on", waits.PICTURE, 0.2, still)

    screen.key("s")
    game.wait_for("title after S", composed.title)
    screen.key("Escape")
    code = game.wait_exit()
    if code != 0:
        raise Failure(f"Esc: exit code {code}")


def close_from_title(game, composed, key, take=None):
    """The title shown (as `take` gives it; by default the whole 640 x 480 screen),
    then `key` ends the program with exit code 0."""
    game.wait_for("title", composed.title, take)
    game.screen.key(key)
    code = game.wait_exit()
    if code != 0:
        raise Failure(f"{key}: exit code {code}")


def f12(game, composed):
    close_from_title(game, composed, "F12")
    written = (game.work / "brinto.stderr").read_text().splitlines()
    lines = [line for line in written if line in STARTUP_LINES]
    if lines != STARTUP_LINES:
        raise Failure(f"start-up trace lines: {lines}")
    # The present path is told once; a forced one names the variable.
    told = [line for line in written if line.startswith(f"{GAME}: presenting through ")]
    forced = os.environ.get("BRINTO_PRESENT")
    want = {"surface": "the window surface", "texture": "a texture"}.get(forced)
    if len(told) != 1 or (want and told[0] != f"{GAME}: presenting through {want} "
                                              f"(BRINTO_PRESENT)"):
        raise Failure(f"the present path told as {told}")


def bars_black(shot, width, height, left, top, right, bottom):
    """Whether everything outside {left, top, right, bottom} is black."""
    black = bytes(3)
    for y in range(height):
        row = shot[y * width * 3:(y + 1) * width * 3]
        if top <= y < bottom:
            if row[:left * 3] != black * left or row[right * 3:] != black * (width - right):
                return False
        elif row != black * width:
            return False
    return True


def window_state(game):
    """The game's window, its size, its _NET_WM_STATE and its map state (xwininfo's
    words). A window that SDL replaces (while choosing a renderer) between finding it
    and reading it is found again."""
    last = {}

    def read():
        last["window"] = window = game.window()
        last["read"] = subprocess.run(["xwininfo", "-id", window], env=game.env,
                                      capture_output=True, text=True)
        return last["read"].returncode == 0

    waits.until(read, "the window to be read", waits.WINDOW,
                explain=lambda: f"the game's window {last['window']}: "
                                f"{last['read'].stderr.strip()}")
    window, info = last["window"], last["read"].stdout
    size = tuple(int(info.split(f"{name}: ")[1].split()[0]) for name in ("Width", "Height"))
    state = subprocess.run(["xprop", "-id", window, "_NET_WM_STATE"], env=game.env,
                           capture_output=True, text=True).stdout
    return window, size, state, info.split("Map State: ")[1].split()[0]


def expect_window(game, full, width, height):
    """Waits until the window is full screen (`full`) or a width x height window. The
    window manager may take a while to map it when the machine is busy, and SDL's
    show waits for that."""
    screen = game.screen
    last = {}

    def shown():
        _, size, state, _ = last["seen"] = window_state(game)
        return ("FULLSCREEN" in state) == full and (
            size == (screen.width, screen.height) if full else size == (width, height))

    def seen():
        _, size, state, mapped = last["seen"]
        managed = subprocess.run(["xprop", "-root", "_NET_CLIENT_LIST"], env=game.env,
                                 capture_output=True, text=True).stdout.strip()
        return (f"the window is {size}, {mapped}, state {state.strip()!r} "
                f"(the window manager's {managed!r}, its exit code "
                f"{screen.manager.poll()})")

    wanted = 'full screen' if full else f'a {width} x {height} window'
    waits.until(shown, wanted, waits.WINDOW, 0.2, seen)


def picture_in_window(game, scale):
    """The 640 x 480 picture shown in the game's window `scale` times as large, or None
    (a window being mapped again cannot be read yet)."""
    width, height = frames.WIDTH * scale, frames.HEIGHT * scale
    taken = game.screen.screenshot(game.window(), width, height)
    return taken and frames.unscaled(taken, width, 0, 0, scale)


def full_screen_at(game, scale):
    """The 640 x 480 picture shown full screen `scale` times as large and centred
    between black bars, or None."""
    screen = game.screen
    width, height = frames.WIDTH * scale, frames.HEIGHT * scale
    left, top = (screen.width - width) // 2, (screen.height - height) // 2
    shot = screen.screenshot()
    if shot is None or not bars_black(shot, screen.width, screen.height, left, top,
                                      left + width, top + height):
        return None
    return frames.unscaled(shot, screen.width, left, top, scale)


def window(game, composed):
    screen = game.screen
    # The picture full screen: twice its size (2.25 would fit 1080), centred.
    scale, _, _ = frames.centred(screen.width, screen.height)
    width, height = frames.WIDTH * scale, frames.HEIGHT * scale

    def full_screen():
        return full_screen_at(game, scale)

    def in_window():
        return picture_in_window(game, scale)

    expect_window(game, True, width, height)
    game.wait_for("title full screen", composed.title, take=full_screen)

    screen.key("alt+Return")
    expect_window(game, False, width, height)
    game.wait_for("title in the window", composed.title, take=in_window)
    screen.key("space")
    game.wait_for("first play frame in the window", composed.play, take=in_window)

    # Another program takes the focus: the window stays as it is and the frames run on.
    screen.hold("Right", 0.3)
    other = subprocess.Popen(["xmessage", "-geometry", "+0+0", "another program"],
                             env=game.env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    try:
        waits.until(lambda: screen.focused() not in ("", game.window()) and
                    screen.windows("xmessage"), "the other program to take the focus",
                    waits.WINDOW)
        seen = set()

        def moved_on():
            picture = in_window()
            where = picture and composed.chara_position(picture)
            if where is not None:
                seen.add(where)
            return len(seen) >= 2

        waits.until(moved_on, "the character to move on", waits.PICTURE, 0.2,
                    lambda: f"without the focus the frames show it at {seen}")
        _, size, state, _ = window_state(game)
        if "HIDDEN" in state or size != (width, height):
            raise Failure(f"without the focus the window is {size}, state {state.strip()!r}")
    finally:
        other.terminate()
        other.wait()

    # Minimised, the window still loses the screen; restored, the frames are whole.
    screen.xdotool("windowminimize", "--sync", game.window())
    time.sleep(0.5)
    screen.xdotool("windowactivate", game.window())  # openbox answers no --sync wait
    waits.until(lambda: screen.focused() == game.window(),
                "the restored window to take the focus", waits.WINDOW)
    screen.key("s")
    game.wait_for("title after a minimise and restore", composed.title, take=in_window)

    screen.key("alt+Return")
    expect_window(game, True, width, height)
    game.wait_for("title full screen again", composed.title, take=full_screen)
    screen.key("Escape")
    code = game.wait_exit()
    if code != 0:
        raise Failure(f"Esc: exit code {code}")


def nodisplay(command, work):
    env = {name: value for name, value in os.environ.items()
           if name not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
    done = subprocess.run(command, cwd=work / "cwd", env=env,
                          capture_output=True, text=True, timeout=waits.EXIT)
    if done.returncode != 0:
        raise Failure(f"without a display: exit code {done.returncode}")
    for said in (f"{GAME}: no display to show the game on", "DISPLAY is not set",
                 "WAYLAND_DISPLAY is not set", "set DISPLAY", "SDL_VIDEODRIVER",
                 f"{CAPTION}: SetCooperativeLevel FAILED"):
        if said not in done.stderr:
            raise Failure(f"without a display, {said!r} is not said in:\n{done.stderr}")
    if f"{GAME}: presenting through" in done.stderr:
        raise Failure(f"without a display, a present path is told:\n{done.stderr}")


def flips(game, composed):
    """In play, with the character moving (every frame differs), the X server's damage
    reports count 60 flips a second, and the median gap between them is one refresh
    (single gaps move with the machine's load)."""
    game.wait_for("title", composed.title)
    game.screen.key("space")
    game.screen.key("Right")
    time.sleep(0.5)
    watch = x_damage.Screen(game.screen.display)
    try:
        changes = watch.changes(time.monotonic() + 3)
    finally:
        watch.close()
    gaps = sorted(later - earlier for earlier, later in zip(changes, changes[1:]))
    per_second = len(changes) / 3
    median = gaps[len(gaps) // 2]
    said = f"{per_second:.1f} flips a second, median gap {median * 1000:.1f} ms"
    if not 57 <= per_second <= 61.5 or not 0.016 <= median <= 0.0175:
        raise Failure(said)
    print(said)
    game.screen.key("Escape")
    code = game.wait_exit()
    if code != 0:
        raise Failure(f"Esc: exit code {code}")


def title_then_escape(game, composed):
    close_from_title(game, composed, "Escape")


def window_scale_2(game, composed):
    expect_window(game, False, 2 * frames.WIDTH, 2 * frames.HEIGHT)
    close_from_title(game, composed, "Escape", take=lambda: picture_in_window(game, 2))


def scale_1(game, composed):
    close_from_title(game, composed, "Escape", take=lambda: full_screen_at(game, 1))


def wait_until_sharp(game, what, expected, tolerance, timeout=waits.PICTURE):
    """Screenshots until one shows `expected` (a sharp.Scaled) by the sharp rule; on
    timeout the last one and the expected picture are saved and the differences told."""
    screen = game.screen
    last = {}

    def sharp_frame():
        last["shot"] = shot = screen.screenshot()
        if shot is None:
            return False
        last["count"], last["first"] = sharp.differences(shot, screen.width, screen.height,
                                                         expected, tolerance)
        return not last["count"]

    def differences():
        shot = last["shot"]
        if shot is None:
            return "no screenshot could be taken"
        seen = game.album.save("seen", shot, screen.width, screen.height)
        wanted = game.album.save("expected", expected.rgb, expected.columns, expected.rows)
        x, y, shown, should = last["first"][0]
        return (f"{last['count']} pixels differ, the first at ({x}, {y}): {shown} instead "
                f"of {should}; seen in {seen}, expected (the picture alone) in {wanted}")

    waits.until(sharp_frame, f"{what} by the sharp rule", timeout, 0.2, differences)


def sharp_full_screen(game, composed):
    screen = game.screen
    _, _, columns, rows = sharp.place(screen.width, screen.height)
    # The window surface mixes exactly by the rule; a renderer may round otherwise.
    tolerance = 1 if os.environ.get("BRINTO_PRESENT") == "surface" else 8
    wait_until_sharp(game, "title", sharp.Scaled(composed.title, columns, rows), tolerance)
    screen.key("space")
    wait_until_sharp(game, "first play frame", sharp.Scaled(composed.play, columns, rows),
                     tolerance)
    screen.key("Escape")
    code = game.wait_exit()
    if code != 0:
        raise Failure(f"Esc: exit code {code}")


def picture(game, composed):
    game.wait_for("title", composed.title)
    game.screen.key("F10")
    waits.until(lambda: list(game.pictures.iterdir()), "F10's picture of the screen",
                waits.PICTURE)
    game.screen.key("Escape")
    code = game.wait_exit()
    if code != 0:
        raise Failure(f"Esc: exit code {code}")
    files = list(game.pictures.iterdir())
    written = (game.work / "brinto.stderr").read_text().splitlines()
    if len(files) != 1 or not re.fullmatch(rf"{re.escape(GAME)}-\d{{8}}-\d{{6}}\.png",
                                           files[0].name) or \
            f"{GAME}: picture of the screen in {files[0]}" not in written:
        raise Failure(f"F10 wrote {files} and said {written}")
    # ImageMagick reads the file apart from the program: a palette picture of the title.
    kind = subprocess.run(["/usr/bin/identify", "-format", "%m %w x %h %[type]", str(files[0])],
                          capture_output=True, text=True)
    size = [str(frames.WIDTH), "x", str(frames.HEIGHT)]
    if kind.returncode != 0 or kind.stdout.split()[:4] != ["PNG", *size] or \
            "Palette" not in kind.stdout:
        raise Failure(f"the picture is {kind.stdout!r} {kind.stderr.strip()!r}, not a "
                      f"{' '.join(size)} palette PNG")
    rgb = subprocess.run(["/usr/bin/convert", str(files[0]), "-depth", "8", "rgb:-"],
                         capture_output=True, check=True).stdout
    count, first = frames.differences(rgb, composed.title)
    if count:
        game.album.save("picture", rgb)
        raise Failure(f"the picture differs from the title in {count} pixels, first {first}")


def display_missing(game, composed):
    close_from_title(game, composed, "Escape")
    said = f"{GAME}: there is no display 1, only display 0: showing the game there"
    written = (game.work / "brinto.stderr").read_text().splitlines()
    if written.count(said) != 1:
        raise Failure(f"--display 1 on one screen: {said!r} is not said once in {written}")


# Wrong command lines and the line that names what is wrong in each, after the
# program's name.
REFUSED = [
    (["--bogus"], "unknown option --bogus"),
    (["--window", "--fullscreen"], "--window and --fullscreen cannot go together"),
    (["--scale", "0"], "--scale takes a whole number from 1 to 16, not '0'"),
    (["--scale=x2"], "--scale takes a whole number from 1 to 16, not 'x2'"),
    (["--display", "-1"], "--display takes a whole number from 0 to 255, not '-1'"),
    (["--window", "--display"], "--display needs a value: --display N"),
    (["--version=2"], "--version takes no value"),
    (["--scaling", "smooth"], "--scaling takes sharp or whole, not 'smooth'"),
    (["--scaling=sharp", "--scale", "2"],
     "--scale N scales by whole numbers: it cannot go with --scaling sharp"),
    (["level2"], "unexpected argument 'level2'"),
]
OPTIONS = ["--window", "--fullscreen", "--scaling WAY", "--scale N", "--display N", "--help", "--version"]


def usage_problems(lines):
    """What is wrong with `lines` as the usage: it starts with "usage: " and the
    program's name, goes on indented and names every option."""
    if not lines or not lines[0].startswith(f"usage: {GAME} ") or \
            any(not line.startswith(" ") for line in lines[1:]):
        return f"not a usage: {lines}"
    usage = " ".join(lines)
    missing = [option for option in OPTIONS if f"[{option}]" not in usage]
    return f"the usage lacks {missing}: {lines}" if missing else None


def command_lines(command, work):
    env = {name: value for name, value in os.environ.items()
           if name not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}

    def run(arguments):
        try:
            return subprocess.run([*command, *arguments], cwd=work / "cwd",
                                  env=env, capture_output=True, text=True,
                                  timeout=waits.EXIT)
        except subprocess.TimeoutExpired:
            raise Failure(waits.ran_out(f"{GAME} {' '.join(arguments)} to end", waits.EXIT))

    for arguments, problem in REFUSED:
        said = f"{GAME}: {problem}"
        done = run(arguments)
        lines = done.stderr.splitlines()
        if done.returncode != 2 or done.stdout or not lines or lines[0] != said or \
                usage_problems(lines[1:]):
            raise Failure(f"{GAME} {' '.join(arguments)}: exit code {done.returncode}, "
                          f"standard output {done.stdout!r}, standard error {lines}; wanted "
                          f"exit code 2 and {said!r} with the usage alone "
                          f"({usage_problems(lines[1:])})")
    done = run(["--help"])
    lines = done.stdout.splitlines()
    blank = lines.index("") if "" in lines else len(lines)
    listed = [option for option in OPTIONS if not any(line.startswith(f"  {option} ")
                                                      for line in lines)]
    if done.returncode != 0 or done.stderr or usage_problems(lines[:blank]) or listed:
        raise Failure(f"{GAME} --help: exit code {done.returncode}, standard error "
                      f"{done.stderr!r}, options without a line of their own {listed}, "
                      f"printed:\n{done.stdout}")
    done = run(["--version"])
    wanted = f"{GAME} {os.environ['BRINTO_VERSION']}\n"
    if done.returncode != 0 or done.stderr or done.stdout != wanted:
        raise Failure(f"{GAME} --version: exit code {done.returncode}, printed "
                      f"{done.stdout!r} and {done.stderr!r}; wanted {wanted!r}")


# Each scenario: what it does, how the program is started, and the screen it runs on
# (width, height, with a window manager).
GAME_SCREEN = (frames.WIDTH, frames.HEIGHT, False)
DESKTOP = (1920, 1080, True)
SCENARIOS = {
    "play": (play, {}, GAME_SCREEN),
    "f12": (f12, {}, GAME_SCREEN),
    "stdin-closed": (title_then_escape, {"closed": 0}, GAME_SCREEN),
    "stdout-closed": (title_then_escape, {"closed": 1}, GAME_SCREEN),
    "stderr-closed": (title_then_escape, {"closed": 2}, GAME_SCREEN),
    "stderr-reader-gone": (title_then_escape, {"reader_gone": True}, GAME_SCREEN),
    "stderr-full": (title_then_escape, {"full": True}, GAME_SCREEN),
    "window": (window, {"arguments": ["--scaling", "whole"]}, DESKTOP),
    "window-scale-2": (window_scale_2, {"arguments": ["--window", "--scale", "2"]},
                       (2560, 1440, True)),
    "scale-1": (scale_1, {"arguments": ["--scale", "1"]}, (1920, 1080, False)),
    "sharp-1280x800": (sharp_full_screen, {}, (1280, 800, False)),
    "sharp-1366x768": (sharp_full_screen, {}, (1366, 768, False)),
    "display-missing": (display_missing, {"arguments": ["--display", "1"]}, GAME_SCREEN),
    "picture": (picture, {}, GAME_SCREEN),
    "flips": (flips, {}, GAME_SCREEN),
}
# Scenarios without a display.
WITHOUT_DISPLAY = {"nodisplay": nodisplay, "command-lines": command_lines}


def main():
    global GAME
    brinto, assets_dir, work_dir, scenario = sys.argv[1:5]
    GAME = Path(brinto).name
    command = [*sys.argv[5:], Path(brinto).resolve()]
    Path(work_dir).mkdir(parents=True, exist_ok=True)
    work = Path(tempfile.mkdtemp(prefix=f"{scenario}-", dir=work_dir))
    (work / "cwd").mkdir()
    if scenario in WITHOUT_DISPLAY:
        try:
            WITHOUT_DISPLAY[scenario](command, work)
        except Failure as failure:
            print(f"FAILED: {failure}", file=sys.stderr)
            return 1
        shutil.rmtree(work)
        print("passed")
        return 0
    run, start, (width, height, window_manager) = SCENARIOS[scenario]
    game = None
    try:
        composed = frames.Frames(assets.Assets(assets_dir))
        screen = xscreen.start(width, height, work / "xvfb.log", window_manager=window_manager)
        try:
            game = Game(command, screen, work, **start)
            run(game, composed)
        finally:
            if game:
                game.close()
            screen.close()
    except (Failure, subprocess.CalledProcessError) as failure:
        print(f"FAILED: {failure} (files in {work})", file=sys.stderr)
        return 1
    # What a failure leaves behind stays for a look; a pass leaves nothing.
    shutil.rmtree(work)
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
