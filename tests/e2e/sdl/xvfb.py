"""A private Xvfb server, for the runs of the Linux game and the whole-program
benchmark. Xvfb picks a free display number itself and writes it to a pipe. It never
resets: by default it would each time its last client leaves (xdotool's and xprop's
short-lived connections), and a program connecting just then would find no display."""

import os
import subprocess


def start(width, height, output):
    """Starts Xvfb with one width x height screen, its output to `output` (a file or
    subprocess.DEVNULL): (the process, its display), the display None when it did not
    start."""
    read, write = os.pipe()
    process = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write), "-screen", "0", f"{width}x{height}x24",
         "-nolisten", "tcp", "-noreset"], pass_fds=(write,), stdout=output,
        stderr=subprocess.STDOUT)
    os.close(write)
    with os.fdopen(read) as numbers:
        number = numbers.readline().strip()
    return process, (f":{number}" if number else None)
