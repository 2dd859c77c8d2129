"""The Linux program's sound device lost with its server and back: the tone program
(tests/e2e/web/tone_on_key.cpp) on a private Xvfb screen plays through SDL's
pulseaudio driver to a private PulseAudio server (the brinto_e2e package one folder
up). The tone is heard after P; L loops it, and while it loops the server is stopped:
the program writes that its buffer is lost, and P cannot restore it. A server started
again on the same socket is found by the program on its own; the next P that restores
the buffer plays the tone, heard at the new server's monitor within SOUND_BOUND
seconds of that key.

    sound_lost.py TONE WORK_DIR"""

import shutil
import subprocess
import sys
import time
from pathlib import Path

# The shared package sits one folder up: leave no byte code in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
from brinto_e2e import Failure, pulse, waits, xscreen  # noqa: E402

CAPTION = "Tone on P"
# From the key to the tone's first sample at the server: a frame's poll, the mix, SDL's
# device buffer and the server's own, with room for a loaded machine.
SOUND_BOUND = 0.5
# How alike the recording and the tone must be (normalised correlation, 1 the same).
SOUND_LIKENESS = 0.95
# The program's lines, on its standard error.
READY, LOST, RESTORED, STILL_LOST = "tone: ready", "tone: lost", "tone: restored", \
    "tone: still lost"
# Seconds: how long a key is given to restore the buffer before the next is pressed;
# the program looks for its device twice a second.
KEY_WAIT = 0.6
BACK_BUDGET = 15


class Lines:
    """What the tone program has written on its standard error, kept in a file."""

    def __init__(self, path, process):
        self.path = path
        self.process = process

    def __call__(self):
        return self.path.read_text(errors="replace").splitlines()

    def wait_for(self, line, budget=waits.START):
        def seen():
            if self.process.poll() is not None:
                raise Failure(f"the tone program ended with {self.process.returncode}: "
                              f"{self()}")
            return line in self()
        waits.until(seen, f"the line {line!r}", budget, pause=0.05)


def check_heard(found, what):
    if found is None:
        raise Failure(f"{what}: nothing is heard at the server")
    delay, likeness = found
    print(f"{what}: heard {delay:.3f} s after the key, likeness {likeness:.3f}")
    if likeness < SOUND_LIKENESS:
        raise Failure(f"{what}: the server plays something else (likeness {likeness:.3f})")
    if not 0 <= delay <= SOUND_BOUND:
        raise Failure(f"{what}: the tone starts {delay:.3f} s after the key, past "
                      f"{SOUND_BOUND} s")


def restore_and_hear(lines, screen, server, sound, path):
    """P pressed until a key restores the buffer; where the tone is found after that key
    in the new server's recording, and how alike."""
    recording = server.record(path)
    try:
        deadline = time.monotonic() + BACK_BUDGET
        while True:
            done = len(lines())
            key_at = recording.frames()
            screen.key("p")
            answer = waits.until(lambda: [line for line in lines()[done:]
                                          if line in (RESTORED, STILL_LOST)],
                                 "the program's answer to P", waits.EXIT, pause=0.02)
            if RESTORED in answer:
                break
            if time.monotonic() > deadline:
                raise Failure(waits.ran_out("a P that restores the buffer", BACK_BUDGET))
            time.sleep(KEY_WAIT)
        time.sleep(KEY_WAIT)
    finally:
        recorded = recording.stop()
    found = pulse.find(recorded, sound, key_at)
    return found and ((found[0] - key_at) / pulse.RATE, found[1])


def lose_and_find(tone, work, screen, server):
    """The tone heard, lost with the server, and heard again from a new one; the
    program's lines."""
    cwd = work / "cwd"
    cwd.mkdir()
    errors_path = work / "tone.stderr"
    with open(errors_path, "wb") as errors, screen.program(
            [tone], env={"SDL_AUDIODRIVER": "pulseaudio",
                         "PULSE_SERVER": server.env["PULSE_SERVER"]},
            cwd=cwd, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=errors) as process:
        lines = Lines(errors_path, process)
        lines.wait_for(READY)
        screen.find(CAPTION)
        sound = pulse.wav_samples(cwd / "tone.wav")
        check_heard(pulse.heard_after(server, lambda: screen.key("p"), sound,
                                      work / "first.raw", listen=KEY_WAIT), "P")
        check_heard(pulse.heard_after(server, lambda: screen.key("l"), sound,
                                      work / "loop.raw", listen=KEY_WAIT), "L (looping)")
        server.close()
        lines.wait_for(LOST, waits.EXIT)
        if STILL_LOST in lines() or RESTORED in lines():
            raise Failure(f"the buffer was restored before any key: {lines()}")
        # With no server, P's Restore answers that the buffer is still lost.
        screen.key("p")
        lines.wait_for(STILL_LOST, waits.EXIT)
        if RESTORED in lines():
            raise Failure(f"the buffer was restored with no server: {lines()}")
        # The same socket, a new server: the program is to find it by itself.
        server = pulse.Server(work / "pulse")
        try:
            check_heard(restore_and_hear(lines, screen, server, sound, work / "back.raw"),
                        "P after the server came back")
            screen.key("Escape")
            if process.wait(waits.EXIT) != 0:
                raise Failure(f"Esc: exit code {process.returncode}")
        finally:
            server.close()
        return lines()


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: sound_lost.py TONE WORK_DIR")
    tone, work = Path(sys.argv[1]).resolve(), Path(sys.argv[2]).resolve()
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    screen = server = None
    try:
        screen = xscreen.start(640, 480, work / "xvfb.log")
        server = pulse.Server(work / "pulse")
        lines = lose_and_find(tone, work, screen, server)
    except (Failure, subprocess.TimeoutExpired) as failure:
        print(f"FAILED: {failure} (files in {work})", file=sys.stderr)
        return 1
    finally:
        if server:
            server.close()
        if screen:
            screen.close()
    print(f"passed: the lines {lines}")
    shutil.rmtree(work)
    return 0


if __name__ == "__main__":
    sys.exit(main())
