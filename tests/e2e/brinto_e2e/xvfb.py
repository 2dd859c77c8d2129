"""Private Xvfb servers. Xvfb picks a free display number itself and writes it to a
pipe once it takes connections. It never resets: by default it would each time its
last client leaves (xdotool's and xprop's short-lived connections), and a program
connecting just then would find no display.

    xvfb.py WIDTH HEIGHT STATE_DIR

starts one that outlives the call (the Wine session's), its log in STATE_DIR/xvfb.log,
its display (":N") in STATE_DIR/display and its process id in STATE_DIR/xvfb.pid."""

import os
import subprocess
import sys
from pathlib import Path


def start(width, height, output, detached=False):
    """Starts Xvfb with one width x height screen, its output to `output` (a file or
    subprocess.DEVNULL), in a session of its own when `detached`: (the process, its
    display), the display None when it did not start."""
    read, write = os.pipe()
    process = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write), "-screen", "0", f"{width}x{height}x24",
         "-nolisten", "tcp", "-noreset"], pass_fds=(write,), stdin=subprocess.DEVNULL,
        stdout=output, stderr=subprocess.STDOUT, start_new_session=detached)
    os.close(write)
    with os.fdopen(read) as numbers:
        number = numbers.readline().strip()
    return process, (f":{number}" if number else None)


def main():
    if len(sys.argv) != 4 or not all(size.isdigit() for size in sys.argv[1:3]):
        sys.exit("usage: xvfb.py WIDTH HEIGHT STATE_DIR")
    width, height, state = int(sys.argv[1]), int(sys.argv[2]), Path(sys.argv[3])
    with open(state / "xvfb.log", "wb") as log:
        process, display = start(width, height, log, detached=True)
    if display is None:
        process.wait()
        sys.exit(f"Xvfb did not start: see {state / 'xvfb.log'}")
    (state / "xvfb.pid").write_text(f"{process.pid}\n")
    (state / "display").write_text(f"{display}\n")


if __name__ == "__main__":
    main()
