"""The delay from a key to the picture: the Linux game on each present path on its own
640 x 480 Xvfb screen, and brinto.exe under Wine in a 640 x 480 virtual desktop (whose
flip waits for no refresh: it is shown for comparison). In play, with the character at
rest, Right is tapped through XTEST at a random moment and the time is taken to the
first change of the screen (an X DAMAGE report) after which the character's row differs
from the resting picture: its first step. Left then brings it to rest again. Then the
character glides for the given seconds and the times between the screen's changes give
the frame interval's jitter (standard deviation) and the refreshes missed (a gap of 1.5
refreshes or more). Beside them, for as long, a loop that does nothing but sleep to
each 60 Hz tick counts its wake-ups more than 1 ms late: what this machine itself
allows a frame started just in time.

    input_latency.py [--linux BRINTO] [--exe BRINTO_EXE] [--presses N] [--seconds S]
                     [--without-wine]

Needs Xvfb and libX11, libXdamage and libXtst (tests/e2e/brinto_e2e/x_damage.py), and
Wine for the exe."""

import argparse
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
sys.dont_write_bytecode = True
sys.path.insert(0, str(ROOT / "tests" / "e2e"))
from brinto_e2e import frames, layout, wine, x_damage, xvfb  # noqa: E402
from brinto_e2e.program import built_program  # noqa: E402

# The character's rows on the play field: (x, y, width, height).
ROW = (0, layout.CHARA_START_Y, frames.WIDTH, layout.CHARA_SIZE)
FRAME_MS = 1000 / 60


class Failure(Exception):
    pass


def settle(screen, row, quiet=0.1, timeout=5):
    """Waits until the character's rows stay the same for `quiet` seconds."""
    deadline = time.monotonic() + timeout
    before = screen.read(*row)
    calm_since = time.monotonic()
    while time.monotonic() - calm_since < quiet:
        if time.monotonic() > deadline:
            raise Failure("the character does not come to rest")
        screen.changes(time.monotonic() + 0.02)
        now = screen.read(*row)
        if now != before:
            before, calm_since = now, time.monotonic()
    return before


def tap(screen, key):
    screen.key(key, True)
    screen.key(key, False)


def measure(display, left, top, presses, seconds):
    """The figures of the game in play on `display`, its picture's corner at (left, top)."""
    screen = x_damage.Screen(display)
    band = (left + ROW[0], top + ROW[1], ROW[2], ROW[3])
    try:
        tap(screen, "space")
        time.sleep(0.5)
        delays = []
        for _ in range(presses):
            rest = settle(screen, band)
            time.sleep(random.uniform(0, 2 * FRAME_MS / 1000))
            sent = time.monotonic()
            tap(screen, "Right")
            while True:
                shown = screen.next_change(1)
                if shown is None:
                    raise Failure("Right did not move the character within a second")
                if screen.read(*band) != rest:
                    break
            delays.append((shown - sent) * 1000)
            tap(screen, "Left")
        tap(screen, "Right")
        time.sleep(0.3)
        changes = screen.changes(time.monotonic() + seconds)
    finally:
        screen.close()
    gaps = [(later - earlier) * 1000 for earlier, later in zip(changes, changes[1:])]
    delays.sort()
    return {
        "median": statistics.median(delays),
        "p95": delays[int(len(delays) * 0.95)],
        "jitter": statistics.pstdev(gaps),
        "missed": sum(1 for gap in gaps if gap >= 1.5 * FRAME_MS),
        "flips": len(changes) / seconds,
    }


def late_wakeups(seconds):
    """How many times a loop sleeping to each 60 Hz tick woke more than 1 ms late, and
    the latest wake-up in ms."""
    late, latest = 0, 0.0
    tick = time.monotonic()
    end = tick + seconds
    while tick < end:
        tick += FRAME_MS / 1000
        time.sleep(max(tick - time.monotonic(), 0))
        over = (time.monotonic() - tick) * 1000
        late += over > 1
        latest = max(latest, over)
    return late, latest


def run_linux(brinto, path, presses, seconds):
    """The Linux game on `path`, on a 640 x 480 Xvfb screen of its own."""
    process, display = xvfb.start(frames.WIDTH, frames.HEIGHT, subprocess.DEVNULL)
    if display is None:
        raise Failure("Xvfb did not start")
    env = dict(os.environ, DISPLAY=display, SDL_VIDEODRIVER="x11", BRINTO_PRESENT=path)
    game = subprocess.Popen([str(Path(brinto).resolve())], env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    try:
        time.sleep(1.5)
        return measure(display, 0, 0, presses, seconds)
    finally:
        game.kill()
        game.wait()
        process.terminate()
        process.wait()


def run_wine(exe, state, presses, seconds):
    """brinto.exe under Wine in a session of its own (a 640 x 480 virtual desktop)."""
    session = wine.start(state, frames.WIDTH, frames.HEIGHT)
    work = tempfile.TemporaryDirectory(prefix="brinto-latency-wine-")
    try:
        with wine.Game(session, str(Path(exe).resolve()), work.name) as game:
            game.wait_started()
            time.sleep(1)
            desktop = session.desktop()
            left, top = session.screen.geometry(desktop)[:2]
            return measure(session.screen.display, left, top, presses, seconds)
    finally:
        wine.stop(state)
        work.cleanup()


def row(name, result, seconds, paced=True):
    """A table row; the frame interval's figures only for a program whose flips come a
    refresh apart (Wine's, a millisecond or two apart, run together in the damage
    reports)."""
    interval = (f"{result['jitter']:.2f} | {result['missed']} in {seconds:g} s | "
                f"{result['flips']:.1f}" if paced else "- | - | -")
    return (f"| {name} | {result['median']:.1f} ({result['median'] / FRAME_MS:.2f}) | "
            f"{result['p95']:.1f} ({result['p95'] / FRAME_MS:.2f}) | {interval} |")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--linux", help="the Linux program (default: the host build's)")
    parser.add_argument("--exe", help="the Windows program (default: the windows build's)")
    parser.add_argument("--state", default=str(ROOT / "build/input-latency"),
                        help="where the Wine session is kept")
    parser.add_argument("--presses", type=int, default=200)
    parser.add_argument("--seconds", type=float, default=60)
    parser.add_argument("--without-wine", action="store_true")
    args = parser.parse_args()
    args.linux = args.linux or built_program(ROOT, "host")
    print("| program | median ms (frames) | 95th percentile ms (frames) | frame interval "
          "jitter ms | refreshes missed | flips / s |")
    print("|---|---:|---:|---:|---:|---:|")
    for path in ("surface", "texture"):
        result = run_linux(args.linux, path, args.presses, args.seconds)
        print(row(f"`brinto`, {path} path", result, args.seconds), flush=True)
    if not args.without_wine:
        args.exe = args.exe or built_program(ROOT, "windows", ".exe")
        Path(args.state).mkdir(parents=True, exist_ok=True)
        result = run_wine(args.exe, args.state, args.presses, args.seconds)
        print(row("`brinto.exe` under Wine", result, args.seconds, paced=False), flush=True)
    print("targets (the Linux game): median <= 28 ms, 95th percentile <= 41.7 ms, jitter "
          "< 1 ms, no refresh missed")
    late, latest = late_wakeups(args.seconds)
    print(f"this machine: a loop sleeping to each 60 Hz tick woke more than 1 ms late {late} "
          f"times in {args.seconds:g} s (at most {latest:.1f} ms late)")


if __name__ == "__main__":
    sys.exit(main())
