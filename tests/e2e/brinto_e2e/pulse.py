"""A private PulseAudio server for the sound checks: started on its own socket in a
folder of its own (HOME and XDG_RUNTIME_DIR there, so it meets no other server), with
a null sink named capture as its only output, and gone after; what is played to it
recorded from the sink's monitor with parec; a WAV file's samples found in the
recording by normalised correlation."""

import array
import math
import os
import shutil
import subprocess
import sys
import time
import wave
from pathlib import Path

from . import Failure

RATE = 44100  # the recording's frames a second, 16-bit stereo
FRAME_BYTES = 4
SINK = "capture"


class Server:
    def __init__(self, folder):
        self.folder = Path(folder)
        shutil.rmtree(self.folder, ignore_errors=True)
        self.folder.mkdir(parents=True)
        self.folder.chmod(0o700)
        self.socket = self.folder / "native"
        self.env = dict(os.environ, HOME=str(self.folder), XDG_RUNTIME_DIR=str(self.folder),
                        PULSE_SERVER=f"unix:{self.socket}")
        self.log = open(self.folder / "pulseaudio.log", "wb")
        self.process = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
             "-L", f"module-native-protocol-unix socket={self.socket} auth-anonymous=1",
             "-L", f"module-null-sink sink_name={SINK}"],
            env=self.env, stdin=subprocess.DEVNULL, stdout=self.log, stderr=subprocess.STDOUT)
        deadline = time.monotonic() + 15
        while subprocess.run(["pactl", "info"], env=self.env, capture_output=True).returncode:
            if self.process.poll() is not None or time.monotonic() > deadline:
                self.close()
                raise Failure(f"PulseAudio did not start: see {self.folder / 'pulseaudio.log'}")
            time.sleep(0.1)

    def record(self, path):
        return Recording(self.env, path)

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()


class Recording:
    """parec writing the monitor's 16-bit stereo at RATE to `path` from now on."""

    def __init__(self, env, path):
        self.path = Path(path)
        self.file = open(self.path, "wb")
        self.process = subprocess.Popen(
            ["parec", "-d", f"{SINK}.monitor", "--raw", "--format=s16le", f"--rate={RATE}",
             "--channels=2", "--latency-msec=5"],
            env=env, stdin=subprocess.DEVNULL, stdout=self.file, stderr=subprocess.DEVNULL)
        # The first frames arrive once the stream runs.
        deadline = time.monotonic() + 10
        while self.frames() == 0:
            if self.process.poll() is not None or time.monotonic() > deadline:
                self.stop()
                raise Failure("parec recorded nothing from the null sink's monitor")
            time.sleep(0.02)

    def frames(self):
        """The frames written so far: the recording's place of a moment."""
        return self.path.stat().st_size // FRAME_BYTES

    def stop(self):
        """The left channel of all that was recorded."""
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(10)
        self.file.close()
        samples = array.array("h", self.path.read_bytes()[: self.frames() * FRAME_BYTES])
        if sys.byteorder != "little":
            samples.byteswap()
        return samples[0::2]


def wav_samples(path):
    """The first channel of a 16-bit PCM WAV file, at RATE: read between two of its
    samples linearly when the file has another rate, as the mixer plays it."""
    with wave.open(str(path)) as sound:
        if sound.getsampwidth() != 2:
            raise Failure(f"{path}: not 16-bit PCM")
        rate = sound.getframerate()
        samples = array.array("h", sound.readframes(sound.getnframes()))
        if sys.byteorder != "little":
            samples.byteswap()
        samples = samples[0::sound.getnchannels()]
    if rate == RATE or not samples:
        return samples
    out = array.array("h")
    for i in range(len(samples) * RATE // rate):
        whole, part = divmod(i * rate, RATE)
        after = samples[min(whole + 1, len(samples) - 1)]
        out.append(samples[whole] + (after - samples[whole]) * part // RATE)
    return out


PIECE = 256  # frames of the sound compared at a time
DRIFT = 32  # frames a piece may be found away from where the one before it ends


def likeness(piece, sound):
    """Normalised correlation of two runs of samples: 1 for the same shape at any
    level, 0 for none."""
    energy = math.sqrt(sum(s * s for s in piece) * sum(s * s for s in sound))
    return sum(a * b for a, b in zip(piece, sound)) / energy if energy else 0.0


def best_place(recorded, sound, low, high):
    """The start in [low, high) where `sound` is most alike in `recorded`."""
    places = [(likeness(recorded[at:at + len(sound)], sound), at)
              for at in range(max(0, low), min(high, len(recorded) - len(sound) + 1))]
    return max(places) if places else (0.0, None)


def find(recorded, sound, after, threshold=400, search=256):
    """Where `sound` starts in `recorded` at or after frame `after`, and how alike it
    is there: None when nothing past `threshold` follows `after`. Its first piece is
    looked for within `search` frames around the first loud sample (the sound's first
    samples are quiet), each later piece within DRIFT frames of the end of the one
    before (a player may drop or repeat a few samples between its periods); the
    likeness is the pieces' mean, so that a piece cut by such a slip counts little."""
    onset = next((i for i in range(after, len(recorded)) if abs(recorded[i]) > threshold), None)
    if onset is None:
        return None
    loud = next(i for i, s in enumerate(sound) if abs(s) > threshold)
    centre = onset - loud
    score, start = best_place(recorded, sound[:PIECE], max(after, centre - search // 2),
                              centre + search // 2)
    if start is None:
        return None
    scores, at = [score], start
    for begin in range(PIECE, len(sound) - PIECE // 4, PIECE):
        piece = sound[begin:begin + PIECE]
        score, place = best_place(recorded, piece, at + PIECE - DRIFT, at + PIECE + DRIFT + 1)
        if place is None:
            return start, 0.0
        scores.append(score)
        at = place
    return start, sum(scores) / len(scores)


def heard_after(server, press, sound, path, listen=1.0):
    """Records the server while `press()` sends a key and for `listen` seconds after:
    (the seconds from the key to the sound's first sample, its likeness), or None when
    nothing is heard after the key."""
    recording = server.record(path)
    try:
        key_at = recording.frames()
        press()
        time.sleep(listen)
    finally:
        recorded = recording.stop()
    found = find(recorded, sound, key_at)
    return found and ((found[0] - key_at) / RATE, found[1])
