"""Flips a second of the Linux game on displays of 60, 120 and 144 Hz, on each present
path: an X server of its own for each rate (Xorg with the dummy video driver, whose one
640 x 480 mode has that refresh, which SDL reports as the display's), the game in play
with the character moving (every frame differs), and the X server's damage reports
counted (tests/e2e/brinto_e2e/x_damage.py). Also the median and largest gap between
flips.

    flip_rates.py [--linux BRINTO] [--seconds S] [--rates 60,120,144]

Needs Xorg and its dummy driver (Debian's xserver-xorg-core, xserver-xorg-video-dummy),
run as root (Xorg opens no console otherwise), and libX11, libXdamage and libXtst."""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
sys.dont_write_bytecode = True
sys.path.insert(0, str(ROOT / "tests" / "e2e"))
from brinto_e2e import x_damage  # noqa: E402
from brinto_e2e.program import built_program  # noqa: E402

# 640 x 480 with 800 x 525 in all (the mode's usual blanking): the dot clock sets the rate.
CONFIG = """Section "Device"
    Identifier "dummy"
    Driver "dummy"
    VideoRam 16384
EndSection
Section "Monitor"
    Identifier "monitor"
    HorizSync 1.0-2000.0
    VertRefresh 1.0-400.0
    Modeline "640x480_{hz}" {clock:.3f} 640 656 752 800 480 490 492 525
EndSection
Section "Screen"
    Identifier "screen"
    Device "dummy"
    Monitor "monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Modes "640x480_{hz}"
    EndSubSection
EndSection
Section "ServerFlags"
    Option "AutoAddDevices" "false"
    Option "DontVTSwitch" "true"
EndSection
"""


class Failure(Exception):
    pass


def start_xorg(hz, work):
    """Xorg on a free display with one 640 x 480 mode of `hz`: (process, display)."""
    config = work / f"dummy{hz}.conf"
    config.write_text(CONFIG.format(hz=hz, clock=800 * 525 * hz / 1e6))
    read, write = os.pipe()
    process = subprocess.Popen(
        ["Xorg", "-displayfd", str(write), "-config", str(config), "-noreset", "-nolisten",
         "tcp", "-logfile", str(work / f"xorg{hz}.log")], pass_fds=(write,),
        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as numbers:
        number = numbers.readline().strip()
    if not number:
        process.wait()
        raise Failure(f"Xorg did not start at {hz} Hz: see {work / f'xorg{hz}.log'}")
    return process, f":{number}"


def count(brinto, path, display, seconds):
    env = dict(os.environ, DISPLAY=display, SDL_VIDEODRIVER="x11", BRINTO_PRESENT=path)
    game = subprocess.Popen([str(Path(brinto).resolve())], env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    screen = None
    try:
        time.sleep(1.5)
        screen = x_damage.Screen(display)
        for key in ("space", "Right"):
            screen.key(key, True)
            screen.key(key, False)
            time.sleep(0.3)
        changes = screen.changes(time.monotonic() + seconds)
    finally:
        if screen:
            screen.close()
        game.kill()
        game.wait()
    gaps = [(later - earlier) * 1000 for earlier, later in zip(changes, changes[1:])]
    return len(changes) / seconds, statistics.median(gaps), max(gaps)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--linux", help="the Linux program (default: the host build's)")
    parser.add_argument("--seconds", type=float, default=10)
    parser.add_argument("--rates", default="60,120,144")
    args = parser.parse_args()
    args.linux = args.linux or built_program(ROOT, "host")
    print("| display | present path | flips / s | median gap ms | largest gap ms |")
    print("|---:|---|---:|---:|---:|")
    with tempfile.TemporaryDirectory(prefix="brinto-flip-rates-") as work:
        for hz in (int(rate) for rate in args.rates.split(",")):
            process, display = start_xorg(hz, Path(work))
            try:
                for path in ("surface", "texture"):
                    flips, median, largest = count(args.linux, path, display, args.seconds)
                    print(f"| {hz} Hz | {path} | {flips:.1f} | {median:.2f} | {largest:.1f} |",
                          flush=True)
            finally:
                process.terminate()
                process.wait()


if __name__ == "__main__":
    sys.exit(main())
