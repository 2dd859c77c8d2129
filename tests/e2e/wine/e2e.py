#!/usr/bin/env python3
"""End-to-end checks of brinto.exe under Wine, driven as a person would.

Each check starts the program in the test run's Wine session (wine_session.sh:
Xvfb, a prefix with a 640 x 480 virtual desktop), sends keys with xdotool, reads
the screen back with ImageMagick's import and compares it pixel for pixel with
frames composed from the asset files (the brinto_e2e package one folder up),
outside the frame-rate line.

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
from pathlib import Path

# The shared package sits one folder up: leave no byte code in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
from brinto_e2e import (Failure, assets, fps_line, frames, layout, waits, wine,  # noqa: E402
                        xscreen)
from brinto_e2e.program import CAPTION, STARTUP_LINES  # noqa: E402

SKIPPED = 77  # the tests' SKIP_RETURN_CODE


class Checks:
    def __init__(self, arguments):
        self.arguments = arguments
        self.session = wine.Session(arguments.state)
        self.frames = frames.Frames(assets.Assets(arguments.assets))
        self.album = frames.Album(arguments.artifacts, f"{arguments.check}-")
        self.work = tempfile.mkdtemp(prefix="brinto-e2e-")

    def expect_screen(self, expected, what, timeout=waits.PICTURE):
        """Waits until the screen equals `expected` (RGB) outside the frame-rate line."""
        return xscreen.wait_until_shown(self.session.screenshot, expected,
                                        f"the screen is not {what}", self.album, timeout)

    def start(self, exe=None, debug="+debugstr"):
        return wine.Game(self.session, exe or self.arguments.exe, self.work, debug)

    @contextlib.contextmanager
    def start_to_title(self, exe=None):
        """Starts the program and waits for its title screen."""
        with self.start(exe) as game:
            game.wait_started()
            self.expect_screen(self.frames.title, "the title screen")
            yield game

    def space_to_play(self):
        self.session.screen.key("space")
        self.expect_screen(self.frames.play, "the first play frame")

    def escape_to_exit(self, game):
        self.session.screen.key("Escape")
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
            reader = fps_line.Reader(self.frames, self.frames.title)
            line = ""
            for _ in range(10):  # a screenshot taken during a present may show no line
                line = reader.read(self.session.screenshot())
                if re.fullmatch(r"\d{4,} FPS", line):
                    break
                time.sleep(0.2)
            else:
                raise Failure(f"the frame-rate line reads {line!r}")
            print(f"frame-rate line: {line}")
            self.escape_to_exit(game)

    def play(self):
        with self.start_to_title() as game:
            self.space_to_play()
            self.escape_to_exit(game)

    def move(self):
        with self.start_to_title() as game:
            self.space_to_play()
            self.session.screen.hold("Right", 0.3)
            where = self.chara_position()
            if where is None or where[1] != layout.CHARA_START_Y or \
                    where[0] == layout.CHARA_START_X:
                raise Failure(f"after holding Right the ball is at {where}, not moved along "
                              f"its row")
            print(f"ball at x {where[0]}")
            self.escape_to_exit(game)

    def chara_position(self, tries=10):
        """Where the character is on the screen, over a few screenshots: a screenshot
        taken during a present may show the frame half drawn."""
        for _ in range(tries):
            shot = self.session.screenshot()
            where = self.frames.chara_position(shot)
            if where is not None:
                return where
            time.sleep(0.2)
        self.album.save("seen", shot)
        return None

    def back(self):
        with self.start_to_title() as game:
            self.space_to_play()
            self.session.screen.key("s")
            self.expect_screen(self.frames.title, "the title screen again after S")
            self.escape_to_exit(game)

    def close_with(self, key):
        """The title screen shown, then `key` ends the program with exit code 0."""
        with self.start_to_title() as game:
            self.session.screen.key(key)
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
            boxes = [w for w in self.session.sized(CAPTION)
                     if (w[1], w[2]) != (frames.WIDTH, frames.HEIGHT)]
            texts = re.findall(r"trace:msgbox:MSGBOX_OnInit (.*)", game.stderr())
            if len(boxes) != 1 or len(texts) != 1:
                raise Failure(f"message boxes captioned {CAPTION!r}: {boxes}, texts {texts}")
            self.session.screen.key("Return")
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

    def cover(self):
        """Another program's window takes the focus for a while and goes away again;
        the platform minimises the full-screen game meanwhile, and the user brings it
        back as from the taskbar."""
        self.session.show_window(self.arguments.show_window, "cover", "1500")
        self.session.show_window(self.arguments.show_window, "restore")

    def focus(self):
        """Another program takes the focus while the game is not minimised, and goes
        away: the game's frames are whole again, in the title and in play."""
        with self.start_to_title() as game:
            self.cover()
            self.expect_screen(self.frames.title,
                               "the title screen after another program's window")
            self.space_to_play()
            self.cover()
            self.expect_screen(self.frames.play, "the play frame after another program's window")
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
            self.session.screen.key("space")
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
