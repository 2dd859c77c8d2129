"""How long the end-to-end runs wait, each kind of wait's budget written once. Each
budget fits the slowest build (the 64-bit ARM game under qemu-user, or the sanitizers)
on a machine of two processors with other tests beside it: a wait costs its budget
only when what it waits for never comes. A wait that runs out says which it was and
how long it waited."""

import time

from . import Failure

# Seconds.
PICTURE = 60  # the screen to show a frame, the character to move, a file to be written
WINDOW = 60  # a window to appear, to be read, to take its size, state or the focus
EXIT = 60  # the program to end once told to (a key, a closed box, a wrong command line)
START = 90  # a program to start: its first lines, the window manager
REPLAY = 300  # the committed run replayed whole (about a minute at 60 Hz, natively)


def until(condition, what, budget, pause=0.1, explain=None):
    """The first true value of `condition()`, asked every `pause` seconds; a Failure
    naming `what` once `budget` seconds have gone without one, followed by `explain()`
    (what the last try saw) where it is given."""
    deadline = time.monotonic() + budget
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            words = ran_out(what, budget)
            raise Failure(f"{words}: {explain()}" if explain else words)
        time.sleep(pause)


def ran_out(what, budget):
    """The words of a wait for `what` that ran out after `budget` seconds."""
    return f"waited {budget} s for {what}: it did not come"
