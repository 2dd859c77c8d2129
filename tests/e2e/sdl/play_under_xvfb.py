"""Plays the Linux game `brinto` as a person would, on a private Xvfb screen with
SDL's X11 driver: keys through xdotool, screenshots through ImageMagick's import, each
compared pixel for pixel (outside the frame-rate line) with a frame composed from the
asset files as the platform shows them (the Wine checks' frames.py).

    play_under_xvfb.py BRINTO ASSETS_DIR WORK_DIR SCENARIO

play (640 x 480): title, Space, the first play frame, a minimise and restore (the
frames are whole again), Right (the character moves), S (the title again), Esc (exit
code 0).
f12 (640 x 480): the start-up trace lines and the present path, title, F12 (exit 0).
stdin-closed, stdout-closed, stderr-closed: started with that descriptor closed;
stderr-reader-gone: standard output and error into a pipe whose reader is gone at
once (as `brinto 2>&1 | head -1`); stderr-full: standard error on a full disk
(/dev/full); each: title, Esc (exit code 0).
window (1920 x 1080 with a window manager): the title full screen at twice its size
between bars, Alt+Enter (a 1280 x 960 window, the title in it), Space and Right, another
program taking the focus (the window stays, the character glides on, the frames whole),
a minimise and restore of the window (whole again), Alt+Enter (full screen again), S,
Esc (exit code 0).
nodisplay: no DISPLAY, WAYLAND_DISPLAY or SDL_VIDEODRIVER: the program says what it
looked for and what to set, shows the failure and ends with exit code 0."""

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
import xvfb  # noqa: E402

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
    """A private Xvfb server (xvfb.py). With a window manager (openbox) the window can
    be full screen, framed, focused and minimised as on a desktop."""

    def __init__(self, work, width=640, height=480, window_manager=False):
        self.width, self.height = width, height
        self.log = open(work / "xvfb.log", "wb")
        self.process, self.display = xvfb.start(width, height, self.log)
        if self.display is None:
            raise Failure("Xvfb did not start: see xvfb.log")
        self.manager = None
        if window_manager:
            env = dict(os.environ, DISPLAY=self.display)
            self.manager = subprocess.Popen(["openbox", "--sm-disable"], env=env,
                                            stdout=self.log, stderr=subprocess.STDOUT)
            deadline = time.monotonic() + 10
            while subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env,
                                 capture_output=True, text=True).stdout.find("window id") < 0:
                if time.monotonic() > deadline:
                    raise Failure("openbox did not start: see xvfb.log")
                time.sleep(0.1)

    def close(self):
        for process in (self.manager, self.process):
            if process:
                process.terminate()
                process.wait()
        self.log.close()


class Game:
    def __init__(self, brinto, screen, work, closed=None, reader_gone=False, full=False):
        """`closed`: the standard descriptor the program starts without; `reader_gone`:
        standard output and error into a pipe that no one reads any more; `full`:
        standard error on a device that is always full."""
        self.screen = screen
        self.work = work
        self.env = dict(os.environ, DISPLAY=screen.display, SDL_VIDEODRIVER="x11")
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
            [Path(brinto).resolve()], cwd=work / "cwd", env=self.env, stdout=output,
            stderr=errors, preexec_fn=None if closed is None else lambda: os.close(closed))
        if reader_gone:
            os.close(output)
        if full:
            errors.close()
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

    def wait_for(self, name, expected, timeout=10, take=None):
        """Screenshots until one equals `expected`; on timeout the last one is saved
        and the differences are told. `take` gives the 640 x 480 picture as shown (by
        default the whole 640 x 480 screen); None from it counts as a difference."""
        take = take or self.screenshot
        deadline = time.monotonic() + timeout
        while True:
            shot = take()
            if shot is None:
                if time.monotonic() > deadline:
                    raise Failure(f"{name}: the picture is not shown whole-number scaled")
                time.sleep(0.2)
                continue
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


def close_from_title(game, assets, key):
    """The title shown, then `key` ends the program with exit code 0."""
    game.wait_for("title", rgb(assets, frames.title_frame(assets)))
    game.xdotool("key", key)
    code = game.wait_exit()
    if code != 0:
        raise Failure(f"{key}: exit code {code}")


def f12(game, assets):
    close_from_title(game, assets, "F12")
    written = (game.work / "brinto.stderr").read_text().splitlines()
    lines = [line for line in written if line in STARTUP_TRACE]
    if lines != STARTUP_TRACE:
        raise Failure(f"start-up trace lines: {lines}")
    # The present path is told once; a forced one names the variable.
    told = [line for line in written if line.startswith("brinto: presenting through ")]
    forced = os.environ.get("BRINTO_PRESENT")
    want = {"surface": "the window surface", "texture": "a texture"}.get(forced)
    if len(told) != 1 or (want and told[0] != f"brinto: presenting through {want} "
                                              f"(BRINTO_PRESENT)"):
        raise Failure(f"the present path told as {told}")


def unscaled(shot, shot_width, left, top, scale):
    """The 640 x 480 picture shown at (left, top) of a shot `scale` times as large,
    or None where some game pixel is not one square of a single colour."""
    rows = []
    for y in range(frames.HEIGHT):
        at = ((top + y * scale) * shot_width + left) * 3
        row = shot[at:at + frames.WIDTH * scale * 3]
        picture = b"".join(row[x * scale * 3:x * scale * 3 + 3] for x in range(frames.WIDTH))
        squared = b"".join(picture[x * 3:x * 3 + 3] * scale for x in range(frames.WIDTH))
        for copy in range(scale):
            at = ((top + y * scale + copy) * shot_width + left) * 3
            if shot[at:at + frames.WIDTH * scale * 3] != squared:
                return None
        rows.append(picture)
    return b"".join(rows)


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
    window = game.window()
    info = subprocess.run(["xwininfo", "-id", window], env=game.env, check=True,
                          capture_output=True, text=True).stdout
    size = tuple(int(info.split(f"{name}: ")[1].split()[0]) for name in ("Width", "Height"))
    state = subprocess.run(["xprop", "-id", window, "_NET_WM_STATE"], env=game.env,
                           capture_output=True, text=True).stdout
    return window, size, state


def window(game, assets):
    screen = game.screen
    scale, left, top = 2, 320, 60  # 2.25 would fit 1080: the whole number is 2

    def full_screen():
        shot = game.screenshot()
        if not bars_black(shot, screen.width, screen.height, left, top,
                          left + 640 * scale, top + 480 * scale):
            return None
        return unscaled(shot, screen.width, left, top, scale)

    def in_window():
        # A window that is being mapped again cannot be read yet: None, and wait.
        taken = subprocess.run(["/usr/bin/import", "-silent", "-window", game.window(),
                                "-depth", "8", "rgb:-"], env=game.env, capture_output=True)
        if taken.returncode != 0 or len(taken.stdout) != 640 * scale * 480 * scale * 3:
            return None
        return unscaled(taken.stdout, 640 * scale, 0, 0, scale)

    def expect_window(full):
        deadline = time.monotonic() + 10
        while True:
            _, size, state = window_state(game)
            if ("FULLSCREEN" in state) == full and (
                    size == (screen.width, screen.height) if full else size == (1280, 960)):
                return
            if time.monotonic() > deadline:
                managed = subprocess.run(["xprop", "-root", "_NET_CLIENT_LIST"], env=game.env,
                                         capture_output=True, text=True).stdout.strip()
                raise Failure(f"the window is {size}, state {state.strip()!r}; wanted "
                              f"{'full screen' if full else 'a 1280 x 960 window'} (the "
                              f"window manager's {managed!r}, its exit code "
                              f"{screen.manager.poll()})")
            time.sleep(0.2)

    title = rgb(assets, frames.title_frame(assets))
    expect_window(True)
    game.wait_for("title full screen", title, take=full_screen)

    game.xdotool("key", "alt+Return")
    expect_window(False)
    game.wait_for("title in the window", title, take=in_window)
    game.xdotool("key", "space")
    game.wait_for("first play frame in the window", rgb(assets, frames.play_frame(assets)),
                  take=in_window)

    # Another program takes the focus: the window stays as it is and the frames run on.
    game.xdotool("keydown", "Right")
    time.sleep(0.3)
    game.xdotool("keyup", "Right")
    other = subprocess.Popen(["xmessage", "-geometry", "+0+0", "another program"],
                             env=game.env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    try:
        deadline = time.monotonic() + 10
        while True:
            focused = subprocess.run(["xdotool", "getwindowfocus"], env=game.env,
                                     capture_output=True, text=True).stdout.strip()
            if focused and focused != game.window() and subprocess.run(
                    ["xdotool", "search", "--name", "xmessage"], env=game.env,
                    capture_output=True).returncode == 0:
                break
            if time.monotonic() > deadline:
                raise Failure("the other program did not take the focus")
            time.sleep(0.1)
        seen = set()
        deadline = time.monotonic() + 10
        while len(seen) < 2:
            picture = in_window()
            where = picture and chara_position(picture, assets)
            if where is not None:
                seen.add(where)
            if time.monotonic() > deadline:
                raise Failure(f"without the focus the frames show the character at {seen}")
            time.sleep(0.2)
        _, size, state = window_state(game)
        if "HIDDEN" in state or size != (1280, 960):
            raise Failure(f"without the focus the window is {size}, state {state.strip()!r}")
    finally:
        other.terminate()
        other.wait()

    # Minimised, the window still loses the screen; restored, the frames are whole.
    game.xdotool("windowminimize", "--sync", game.window())
    time.sleep(0.5)
    game.xdotool("windowactivate", game.window())  # openbox answers no --sync wait
    deadline = time.monotonic() + 10
    while subprocess.run(["xdotool", "getwindowfocus"], env=game.env, capture_output=True,
                         text=True).stdout.strip() != game.window():
        if time.monotonic() > deadline:
            raise Failure("the restored window did not take the focus")
        time.sleep(0.1)
    game.xdotool("key", "s")
    game.wait_for("title after a minimise and restore", title, take=in_window)

    game.xdotool("key", "alt+Return")
    expect_window(True)
    game.wait_for("title full screen again", title, take=full_screen)
    game.xdotool("key", "Escape")
    code = game.wait_exit()
    if code != 0:
        raise Failure(f"Esc: exit code {code}")


def nodisplay(brinto, work):
    env = {name: value for name, value in os.environ.items()
           if name not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
    done = subprocess.run([Path(brinto).resolve()], cwd=work / "cwd", env=env,
                          capture_output=True, text=True, timeout=30)
    if done.returncode != 0:
        raise Failure(f"without a display: exit code {done.returncode}")
    for said in ("brinto: no display to show the game on", "DISPLAY is not set",
                 "WAYLAND_DISPLAY is not set", "set DISPLAY", "SDL_VIDEODRIVER",
                 "2D Game Brinto: SetCooperativeLevel FAILED"):
        if said not in done.stderr:
            raise Failure(f"without a display, {said!r} is not said in:\n{done.stderr}")
    if "brinto: presenting through" in done.stderr:
        raise Failure(f"without a display, a present path is told:\n{done.stderr}")


def title_then_escape(game, assets):
    close_from_title(game, assets, "Escape")


# Each scenario: what it does, and how the program is started.
SCENARIOS = {
    "play": (play, {}),
    "f12": (f12, {}),
    "stdin-closed": (title_then_escape, {"closed": 0}),
    "stdout-closed": (title_then_escape, {"closed": 1}),
    "stderr-closed": (title_then_escape, {"closed": 2}),
    "stderr-reader-gone": (title_then_escape, {"reader_gone": True}),
    "stderr-full": (title_then_escape, {"full": True}),
    "window": (window, {}),
}


def main():
    brinto, assets_dir, work_dir, scenario = sys.argv[1:5]
    assets = frames.Assets(assets_dir)
    Path(work_dir).mkdir(parents=True, exist_ok=True)
    work = Path(tempfile.mkdtemp(prefix=f"{scenario}-", dir=work_dir))
    (work / "cwd").mkdir()
    if scenario == "nodisplay":
        try:
            nodisplay(brinto, work)
        except Failure as failure:
            print(f"FAILED: {failure}", file=sys.stderr)
            return 1
        shutil.rmtree(work)
        print("passed")
        return 0
    run, start = SCENARIOS[scenario]
    if scenario == "window":
        screen = Screen(work, 1920, 1080, window_manager=True)
    else:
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
