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
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
import e2e  # noqa: E402
import frames  # noqa: E402

SEED = 20261218
# Everything but Esc and F12, which end the program; A and Return mean nothing to it.
KEYS = ["Left", "Right", "Up", "Down", "s", "space", "a", "Return"]


def show(session, tool, *how):
    """Minimises or restores the game's window through the Win32 API, or covers it
    with another program's window for a while."""
    status = subprocess.run(["wine", tool, *how], env=dict(session.env, WINEDEBUG="-all"),
                            stdin=subprocess.DEVNULL, capture_output=True, check=False)
    if status.returncode != 0:
        raise e2e.Failure(f"could not {' '.join(how)} the window ({status.returncode})")


def expect_running(game, what):
    if game.process.poll() is not None:
        raise e2e.Failure(f"the program ended ({game.process.returncode}) {what}")


def random_keys(session, game, rng, seconds):
    """Presses, holds and releases random keys for `seconds`; returns the key events."""
    held = set()
    events = 0
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        key = rng.choice(KEYS)
        if key in held:
            session.xdotool("keyup", key)
            held.discard(key)
        elif rng.random() < 0.5:
            session.xdotool("keydown", key)
            held.add(key)
        else:
            session.xdotool("key", key)
        events += 1
        time.sleep(rng.uniform(0.0, 0.15))
        expect_running(game, "during the random keys")
    for key in held:
        session.xdotool("keyup", key)
    return events


def expect_title(session, assets, artifacts, timeout=10):
    """S leaves a play scene; then the title screen must be whole outside the fps line."""
    expected = frames.to_rgb(frames.title_frame(assets), assets.palette)
    deadline = time.monotonic() + timeout
    while True:
        session.key("s")
        time.sleep(0.3)
        shot = session.screenshot()
        count, first = frames.differences(shot, expected, frames.outside_fps_line)
        if count == 0:
            return
        if time.monotonic() > deadline:
            os.makedirs(artifacts, exist_ok=True)
            path = os.path.join(artifacts, "soak-seen.png")
            subprocess.run(["/usr/bin/convert", "-size", "640x480", "-depth", "8", "rgb:-",
                            path], input=shot, check=False)
            raise e2e.Failure(f"no whole title screen after the soak: {count} pixels differ, "
                              f"first {first}; saw {path}")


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
        session = e2e.Session(arguments.state)
        assets = frames.Assets(arguments.assets)
        with e2e.Game(session, exe, tempfile.mkdtemp(prefix="brinto-soak-")) as game:
            game.wait_started()
            events = random_keys(session, game, rng, arguments.seconds / 3)
            show(session, arguments.show_window, "minimize")
            time.sleep(2)
            expect_running(game, "while minimised")
            show(session, arguments.show_window, "restore")
            events += random_keys(session, game, rng, arguments.seconds / 3)
            # The full-screen game gives way to the other program's window; it is
            # brought back as from the taskbar once that window has gone.
            show(session, arguments.show_window, "cover", "2000")
            expect_running(game, "after another program had the focus")
            show(session, arguments.show_window, "restore")
            events += random_keys(session, game, rng, arguments.seconds / 3)
            expect_title(session, assets, arguments.artifacts)
            session.key("F12")
            code = game.exit_code()
            print(f"{events} key events, a minimise and a restore, another program's "
                  f"window; exit code {code}")
            if code != 0:
                raise e2e.Failure(f"exit code {code}, expected 0")
    except e2e.Failure as failure:
        print(f"FAILED: {failure}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
