#!/usr/bin/env python3
"""The whole programs in play, side by side in one run: the Linux game `brinto` and
`brinto.exe` under Wine, each on its own 640 x 480 Xvfb screen for the same seconds,
and the Linux game full screen (as it starts, scaled by whole numbers) on a 1920 x 1080
one; then the Linux game full screen on a 1280 x 800 screen scaled sharp beside the
same scaled by whole numbers (--scaling whole), the character gliding, its frames
counted by the numbers --hashes prints. For each: CPU milliseconds per
frame (the program's user and system time from /proc over frames counted by its own
frame-rate line), frames per second, peak resident memory (VmHWM), and the start-up:
from starting the program to its last start-up trace line, after which the first
frame is drawn. Wine is warm: its server runs and the program has run once before.
Medians over the repetitions, with the spread, then the ratios against the targets.

    python3 bench/whole_program.py [--seconds 10] [--runs 3]
        [--linux build/host/bin/brinto] [--exe build/windows/bin/brinto.exe]
        [--scaling-only]

--scaling-only: the sharp and whole runs at 1280 x 800 alone.

Needs Xvfb, xdotool, ImageMagick's import and Wine. The CPU of the X server (and,
under Wine, of wineserver and the desktop process) is shown beside the program's own.
This is a benchmark, not a test: nothing here fails on a missed target.
"""

import argparse
import contextlib
import ctypes
import os
import re
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
# The end-to-end runs' package: leave no byte code in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, str(ROOT / "tests" / "e2e"))
from brinto_e2e import Failure, assets, fps_line, frames, wine, xscreen  # noqa: E402
from brinto_e2e.program import CAPTION, STARTUP_LINES, built_program  # noqa: E402

TICK = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    """User and system time of every thread of the process so far."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK


def cpu_ms_per_frame(cpu, frames, seconds):
    """Milliseconds of CPU a frame from `cpu` seconds over `frames`. /proc counts CPU time
    in whole clock ticks: a run in which the program took none, or showed no frame, is
    too short to measure."""
    if cpu <= 0 or frames <= 0:
        raise Failure(f"{seconds:g} s of play is too short to measure: the program's CPU time"
                      f" was {round(cpu * TICK)} clock ticks of 1/{TICK} s over {frames:g} frames;"
                      " give more --seconds")
    return 1000 * cpu / frames


def peak_resident_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        return int(re.search(r"VmHWM:\s+(\d+) kB", f.read()).group(1))


def processes_with(variable, value, name=None):
    """Our own processes whose environment holds variable=value (and named `name`)."""
    found = []
    for entry in Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            environ = (entry / "environ").read_bytes().split(b"\0")
            comm = (entry / "comm").read_text().strip()
        except OSError:
            continue
        if f"{variable}={value}".encode() in environ and (name is None or comm == name):
            found.append(int(entry.name))
    return found


def frame_rate(reader, shot, screen_width, area):
    """The play scene's frame rate off a screenshot, the game's picture scaled by a
    whole number and centred in the area (x, y, width, height); None where it cannot
    be read."""
    x0, y0, width, height = area
    scale, left, top = frames.centred(width, height)
    return fps_line.rate(reader.read(shot, screen_width, x0 + left, y0 + top, scale))


class StderrWatch:
    """Reads a program's standard error as it comes, noting when a line first held
    `needle`."""

    def __init__(self, stream, needle):
        self.seen_at = None
        self.text = []
        self.thread = threading.Thread(target=self._read, args=(stream, needle), daemon=True)
        self.thread.start()

    def _read(self, stream, needle):
        for line in iter(stream.readline, b""):
            text = line.decode("utf-8", "replace")
            self.text.append(text)
            if self.seen_at is None and needle in text:
                self.seen_at = time.monotonic()


def play_and_measure(screen, process, area_of, pids_of_helpers, reader, seconds):
    """Space to play, a second to settle, then `seconds` of play: CPU, frames, memory."""
    window = area_of()
    screen.xdotool("windowfocus", "--sync", window[0])
    screen.xdotool("key", "space")
    time.sleep(1.0)
    helpers = pids_of_helpers()
    start = time.monotonic()
    cpu_start = cpu_seconds(process)
    helpers_start = sum(cpu_seconds(pid) for pid in helpers)
    x_start = cpu_seconds(screen.server_pid)
    rates = []
    while time.monotonic() - start < seconds:
        time.sleep(min(1.0, max(0.0, seconds - (time.monotonic() - start))))
        shot = screen.screenshot()
        if shot is not None:
            rate = frame_rate(reader, shot, screen.width, window[1:])
            if rate is not None:
                rates.append(rate)
    elapsed = time.monotonic() - start
    cpu = cpu_seconds(process) - cpu_start
    helpers_cpu = sum(cpu_seconds(pid) for pid in helpers) - helpers_start
    x_cpu = cpu_seconds(screen.server_pid) - x_start
    if not rates:
        raise Failure("the frame-rate line could not be read")
    fps = statistics.median(rates)
    frames_run = fps * elapsed
    return {
        "cpu_ms_per_frame": cpu_ms_per_frame(cpu, frames_run, seconds),
        "fps": fps,
        "cpu_share": cpu / elapsed,
        "helpers_ms_per_frame": 1000 * helpers_cpu / frames_run,
        "x_ms_per_frame": 1000 * x_cpu / frames_run,
        "peak_kib": peak_resident_kib(process),
    }


@contextlib.contextmanager
def linux_game(command, width, height, stdout, stderr):
    """(screen, game, when it was started): `command` started on a width x height Xvfb
    screen of its own in an empty folder; killed where it has not ended by the end of
    the block."""
    screen = xscreen.start(width, height)
    work = tempfile.TemporaryDirectory(prefix="brinto-whole-")
    try:
        began = time.monotonic()
        game = subprocess.Popen(command, cwd=work.name,
                                env=dict(screen.env, SDL_VIDEODRIVER="x11"),
                                stdin=subprocess.DEVNULL, stdout=stdout, stderr=stderr)
        try:
            yield screen, game, began
        finally:
            if game.poll() is None:
                game.kill()
                game.wait()
    finally:
        screen.close()
        work.cleanup()


def run_linux(program, reader, seconds, width, height, full_screen):
    """The Linux game scaled by whole numbers, its frame rate read off its own line."""
    with linux_game([program, "--scaling", "whole"], width, height, subprocess.DEVNULL,
                    subprocess.PIPE) as (screen, game, began):
        watch = StderrWatch(game.stderr, STARTUP_LINES[-1])
        gone = lambda: game.poll() is not None and f"brinto ended ({game.returncode})"
        area_of = lambda: screen.find_placed(CAPTION, 30, gone)
        window = area_of()
        if full_screen:
            # The game starts full screen: its window covers the whole screen, the
            # picture scaled and centred on it.
            deadline = time.monotonic() + 10
            while area_of()[1:] != (0, 0, width, height):
                if time.monotonic() > deadline:
                    raise Failure(f"the window does not cover the screen: {window[1:]}")
                time.sleep(0.1)
            area_of = lambda: (screen.find_placed(CAPTION, 30, gone)[0], 0, 0, width, height)
        result = play_and_measure(screen, game.pid, area_of, lambda: [], reader, seconds)
        if watch.seen_at is None:
            raise Failure("no start-up trace line from the Linux program")
        result["startup_ms"] = 1000 * (watch.seen_at - began)
        result["path"] = next((line.strip() for line in watch.text
                               if "presenting through" in line), "")
        screen.xdotool("key", "Escape")
        game.wait(10)
        return result


class FrameNumbers:
    """Reads --hashes' lines as they come, keeping the latest frame number."""

    def __init__(self, stream):
        self.latest = None
        self.thread = threading.Thread(target=self._read, args=(stream,), daemon=True)
        self.thread.start()

    def _read(self, stream):
        for line in iter(stream.readline, b""):
            number = re.match(rb"\s*(\d+)", line)
            if number:
                self.latest = int(number.group(1))


def run_linux_scaled(program, seconds, width, height, scaling):
    """The Linux game full screen with --scaling `scaling`: Space, Right held briefly
    (the character glides on), a second to settle, then `seconds` of play: CPU
    milliseconds per frame and frames a second, the frames counted by --hashes."""
    # Line by line, so that each frame's number arrives as it is shown.
    with linux_game(["stdbuf", "-oL", program, "--scaling", scaling, "--hashes"], width, height,
                    subprocess.PIPE, subprocess.DEVNULL) as (screen, game, _):
        numbers = FrameNumbers(game.stdout)
        gone = lambda: game.poll() is not None and f"brinto ended ({game.returncode})"
        window = screen.find_placed(CAPTION, 30, gone)
        screen.xdotool("windowfocus", "--sync", window[0])
        screen.xdotool("key", "space")
        screen.xdotool("keydown", "Right")
        time.sleep(0.3)
        screen.xdotool("keyup", "Right")
        time.sleep(1.0)
        start, first, cpu_start = time.monotonic(), numbers.latest, cpu_seconds(game.pid)
        time.sleep(seconds)
        elapsed, last = time.monotonic() - start, numbers.latest
        cpu = cpu_seconds(game.pid) - cpu_start
        if first is None or last is None or last <= first:
            raise Failure(f"--hashes counted no frames ({first} to {last})")
        screen.xdotool("key", "Escape")
        game.wait(10)
        return {"cpu_ms_per_frame": cpu_ms_per_frame(cpu, last - first, seconds),
                "fps": (last - first) / elapsed}


def compare_scaling(program, seconds, runs):
    """Sharp against whole at 1280 x 800, turn about in each run."""
    sharp, whole = [], []
    for run in range(runs):
        print(f"run {run + 1} of {runs}: 1280 x 800 sharp, then whole", flush=True)
        sharp.append(run_linux_scaled(program, seconds, 1280, 800, "sharp"))
        whole.append(run_linux_scaled(program, seconds, 1280, 800, "whole"))
    print(f"\nMedians over {runs} runs of {seconds:g} s in play (min - max):\n")
    print("| brinto full screen, 1280 x 800 | CPU ms / frame | frames / s |\n|---|---:|---:|")
    for name, results in (("--scaling sharp", sharp), ("--scaling whole", whole)):
        print(f"| {name} | {spread([r['cpu_ms_per_frame'] for r in results])} |"
              f" {spread([r['fps'] for r in results])} |")
    ratio = (statistics.median(r["cpu_ms_per_frame"] for r in sharp) /
             statistics.median(r["cpu_ms_per_frame"] for r in whole))
    print("\n| ratio | median | target | |\n|---|---:|---:|---|")
    print(f"| CPU per frame, sharp / whole, 1280 x 800 | {ratio:.2f} | <= 1.3 |"
          f" {'met' if ratio <= 1.3 else 'missed'} |")


def run_wine(exe, state, reader, seconds, runs):
    """Every run of the exe in one warm Wine session of its own on a 640 x 480 screen
    (its server kept running, the system's services started): one start unmeasured,
    then `runs`."""
    work = tempfile.TemporaryDirectory(prefix="brinto-whole-wine-")
    results = []
    try:
        session = wine.start(state, frames.WIDTH, frames.HEIGHT)
        screen = session.screen
        for run in range(runs + 1):
            began = time.monotonic()
            game = subprocess.Popen(["wine", str(Path(exe).resolve())], cwd=work.name,
                                    env=dict(session.env, WINEDEBUG="+debugstr"),
                                    stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.PIPE)
            watch = StderrWatch(game.stderr, STARTUP_LINES[-1])
            try:
                screen.find_placed(wine.DESKTOP, 30)
                deadline = time.monotonic() + 30
                found = []
                while not found:
                    found = processes_with("WINEPREFIX", session.prefix, Path(exe).name)
                    if time.monotonic() > deadline:
                        raise Failure(f"no {Path(exe).name} process under Wine")
                    time.sleep(0.05)
                helpers = lambda: [pid for pid in processes_with("WINEPREFIX", session.prefix)
                                   if pid not in found and pid != game.pid]
                desktop = lambda: screen.find_placed(wine.DESKTOP, 30)
                result = play_and_measure(screen, found[0], desktop, helpers, reader,
                                          seconds if run else 3)
                if watch.seen_at is None:
                    raise Failure(f"no start-up trace line from {Path(exe).name}")
                result["startup_ms"] = 1000 * (watch.seen_at - began)
                screen.xdotool("key", "Escape")
                game.wait(20)
                if run:
                    results.append(result)
            finally:
                if game.poll() is None:
                    game.kill()
                    game.wait()
    finally:
        wine.stop(state)
        work.cleanup()
    return results


def memset_floor_ms(width, height, repetitions=200):
    """Median milliseconds of one memset of a width x height 32-bit frame."""
    size = width * height * 4
    frame = ctypes.create_string_buffer(size)
    times = []
    for i in range(repetitions):
        start = time.perf_counter()
        ctypes.memset(frame, i & 0xFF, size)
        times.append(time.perf_counter() - start)
    return 1000 * statistics.median(times)


def spread(values):
    return f"{statistics.median(values):.2f} ({min(values):.2f} - {max(values):.2f})"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--linux", help="the Linux program (default: the host build's)")
    parser.add_argument("--exe", help="the Windows program (default: the windows build's)")
    parser.add_argument("--assets", default=str(ROOT / "assets"))
    parser.add_argument("--state", default=str(ROOT / "build/whole-program"),
                        help="where the Wine prefix is kept between runs")
    parser.add_argument("--seconds", type=float, default=10)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--scaling-only", action="store_true",
                        help="only the sharp and whole runs at 1280 x 800")
    args = parser.parse_args()
    if args.seconds <= 0:
        parser.error(f"--seconds {args.seconds:g}: a run needs a time in play above 0")
    args.linux = args.linux or built_program(ROOT, "host")
    if args.scaling_only:
        compare_scaling(args.linux, args.seconds, args.runs)
        return
    args.exe = args.exe or built_program(ROOT, "windows", ".exe")
    composed = frames.Frames(assets.Assets(args.assets))
    reader = fps_line.Reader(composed, composed.background)

    linux, full = [], []
    floors = []
    for run in range(args.runs):
        print(f"run {run + 1} of {args.runs}: Linux 640 x 480, Linux 1920 x 1080", flush=True)
        linux.append(run_linux(args.linux, reader, args.seconds, 640, 480, False))
        full.append(run_linux(args.linux, reader, args.seconds, 1920, 1080, True))
        floors.append(memset_floor_ms(1920, 1080))
    print(f"Wine: one warm-up start, then {args.runs} runs", flush=True)
    wine = run_wine(args.exe, args.state, reader, args.seconds, args.runs)

    print(f"\n{linux[0]['path']}")
    print(f"\nMedians over {args.runs} runs of {args.seconds:g} s in play (min - max):\n")
    print("| program | CPU ms / frame | frames / s | CPU share | peak resident MiB |"
          " start-up ms | X server ms / frame | Wine helpers ms / frame |")
    print("|---|---:|---:|---:|---:|---:|---:|---:|")
    for name, results in (("brinto, 640 x 480", linux), ("brinto.exe under Wine, 640 x 480", wine),
                          ("brinto, 1920 x 1080 full screen", full)):
        def column(key, scale=1.0):
            return spread([r[key] * scale for r in results])
        helpers = column("helpers_ms_per_frame") if results is wine else ""
        print(f"| {name} | {column('cpu_ms_per_frame')} | {column('fps')} |"
              f" {column('cpu_share')} | {column('peak_kib', 1 / 1024)} |"
              f" {column('startup_ms')} | {column('x_ms_per_frame')} | {helpers} |")

    def median(results, key):
        return statistics.median(r[key] for r in results)

    floor = statistics.median(floors)
    ratios = [
        ("CPU per frame, Wine / Linux", median(wine, "cpu_ms_per_frame") /
         median(linux, "cpu_ms_per_frame"), ">=", 8),
        ("peak resident, Linux, MiB", median(linux, "peak_kib") / 1024, "<", 24),
        ("start-up, Wine / Linux", median(wine, "startup_ms") / median(linux, "startup_ms"),
         ">=", 5),
        (f"1920 x 1080 CPU per frame / memset of a 32-bit frame ({floor:.2f} ms)",
         median(full, "cpu_ms_per_frame") / floor, "<=", 2),
    ]
    print("\n| ratio | median | target | |\n|---|---:|---:|---|")
    for what, value, bound, target in ratios:
        met = {">=": value >= target, "<": value < target, "<=": value <= target}[bound]
        print(f"| {what} | {value:.2f} | {bound} {target} | {'met' if met else 'missed'} |")
    print()
    compare_scaling(args.linux, args.seconds, args.runs)


if __name__ == "__main__":
    try:
        main()
    except Failure as failure:
        sys.exit(f"whole_program.py: {failure}")
