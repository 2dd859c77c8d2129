#!/usr/bin/env python3
"""Soak of brinto.exe under Wine: random keys for a while (two minutes by default),
with the window minimised and restored after a third, and another program's window
taking the focus and going away after two thirds, then F12. The program must keep
running until F12, show the title screen whole again after the soak, and end with
exit code 0. Uses the test run's Wine session (wine_session.sh) like e2e.py.

    soak.py --state DIR --assets DIR --exe brinto.exe --show-window show_window.exe
            --artifacts DIR [--seconds N]
"""

import argparse
import os
import random
import sys
import tempfile
import time
from pathlib import Path

# The shared package sits one folder up: leave no byte code in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
from brinto_e2e import Failure, assets, frames, wine, xscreen  # noqa: E402

SEED = 20261218
# Everything but Esc and F12, which end the program; A and Return mean nothing to it.
KEYS = ["Left", "Right", "Up", "Down", "s", "space", "a", "Return"]


def random_keys(screen, game, rng, seconds):
    """Presses, holds and releases random keys for `seconds`; returns the key events."""
    held = set()
    events = 0
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        key = rng.choice(KEYS)
        if key in held:
            screen.xdotool("keyup", key)
            held.discard(key)
        elif rng.random() < 0.5:
            screen.xdotool("keydown", key)
            held.add(key)
        else:
            screen.xdotool("key", key)
        events += 1
        time.sleep(rng.uniform(0.0, 0.15))
        game.expect_running("during the random keys")
    for key in held:
        screen.xdotool("keyup", key)
    return events


def expect_title(session, composed, artifacts):
    """S leaves a play scene; then the title screen must be whole outside the fps line."""
    def leave_play():
        session.screen.key("s")
        time.sleep(0.3)

    xscreen.wait_until_shown(session.screenshot, composed.title,
                             "no whole title screen after the soak",
                             frames.Album(artifacts, "soak-"), poke=leave_play)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--state", required=True)
    parser.add_argument("--assets", required=True)
    parser.add_argument("--exe", required=True)
    parser.add_argument("--show-window", required=True)
    parser.add_argument("--artifacts", required=True)
    parser.add_argument("--seconds", type=float, default=120)
    arguments = parser.parse_args()
    # The program runs in a directory of its own.
    exe = os.path.abspath(arguments.exe)

    rng = random.Random(SEED)
    print(f"soak under Wine: seed {SEED}, {arguments.seconds:g} s of random keys")
    try:
        session = wine.Session(arguments.state)
        composed = frames.Frames(assets.Assets(arguments.assets))
        tool = arguments.show_window
        with wine.Game(session, exe, tempfile.mkdtemp(prefix="brinto-soak-")) as game:
            game.wait_started()
            events = random_keys(session.screen, game, rng, arguments.seconds / 3)
            session.show_window(tool, "minimize")
            time.sleep(2)
            game.expect_running("while minimised")
            session.show_window(tool, "restore")
            events += random_keys(session.screen, game, rng, arguments.seconds / 3)
            # The full-screen game gives way to the other program's window; it is
            # brought back as from the taskbar once that window has gone.
            session.show_window(tool, "cover", "2000")
            game.expect_running("after another program had the focus")
            session.show_window(tool, "restore")
            events += random_keys(session.screen, game, rng, arguments.seconds / 3)
            expect_title(session, composed, arguments.artifacts)
            session.screen.key("F12")
            code = game.exit_code()
            print(f"{events} key events, a minimise and a restore, another program's "
                  f"window; exit code {code}")
            if code != 0:
                raise Failure(f"exit code {code}, expected 0")
    except Failure as failure:
        print(f"FAILED: {failure}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
