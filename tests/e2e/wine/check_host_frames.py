#!/usr/bin/env python3
"""The host build's half of the parity check: its frame writer's title frame and
first play frame equal, pixel for pixel, the frames composed from the asset files
as the real platform shows them (frames.py), which brinto.exe under Wine shows too.

    check_host_frames.py FRAME_WRITER ASSETS_DIR
"""

import os
import subprocess
import sys
import tempfile

# frames.py sits beside this script: leave no byte code in the source tree.
sys.dont_write_bytecode = True
import frames  # noqa: E402


def main():
    writer, assets_dir = sys.argv[1:3]
    assets = frames.Assets(assets_dir)
    expected = {"title": frames.title_frame(assets), "play": frames.play_frame(assets)}
    failed = False
    with tempfile.TemporaryDirectory() as work:
        subprocess.run([writer, work], check=True)
        for name, frame in expected.items():
            with open(os.path.join(work, f"{name}.rgb"), "rb") as f:
                shown = f.read()
            # The headless run's first frames come before the frame-rate line's first
            # refresh, so the whole frame is compared.
            count, first = frames.differences(shown, frames.to_rgb(frame, assets.palette),
                                               include=lambda x, y: True)
            if count:
                print(f"FAILED: the host {name} frame differs in {count} pixels, first {first}")
                failed = True
            else:
                print(f"the host {name} frame is the composed one")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
