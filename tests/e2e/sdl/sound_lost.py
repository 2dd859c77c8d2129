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


class Program:
    """The tone program and the lines it has written."""

    def __init__(self, tone, work, screen, server):
        self.cwd = work / "cwd"
        self.cwd.mkdir()
        self.errors_path = work / "tone.stderr"
        self.errors = open(self.errors_path, "wb")
        self.process = subprocess.Popen(
            [tone], cwd=self.cwd, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=self.errors,
            env=dict(screen.env, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="pulseaudio",
                     PULSE_SERVER=server.env["PULSE_SERVER"]))

    def lines(self):
        return self.errors_path.read_text(errors="replace").splitlines()

    def wait_for(self, line, budget=waits.START):
        def seen():
            if self.process.poll() is not None:
                raise Failure(f"the tone program ended with {self.process.returncode}: "
                              f"{self.lines()}")
            return line in self.lines()
        waits.until(seen, f"the line {line!r}", budget, pause=0.05)

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.errors.close()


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


def restore_and_hear(program, screen, server, sound, path):
    """P pressed until a key restores the buffer; where the tone is found after that key
    in the new server's recording, and how alike."""
    recording = server.record(path)
    try:
        deadline = time.monotonic() + BACK_BUDGET
        while True:
            done = len(program.lines())
            key_at = recording.frames()
            screen.key("p")
            answer = waits.until(lambda: [line for line in program.lines()[done:]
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


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: sound_lost.py TONE WORK_DIR")
    tone, work = Path(sys.argv[1]).resolve(), Path(sys.argv[2]).resolve()
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    screen = server = program = None
    try:
        screen = xscreen.start(640, 480, work / "xvfb.log")
        server = pulse.Server(work / "pulse")
        program = Program(tone, work, screen, server)
        program.wait_for(READY)
        screen.find(CAPTION)
        sound = pulse.wav_samples(program.cwd / "tone.wav")
        check_heard(pulse.heard_after(server, lambda: screen.key("p"), sound,
                                      work / "first.raw", listen=KEY_WAIT), "P")
        check_heard(pulse.heard_after(server, lambda: screen.key("l"), sound,
                                      work / "loop.raw", listen=KEY_WAIT), "L (looping)")
        server.close()
        program.wait_for(LOST, waits.EXIT)
        if STILL_LOST in program.lines() or RESTORED in program.lines():
            raise Failure(f"the buffer was restored before any key: {program.lines()}")
        # With no server, P's Restore answers that the buffer is still lost.
        screen.key("p")
        program.wait_for(STILL_LOST, waits.EXIT)
        if RESTORED in program.lines():
            raise Failure(f"the buffer was restored with no server: {program.lines()}")
        # The same socket, a new server: the program is to find it by itself.
        server = pulse.Server(work / "pulse")
        check_heard(restore_and_hear(program, screen, server, sound, work / "back.raw"),
                    "P after the server came back")
        screen.key("Escape")
        if program.process.wait(waits.EXIT) != 0:
            raise Failure(f"Esc: exit code {program.process.returncode}")
    except (Failure, subprocess.TimeoutExpired) as failure:
        print(f"FAILED: {failure} (files in {work})", file=sys.stderr)
        return 1
    finally:
        if program:
            program.close()
        if server:
            server.close()
        if screen:
            screen.close()
    print(f"passed: the lines {program.lines()}")
    shutil.rmtree(work)
    return 0


if __name__ == "__main__":
    sys.exit(main())
