#!/usr/bin/env python3
"""The host build's half of the parity check: its frame writer's title frame and
first play frame equal, pixel for pixel, the frames composed from the asset files
as the real platform shows them (brinto_e2e.frames), which brinto.exe under Wine
shows too.

    check_host_frames.py FRAME_WRITER ASSETS_DIR [EMULATOR...]

EMULATOR: the command that runs FRAME_WRITER where this processor cannot (qemu-aarch64
for an arm64 build).
"""

import subprocess
import sys
import tempfile
from pathlib import Path

# The shared package sits one folder up: leave no byte code in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
from brinto_e2e import Failure, assets, frames  # noqa: E402


def main():
    writer, assets_dir = sys.argv[1:3]
    emulator = sys.argv[3:]
    composed = frames.Frames(assets.Assets(assets_dir))
    expected = {"title": composed.title, "play": composed.play}
    failed = False
    with tempfile.TemporaryDirectory() as work:
        subprocess.run([*emulator, writer, work], check=True)
        for name, frame in expected.items():
            shown = (Path(work) / f"{name}.rgb").read_bytes()
            # The headless run's first frames come before the frame-rate line's first
            # refresh, so the whole frame is compared.
            count, first = frames.differences(shown, frame, include=frames.everywhere)
            if count:
                print(f"FAILED: the host {name} frame differs in {count} pixels, first {first}")
                failed = True
            else:
                print(f"the host {name} frame is the composed one")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    try:
        main()
    except Failure as failure:
        sys.exit(f"FAILED: {failure}")
