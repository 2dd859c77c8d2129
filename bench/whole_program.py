#!/usr/bin/env python3
"""The whole programs in play, side by side in one run: the Linux game `brinto` and
`brinto.exe` under Wine, each on its own 640 x 480 Xvfb screen for the same seconds,
and the Linux game full screen (as it starts) on a 1920 x 1080 one. For each: CPU milliseconds per
frame (the program's user and system time from /proc over frames counted by its own
frame-rate line), frames per second, peak resident memory (VmHWM), and the start-up:
from starting the program to its last start-up trace line, after which the first
frame is drawn. Wine is warm: its server runs and the program has run once before.
Medians over the repetitions, with the spread, then the ratios against the targets.

    python3 bench/whole_program.py [--seconds 10] [--runs 3]
        [--linux build/host/bin/brinto] [--exe build/windows/bin/brinto.exe]

Needs Xvfb, xdotool, ImageMagick's import and Wine. The CPU of the X server (and,
under Wine, of wineserver and the desktop process) is shown beside the program's own.
This is a benchmark, not a test: nothing here fails on a missed target.
"""

import argparse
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
sys.dont_write_bytecode = True
sys.path.insert(0, str(ROOT / "tests" / "e2e" / "wine"))
sys.path.insert(0, str(ROOT / "tests" / "e2e" / "sdl"))
import frames  # noqa: E402
import xvfb  # noqa: E402

TITLE = "2D Game Brinto"
LAST_STARTUP_LINE = "DDLoadBitmap Chara OK"
TICK = os.sysconf("SC_CLK_TCK")


class Failure(Exception):
    pass


def cpu_seconds(pid):
    """User and system time of every thread of the process so far."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK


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


class Screen:
    """A private Xvfb server of the given size (tests/e2e/sdl/xvfb.py)."""

    def __init__(self, width, height):
        self.width, self.height = width, height
        self.process, self.display = xvfb.start(width, height, subprocess.DEVNULL)
        if self.display is None:
            raise Failure("Xvfb did not start")
        self.env = dict(os.environ, DISPLAY=self.display)

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=self.env, capture_output=True,
                              text=True).stdout

    def window(self, name, timeout=30):
        """(id, x, y, width, height) of the first window with exactly this name."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            for window in self.xdotool("search", "--name", f"^{re.escape(name)}$").split():
                geometry = self.xdotool("getwindowgeometry", window)
                at = re.search(r"Position: (\d+),(\d+)", geometry)
                size = re.search(r"Geometry: (\d+)x(\d+)", geometry)
                if at and size:
                    return (window, *map(int, at.groups()), *map(int, size.groups()))
            time.sleep(0.1)
        raise Failure(f"no window named {name!r} within {timeout} s")

    def screenshot(self):
        shot = subprocess.run(["/usr/bin/import", "-silent", "-window", "root", "-depth", "8",
                               "rgb:-"], env=self.env, capture_output=True).stdout
        return shot if len(shot) == self.width * self.height * 3 else None

    def close(self):
        self.process.terminate()
        self.process.wait()


class FrameRateReader:
    """Reads the play scene's frame-rate line off a screenshot of the game's picture,
    which is scaled by a whole number and centred in the area given."""

    def __init__(self, assets):
        background = frames.background_frame(assets)
        self.cells = []  # per place: {character: RGB cell}
        for place in range(10):
            under = bytearray(background[y * frames.WIDTH + place * 8 + x]
                              for y in range(16) for x in range(8))
            cells = {}
            for character in "0123456789 FPS":
                cell = frames.glyph_cell(assets, character, 0)
                glyph = frames.glyph_cell(assets, character, 1)
                # Where the glyph's own pixels show, the cell takes them; elsewhere the
                # background shows through.
                picture = bytearray(under[i] if cell[i] == 0 and glyph[i] == 1 else cell[i]
                                    for i in range(8 * 16))
                cells[character] = frames.to_rgb(picture, assets.palette)
            self.cells.append(cells)

    def read(self, shot, screen_width, area):
        x0, y0, width, height = area
        scale = max(1, min(width // frames.WIDTH, height // frames.HEIGHT))
        left = x0 + (width - frames.WIDTH * scale) // 2
        top = y0 + (height - frames.HEIGHT * scale) // 2
        text = ""
        for place, cells in enumerate(self.cells):
            cell = b"".join(
                shot[((top + y * scale) * screen_width + left + (place * 8 + x) * scale) * 3:][:3]
                for y in range(16) for x in range(8))
            text += next((c for c, picture in cells.items() if picture == cell), "?")
        found = re.fullmatch(r"(\d+) FPS", text.rstrip())
        return int(found.group(1)) if found else None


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
    x_start = cpu_seconds(screen.process.pid)
    rates = []
    while time.monotonic() - start < seconds:
        time.sleep(min(1.0, max(0.0, seconds - (time.monotonic() - start))))
        shot = screen.screenshot()
        if shot is not None:
            rate = reader.read(shot, screen.width, window[1:])
            if rate is not None:
                rates.append(rate)
    elapsed = time.monotonic() - start
    cpu = cpu_seconds(process) - cpu_start
    helpers_cpu = sum(cpu_seconds(pid) for pid in helpers) - helpers_start
    x_cpu = cpu_seconds(screen.process.pid) - x_start
    if not rates:
        raise Failure("the frame-rate line could not be read")
    fps = statistics.median(rates)
    frames_run = fps * elapsed
    return {
        "cpu_ms_per_frame": 1000 * cpu / frames_run,
        "fps": fps,
        "cpu_share": cpu / elapsed,
        "helpers_ms_per_frame": 1000 * helpers_cpu / frames_run,
        "x_ms_per_frame": 1000 * x_cpu / frames_run,
        "peak_kib": peak_resident_kib(process),
    }


def run_linux(program, assets_reader, seconds, width, height, full_screen):
    screen = Screen(width, height)
    work = tempfile.TemporaryDirectory(prefix="brinto-whole-")
    try:
        env = dict(screen.env, SDL_VIDEODRIVER="x11")
        began = time.monotonic()
        game = subprocess.Popen([program], cwd=work.name, env=env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        watch = StderrWatch(game.stderr, LAST_STARTUP_LINE)
        try:
            window = screen.window(TITLE)
            area_of = lambda: screen.window(TITLE)
            if full_screen:
                # The game starts full screen: its window covers the whole screen, the
                # picture scaled and centred on it.
                deadline = time.monotonic() + 10
                while screen.window(TITLE)[1:] != (0, 0, width, height):
                    if time.monotonic() > deadline:
                        raise Failure(f"the window does not cover the screen: {window[1:]}")
                    time.sleep(0.1)
                area_of = lambda: (screen.window(TITLE)[0], 0, 0, width, height)
            result = play_and_measure(screen, game.pid, area_of, lambda: [], assets_reader,
                                      seconds)
            if watch.seen_at is None:
                raise Failure("no start-up trace line from the Linux program")
            result["startup_ms"] = 1000 * (watch.seen_at - began)
            result["path"] = next((line.strip() for line in watch.text
                                   if "presenting through" in line), "")
            screen.xdotool("key", "Escape")
            game.wait(10)
            return result
        finally:
            if game.poll() is None:
                game.kill()
                game.wait()
    finally:
        screen.close()
        work.cleanup()


class Wine:
    """A Wine prefix with a 640 x 480 virtual desktop (the tests' own session script
    makes it) and its server, kept running so that every start is warm."""

    def __init__(self, state, screen):
        subprocess.run(["bash", str(ROOT / "tests" / "e2e" / "wine" / "wine_session.sh"),
                        "prefix", str(state)], check=True, stdout=subprocess.DEVNULL)
        self.prefix = str(Path(state).resolve() / "prefix")
        self.env = dict(screen.env, WINEPREFIX=self.prefix, WINEDEBUG="-all",
                        WINEDLLOVERRIDES="mscoree,mshtml=")
        subprocess.Popen(["wineserver", "-p"], env=self.env, stdin=subprocess.DEVNULL,
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                         start_new_session=True).wait()
        subprocess.run(["wine", "cmd", "/c", "exit"], env=self.env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def close(self):
        subprocess.run(["wineserver", "-k"], env=self.env, stderr=subprocess.DEVNULL)


def run_wine(exe, state, assets_reader, seconds, runs):
    """Every run of the exe in one warm Wine session: one start unmeasured, then `runs`."""
    screen = Screen(frames.WIDTH, frames.HEIGHT)
    work = tempfile.TemporaryDirectory(prefix="brinto-whole-wine-")
    wine = None
    results = []
    try:
        wine = Wine(state, screen)
        for run in range(runs + 1):
            began = time.monotonic()
            game = subprocess.Popen(["wine", str(Path(exe).resolve())], cwd=work.name,
                                    env=dict(wine.env, WINEDEBUG="+debugstr"),
                                    stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.PIPE)
            watch = StderrWatch(game.stderr, LAST_STARTUP_LINE)
            try:
                screen.window("Default - Wine desktop")
                deadline = time.monotonic() + 30
                found = []
                while not found:
                    found = processes_with("WINEPREFIX", wine.prefix, "brinto.exe")
                    if time.monotonic() > deadline:
                        raise Failure("no brinto.exe process under Wine")
                    time.sleep(0.05)
                helpers = lambda: [pid for pid in processes_with("WINEPREFIX", wine.prefix)
                                   if pid not in found and pid != game.pid]
                desktop = lambda: screen.window("Default - Wine desktop")
                result = play_and_measure(screen, found[0], desktop, helpers, assets_reader,
                                          seconds if run else 3)
                if watch.seen_at is None:
                    raise Failure("no start-up trace line from brinto.exe")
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
        if wine is not None:
            wine.close()
        screen.close()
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
    parser.add_argument("--linux", default=str(ROOT / "build/host/bin/brinto"))
    parser.add_argument("--exe", default=str(ROOT / "build/windows/bin/brinto.exe"))
    parser.add_argument("--assets", default=str(ROOT / "assets"))
    parser.add_argument("--state", default=str(ROOT / "build/whole-program"),
                        help="where the Wine prefix is kept between runs")
    parser.add_argument("--seconds", type=float, default=10)
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    reader = FrameRateReader(frames.Assets(args.assets))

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


if __name__ == "__main__":
    try:
        main()
    except Failure as failure:
        sys.exit(f"whole_program.py: {failure}")
