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
    """The first channel of a 16-bit PCM WAV file at RATE."""
    with wave.open(str(path)) as sound:
        if sound.getsampwidth() != 2 or sound.getframerate() != RATE:
            raise Failure(f"{path}: not 16-bit PCM at {RATE} Hz")
        samples = array.array("h", sound.readframes(sound.getnframes()))
        if sys.byteorder != "little":
            samples.byteswap()
        return samples[0::sound.getnchannels()]


def find(recorded, sound, after, threshold=400, search=256):
    """Where `sound` starts in `recorded` at or after frame `after`: the offset of best
    normalised correlation within `search` frames before the first sample past
    `threshold` (its first samples are quiet), and that correlation; None when nothing
    past the threshold follows `after`."""
    onset = next((i for i in range(after, len(recorded)) if abs(recorded[i]) > threshold), None)
    if onset is None:
        return None
    loud = next(i for i, s in enumerate(sound) if abs(s) > threshold)
    norm = math.sqrt(sum(s * s for s in sound))
    best = (None, -1.0)
    for start in range(max(0, onset - loud - search // 2), onset - loud + search // 2):
        piece = recorded[start:start + len(sound)]
        if len(piece) < len(sound):
            break
        energy = math.sqrt(sum(s * s for s in piece))
        if energy:
            score = sum(a * b for a, b in zip(piece, sound)) / (energy * norm)
            if score > best[1]:
                best = (start, score)
    return best
