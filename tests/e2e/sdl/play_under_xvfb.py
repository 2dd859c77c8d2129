"""Plays the Linux game `brinto` as a person would, on a private 640 x 480 Xvfb
screen with SDL's X11 driver: keys through xdotool, screenshots through ImageMagick's
import, each compared pixel for pixel (outside the frame-rate line) with a frame
composed from the asset files as the platform shows them (the Wine checks' frames.py).

    play_under_xvfb.py BRINTO ASSETS_DIR WORK_DIR SCENARIO

play: title, Space, the first play frame, a minimise and restore (the frames are
whole again), Right (the character moves), S (the title again), Esc (exit code 0).
f12: the start-up trace lines, title, F12 (exit code 0).
stdin-closed, stdout-closed, stderr-closed: started with that descriptor closed;
stderr-reader-gone: standard output and error into a pipe whose reader is gone at
once (as `brinto 2>&1 | head -1`); each: title, Esc (exit code 0)."""

import os
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

# The composer is shared with the Wine checks; no byte code lands in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "wine"))
import frames  # noqa: E402

TITLE = "2D Game Brinto"
START = (386, 400)  # the character's place in the first play frame
STARTUP_TRACE = [
    "DirectDrawCreateEx OK", "SetCooperativeLevel OK", "SetDisplayMode OK",
    "CreateSurface OK", "GetAttachedSurface OK", "DDLoadPalette OK", "SetPalette OK",
    "DDLoadBitmap BackImage OK", "DDLoadBitmap Strings OK", "DDLoadBitmap Title OK",
    "DDLoadBitmap Chara OK",
]


class Failure(Exception):
    pass


class Screen:
    """A private Xvfb server; Xvfb picks a free display number itself."""

    def __init__(self, work):
        read, write = os.pipe()
        self.log = open(work / "xvfb.log", "wb")
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "640x480x24", "-nolisten",
             "tcp"], pass_fds=(write,), stdout=self.log, stderr=subprocess.STDOUT)
        os.close(write)
        with os.fdopen(read) as numbers:
            number = numbers.readline().strip()
        if not number:
            raise Failure("Xvfb did not start: see xvfb.log")
        self.display = f":{number}"

    def close(self):
        self.process.terminate()
        self.process.wait()
        self.log.close()


class Game:
    def __init__(self, brinto, screen, work, closed=None, reader_gone=False):
        """`closed`: the standard descriptor the program starts without; `reader_gone`:
        standard output and error into a pipe that no one reads any more."""
        self.screen = screen
        self.work = work
        self.env = dict(os.environ, DISPLAY=screen.display, SDL_VIDEODRIVER="x11")
        self.stderr = open(work / "brinto.stderr", "wb")
        output, errors = subprocess.DEVNULL, self.stderr
        if reader_gone:
            reader, output = os.pipe()
            errors = output
            os.close(reader)
        # An empty current directory: no bitmap file there can stand in for a resource.
        self.process = subprocess.Popen(
            [Path(brinto).resolve()], cwd=work / "cwd", env=self.env, stdout=output,
            stderr=errors, preexec_fn=None if closed is None else lambda: os.close(closed))
        if reader_gone:
            os.close(output)
        self._find_window()
        self.shots = 0

    def xdotool(self, *args):
        subprocess.run(["xdotool", *args], env=self.env, check=True,
                       stdout=subprocess.DEVNULL)

    def window(self):
        """The game's window as it is now (SDL may replace its first window while
        choosing a renderer)."""
        return self._find_window()

    def _find_window(self, timeout=20):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            found = subprocess.run(["xdotool", "search", "--name", TITLE], env=self.env,
                                   capture_output=True, text=True)
            if found.returncode == 0 and found.stdout.split():
                return found.stdout.split()[0]
            if self.process.poll() is not None:
                raise Failure(f"brinto ended with {self.process.returncode} before its "
                              f"window appeared: see brinto.stderr")
            time.sleep(0.1)
        raise Failure(f"no window titled {TITLE!r} within {timeout} s")

    def screenshot(self):
        return subprocess.run(["/usr/bin/import", "-silent", "-window", "root", "-depth", "8",
                               "rgb:-"], env=self.env, check=True,
                              capture_output=True).stdout

    def save(self, shot, name):
        self.shots += 1
        path = self.work / f"{self.shots:02d}-{name}.png"
        subprocess.run(["/usr/bin/convert", "-size", "640x480", "-depth", "8", "rgb:-",
                        str(path)], input=shot, check=True)
        return path

    def wait_for(self, name, expected, timeout=10):
        """Screenshots until one equals `expected`; on timeout the last one is saved
        and the differences are told."""
        deadline = time.monotonic() + timeout
        while True:
            shot = self.screenshot()
            count, first = frames.differences(shot, expected)
            if not count:
                return shot
            if time.monotonic() > deadline:
                path = self.save(shot, name)
                x, y, seen, wanted = first[0]
                raise Failure(f"{name}: {count} pixels differ, the first at ({x}, {y}): "
                              f"{seen} instead of {wanted}; the screen is in {path}")
            time.sleep(0.2)

    def wait_exit(self, timeout=10):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"brinto still runs {timeout} s after the closing key")

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.stderr.close()


def rgb(assets, frame):
    return frames.to_rgb(frame, assets.palette)


def chara_position(shot, assets):
    """Where the character cell is on a play frame: the position at which the play
    frame composed with it equals the screenshot, or None."""
    _, first = frames.differences(shot, rgb(assets, frames.background_frame(assets)),
                                  limit=8 * 8)
    if not first:
        return None
    left, top = min(x for x, _, _, _ in first), min(y for _, y, _, _ in first)
    for y in range(top, top - 8, -1):
        for x in range(left, left - 8, -1):
            if not frames.differences(shot, rgb(assets, frames.play_frame(assets, x, y)))[0]:
                return x, y
    return None


def play(game, assets):
    title = rgb(assets, frames.title_frame(assets))
    game.wait_for("title", title)
    game.xdotool("key", "space")
    start = rgb(assets, frames.play_frame(assets))
    game.wait_for("first play frame", start)

    # Minimised, the game loses its screen and every surface; restored, the recovery
    # reloads the bitmaps and the frames are whole again. Xvfb has no window manager:
    # unmapping and mapping the window is what one does for a minimise and a restore.
    game.xdotool("windowunmap", "--sync", game.window())
    time.sleep(0.5)
    window = game.window()
    game.xdotool("windowmap", "--sync", window)
    game.xdotool("windowfocus", "--sync", window)
    game.wait_for("play frame after a restore", start)

    game.xdotool("keydown", "Right")
    time.sleep(0.3)
    game.xdotool("keyup", "Right")
    # The velocity stays: the character glides on along its row, wrapping at the edge.
    deadline = time.monotonic() + 10
    while True:
        shot = game.screenshot()
        where = chara_position(shot, assets)
        if where is not None and where[0] != START[0] and where[1] == START[1]:
            break
        if time.monotonic() > deadline:
            path = game.save(shot, "after-right")
            raise Failure(f"after Right the character is at {where}, not elsewhere on its "
                          f"row; the screen is in {path}")
        time.sleep(0.2)

    game.xdotool("key", "s")
    game.wait_for("title after S", title)
    game.xdotool("key", "Escape")
    code = game.wait_exit()
    if code != 0:
        raise Failure(f"Esc: exit code {code}")


def f12(game, assets):
    game.wait_for("title", rgb(assets, frames.title_frame(assets)))
    game.xdotool("key", "F12")
    code = game.wait_exit()
    if code != 0:
        raise Failure(f"F12: exit code {code}")
    lines = [line for line in (game.work / "brinto.stderr").read_text().splitlines()
             if line in STARTUP_TRACE]
    if lines != STARTUP_TRACE:
        raise Failure(f"start-up trace lines: {lines}")


def title_then_escape(game, assets):
    game.wait_for("title", rgb(assets, frames.title_frame(assets)))
    game.xdotool("key", "Escape")
    code = game.wait_exit()
    if code != 0:
        raise Failure(f"Esc: exit code {code}")


# Each scenario: what it does, and how the program is started.
SCENARIOS = {
    "play": (play, {}),
    "f12": (f12, {}),
    "stdin-closed": (title_then_escape, {"closed": 0}),
    "stdout-closed": (title_then_escape, {"closed": 1}),
    "stderr-closed": (title_then_escape, {"closed": 2}),
    "stderr-reader-gone": (title_then_escape, {"reader_gone": True}),
}


def main():
    brinto, assets_dir, work_dir, scenario = sys.argv[1:5]
    run, start = SCENARIOS[scenario]
    assets = frames.Assets(assets_dir)
    Path(work_dir).mkdir(parents=True, exist_ok=True)
    work = Path(tempfile.mkdtemp(prefix=f"{scenario}-", dir=work_dir))
    (work / "cwd").mkdir()
    screen = Screen(work)
    game = None
    try:
        game = Game(brinto, screen, work, **start)
        run(game, assets)
    except (Failure, subprocess.CalledProcessError) as failure:
        print(f"FAILED: {failure} (files in {work})", file=sys.stderr)
        return 1
    finally:
        if game:
            game.close()
        screen.close()
    # What a failure leaves behind stays for a look; a pass leaves nothing.
    shutil.rmtree(work)
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
