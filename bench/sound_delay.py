"""The delay from a key to the sound's first sample at the sound server, for the game
that docs/your-own-game.md makes (Star Pause, whose pause starts with a sound): the
Linux program on a private Xvfb screen with SDL's pulseaudio driver, and brinto.exe
under Wine in a 640 x 480 virtual desktop of a fresh prefix, each playing to a private
PulseAudio server whose null sink is recorded with parec (tests/e2e/brinto_e2e/pulse.py).
In play, P is tapped at a random moment of the frame, and the time is taken from the
recording's place at the key to the first sample of the pause's WAV file found there by
correlation; P again goes back to play. Beside the figures: the game stream's own
buffer at the server (pactl's buffer latency while it plays) and, for the Linux
program, SDL's device buffer, with the target of at most 2 frames plus that buffer.

    sound_delay.py TREE [--presses N] [--without-wine]

TREE is a clone in which docs/your-own-game/steps.sh ran (its build/host), and, for
Wine, the windows preset's brinto built there (cmake --preset windows, then cmake
--build --preset windows --target brinto). Needs Xvfb, xdotool, ImageMagick,
PulseAudio and its utilities, and Wine."""

import argparse
import random
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
sys.dont_write_bytecode = True
sys.path.insert(0, str(ROOT / "tests/e2e"))

from brinto_e2e import Failure, assets, frames, pulse, wine, xscreen  # noqa: E402
from brinto_e2e.program import built_program  # noqa: E402

FRAME = 1 / 60
SDL_HEADER = ROOT / "platform/backends/sdl/include/sdl/sdl_sound.h"


def sdl_buffer_seconds():
    """SDL's device buffer, SDL_SOUND_FRAMES at SDL_SOUND_RATE, from the backend's header."""
    text = SDL_HEADER.read_text()
    frames_, rate = (int(re.search(rf"{name} = (\d+);", text).group(1))
                     for name in ("SDL_SOUND_FRAMES", "SDL_SOUND_RATE"))
    return frames_ / rate


def stream_buffer_seconds(server):
    """The largest buffer latency pactl gives for a stream playing to the server."""
    listed = subprocess.run(["pactl", "list", "sink-inputs"], env=server.env,
                            capture_output=True, text=True).stdout
    found = [int(usec) / 1e6 for usec in re.findall(r"Buffer Latency: (\d+) usec", listed)]
    return max(found) if found else None


def presses(server, screen, take, made, sound, count, folder):
    """The delays of `count` pauses from play, each P tapped at a random moment."""
    album = frames.Album(folder / "pictures")
    xscreen.wait_until_shown(take, made.title, "the title", album, timeout=60)
    screen.key("space")
    xscreen.wait_until_shown(take, made.play, "the first play frame", album)
    delays = []
    for i in range(count):
        time.sleep(0.3 + random.uniform(0, FRAME))
        found = pulse.heard_after(server, lambda: screen.key("p"), sound,
                                  folder / f"press{i}.raw", listen=0.5)
        if found is None or found[1] < 0.95:
            raise Failure(f"press {i + 1}: the sound is not heard ({found}): "
                          f"{folder / f'press{i}.raw'}")
        delays.append(found[0])
        screen.key("p")
    return delays


def measure_linux(tree, sound, made, count, folder):
    server = pulse.Server(folder / "pulse")
    screen = xscreen.start(frames.WIDTH, frames.HEIGHT, folder / "xvfb.log")
    try:
        with screen.program([built_program(tree, "host")], cwd=folder,
                            env={"SDL_AUDIODRIVER": "pulseaudio",
                                 "PULSE_SERVER": server.env["PULSE_SERVER"]},
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL):
            screen.find("Star Pause")
            delays = presses(server, screen, screen.screenshot, made, sound, count, folder)
            return delays, stream_buffer_seconds(server)
    finally:
        screen.close()
        server.close()


def measure_wine(tree, sound, made, count, folder):
    server = pulse.Server(folder / "pulse")
    state = folder / "wine"
    script = ROOT / "tests/e2e/wine/wine_session.sh"
    game = None
    try:
        subprocess.run(["bash", script, "start", state, "640x480"], env=server.env, check=True,
                       stdout=subprocess.DEVNULL)
        session = wine.Session(state)
        exe = Path(built_program(tree, "windows", ".exe"))
        game = subprocess.Popen(["wine", exe], cwd=exe.parent,
                                env=dict(session.env, WINEDEBUG="-all",
                                         PULSE_SERVER=server.env["PULSE_SERVER"]),
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        delays = presses(server, session.screen, session.screenshot, made, sound, count, folder)
        return delays, stream_buffer_seconds(server)
    finally:
        if game:
            game.kill()
            game.wait()
        subprocess.run(["bash", script, "stop", state], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        server.close()


def ms(seconds):
    return f"{seconds * 1000:.1f} ms"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("tree", type=Path)
    parser.add_argument("--presses", type=int, default=10)
    parser.add_argument("--without-wine", action="store_true")
    args = parser.parse_args()
    tree = args.tree.resolve()
    sound = pulse.wav_samples(tree / "assets/PAUSE.wav")
    made = frames.Frames(assets.Assets(tree / "assets"))
    runs = [("Linux program", measure_linux)]
    if not args.without_wine:
        runs.append((".exe under Wine", measure_wine))
    # Kept when a run fails, for its recordings.
    scratch = tempfile.mkdtemp(prefix="sound_delay.")
    for name, measure in runs:
        folder = Path(scratch) / measure.__name__
        folder.mkdir()
        try:
            delays, buffer = measure(tree, sound, made, args.presses, folder)
        except Failure as failure:
            sys.exit(f"{name}: {failure}")
        line = (f"{name}: key to the sound's first sample at the server: median "
                f"{ms(statistics.median(delays))}, max {ms(max(delays))} over "
                f"{len(delays)} presses; its stream's buffer at the server "
                f"{ms(buffer) if buffer is not None else 'not reported'}")
        if measure is measure_linux:
            target = 2 * FRAME + sdl_buffer_seconds()
            line += (f", SDL's device buffer {ms(sdl_buffer_seconds())}; target at most "
                     f"2 frames plus that buffer, {ms(target)}: "
                     f"{'met' if statistics.median(delays) <= target else 'not met'}")
        print(line, flush=True)
    shutil.rmtree(scratch)


if __name__ == "__main__":
    main()
