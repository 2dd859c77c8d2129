"""The delay from a key to the picture: the Linux game on each present path on its own
640 x 480 Xvfb screen. In play, with the character at rest, Right is tapped through
XTEST at a random moment and the time is taken to the first change of the screen (an X
DAMAGE report) after which the character's row differs from the resting picture: its
first step. Left then brings it to rest again. Then the character glides for the given
seconds and the times between the screen's changes give the frame interval's jitter
(standard deviation) and the refreshes missed (a gap of 1.5 refreshes or more).

    input_latency.py [--linux BRINTO] [--presses N] [--seconds S]

Needs Xvfb and libX11, libXdamage and libXtst (tests/e2e/brinto_e2e/x_damage.py)."""

import argparse
import os
import random
import statistics
import subprocess
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
sys.dont_write_bytecode = True
sys.path.insert(0, str(ROOT / "tests" / "e2e"))
from brinto_e2e import x_damage, xvfb  # noqa: E402

ROW = (0, 400, 640, 8)  # the character's rows on the play field
FRAME_MS = 1000 / 60


class Failure(Exception):
    pass


def settle(screen, quiet=0.1, timeout=5):
    """Waits until the character's rows stay the same for `quiet` seconds."""
    deadline = time.monotonic() + timeout
    before = screen.read(*ROW)
    calm_since = time.monotonic()
    while time.monotonic() - calm_since < quiet:
        if time.monotonic() > deadline:
            raise Failure("the character does not come to rest")
        screen.changes(time.monotonic() + 0.02)
        now = screen.read(*ROW)
        if now != before:
            before, calm_since = now, time.monotonic()
    return before


def tap(screen, key):
    screen.key(key, True)
    screen.key(key, False)


def measure(brinto, path, presses, seconds):
    process, display = xvfb.start(640, 480, subprocess.DEVNULL)
    if display is None:
        raise Failure("Xvfb did not start")
    env = dict(os.environ, DISPLAY=display, SDL_VIDEODRIVER="x11", BRINTO_PRESENT=path)
    game = subprocess.Popen([str(Path(brinto).resolve())], env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    screen = None
    try:
        time.sleep(1.5)
        screen = x_damage.Screen(display)
        tap(screen, "space")
        time.sleep(0.5)
        delays = []
        for _ in range(presses):
            rest = settle(screen)
            time.sleep(random.uniform(0, 2 * FRAME_MS / 1000))
            sent = time.monotonic()
            tap(screen, "Right")
            while True:
                shown = screen.next_change(1)
                if shown is None:
                    raise Failure("Right did not move the character within a second")
                if screen.read(*ROW) != rest:
                    break
            delays.append((shown - sent) * 1000)
            tap(screen, "Left")
        tap(screen, "Right")
        time.sleep(0.3)
        changes = screen.changes(time.monotonic() + seconds)
    finally:
        if screen:
            screen.close()
        game.kill()
        game.wait()
        process.terminate()
        process.wait()
    gaps = [(later - earlier) * 1000 for earlier, later in zip(changes, changes[1:])]
    delays.sort()
    return {
        "median": statistics.median(delays),
        "p95": delays[int(len(delays) * 0.95)],
        "jitter": statistics.pstdev(gaps),
        "missed": sum(1 for gap in gaps if gap >= 1.5 * FRAME_MS),
        "flips": len(changes) / seconds,
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--linux", default=str(ROOT / "build/host/bin/brinto"))
    parser.add_argument("--presses", type=int, default=200)
    parser.add_argument("--seconds", type=float, default=60)
    args = parser.parse_args()
    print("| present path | median ms (frames) | 95th percentile ms (frames) | frame interval "
          "jitter ms | refreshes missed | flips / s |")
    print("|---|---:|---:|---:|---:|---:|")
    for path in ("surface", "texture"):
        result = measure(args.linux, path, args.presses, args.seconds)
        print(f"| {path} | {result['median']:.1f} ({result['median'] / FRAME_MS:.2f}) | "
              f"{result['p95']:.1f} ({result['p95'] / FRAME_MS:.2f}) | {result['jitter']:.2f} | "
              f"{result['missed']} in {args.seconds:g} s | {result['flips']:.1f} |", flush=True)
    print("targets: median <= 28 ms, 95th percentile <= 41.7 ms, jitter < 1 ms, "
          "no refresh missed")


if __name__ == "__main__":
    sys.exit(main())
