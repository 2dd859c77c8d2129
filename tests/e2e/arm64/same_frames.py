#!/usr/bin/env python3
"""A cross build's frames against the host build's: both frame writers (host_frames.cpp
of the Wine checks) write the title frame and the first play frame of a headless run,
the cross build's under its emulator, and each frame must be the host's to the byte.

    same_frames.py HOST_WRITER WRITER EMULATOR...

Skipped (exit 77) when the host build's writer is not there.
"""

import os
import subprocess
import sys
import tempfile
from pathlib import Path

# The shared package sits one folder up: leave no byte code in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
from brinto_e2e import frames, waits  # noqa: E402

SKIPPED = 77  # the test's SKIP_RETURN_CODE


def main():
    host_writer, writer, *emulator = sys.argv[1:]
    if not os.access(host_writer, os.X_OK):
        print(f"SKIP: no host frame writer at {host_writer!r}: build the host preset first")
        return SKIPPED
    failed = False
    with tempfile.TemporaryDirectory() as host, tempfile.TemporaryDirectory() as cross:
        for command in ([host_writer, host], [*emulator, writer, cross]):
            try:
                subprocess.run(command, check=True, timeout=waits.EXIT)
            except subprocess.TimeoutExpired:
                print(f"FAILED: {waits.ran_out(f'{command[-2]} to end', waits.EXIT)}")
                return 1
        for name in ("title", "play"):
            shown = {folder: (Path(folder) / f"{name}.rgb").read_bytes()
                     for folder in (host, cross)}
            if len(shown[cross]) != len(shown[host]):
                print(f"FAILED: the {name} frame has {len(shown[cross])} bytes, the host's "
                      f"{len(shown[host])}")
                failed = True
                continue
            count, first = frames.differences(shown[cross], shown[host],
                                               include=frames.everywhere)
            if count:
                x, y, seen, wanted = first[0]
                print(f"FAILED: the {name} frame differs from the host's in {count} pixels, "
                      f"the first at ({x}, {y}): {seen} instead of {wanted}")
                failed = True
            else:
                print(f"the {name} frame is the host's")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
