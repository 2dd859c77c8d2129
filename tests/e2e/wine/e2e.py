#!/usr/bin/env python3
"""End-to-end checks of brinto.exe under Wine, driven as a person would.

Each check starts the program in the test run's Wine session (wine_session.sh:
Xvfb, a prefix with a 640 x 480 virtual desktop), sends keys with xdotool, reads
the screen back with ImageMagick's import and compares it pixel for pixel with
frames composed from the asset files (frames.py), outside the frame-rate line.

    e2e.py --state DIR --assets DIR --exe brinto.exe [options] CHECK
"""

import argparse
import contextlib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

# frames.py sits beside this script: leave no byte code in the source tree.
sys.dont_write_bytecode = True
import frames  # noqa: E402

STARTUP_LINES = [
    "DirectDrawCreateEx OK", "SetCooperativeLevel OK", "SetDisplayMode OK",
    "CreateSurface OK", "GetAttachedSurface OK", "DDLoadPalette OK", "SetPalette OK",
    "DDLoadBitmap BackImage OK", "DDLoadBitmap Strings OK", "DDLoadBitmap Title OK",
    "DDLoadBitmap Chara OK",
]
CAPTION = "2D Game Brinto"
SKIPPED = 77  # the tests' SKIP_RETURN_CODE


class Failure(Exception):
    pass


class Session:
    """The Wine prefix and X display that wine_session.sh started for this run."""

    def __init__(self, state):
        self.state = os.path.abspath(state)
        try:
            with open(os.path.join(self.state, "display")) as f:
                self.display = f.read().strip()
        except FileNotFoundError:
            raise Failure(f"no Wine session in {self.state}: run wine_session.sh start")
        self.env = dict(os.environ, DISPLAY=self.display,
                        WINEPREFIX=os.path.join(self.state, "prefix"),
                        WINEDLLOVERRIDES="mscoree,mshtml=")

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=self.env, capture_output=True,
                              text=True, check=False).stdout

    def windows_named(self, name):
        """(id, width, height) of each X window with exactly this name."""
        found = []
        for window in self.xdotool("search", "--name", f"^{re.escape(name)}$").split():
            geometry = re.search(r"Geometry: (\d+)x(\d+)",
                                 self.xdotool("getwindowgeometry", window))
            if geometry:
                found.append((window, int(geometry.group(1)), int(geometry.group(2))))
        return found

    def desktop(self):
        for window, width, height in self.windows_named("Default - Wine desktop"):
            if (width, height) == (frames.WIDTH, frames.HEIGHT):
                return window
        raise Failure("no 640 x 480 Wine desktop window")

    def screenshot(self):
        shot = subprocess.run(
            ["/usr/bin/import", "-window", self.desktop(), "-depth", "8", "rgb:-"],
            env=self.env, capture_output=True, check=False).stdout
        if len(shot) != frames.WIDTH * frames.HEIGHT * 3:
            raise Failure(f"screenshot of {len(shot)} bytes")
        return shot

    def key(self, *names):
        self.xdotool("key", "--delay", "60", *names)

    def hold(self, name, seconds):
        self.xdotool("keydown", name)
        time.sleep(seconds)
        self.xdotool("keyup", name)


class Game:
    """brinto.exe (or another build of it) running under Wine, its stderr in a file."""

    def __init__(self, session, exe, cwd, debug="+debugstr"):
        self.log_path = os.path.join(cwd, "wine-stderr.txt")
        self.log = open(self.log_path, "wb")
        env = dict(session.env, WINEDEBUG=debug)
        self.process = subprocess.Popen(["wine", exe], cwd=cwd, env=env,
                                        stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=self.log)

    def __enter__(self):
        return self

    def __exit__(self, *error):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.log.close()

    def stderr(self):
        with open(self.log_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def trace_lines(self):
        """The OutputDebugStringA texts, without their line feed."""
        texts = re.findall(r'debugstr:OutputDebugStringA "(.*)"', self.stderr())
        return [text[:-2] if text.endswith("\\n") else text for text in texts]

    def wait_for(self, condition, what, timeout=30):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if condition():
                return
            if self.process.poll() is not None:
                raise Failure(f"the program ended ({self.process.returncode}) before {what}")
            time.sleep(0.1)
        raise Failure(f"timed out waiting for {what}")

    def wait_started(self):
        self.wait_for(lambda: len(self.trace_lines()) >= len(STARTUP_LINES),
                      "the start-up trace lines")

    def exit_code(self, timeout=20):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"the program did not end within {timeout} s")


class Checks:
    def __init__(self, arguments):
        self.arguments = arguments
        self.session = Session(arguments.state)
        self.assets = frames.Assets(arguments.assets)
        self.artifacts = os.path.abspath(arguments.artifacts)
        self.work = tempfile.mkdtemp(prefix="brinto-e2e-")
        self.title_rgb = self.rgb(frames.title_frame(self.assets))

    def rgb(self, frame):
        return frames.to_rgb(frame, self.assets.palette)

    def save(self, name, rgb):
        os.makedirs(self.artifacts, exist_ok=True)
        path = os.path.join(self.artifacts, f"{self.arguments.check}-{name}.png")
        subprocess.run(["/usr/bin/convert", "-size", "640x480", "-depth", "8", "rgb:-", path],
                       input=rgb, check=False)
        return path

    def expect_screen(self, expected, what, timeout=10, include=frames.outside_fps_line):
        """Waits until the screen equals `expected` (RGB) where `include` holds."""
        deadline = time.monotonic() + timeout
        while True:
            shot = self.session.screenshot()
            count, first = frames.differences(shot, expected, include)
            if count == 0:
                return shot
            if time.monotonic() > deadline:
                raise Failure(
                    f"the screen is not {what}: {count} pixels differ, first {first}; "
                    f"saw {self.save('seen', shot)}, expected {self.save('expected', expected)}")
            time.sleep(0.2)

    def start(self, exe=None, debug="+debugstr"):
        return Game(self.session, exe or self.arguments.exe, self.work, debug)

    @contextlib.contextmanager
    def start_to_title(self, exe=None):
        """Starts the program and waits for its title screen."""
        with self.start(exe) as game:
            game.wait_started()
            self.expect_screen(self.title_rgb, "the title screen")
            yield game

    def space_to_play(self):
        self.session.key("space")
        self.expect_screen(self.rgb(frames.play_frame(self.assets)), "the first play frame")

    def escape_to_exit(self, game):
        self.session.key("Escape")
        self.expect_exit_zero(game)

    def expect_exit_zero(self, game):
        code = game.exit_code()
        if code != 0:
            raise Failure(f"exit code {code}, expected 0")

    def expect_startup_lines(self, game, lines):
        seen = game.trace_lines()
        if seen != lines:
            raise Failure(f"trace lines {seen}, expected {lines}")

    # The checks, one per CTest test.

    def startup(self):
        with self.start() as game:
            game.wait_started()
            time.sleep(0.5)  # nothing more is traced while frames run
            self.expect_startup_lines(game, STARTUP_LINES)
            self.escape_to_exit(game)

    def fps(self):
        with self.start_to_title() as game:
            time.sleep(1.5)
            line = ""
            for _ in range(10):  # a screenshot taken during a present may show no line
                line = self.read_fps_line(self.session.screenshot())
                if re.fullmatch(r"\d{4,} FPS", line):
                    break
                time.sleep(0.2)
            else:
                raise Failure(f"the frame-rate line reads {line!r}")
            print(f"frame-rate line: {line}")
            self.escape_to_exit(game)

    def read_fps_line(self, shot):
        """The text of the top-left line, glyph by glyph over the title's fill ('?' for
        a cell that shows no glyph)."""
        cells = {c: self.rgb(frames.glyph_cell(self.assets, c, frames.TITLE_FILL))
                 for c in "0123456789 FPS"}
        text = ""
        for i in range(frames.WIDTH // 8):
            cell = b"".join(shot[(y * frames.WIDTH + i * 8) * 3:(y * frames.WIDTH + i * 8 + 8) * 3]
                            for y in range(16))
            text += next((c for c, picture in cells.items() if picture == cell), "?")
        return text.rstrip()

    def play(self):
        with self.start_to_title() as game:
            self.space_to_play()
            self.escape_to_exit(game)

    def move(self):
        with self.start_to_title() as game:
            self.space_to_play()
            self.session.hold("Right", 0.3)
            x = self.ball_x(self.session.screenshot())
            if x is None or x == 386:
                raise Failure(f"after holding Right the ball is at x {x}, not moved")
            print(f"ball at x {x}")
            self.escape_to_exit(game)

    def ball_x(self, shot, tries=10):
        """The x at which the screen is exactly the background with the ball at row 400."""
        background = self.rgb(frames.background_frame(self.assets))
        for _ in range(tries):
            columns = [x for y in range(400, 408) for x in range(frames.WIDTH)
                       if shot[(y * frames.WIDTH + x) * 3:(y * frames.WIDTH + x) * 3 + 3]
                       != background[(y * frames.WIDTH + x) * 3:(y * frames.WIDTH + x) * 3 + 3]]
            if columns:
                for x in range(max(150, min(columns) - 7), min(columns) + 1):
                    full = self.rgb(frames.play_frame(self.assets, x, 400))
                    if frames.differences(shot, full)[0] == 0:
                        return x
            time.sleep(0.2)
            shot = self.session.screenshot()
        self.save("seen", shot)
        return None

    def back(self):
        with self.start_to_title() as game:
            self.space_to_play()
            self.session.key("s")
            self.expect_screen(self.title_rgb, "the title screen again after S")
            self.escape_to_exit(game)

    def close_with(self, key):
        """The title screen shown, then `key` ends the program with exit code 0."""
        with self.start_to_title() as game:
            self.session.key(key)
            self.expect_exit_zero(game)

    def notitle(self):
        self.expect_title_failure()

    def expect_title_failure(self):
        """The build without the TITLE resource shows its one failure box, runs no
        frame and ends with exit code 0 once the box is closed."""
        exe = self.arguments.notitle_exe
        with self.start(exe, debug="+debugstr,+msgbox,+ddraw") as game:
            shown = 'trace:msgbox:MSGBOX_OnInit L"DDLoadBitmap Title FAILED"'
            game.wait_for(lambda: shown in game.stderr(), "the message box")
            time.sleep(0.5)
            boxes = [w for w in self.session.windows_named(CAPTION)
                     if (w[1], w[2]) != (frames.WIDTH, frames.HEIGHT)]
            texts = re.findall(r"trace:msgbox:MSGBOX_OnInit (.*)", game.stderr())
            if len(boxes) != 1 or len(texts) != 1:
                raise Failure(f"message boxes captioned {CAPTION!r}: {boxes}, texts {texts}")
            self.session.key("Return")
            self.expect_exit_zero(game)
            self.expect_startup_lines(game, STARTUP_LINES[:9])
            drawn = re.findall(r"ddraw_surface7_(?:Flip|BltFast)\b", game.stderr())
            if drawn:
                raise Failure(f"frames ran: {len(drawn)} Flip or BltFast calls")

    def notitle_file(self):
        shutil.copyfile(os.path.join(self.arguments.assets, "TITLE.bmp"),
                        os.path.join(self.work, "TITLE"))
        with self.start_to_title(self.arguments.notitle_exe) as game:
            self.expect_startup_lines(game, STARTUP_LINES)
            self.escape_to_exit(game)

    def broken_title(self, damage):
        """A TITLE file that does not hold what its headers claim is refused like a
        missing one, before the platform's loader could read past its end."""
        with open(os.path.join(self.arguments.assets, "TITLE.bmp"), "rb") as f:
            title = bytearray(f.read())
        with open(os.path.join(self.work, "TITLE"), "wb") as f:
            f.write(damage(title))
        self.expect_title_failure()

    def show_window(self, *how):
        status = subprocess.run(["wine", self.arguments.show_window, *how],
                                env=dict(self.session.env, WINEDEBUG="-all"),
                                stdin=subprocess.DEVNULL, capture_output=True, check=False)
        if status.returncode != 0:
            raise Failure(f"show_window {' '.join(how)}: exit code {status.returncode}")

    def cover(self):
        """Another program's window takes the focus for a while and goes away again;
        the platform minimises the full-screen game meanwhile, and the user brings it
        back as from the taskbar."""
        self.show_window("cover", "1500")
        self.show_window("restore")

    def focus(self):
        """Another program takes the focus while the game is not minimised, and goes
        away: the game's frames are whole again, in the title and in play."""
        with self.start_to_title() as game:
            self.cover()
            self.expect_screen(self.title_rgb, "the title screen after another program's window")
            self.space_to_play()
            self.cover()
            self.expect_screen(self.rgb(frames.play_frame(self.assets)),
                               "the play frame after another program's window")
            self.escape_to_exit(game)

    def parity(self):
        tool = self.arguments.host_frames_tool
        if not tool or not os.path.exists(tool):
            print(f"SKIP: no host frame writer at {tool!r}: build the host preset first")
            sys.exit(SKIPPED)
        subprocess.run([tool, self.work], check=True)
        host = {}
        for name in ("title", "play"):
            with open(os.path.join(self.work, f"{name}.rgb"), "rb") as f:
                host[name] = f.read()
        with self.start() as game:
            game.wait_started()
            self.expect_screen(host["title"], "the host build's title frame")
            self.session.key("space")
            self.expect_screen(host["play"], "the host build's first play frame")
            self.escape_to_exit(game)


def with_u32(bytes_, at, value):
    bytes_[at:at + 4] = value.to_bytes(4, "little")
    return bytes_


# Broken TITLE files: the headers alone, a valid file cut in half, a pixel offset far
# past the end, dimensions far beyond the data.
DAMAGES = {
    "headers-only": lambda b: b[:14 + 40],
    "half": lambda b: b[:len(b) // 2],
    "pixels-past-end": lambda b: with_u32(b, 10, 0x7FFFFFF0),
    "huge-dimensions": lambda b: with_u32(with_u32(b, 18, 30000), 22, 30000),
}

# The keys that close the program from the title screen, one check each.
CLOSE_KEYS = {"escape": "Escape", "f12": "F12"}

CHECKS = {
    "startup": Checks.startup, "fps": Checks.fps,
    "play": Checks.play, "move": Checks.move, "back": Checks.back,
    "notitle": Checks.notitle, "notitle-file": Checks.notitle_file, "parity": Checks.parity,
    "focus": Checks.focus,
    **{name: lambda checks, key=key: checks.close_with(key) for name, key in CLOSE_KEYS.items()},
    **{f"broken-title-{name}": (lambda checks, damage=damage: checks.broken_title(damage))
       for name, damage in DAMAGES.items()},
}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--state", required=True, help="the Wine session's directory")
    parser.add_argument("--assets", required=True, help="the folder of the asset BMP files")
    parser.add_argument("--exe", required=True, help="brinto.exe")
    parser.add_argument("--notitle-exe", help="the build without the TITLE resource")
    parser.add_argument("--host-frames-tool", help="the host build's frame writer")
    parser.add_argument("--show-window", help="show_window.exe, the other program")
    parser.add_argument("--artifacts", default="e2e-wine-artifacts",
                        help="where screenshots of a failed check go")
    parser.add_argument("check", choices=sorted(CHECKS))
    arguments = parser.parse_args()
    checks = None
    try:
        checks = Checks(arguments)
        CHECKS[arguments.check](checks)
    except Failure as failure:
        print(f"FAILED {arguments.check}: {failure}", file=sys.stderr)
        sys.exit(1)
    finally:
        if checks:
            shutil.rmtree(checks.work, ignore_errors=True)
    print(f"passed {arguments.check}")


if __name__ == "__main__":
    main()
