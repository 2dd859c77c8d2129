"""The committed run (player.brec, over 3,000 frames) and its list of frame hashes
(player.hashes): made by the Linux game played as a person plays it, and checked to
replay to that same list on the headless backend and on the Linux game.

    played_run.py record BRINTO OUT_DIR
        plays BRINTO on a private Xvfb screen with a window manager, keys sent through
        xdotool: the title, Space, steering in every direction with wraps at all four
        edges, a minimise and restore, another program taking the focus (and with it
        the screen), S back to the title, Space again, more steering, Esc. Writes
        OUT_DIR/player.brec (--record) and OUT_DIR/player.hashes (the run's own
        --hashes lines).
    played_run.py check-headless BRINTO_REPLAY RECORDING HASHES WORK_DIR [EMULATOR...]
    played_run.py check-linux BRINTO BRINTO_REPLAY RECORDING HASHES WORK_DIR [EMULATOR...]
        replays RECORDING (brinto_replay --hashes, or BRINTO --replay --hashes on a
        private Xvfb screen) and compares its lines with HASHES. At the first frame
        that differs the check names it and writes, from brinto_replay, that frame and
        the one before it (the last that agreed) as PNG in WORK_DIR. EMULATOR: the
        command that runs the programs where this processor cannot (qemu-aarch64 for
        an arm64 build).

When the game's frames change on purpose, the list is written anew from the
recording: build/host/bin/brinto_replay tests/replay/player.brec --hashes >
tests/replay/player.hashes. A game made from this one with pictures of its own
cannot replay the run (its assets differ): the checks then skip (exit code 77),
saying so, until the run is recorded again with `record`."""

import subprocess
import sys
import time
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "e2e"))
from brinto_e2e import Failure, frames, waits, xscreen  # noqa: E402
from brinto_e2e.program import CAPTION  # noqa: E402

LEAST_FRAMES = 3000
SKIPPED = 77  # the tests' SKIP_RETURN_CODE


def steer(screen, key, seconds, glide):
    """Holds `key` (the character speeds up to its top speed in 10 frames), then lets
    it glide on for `glide` seconds: at top speed it crosses the field in about a
    second, wrapping at the edge it runs into."""
    screen.hold(key, seconds)
    time.sleep(glide)


def focus(screen, window):
    screen.xdotool("windowactivate", window)  # openbox answers no --sync wait
    waits.until(lambda: screen.focused() == window, f"window {window} to take the focus",
                waits.WINDOW)


def play(screen, window):
    time.sleep(1.5)  # the title
    screen.key("space")
    time.sleep(1)
    steer(screen, "Right", 0.4, 3)  # over the right edge, again and again
    steer(screen, "Left", 0.8, 3)  # over the left edge
    steer(screen, "Right", 0.4, 0)  # standing still across, then up over the top edge
    steer(screen, "Up", 0.4, 3)
    steer(screen, "Down", 0.8, 3)  # over the bottom edge
    steer(screen, "Left", 0.4, 2)
    # Minimised and restored: the screen and every surface lost, then got back.
    screen.xdotool("windowminimize", "--sync", window)
    time.sleep(1)
    focus(screen, window)
    time.sleep(2)
    # Another program takes the focus, and with it the full screen and its mode.
    other = subprocess.Popen(["xmessage", "-geometry", "+0+0", "another program"],
                             env=screen.env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    try:
        waits.until(lambda: screen.windows("xmessage"), "the other program's window",
                    waits.WINDOW)
        focus(screen, screen.windows("xmessage")[0])
        time.sleep(1.5)
        focus(screen, window)
        time.sleep(2)
    finally:
        other.terminate()
        other.wait()
    screen.key("s")
    time.sleep(1.5)
    screen.key("space")
    time.sleep(1)
    steer(screen, "Down", 0.4, 3)
    steer(screen, "Right", 0.4, 3)
    steer(screen, "Up", 0.8, 3)
    steer(screen, "Left", 0.8, 3)
    steer(screen, "Down", 0.4, 3)
    for key in ("Right", "Up", "Left", "Down"):
        steer(screen, key, 0.6, 2.5)
    screen.key("Escape")


def record(brinto, out):
    out.mkdir(parents=True, exist_ok=True)
    screen = xscreen.start(frames.WIDTH, frames.HEIGHT, out / "xvfb.log", window_manager=True)
    try:
        with open(out / "player.hashes", "wb") as hashes, open(out / "brinto.stderr",
                                                               "wb") as errors:
            with screen.program([brinto, "--record", out / "player.brec", "--hashes"],
                                stdout=hashes, stderr=errors) as game:
                window = screen.find(CAPTION, gone=lambda: game.poll() is not None and
                                     "brinto ended before its window appeared")
                play(screen, window)
                code = game.wait(waits.EXIT)
    finally:
        screen.close()
    count = len((out / "player.hashes").read_text().splitlines())
    if code != 0 or count < LEAST_FRAMES:
        raise Failure(f"the run ended with {code} after {count} frames (see brinto.stderr)")
    print(f"recorded {count} frames, {(out / 'player.brec').stat().st_size} bytes")


def compare(got, want, replay, recording, work, what):
    """Fails at the first line where `got` differs from `want`, with the pictures."""
    for number, (line, expected) in enumerate(zip(got, want), start=1):
        if line != expected:
            break
    else:
        if len(got) == len(want):
            print(f"{what}: {len(got)} frames, each as the list holds it")
            return
        number = min(len(got), len(want)) + 1
    work.mkdir(parents=True, exist_ok=True)
    frames = [str(n) for n in (number - 1, number) if n >= 1]
    subprocess.run([*replay, Path(recording).resolve(), "--png", *frames,
                    "--until", frames[-1]], cwd=work, capture_output=True)
    raise Failure(f"{what}: frame {number} differs from the list ({len(got)} frames, the "
                  f"list {len(want)}): got {got[number - 1] if number <= len(got) else 'none'}"
                  f", the list {want[number - 1] if number <= len(want) else 'none'}; the "
                  f"headless frames {' and '.join(frames)} are in {work}")


def skip_other_assets(done):
    """Ends the check as skipped when the build's bitmaps are not the run's."""
    if done.returncode == 2 and "with other assets" in done.stderr:
        print(f"SKIP: {done.stderr.strip().splitlines()[-1]}: this game's pictures are its "
              f"own; record its run again (played_run.py record)")
        sys.exit(SKIPPED)


def replayed(command, what, env=None):
    """The finished run of `command`, a replay of the whole recording."""
    try:
        return subprocess.run(command, env=env, capture_output=True, text=True,
                              timeout=waits.REPLAY)
    except subprocess.TimeoutExpired:
        raise Failure(waits.ran_out(f"{what} to end", waits.REPLAY))


def check_headless(replay, recording, hashes, work):
    """`replay`: brinto_replay and what runs it."""
    done = replayed([*replay, recording, "--hashes"], "brinto_replay")
    skip_other_assets(done)
    if done.returncode != 0:
        raise Failure(f"brinto_replay ended with {done.returncode}: {done.stderr.strip()}")
    compare(done.stdout.splitlines(), hashes.read_text().splitlines(), replay, recording,
            work, "headless replay")


def check_linux(brinto, replay, recording, hashes, work):
    """`brinto`, `replay`: each program and what runs it."""
    work.mkdir(parents=True, exist_ok=True)
    screen = xscreen.start(frames.WIDTH, frames.HEIGHT, work / "xvfb.log")
    try:
        done = replayed([*brinto, "--replay", recording, "--hashes"], "brinto --replay",
                        env=dict(screen.env, SDL_VIDEODRIVER="x11"))
    finally:
        screen.close()
    (work / "brinto.stderr").write_text(done.stderr)
    skip_other_assets(done)
    if done.returncode != 0:
        raise Failure(f"brinto --replay ended with {done.returncode}: see "
                      f"{work / 'brinto.stderr'}")
    compare(done.stdout.splitlines(), hashes.read_text().splitlines(), replay, recording,
            work, "the Linux game's replay")


def main():
    args = sys.argv[1:]
    try:
        if len(args) == 3 and args[0] == "record":
            record(Path(args[1]).resolve(), Path(args[2]).resolve())
        elif len(args) >= 5 and args[0] == "check-headless":
            emulator = args[5:]
            check_headless([*emulator, Path(args[1]).resolve()], Path(args[2]),
                           Path(args[3]), Path(args[4]))
        elif len(args) >= 6 and args[0] == "check-linux":
            emulator = args[6:]
            check_linux([*emulator, Path(args[1]).resolve()],
                        [*emulator, Path(args[2]).resolve()], Path(args[3]), Path(args[4]),
                        Path(args[5]))
        else:
            sys.exit(__doc__)
    except Failure as failure:
        sys.exit(f"FAILED: {failure}")


if __name__ == "__main__":
    main()
